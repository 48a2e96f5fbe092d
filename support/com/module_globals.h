#pragma once
// Process-wide state that the module shares with its objects. Defined in hv_com, so code and
// tests that link the object without the plug-in DLL still link.
#include "support/scoped_lock.h"

#include <windows.h>

// Live CExtensionImpl objects: InterlockedIncrement in the constructor, InterlockedDecrement in
// the destructor. Only traced; unloading is decided by the module's lock count.
extern volatile LONG g_lObjects;

// The browser's major version is above 7. False until the plug-in's load sets it
// (HV_STEP_IS_IE8); tests set it themselves.
extern bool g_fIsIE8;

// Held while the don't-prompt list file is loaded or saved, across tabs.
extern critical_section_t g_csDontPromptFile;
