// Control functions of the stand-in settings library (tests/standins/hvtset), for the tests.
// The tests reach them with GetProcAddress on the module the plug-in code bound.
#pragma once

#include <windows.h>

namespace hvtset_standin {

// What the two api_settings_ functions do on their next calls.
enum behaviour_t : LONG {
    answer = 0,          // keep and answer name/text pairs
    fail = 1,            // return the given failure code
    null_text = 2,       // query: S_OK with a null text (set: as answer)
    throw_com_error = 3, // raise a Visual C++ _com_error carrying the given code
    throw_other = 4,     // raise a Visual C++ std::exception
    access_violation = 5 // write through a null pointer
};

struct counters_t {
    LONG queries;             // calls of api_settings_query
    LONG sets;                // calls of api_settings_set
    LONG bad_requests;        // records that broke the calling convention (size, name, value slot)
    LONG live_exceptions;     // raised exception objects not destroyed yet
    LONG unwound_frames;      // frames of the stand-in whose unwinding ran after a raise
};

using reset_t = void(WINAPI*)();
using store_t = void(WINAPI*)(const wchar_t* name, const wchar_t* value);  // null value: forget
using behave_t = void(WINAPI*)(LONG behaviour, HRESULT code);
using counters_fn_t = void(WINAPI*)(counters_t* counters);

}  // namespace hvtset_standin
