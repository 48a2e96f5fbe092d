// Calls into the settings library with a structured-exception frame around the call, so that an
// exception the library raises (a C++ exception of its compiler or a fault) comes back as a
// result code instead of ending the browser process. The library's own frames are unwound
// (their destructors run) before the result is returned.
#pragma once

#include <windows.h>

#include "support/settings.h"

// The function's result; the code of a COM error exception (_com_error, CAtlException) raised by
// it; E_UNEXPECTED for any other exception. After a fault that is not a C++ exception (an access
// violation inside the library) the library is retired: this and every later call answer
// E_UNEXPECTED, the later ones without entering it.
HRESULT call_settings_function(settings_api_t::function_t function, settings_request_t* request) noexcept;
// Whether a fault retired the library for the rest of the process.
bool settings_library_retired() noexcept;
