// The trace calls of the fuzzing build: tracing is on in every category, so the code that builds
// trace texts from outside bytes runs, and every text handed in is read to its end (an
// unterminated one is an overrun that AddressSanitizer reports). Nothing is written.
#include "trace/trace.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>

namespace {

volatile size_t g_read_sink;

void read_text(const char* text) noexcept
{
    if (text)
        g_read_sink += std::strlen(text);
}

void read_wtext(const wchar_t* text) noexcept
{
    if (text)
        g_read_sink += std::wcslen(text);
}

}  // namespace

void trace_enter(const char* function_name) noexcept { read_text(function_name); }
void trace_leave() noexcept {}
void trace_scope_leave() noexcept {}
void trace_text(const char* utf8_text) noexcept { read_text(utf8_text); }
void trace_wtext(const wchar_t* text) noexcept { read_wtext(text); }

void trace_printf(const char* format, ...) noexcept
{
    // The plug-in's formatter reads every unsized string conversion narrow; vsnprintf reads
    // "%S" wide, so only the format itself is read here.
    read_text(format);
}

void trace_error(const char* text, int32_t) noexcept { read_text(text); }
void trace_werror(const wchar_t* text, int32_t) noexcept { read_wtext(text); }

void trace_error_texts(const char* first, const char* second) noexcept
{
    read_text(first);
    read_text(second);
}

void trace_lasterror(const char* text) noexcept { read_text(text); }

HRESULT check_hr(HRESULT result, const char* file_path, int32_t, const char* expression) noexcept
{
    read_text(file_path);
    read_text(expression);
    return result;
}

bool trace_category_on(uint32_t) noexcept { return true; }
bool trace_is_on() noexcept { return true; }

OSVERSIONINFOW get_os_version() noexcept
{
    OSVERSIONINFOW v{};
    v.dwOSVersionInfoSize = sizeof v;
    v.dwMajorVersion = 6;
    v.dwMinorVersion = 1;
    v.dwBuildNumber = 7601;
    v.dwPlatformId = VER_PLATFORM_WIN32_NT;
    return v;
}

bool os_is_win2000_or_later() noexcept { return true; }
bool os_is_xp_or_later() noexcept { return true; }
bool os_is_nt4_or_later() noexcept { return true; }
