// String resources by id with the language order and the product name, and menu 303.
#include "feedback/resource_strings.h"
#include "feedback/resources/resource_ids.h"
#include "support/com/module.h"
#include "tests/feedback/feedback_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A string-table block written out unit by unit: a length, then that many characters.
std::vector<uint16_t> block_of(const std::vector<std::wstring>& strings)
{
    std::vector<uint16_t> block;
    for (const std::wstring& s : strings) {
        block.push_back(static_cast<uint16_t>(s.size()));
        block.insert(block.end(), s.begin(), s.end());
    }
    return block;
}

TEST(StringInBlock, TakesTheStringAtItsIndexAndChecksEveryLength)
{
    const std::vector<uint16_t> good = block_of({ L"zero", L"", L"two", L"three" });
    struct block_case {
        const char* what;
        std::vector<uint16_t> block;
        std::size_t bytes;   // 0: the whole block
        unsigned index;
        bool found;
        std::wstring text;
    };
    std::vector<uint16_t> overlong = good;
    overlong[0] = 0xFFFF;   // the first length runs past the end
    std::vector<uint16_t> long_last = block_of({ L"a", L"bc" });
    long_last[2] = 3;       // the last string claims one unit more than the block holds
    const block_case cases[] = {
        { "first", good, 0, 0, true, L"zero" },
        { "after an empty one", good, 0, 2, true, L"two" },
        { "last", good, 0, 3, true, L"three" },
        { "empty string", good, 0, 1, false, L"" },
        { "past the last", good, 0, 4, false, L"" },
        { "index 15 of a short block", good, 0, 15, false, L"" },
        { "skipped length past the end", overlong, 0, 1, false, L"" },
        { "taken length past the end", long_last, 0, 1, false, L"" },
        { "cut block", good, 2 * 8, 2, false, L"" },   // ends inside "two"
        { "odd byte count", good, 2 * 5 + 1, 0, true, L"zero" },
        { "no bytes", good, 1, 0, false, L"" },
    };
    for (const block_case& c : cases) {
        std::wstring text = L"unchanged";
        const std::size_t bytes = c.bytes ? c.bytes : c.block.size() * 2;
        EXPECT_EQ(c.found, string_in_block(c.block.data(), bytes, c.index, text)) << c.what;
        if (c.found) {
            EXPECT_EQ(c.text, text) << c.what;
        }
    }
    std::wstring text;
    EXPECT_FALSE(string_in_block(nullptr, 100, 0, text));
}

std::vector<UINT> menu_ids(HMENU menu)
{
    std::vector<UINT> ids;
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        ids.push_back(GetMenuItemID(menu, i));
    return ids;
}

