// Named settings of the product, read and written as text through its settings library
// "Hvtset.dll" (api_settings_query, api_settings_set). The library is bound once per process;
// no failure or exception of it reaches the caller: every reader falls back to its default.
//
//   if (settings_flag(settings_names::show_complex_feedback, false)) ...
//   std::wstring list = settings_query_str(settings_names::dontpromptlist_filename);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <windows.h>

// The record both library functions take (32-bit layout, 12 bytes).
struct settings_request_t {
    uint32_t cb;  // always sizeof(settings_request_t)
    BSTR name;
    union {
        BSTR* query_value;  // query: receives the value; null before the call, freed by the caller
        BSTR set_value;     // set: the new value
    };
};
static_assert(sizeof(settings_request_t) == 12, "the library expects the 32-bit record");

// The process-wide binding of the library, made on first use and never rebuilt.
struct settings_api_t {
    using function_t = HRESULT(WINAPI*)(settings_request_t* request);

    function_t query_function = nullptr;
    function_t set_function = nullptr;
    HMODULE library = nullptr;

    // The library function's result; E_NOTIMPL when it is not bound; the code of a COM error
    // exception raised by the library, E_UNEXPECTED for any other exception.
    HRESULT query(settings_request_t& request) const noexcept;
    HRESULT set(settings_request_t& request) const noexcept;

    settings_api_t() = default;
    settings_api_t(const settings_api_t&) = delete;
    settings_api_t& operator=(const settings_api_t&) = delete;
    ~settings_api_t();  // frees the library at process exit
};

// Binds on the first call: the bin folder's "Hvtset.dll" when that folder is an absolute path,
// else the one in this module's own folder. Never from the library search order.
const settings_api_t& settings_api() noexcept;

// On success the value (empty for a null text); on failure the value is left unchanged.
HRESULT settings_query(std::wstring_view name, std::wstring& value) noexcept;
// The value, or the fallback when the query fails (an empty value is a value).
std::wstring settings_query_or(std::wstring_view name, std::wstring_view fallback) noexcept;
// The value, or empty text when the query fails.
std::wstring settings_query_str(std::wstring_view name) noexcept;
// A failure is traced ("cannot set '<name>'") and returned.
HRESULT settings_set(std::wstring_view name, std::wstring_view value) noexcept;
// The value read as a signed decimal number: above 0 true, below 0 false; 0 (also empty and
// non-numeric text) gives E_INVALIDARG with false.
HRESULT settings_query_bool(std::wstring_view name, bool& value) noexcept;
// settings_query_bool's answer when it succeeds, else the fallback.
bool settings_flag(std::wstring_view name, bool fallback) noexcept;
// On success the value read as a decimal integer (no number gives 0); on failure unchanged.
HRESULT settings_query_int(std::wstring_view name, int32_t& value) noexcept;
// "is_personalmode", read once per process.
bool settings_is_personalmode() noexcept;
// Writes "-1" (off), the only boolean text the plug-in writes.
HRESULT settings_reset_flag(std::wstring_view name) noexcept;
