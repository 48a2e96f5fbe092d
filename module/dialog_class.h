#pragma once
// The plug-in's own copy of the system dialog class.
#include <windows.h>

inline constexpr wchar_t HV_DIALOG_CLASS_NAME[] = L"HV_RUX_MS_DIALOG";

// Registers "HV_RUX_MS_DIALOG" as a copy of the system dialog class for this library (its
// resource instance before Vista). The result is not needed: a failure leaves dialogs without it.
void RegisterDialogClass() noexcept;
