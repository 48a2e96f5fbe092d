#pragma once
// A failed COM call that the code cannot go on from: raised with the call's HRESULT and caught
// where the COM method, window procedure or callback ends, which traces it as "com" with the code.
#include "trace/trace.h"

#include <windows.h>

class com_error {
public:
    explicit com_error(HRESULT code) noexcept : code_(code) {}
    HRESULT code() const noexcept { return code_; }

private:
    HRESULT code_;
};

// Raises a failed result as a com_error; returns a successful one.
inline HRESULT throw_if_failed(HRESULT hr)
{
    if (FAILED(hr))
        throw com_error(hr);
    return hr;
}

// CHECK_HR, and a failure raised: for calls without which the step cannot go on.
#define RAISE_IF_FAILED(expr) ::throw_if_failed(CHECK_HR(expr))

// A pointer the step needs: null is reported as E_POINTER under the variable's name and raised.
#define RAISE_IF_NULL(ptr) \
    do { \
        if (!(ptr)) \
            ::throw_if_failed(::check_hr(E_POINTER, HV_TRACE_SOURCE, __LINE__, "HPTR(" #ptr ")")); \
    } while (0)
