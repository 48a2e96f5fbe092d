// The product name from the branding library, and its placeholder in texts.
#include "feedback/branding.h"
#include "feedback/product_name.h"
#include "registry_snapshot.h"
#include "test_paths.h"

#include <gtest/gtest.h>

namespace {

TEST(product_name_placeholder, every_placeholder_is_replaced_once)
{
    struct replace_case {
        const wchar_t* text;
        const wchar_t* name;
        const wchar_t* expected;
    };
    const replace_case cases[] = {
        { L"<<%PN%>> Extension", L"Halvorn", L"Halvorn Extension" },
        { L"<<%PN%>> and <<%PN%>>", L"X", L"X and X" },
        { L"<<%PN%>><<%PN%>>", L"ab", L"abab" },
        { L"end <<%PN%>>", L"N", L"end N" },
        { L"<<% only a marker <<%PN", L"N", L"<<% only a marker <<%PN" },
        { L"<<%pn%>> lower case", L"N", L"<<%pn%>> lower case" },
        { L"", L"N", L"" },
        { L"<<%PN%>>", L"", L"" },
        // A name that holds the placeholder is not expanded again.
        { L"<<%PN%>>!", L"a<<%PN%>>b", L"a<<%PN%>>b!" },
    };
    for (const replace_case& c : cases) {
        std::wstring text = c.text;
        replace_product_name(text, c.name);
        EXPECT_EQ(std::wstring(c.expected), text) << c.text << " / " << c.name;
    }
}

// The branding library stays loaded once found, so the steps run in this order in one test.
TEST(branding_library, falls_back_to_the_host_then_loads_once_and_keeps_it)
{
    const std::wstring parent = L"SOFTWARE\\Halvorn\\Branding";
    registry_delete_tree(HKEY_LOCAL_MACHINE, kBrandingKey);

    // No branding key: no library, the host executable's string 103 serves.
    EXPECT_EQ(nullptr, CBranding::LoadResourceDLL());
    EXPECT_EQ(L"Host Product", CBranding::GetProductName());

    // A key without "DLLPath", or with a value that is not a text, or naming a missing file.
    registry_set_string(HKEY_LOCAL_MACHINE, kBrandingKey, L"Other", L"x");
    EXPECT_EQ(nullptr, CBranding::LoadResourceDLL());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBrandingKey, 0, KEY_SET_VALUE, &key));
    DWORD number = 5;
    RegSetValueExW(key, L"DLLPath", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof(number));
    EXPECT_EQ(nullptr, CBranding::LoadResourceDLL());
    // An unterminated text of the full length does not run past its end.
    std::wstring unterminated(260, L'a');
    RegSetValueExW(key, L"DLLPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(unterminated.data()),
                   static_cast<DWORD>(unterminated.size() * sizeof(wchar_t)));
    EXPECT_EQ(nullptr, CBranding::LoadResourceDLL());
    RegCloseKey(key);
    registry_set_string(HKEY_LOCAL_MACHINE, kBrandingKey, L"DLLPath", beside_test_program(L"NoSuchBranding.dll"));
    EXPECT_EQ(nullptr, CBranding::LoadResourceDLL());
    EXPECT_EQ(L"Host Product", CBranding::GetProductName());

    // The host's string 900 names a key that is not there: the default key is used.
    registry_set_string(HKEY_LOCAL_MACHINE, kBrandingKey, L"DLLPath", beside_test_program(L"HvBrandingStandin.dll"));
    HMODULE branding = CBranding::LoadResourceDLL();
    ASSERT_NE(nullptr, branding);
    EXPECT_EQ(L"Halvorn S\u00e9cure", CBranding::GetProductName());
    std::wstring registration_name = L"<<%PN%>> Extension";
    replace_product_name(registration_name);
    EXPECT_EQ(L"Halvorn S\u00e9cure Extension", registration_name);

    // Loaded as a data file: no code of it runs, and it is kept for the process's life.
    EXPECT_EQ(nullptr, GetModuleHandleW(L"HvBrandingStandin.dll"));
    registry_set_string(HKEY_LOCAL_MACHINE, kBrandingKey, L"DLLPath", beside_test_program(L"NoSuchBranding.dll"));
    EXPECT_EQ(branding, CBranding::LoadResourceDLL());
    EXPECT_EQ(L"Halvorn S\u00e9cure", CBranding::GetProductName());

    registry_set_string(HKEY_LOCAL_MACHINE, kBrandingKey, L"DLLPath", beside_test_program(L"HvBrandingStandin.dll"));
}

} // namespace