class ResourceStrings : public fbtest::FeedbackTest {
protected:
    void SetUp() override
    {
        FeedbackTest::SetUp();
        // Found beside the test program.
        strings_ = LoadLibraryExW(L"HvFeedbackStringsStandin.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(nullptr, strings_);
        // No branding library: the product name is the host executable's string 103.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Halvorn\\Branding\\Common");
    }
    void TearDown() override
    {
        if (strings_)
            FreeLibrary(strings_);
        FeedbackTest::TearDown();
    }
    std::wstring find(UINT id)
    {
        std::wstring text = L"unchanged";
        const std::size_t length = find_string_resource(strings_, id, text);
        EXPECT_EQ(text.size(), length) << id;
        return text;
    }

    HMODULE strings_ = nullptr;
};

TEST_F(ResourceStrings, NeutralBlockIsReadWholeWithoutTheLoadStringLimit)
{
    // 300 characters: LoadStringW with its 260-character buffer would give 259.
    const std::wstring text = find(40000);
    ASSERT_EQ(300u, text.size());
    EXPECT_EQ(std::wstring(150, L'L') + std::wstring(150, L'M'), text);
    EXPECT_EQ(L"neutral 40002", find(40002));
}

TEST_F(ResourceStrings, MissingEntriesAndBlocksFallBackToLoadString)
{
    // 40001 lies in a block that exists with an empty entry there; 40100 in no block at all.
    EXPECT_EQ(L"", find(40001));
    EXPECT_EQ(L"", find(40100));
    // Ids beyond 16 bits name no string (the block number would be cut to another one).
    EXPECT_EQ(L"", find(40002 + 0x10000));
}

TEST_F(ResourceStrings, OtherLanguagesComeFromThePlatformSearch)
{
    EXPECT_EQ(L"nur deutsch", find(40032));
}

TEST_F(ResourceStrings, ResourceModuleStringsGetTheProductName)
{
    hvcom::module_base module;
    module.Init(nullptr, 0, GetModuleHandleW(nullptr));
    module.SetResourceInstance(strings_);
    ASSERT_EQ(strings_, resource_module());
    EXPECT_EQ(L"Test Product Extension", load_resource_string(40048));
    EXPECT_EQ(L"Test Product and Test Product", load_resource_string(40049));
    EXPECT_EQ(L"<<% is no placeholder", load_resource_string(40050));
    EXPECT_EQ(L"", load_resource_string(40100));
}

TEST_F(ResourceStrings, WithoutAResourceModuleTheHostExecutableServes)
{
    ASSERT_EQ(nullptr, resource_module());
    // The test program holds the plug-in's own strings.
    EXPECT_EQ(L"This page has a logon form that Test Product does not know yet. Click the icon to train it.",
              load_resource_string(IDS_TRAINING_TEXT));
    EXPECT_EQ(L"Remember my logon for %s...", load_resource_string(IDS_MENU_TRAIN_SITE_FORMAT));
}

TEST_F(ResourceStrings, ThePluginModuleHoldsEveryStringItUsesAndTheFilmstrip)
{
    // The built plug-in, as a data file: its own resources serve from Vista on.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.resize(folder.find_last_of(L'\\') + 1);
    HMODULE plugin = LoadLibraryExW((folder + L"..\\HvTavPluginIe8.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, plugin);
    const UINT ids[] = { 40000, 40001, 40002, 40003, 40006, 40123, 40124, 40125, 40126, 40128, 40130,
                         40131, 40132, 40133, 40134, 40135, 40136, 40137, 40138, 40139 };
    for (UINT id : ids) {
        std::wstring text;
        EXPECT_NE(0u, find_string_resource(plugin, id, text)) << id;
    }
    std::wstring format;
    find_string_resource(plugin, IDS_MENU_TRAIN_SITE_FORMAT, format);
    EXPECT_NE(std::wstring::npos, format.find(L"%s")) << "the site name's one text argument";
    EXPECT_NE(nullptr, FindResourceW(plugin, MAKEINTRESOURCEW(IDB_FEEDBACK_FILMSTRIP), RT_BITMAP));
    // The icon menu, the two dialogs and their icon.
    HMENU menu = load_menu_resource(plugin);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ((std::vector<UINT>{ 32785, 32786, 32784, 0, 32783 }), menu_ids(GetSubMenu(menu, 0)));
    DestroyMenu(menu);
    EXPECT_NE(nullptr, FindResourceW(plugin, MAKEINTRESOURCEW(IDD_CHOOSE_MANIFEST), RT_DIALOG));
    EXPECT_NE(nullptr, FindResourceW(plugin, MAKEINTRESOURCEW(IDD_ICON_SETTINGS), RT_DIALOG));
    EXPECT_NE(nullptr, FindResourceW(plugin, MAKEINTRESOURCEW(IDI_DIALOG_ICON), RT_GROUP_ICON));
    FreeLibrary(plugin);
}

TEST_F(ResourceStrings, MenuResourceIsBuiltFromTheModule)
{
    HMENU menu = load_menu_resource(strings_);
    ASSERT_NE(nullptr, menu);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ((std::vector<UINT>{ 32785, 32786, 0, 32783 }), menu_ids(popup));
    DestroyMenu(menu);
    // A module without menu 303.
    EXPECT_EQ(nullptr, load_menu_resource(GetModuleHandleW(L"kernel32.dll")));
}

}  // namespace
