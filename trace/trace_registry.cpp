#include "trace/trace_registry.h"

namespace tracecore {

win::unique_hkey open_tracing_key(REGSAM access) {
    win::unique_hkey key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, tracing_key_path, 0, access, key.put()) != ERROR_SUCCESS)
        key.reset();
    return key;
}

dword_value_t read_dword_value(HKEY key, const wchar_t* name) {
    dword_value_t result;
    if (!key)
        return result;
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    const LONG status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    if (status == ERROR_FILE_NOT_FOUND) {
        result.state = dword_value_t::missing;
    } else if (status == ERROR_SUCCESS) {
        if (type == REG_DWORD && size == sizeof data) {
            result.state = dword_value_t::dword;
            result.value = data;
        } else {
            result.state = dword_value_t::other_type;
        }
    } else {  // a value larger than 4 bytes included
        result.state = dword_value_t::error;
    }
    return result;
}

DWORD read_dword_or(HKEY key, const wchar_t* name, DWORD fallback) {
    const dword_value_t value = read_dword_value(key, name);
    return value.state == dword_value_t::dword ? value.value : fallback;
}

std::wstring read_short_string_value(HKEY key, const wchar_t* name) {
    if (!key)
        return {};
    wchar_t buffer[260];
    DWORD type = 0;
    DWORD size = sizeof buffer;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return {};
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size % sizeof(wchar_t) != 0 || size < sizeof(wchar_t))
        return {};
    const std::size_t count = size / sizeof(wchar_t);
    if (buffer[count - 1] != L'\0')
        return {};
    return std::wstring(buffer);  // up to the first zero
}

}  // namespace tracecore
