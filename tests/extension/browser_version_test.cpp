// The browser-version gate's reading of the registered version.
#include "feedback/browser_version.h"

#include <gtest/gtest.h>

#include <string>

TEST(BrowserVersion, MajorNumberFromVersionText)
{
    struct { const wchar_t* text; long major; } cases[] = {
        { L"8.0.6001.18702", 8 }, { L"7.0.5730.13", 7 }, { L"8", 8 },     { L"9.11.9600.18376", 9 },
        { L"0x9.1", 9 },          { L"010.0", 8 },       { L"abc", 0 },   { L"", 0 },
        { L".8", 0 },             { L" 11.0", 11 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.major, browser_major_from_text(c.text)) << "'" << std::string(c.text, c.text + wcslen(c.text)) << "'";
}

// The registry value through a key of the test's own, so the browser's real key stays untouched.
class BrowserVersionKey : public ::testing::Test {
protected:
    const wchar_t* key_ = L"Software\\HvPluginTests\\BrowserVersion";
    void TearDown() override { RegDeleteKeyW(HKEY_CURRENT_USER, key_); }
    void set(const wchar_t* text, DWORD type = REG_SZ)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, key_, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                                 &key, nullptr));
        RegSetValueExW(key, L"Version", 0, type, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
};

TEST_F(BrowserVersionKey, MissingOrUnusableValuesCountAsSeven)
{
    EXPECT_EQ(7, browser_major_version(HKEY_CURRENT_USER, key_));   // no key
    set(L"");
    EXPECT_EQ(7, browser_major_version(HKEY_CURRENT_USER, key_));
    set(L"8.0.6001.18702", REG_BINARY);
    EXPECT_EQ(7, browser_major_version(HKEY_CURRENT_USER, key_));
    set(L"8.0.6001.18702.000000000000000000000000000000000000000");   // longer than 50 characters
    EXPECT_EQ(7, browser_major_version(HKEY_CURRENT_USER, key_));
}

TEST_F(BrowserVersionKey, RegisteredVersionGivesTheMajorNumber)
{
    set(L"8.0.6001.18702");
    EXPECT_EQ(8, browser_major_version(HKEY_CURRENT_USER, key_));
    set(L"7.0.5730.13");
    EXPECT_EQ(7, browser_major_version(HKEY_CURRENT_USER, key_));
}
