#include "feedback/branding.h"

#include "trace/trace.h"
#include "support/win_handles.h"

#include <mutex>

namespace {

HMODULE volatile s_branding = nullptr;

// Up to 259 characters of a string resource; empty when absent.
std::wstring load_string(HMODULE module, UINT id)
{
    wchar_t buffer[260] = {};
    int length = LoadStringW(module, id, buffer, 260);
    return length > 0 ? std::wstring(buffer, length) : std::wstring();
}

// The "DLLPath" text (REG_SZ, up to 260 characters with its terminator); false when unreadable.
bool read_dll_path(HKEY key, std::wstring& path)
{
    wchar_t buffer[261] = {};
    DWORD type = 0;
    DWORD size = 260 * sizeof(wchar_t);
    LONG status = RegQueryValueExW(key, L"DLLPath", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    if (status != ERROR_SUCCESS || type != REG_SZ)
        return false;
    buffer[size / sizeof(wchar_t)] = L'\0';             // the stored text need not be terminated
    path = buffer;
    return !path.empty();
}

} // namespace

HMODULE CBranding::LoadResourceDLL() noexcept
{
    if (s_branding)
        return s_branding;
    static std::mutex s_load_lock;
    try {
        std::lock_guard<std::mutex> guard(s_load_lock);
        if (s_branding)
            return s_branding;
        TRACE_FUNCTION("CBranding::LoadResourceDLL");
        std::wstring key_name = load_string(GetModuleHandleW(nullptr), BRANDING_KEY_NAME_ID);
        if (key_name.empty())
            key_name = BRANDING_DEFAULT_KEY;
        win::unique_hkey key;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_name.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS
            && RegOpenKeyExW(HKEY_LOCAL_MACHINE, BRANDING_DEFAULT_KEY, 0, KEY_QUERY_VALUE, key.put())
                   != ERROR_SUCCESS) {
            trace_printf("Open Branding key %ls in registry Failed", key_name.c_str());
            return nullptr;
        }
        std::wstring path;
        if (!read_dll_path(key.get(), path)) {
            trace_text("Failed to find DllPath under Branding key in registry");
            return nullptr;
        }
        HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!library) {
            trace_printf("failed to load resource dll , GetLastError returned 0x%08x",
                         static_cast<unsigned>(GetLastError()));
            return nullptr;
        }
        s_branding = library;
        return library;
    } catch (...) {
        return nullptr;
    }
}

std::wstring CBranding::GetProductName()
{
    // A null handle makes the platform look in the host executable.
    return load_string(LoadResourceDLL(), BRANDING_PRODUCT_NAME_ID);
}
