#pragma once
// The product's branding library: a resource-only DLL that the installer names in the registry
// and whose string 103 is the product name.
#include <windows.h>

#include <string>

inline constexpr wchar_t BRANDING_DEFAULT_KEY[] = L"SOFTWARE\\Halvorn\\Branding\\Common";
inline constexpr UINT BRANDING_PRODUCT_NAME_ID = 103;   // in the branding library
inline constexpr UINT BRANDING_KEY_NAME_ID = 900;       // in the host executable, optional

class CBranding {
public:
    // String 103 of the branding library; when it cannot be loaded, of the host executable.
    static std::wstring GetProductName();
    // The branding library, loaded as a data file on first success and kept for the process's
    // life; null when it cannot be loaded (tried again at the next call).
    static HMODULE LoadResourceDLL() noexcept;
};
