#pragma once
// The catch-all of a COM boundary: no exception leaves a method the browser calls. What was
// caught is traced and the caller gets the harmless result the method gives.
#include "support/com/com_error.h"
#include "trace/trace.h"

#include <exception>
#include <new>

// Runs body; a standard exception is traced as "std:" with its text, a com_error as "com" with
// its code (when that is a failure), anything else as "oo". Answers whether body ran through.
template <class Body>
bool guarded_call(Body&& body) noexcept
{
    try {
        body();
        return true;
    } catch (const com_error& e) {
        if (FAILED(e.code()))
            trace_werror(L"com", e.code());
    } catch (const std::exception& e) {
        trace_error_texts("std:", e.what());
    } catch (...) {
        trace_error("oo", 0);
    }
    return false;
}
