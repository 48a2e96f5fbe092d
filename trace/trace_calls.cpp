// The trace calls. Each returns after one test of the mode while tracing is off (trace_enter
// and trace_leave still keep the call scopes), and none lets an exception out.
#include "trace/trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "support/text.h"
#include "trace/printf_line.h"
#include "trace/tracer.h"

namespace {

using tracecore::current_tracer;
using tracecore::tracer_t;

bool tracing_on(const tracer_t* tracer) { return tracer && tracecore::trace_mode_is_on(tracer->mode); }

// Callers often trace and then read the last error of the call they traced.
class last_error_keeper_t {
public:
    last_error_keeper_t() : error_(GetLastError()) {}
    ~last_error_keeper_t() { SetLastError(error_); }

private:
    DWORD error_;
};

void write_record(char type, const std::wstring& text) noexcept {
    try {
        tracecore::trace_write(type, text);
    } catch (...) {
    }
}

// Ends a variable argument list on every way out of the function that started it.
class arguments_end_t {
public:
    explicit arguments_end_t(va_list& arguments) : arguments_(arguments) {}
    ~arguments_end_t() { va_end(arguments_); }
    arguments_end_t(const arguments_end_t&) = delete;
    arguments_end_t& operator=(const arguments_end_t&) = delete;

private:
    va_list& arguments_;
};

// "<code> <text>", the text of an error record.
std::wstring error_text(int32_t code, const std::wstring& text) {
    return std::to_wstring(code) + L' ' + text;
}

const char* or_empty(const char* text) { return text ? text : ""; }

}  // namespace

// Entering and leaving leave the last error alone without saving it: the call frames touch
// nothing that sets it, and the refresh and the '<' record keep it themselves.
void trace_enter(const char* function_name) noexcept {
    tracer_t* tracer = current_tracer();
    if (!tracer)
        return;
    try {
        const DWORD now = tracecore::read_tick_count();
        tracer->callstack.push(function_name, now);
        tracecore::refresh_trace_config(*tracer, now);
    } catch (...) {
    }
}

void trace_leave() noexcept {
    tracer_t* tracer = current_tracer();
    if (!tracer)
        return;
    if (tracing_on(tracer)) {
        last_error_keeper_t keep;
        write_record('<', std::wstring());
    }
    try {
        tracer->callstack.pop();
    } catch (...) {
    }
}

void trace_scope_leave() noexcept { trace_leave(); }

void trace_text(const char* utf8_text) noexcept {
    if (!tracing_on(current_tracer()))
        return;
    last_error_keeper_t keep;
    try {
        write_record('U', utf8z_to_wide(utf8_text));
    } catch (...) {
    }
}

void trace_wtext(const wchar_t* text) noexcept {
    if (!tracing_on(current_tracer()))
        return;
    last_error_keeper_t keep;
    try {
        write_record('U', wide_from_ptr(text));
    } catch (...) {
    }
}

void trace_printf(const char* format, ...) noexcept {
    if (!tracing_on(current_tracer()) || !format || !*format)
        return;
    last_error_keeper_t keep;
    try {
        va_list arguments;
        va_start(arguments, format);
        arguments_end_t end(arguments);
        write_record('U', tracecore::format_printf_line(format, arguments));
    } catch (...) {
    }
}

void trace_error(const char* text, int32_t code) noexcept {
    if (!tracing_on(current_tracer()))
        return;
    last_error_keeper_t keep;
    try {
        write_record('E', error_text(code, utf8z_to_wide(text)));
    } catch (...) {
    }
}

void trace_werror(const wchar_t* text, int32_t code) noexcept {
    if (!tracing_on(current_tracer()))
        return;
    last_error_keeper_t keep;
    try {
        write_record('E', error_text(code, wide_from_ptr(text)));
    } catch (...) {
    }
}

void trace_error_texts(const char* first, const char* second) noexcept {
    if (!tracing_on(current_tracer()))
        return;
    last_error_keeper_t keep;
    try {
        write_record('E', error_text(0, utf8z_to_wide(first) + utf8z_to_wide(second)));
    } catch (...) {
    }
}

void trace_lasterror(const char* text) noexcept {
    const DWORD value = GetLastError();
    if (!tracing_on(current_tracer()))
        return;
    int32_t code = static_cast<int32_t>(value);
    if (value & 0x1FFF0000u) {
        // Already an HRESULT.
        if (code >= 0)
            return;
    } else {
        if (value == 0)
            return;
        if (code > 0)
            code = static_cast<int32_t>((value & 0xFFFFu) | 0x80070000u);
    }
    trace_error(text, code);
    SetLastError(value);
}

HRESULT check_hr(HRESULT result, const char* file_path, int32_t line, const char* expression) noexcept {
    if (result >= 0 || !tracing_on(current_tracer()))
        return result;
    last_error_keeper_t keep;
    const char* path = or_empty(file_path);
    // The file's name without its folders, whichever separator the path uses.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    char text[2048];
    _snprintf(text, 2047, "[%d : %s] %s", static_cast<int>(line), name, or_empty(expression));
    text[2047] = '\0';
    trace_error(text, result);
    return result;
}

bool trace_is_on() noexcept { return tracing_on(current_tracer()); }
