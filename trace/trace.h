// The trace calls of the plug-in. Every call is cheap while tracing is off, never throws and
// never reports its own failures.
//
//   HRESULT CExtensionImpl::onfillin(...) {
//       TRACE_FUNCTION("CExtensionImpl::onfillin");
//       if (FAILED(CHECK_HR(document->get_body(&body)))) ...
#pragma once

#include <cstdint>

#include <windows.h>

// Pushes a call frame for the calling thread (null means an empty name) and refreshes the
// configuration when it is due. Writes nothing: the '>' record follows with the thread's next line.
// The name is kept, not copied: it must stay valid until the matching trace_leave.
void trace_enter(const char* function_name) noexcept;
// Writes '<' when the frame's '>' was written, then pops the frame.
void trace_leave() noexcept;
// The end of a traced scope, also when an exception passes through it.
void trace_scope_leave() noexcept;

void trace_text(const char* utf8_text) noexcept;  // 'U' line
void trace_wtext(const wchar_t* text) noexcept;   // 'U' line
// 'U' line, at most 399 characters. The format is narrow and so are its string and
// character arguments: "%s", "%S", "%c" and "%C" read narrow ones; only an explicit size
// ("%ls", "%ws", "%lc") reads a wide one. Narrow texts, the format included, are UTF-8.
void trace_printf(const char* format, ...) noexcept;

void trace_error(const char* text, int32_t code) noexcept;      // 'E' "<code> <text>", text in UTF-8
void trace_werror(const wchar_t* text, int32_t code) noexcept;  // 'E' "<code> <text>"
void trace_error_texts(const char* first, const char* second) noexcept;  // 'E' code 0
// Reports the thread's last error as an HRESULT, when it is a failure.
void trace_lasterror(const char* text) noexcept;
// Traces a failed result as "[<line> : <file name>] <expression>"; returns the result unchanged.
HRESULT check_hr(HRESULT result, const char* file_path, int32_t line, const char* expression) noexcept;

// True when every given bit is set in the trace category mask.
bool trace_category_on(uint32_t bits) noexcept;

// True while the trace mode sends records somewhere (lets callers skip building costly texts).
bool trace_is_on() noexcept;

// The system's version record, read afresh.
OSVERSIONINFOW get_os_version() noexcept;
bool os_is_win2000_or_later() noexcept;  // major version above 4
bool os_is_xp_or_later() noexcept;       // above 5, or 5 with a non-zero minor version
bool os_is_nt4_or_later() noexcept;      // NT platform, major version 4 or more

namespace tracecore {

// A traced scope: enters on construction, leaves on destruction (exceptions included).
class trace_scope_t {
public:
    explicit trace_scope_t(const char* function_name) noexcept { trace_enter(function_name); }
    ~trace_scope_t() { trace_scope_leave(); }
    trace_scope_t(const trace_scope_t&) = delete;
    trace_scope_t& operator=(const trace_scope_t&) = delete;
};

}  // namespace tracecore

#define HV_TRACE_CONCAT_INNER(a, b) a##b
#define HV_TRACE_CONCAT(a, b) HV_TRACE_CONCAT_INNER(a, b)
// The name must be a string literal (the frame keeps a pointer to it).
#define TRACE_FUNCTION(name) ::tracecore::trace_scope_t HV_TRACE_CONCAT(trace_scope_, __LINE__)("" name)
// The name under which a source unit reports its failed calls. A unit that belongs to a named
// part of the plug-in defines it before its first include, so that all of that part's files
// report alike ("include_extension/ExtensionImpl" for every method of the browser helper
// object, whichever file holds it); other units report their own file.
#ifndef HV_TRACE_SOURCE
#define HV_TRACE_SOURCE __FILE__
#endif
#define CHECK_HR(expr) ::check_hr((expr), HV_TRACE_SOURCE, __LINE__, #expr)
