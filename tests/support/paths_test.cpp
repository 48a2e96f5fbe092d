// Path pieces, environment values, the module name and the top-level window.
#include <gtest/gtest.h>

#include "support/paths.h"
#include "support/text.h"

namespace {

TEST(Paths, AddBackslash) {
    EXPECT_EQ(add_backslash(L""), L"");
    EXPECT_EQ(add_backslash(L"c:\\dir"), L"c:\\dir\\");
    EXPECT_EQ(add_backslash(L"c:\\dir\\"), L"c:\\dir\\");
    EXPECT_EQ(add_backslash(L"/usr/dir/"), L"/usr/dir/");
    EXPECT_EQ(add_backslash(L"/usr/dir"), L"/usr/dir\\");
}

TEST(Paths, UnifySeparatorsFollowsTheFirstOne) {
    EXPECT_EQ(unify_separators(L"c:/a\\b/c\\"), L"c:/a/b/c/");
    EXPECT_EQ(unify_separators(L"c:\\a/b\\c/"), L"c:\\a\\b\\c\\");
    EXPECT_EQ(unify_separators(L"name"), L"name");
    EXPECT_EQ(unify_separators(L""), L"");
}

TEST(Paths, SplitDirFile) {
    struct case_t {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* name;
    };
    const case_t cases[] = {
        {L"c:\\dir\\file.txt", L"c:\\dir\\", L"file.txt"},
        {L"C:name.xml", L"C:", L"name.xml"},
        {L"a/b", L"a/", L"b"},
        {L"file", L"", L"file"},
        {L"dir\\", L"dir\\", L""},
        {L"", L"", L""},
        {L"c:\\dir/sub:x", L"c:\\dir/sub:", L"x"},
    };
    for (const case_t& c : cases) {
        std::wstring folder = L"old", name = L"old";
        split_dir_file(c.path, &folder, &name);
        EXPECT_EQ(folder, c.folder) << wide_to_utf8(c.path);
        EXPECT_EQ(name, c.name) << wide_to_utf8(c.path);
    }
    std::wstring name;
    split_dir_file(L"x\\y", nullptr, &name);
    EXPECT_EQ(name, L"y");
    std::wstring folder;
    split_dir_file(L"x\\y", &folder, nullptr);
    EXPECT_EQ(folder, L"x\\");
}

TEST(Paths, StripExtension) {
    EXPECT_EQ(strip_extension(L"iexplore.exe"), L"iexplore");
    EXPECT_EQ(strip_extension(L"a.b.c"), L"a.b");
    EXPECT_EQ(strip_extension(L"noext"), L"noext");
    EXPECT_EQ(strip_extension(L"dot."), L"dot.");
    EXPECT_EQ(strip_extension(L".hidden"), L"");
    EXPECT_EQ(strip_extension(L""), L"");
}

TEST(Environment, VariablesUpTo259Characters) {
    const std::wstring fits(259, L'v');
    const std::wstring too_long(260, L'w');
    ASSERT_TRUE(SetEnvironmentVariableW(L"HV_TEST_FITS", fits.c_str()));
    ASSERT_TRUE(SetEnvironmentVariableW(L"HV_TEST_LONG", too_long.c_str()));
    SetEnvironmentVariableW(L"HV_TEST_UNSET", nullptr);
    EXPECT_EQ(get_env_var(L"HV_TEST_FITS"), fits);
    EXPECT_EQ(get_env_var(L"HV_TEST_LONG"), L"");
    EXPECT_EQ(get_env_var(L"HV_TEST_UNSET"), L"");
    EXPECT_EQ(get_env_var(nullptr), L"");
}

TEST(Environment, ExpandShortAndLong) {
    ASSERT_TRUE(SetEnvironmentVariableW(L"HV_TEST_DIR", L"c:\\data"));
    EXPECT_EQ(expand_env(L"%HV_TEST_DIR%\\file"), L"c:\\data\\file");
    EXPECT_EQ(expand_env(L"no variables"), L"no variables");
    EXPECT_EQ(expand_env(L""), L"");
    const std::wstring long_value(600, L'x');
    ASSERT_TRUE(SetEnvironmentVariableW(L"HV_TEST_LONG_VALUE", long_value.c_str()));
    EXPECT_EQ(expand_env(L"<%HV_TEST_LONG_VALUE%>"), L"<" + long_value + L">");
    // Exactly filling the short buffer with its terminator, and one more.
    EXPECT_EQ(expand_env(std::wstring(255, L'a')), std::wstring(255, L'a'));
    EXPECT_EQ(expand_env(std::wstring(256, L'a')), std::wstring(256, L'a'));
}

TEST(Module, FileNameOfThisProgram) {
    const std::wstring name = lower_wide(get_module_file_name(nullptr));
    ASSERT_GE(name.size(), 4u);
    EXPECT_EQ(name.substr(name.size() - 4), L".exe");
    EXPECT_NE(name.find(L"support_test"), std::wstring::npos);
    EXPECT_EQ(get_module_file_name(reinterpret_cast<HMODULE>(0x10)), L"");
}

TEST(Windows, TopLevelOfAChild) {
    HWND top = CreateWindowExW(0, L"STATIC", L"top", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    HWND child = CreateWindowExW(0, L"STATIC", L"child", WS_CHILD, 0, 0, 50, 50, top, nullptr, nullptr, nullptr);
    HWND grandchild =
        CreateWindowExW(0, L"STATIC", L"grandchild", WS_CHILD, 0, 0, 10, 10, child, nullptr, nullptr, nullptr);
    ASSERT_NE(grandchild, nullptr);
    EXPECT_EQ(top_level_of_child(grandchild), top);
    EXPECT_EQ(top_level_of_child(child), top);
    EXPECT_EQ(top_level_of_child(top), top);
    // An owned popup is not a child: it is its own top level.
    HWND popup = CreateWindowExW(0, L"STATIC", L"popup", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    EXPECT_EQ(top_level_of_child(popup), popup);
    DestroyWindow(popup);
    DestroyWindow(top);
}

}  // namespace
