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

// msvcrt's wide printf (Microsoft meaning of the conversions) into a buffer of `capacity`
// characters; the result is cut, never unterminated.
std::wstring format_wide_v(std::size_t capacity, const wchar_t* format, va_list arguments) {
    wchar_t local[400];
    std::vector<wchar_t> heap;
    wchar_t* buffer = local;
    if (capacity > 400) {
        heap.resize(capacity);
        buffer = heap.data();
    }
    _vsnwprintf(buffer, capacity - 1, format, arguments);
    buffer[capacity - 1] = L'\0';
    return buffer;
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

std::wstring format_wide(std::size_t capacity, const wchar_t* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    arguments_end_t end(arguments);
    return format_wide_v(capacity, format, arguments);
}

// Makes every string and character conversion without an explicit size read a narrow argument
// ("%s", "%c", "%S", "%C"): the arguments of a narrow-format call are narrow. Explicit sizes
// stay as written. Each conversion is parsed whole, so flags, width and precision don't hide
// it, and "%%" stays.
std::wstring narrow_conversions(const std::wstring& format) {
    std::wstring result;
    result.reserve(format.size() + 8);
    const std::size_t n = format.size();
    std::size_t i = 0;
    while (i < n) {
        const wchar_t c = format[i];
        result.push_back(c);
        ++i;
        if (c != L'%')
            continue;
        if (i < n && format[i] == L'%') {
            result.push_back(L'%');
            ++i;
            continue;
        }
        while (i < n && std::wcschr(L"-+0 #", format[i]) && format[i] != L'\0')
            result.push_back(format[i++]);
        while (i < n && (format[i] == L'*' || (format[i] >= L'0' && format[i] <= L'9')))
            result.push_back(format[i++]);
        if (i < n && format[i] == L'.') {
            result.push_back(format[i++]);
            while (i < n && (format[i] == L'*' || (format[i] >= L'0' && format[i] <= L'9')))
                result.push_back(format[i++]);
        }
        bool sized = false;
        if (format.compare(i, 3, L"I64") == 0 || format.compare(i, 3, L"I32") == 0) {
            result.append(format, i, 3);
            i += 3;
            sized = true;
        } else if (format.compare(i, 2, L"ll") == 0) {
            result.append(L"ll");
            i += 2;
            sized = true;
        } else if (i < n && std::wcschr(L"hlLwI", format[i]) && format[i] != L'\0') {
            result.push_back(format[i++]);
            sized = true;
        }
        if (i >= n)
            break;
        const wchar_t type = format[i++];
        if (!sized && (type == L's' || type == L'S' || type == L'c' || type == L'C')) {
            result.push_back(L'h');
            result.push_back(type == L's' || type == L'S' ? L's' : L'c');
            continue;
        }
        result.push_back(type);
    }
    return result;
}

const char* or_empty(const char* text) { return text ? text : ""; }

}  // namespace

void trace_enter(const char* function_name) noexcept {
    tracer_t* tracer = current_tracer();
    if (!tracer)
        return;
    last_error_keeper_t keep;
    try {
        tracer->callstack.push(function_name);
        tracecore::refresh_trace_config(*tracer);
    } catch (...) {
    }
}

void trace_leave() noexcept {
    tracer_t* tracer = current_tracer();
    if (!tracer)
        return;
    last_error_keeper_t keep;
    if (tracing_on(tracer))
        write_record('<', std::wstring());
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
    if (!tracing_on(current_tracer()) || !format)
        return;
    last_error_keeper_t keep;
    try {
        const std::wstring wide_format = multibyte_to_wide(format, CP_ACP);
        if (wide_format.empty())
            return;
        const std::wstring fixed = narrow_conversions(wide_format);
        va_list arguments;
        va_start(arguments, format);
        arguments_end_t end(arguments);
        write_record('U', format_wide_v(400, fixed.c_str(), arguments));
    } catch (...) {
    }
}

void trace_error(const char* text, int32_t code) noexcept {
    if (!tracing_on(current_tracer()))
        return;
    last_error_keeper_t keep;
    try {
        const char* message = or_empty(text);
        write_record('E', format_wide(std::strlen(message) + 16, L"%d %hs", static_cast<int>(code), message));
    } catch (...) {
    }
}

void trace_werror(const wchar_t* text, int32_t code) noexcept {
    if (!tracing_on(current_tracer()))
        return;
    last_error_keeper_t keep;
    try {
        const wchar_t* message = text ? text : L"";
        write_record('E', format_wide(std::wcslen(message) + 16, L"%d %s", static_cast<int>(code), message));
    } catch (...) {
    }
}

void trace_error_texts(const char* first, const char* second) noexcept {
    if (!tracing_on(current_tracer()))
        return;
    last_error_keeper_t keep;
    try {
        const char* a = or_empty(first);
        const char* b = or_empty(second);
        const std::wstring joined = format_wide(std::strlen(a) + std::strlen(b) + 1, L"%hs%hs", a, b);
        trace_werror(joined.c_str(), 0);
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
