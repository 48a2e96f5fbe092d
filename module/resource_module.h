#pragma once
// The language resource module that serves the plug-in's resources before Vista.
#include <windows.h>

// Before Vista (or on the 9x family) the module's resource instance becomes the language
// resource file of this library; from Vista on the platform redirects resources itself.
void AttachResourceModule() noexcept;

// The language resource file of this library (null when none is found).
HMODULE LoadResourceModule() noexcept;
