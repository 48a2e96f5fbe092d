// Where the plug-in looks for its language resource file before Vista.
#include "module/language_file.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(language_file, only_systems_before_vista_need_it)
{
    struct version_case {
        DWORD platform;
        DWORD major;
        DWORD minor;
        bool expected;
    };
    const version_case cases[] = {
        { VER_PLATFORM_WIN32_WINDOWS, 4, 90, true },   // Me
        { VER_PLATFORM_WIN32_NT, 4, 0, true },
        { VER_PLATFORM_WIN32_NT, 5, 1, true },         // XP
        { VER_PLATFORM_WIN32_NT, 5, 2, true },
        { VER_PLATFORM_WIN32_NT, 6, 0, false },        // Vista
        { VER_PLATFORM_WIN32_NT, 6, 1, false },
        { VER_PLATFORM_WIN32_NT, 10, 0, false },
    };
    for (const version_case& c : cases) {
        OSVERSIONINFOW version = { sizeof(version) };
        version.dwPlatformId = c.platform;
        version.dwMajorVersion = c.major;
        version.dwMinorVersion = c.minor;
        EXPECT_EQ(c.expected, needs_own_resource_module(version)) << c.platform << " " << c.major << "." << c.minor;
    }
}

TEST(language_file, candidates_lie_in_language_folders_beside_the_library)
{
    using list = std::vector<std::wstring>;
    EXPECT_EQ((list{ L"C:\\Program Files\\P\\de-DE\\HvTavPluginIe8.dll.mui", L"C:\\Program Files\\P\\de\\HvTavPluginIe8.dll.mui" }),
              language_file_candidates(L"C:\\Program Files\\P\\HvTavPluginIe8.dll", { L"de-DE", L"", L"de" }));
    EXPECT_EQ((list{ L"en\\x.dll.mui" }), language_file_candidates(L"x.dll", { L"en" }));
    EXPECT_EQ(list{}, language_file_candidates(L"C:\\folder\\", { L"en" }));

    list names = ui_language_names();
    ASSERT_FALSE(names.empty());
    for (const std::wstring& name : names)
        EXPECT_EQ(1, std::count(names.begin(), names.end(), name)) << name;
}

TEST(language_file, the_first_language_file_found_is_loaded_as_data)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"hv_language_file_test";
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW((root + L"\\zz-ZZ").c_str(), nullptr);
    const std::wstring language_file = root + L"\\zz-ZZ\\plugin.dll.mui";
    ASSERT_TRUE(CopyFileW(beside_test_program(L"HvBrandingStandin.dll").c_str(), language_file.c_str(), FALSE));

    HMODULE resources = load_language_file(root + L"\\plugin.dll", { L"xx-XX", L"zz-ZZ", L"zz" });
    ASSERT_NE(nullptr, resources);
    wchar_t text[64] = {};
    EXPECT_GT(LoadStringW(resources, 103, text, 64), 0);
    EXPECT_STREQ(L"Halvorn S\u00e9cure", text);
    FreeLibrary(resources);

    EXPECT_EQ(nullptr, load_language_file(root + L"\\plugin.dll", { L"xx-XX" }));
    EXPECT_EQ(nullptr, load_language_file(root + L"\\other.dll", { L"zz-ZZ" }));

    DeleteFileW(language_file.c_str());
    RemoveDirectoryW((root + L"\\zz-ZZ").c_str());
    RemoveDirectoryW(root.c_str());
}

} // namespace
