// The quick-link file: records, keys, visibility and lookup by number.
#include "include_extension/quicklinks.h"

#include "support/folders.h"
#include "support/text.h"
#include "tests/extension/temp_file.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

std::string templates(const std::string& name) { return wide_to_utf8(get_templates_folder()) + name; }

quicklinkfile_t parsed(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty())
                lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    quicklinkfile_t file;
    file.parse(lines);
    file.build_visible();
    return file;
}

struct lookup_result {
    bool found;
    std::string url, manifest;
    int32_t profile;
};

lookup_result lookup(const temp_file& file, int32_t number)
{
    lookup_result r{ false, "stale url", "stale manifest", 77 };
    r.found = quicklink_lookup(file.path(), number, r.url, r.manifest, r.profile);
    return r;
}

} // namespace

TEST(QuickLinkFile, RecordsAreNumberedFromTwoAndCarryTheirValuesAsWritten)
{
    temp_file file(
        "url=http://one.example/login\r\n"
        "profile=5\r\n"
        "manifest=C:\\m\\one.xml\r\n"
        "[ShortcutRecord]\r\n"
        "name=Two\r\n"
        "URL=http://two.example/?a=b\r\n"
        "Manifest=C:\\m\\a=b.xml\r\n"
        "PROFILE=12x\r\n");

    lookup_result first = lookup(file, 2);   // the lines before the first record line count too
    EXPECT_TRUE(first.found);
    EXPECT_EQ("http://one.example/login", first.url);
    EXPECT_EQ("C:\\m\\one.xml", first.manifest);
    EXPECT_EQ(5, first.profile);

    lookup_result second = lookup(file, 3);
    EXPECT_TRUE(second.found);
    EXPECT_EQ("http://two.example/?a=b", second.url);
    EXPECT_EQ("C:\\m\\a=b.xml", second.manifest);   // everything after the first "="
    EXPECT_EQ(12, second.profile);

    for (int32_t bad : { 4, 1, 0, -1, -5, INT_MAX, INT_MIN, INT_MIN + 1 }) {
        lookup_result r = lookup(file, bad);
        EXPECT_FALSE(r.found) << bad;
        EXPECT_EQ("", r.url) << bad;
        EXPECT_EQ("", r.manifest) << bad;
        EXPECT_EQ(0, r.profile) << bad;
    }
}

TEST(QuickLinkFile, AByteOrderMarkInFrontOfTheFileIsNoPartOfItsFirstKey)
{
    temp_file file("\xEF\xBB\xBFurl=http://one.example/login\r\nprofile=5\r\n");
    lookup_result first = lookup(file, 2);
    EXPECT_TRUE(first.found);
    EXPECT_EQ("http://one.example/login", first.url);
    EXPECT_EQ(5, first.profile);
}

TEST(QuickLinkFile, MissingFileHasNoRecords)
{
    std::string url, manifest;
    int32_t profile = 3;
    EXPECT_FALSE(quicklink_lookup(L"C:\\no\\such\\quicklinks.txt", 2, url, manifest, profile));
    EXPECT_EQ(0, profile);
    EXPECT_FALSE(quicklink_lookup(L"", 2, url, manifest, profile));
}

TEST(QuickLinkFile, MalformedLinesAndUnknownKeysAreSkipped)
{
    quicklinkfile_t file = parsed(
        "just text\n"
        "=no key\n"
        "url =http://blank-before-equals.example/\n"
        "colour=blue\n"
        "name=Kept\n"
        "[shortcutrecord]\n"
        "manifestid=only-an-id\n"
        "[shortcutrecord]\n"
        "manifest=C:\\x.xml\n"
        "manifestid=m1\n");
    ASSERT_EQ(2u, file.records.size());   // the record holding only an identifier is dropped
    EXPECT_EQ("Kept", file.records[0].name);
    EXPECT_EQ("", file.records[0].url);
    EXPECT_EQ(0, file.records[0].kind);
    EXPECT_EQ("m1", file.records[1].manifestid);
    EXPECT_EQ(2u, file.visible.size());
}

TEST(QuickLinkFile, UrlAndDialogRecordsGetTheirKinds)
{
    temp_file program("", L"_iexplore.exe");
    const std::string existing = wide_to_utf8(program.path()) + " |Logon";
    quicklinkfile_t file = parsed(
        "url=http://a.example/\n"
        "[shortcutrecord]\n"
        "dlgpath=" + existing + "\n"
        "[shortcutrecord]\n"
        "name=no program\n"
        "dlgpath=C:\\nowhere\\iexplore.exe|x\n"
        "[shortcutrecord]\n"
        "dlgpath=" + existing + "\n"
        "url=http://later.example/\n");
    ASSERT_EQ(4u, file.records.size());
    EXPECT_EQ(1, file.records[0].kind);
    EXPECT_EQ(2, file.records[1].kind);
    EXPECT_EQ(existing, file.records[1].dlgpath);   // as written, not lower-cased
    EXPECT_EQ(0, file.records[2].kind);
    EXPECT_EQ("", file.records[2].dlgpath);
    EXPECT_EQ(1, file.records[3].kind);              // the later of url and dlgpath sets the kind
}

TEST(QuickLinkFile, TemplateRecordsGiveWayToListedAndOwnRecords)
{
    ASSERT_FALSE(get_templates_folder().empty());
    temp_file program("", L"_iexplore.exe");
    const std::string dialog = wide_to_utf8(program.path());
    std::string upper_dialog = dialog;
    for (char& c : upper_dialog)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');

    temp_file file(
        "tavurls=,HTTP://LISTED.EXAMPLE/LOGIN,,other\n"
        "tavdlgpaths=" + upper_dialog + "\n"
        "[shortcutrecord]\n"
        "url=http://own.example/in?x=1\n"
        "manifest=C:\\own\\mine.xml\n"
        "[shortcutrecord]\n"
        "url=http://own.example/in?y=2\n"
        "manifest=" + templates("own.xml") + "\n"
        "[shortcutrecord]\n"
        "url=http://listed.example/login?q=1\n"
        "manifest=" + templates("listed.xml") + "\n"
        "[shortcutrecord]\n"
        "dlgpath=" + dialog + "\n"
        "manifest=" + templates("dialog.xml") + "\n"
        "[shortcutrecord]\n"
        "url=http://first-template.example/\n"
        "manifest=" + templates("first.xml") + "\n"
        "profile=8\n"
        "[shortcutrecord]\n"
        "url=http://first-template.example/\n"
        "manifest=C:\\own\\second.xml\n"
        "profile=9\n");

    struct { int32_t number; const char* url; int32_t profile; } cases[] = {
        { 2, "http://own.example/in?x=1", 0 },        // the user's own record
        { 3, "http://first-template.example/", 8 },   // a template first in the file stays
        { 4, "http://first-template.example/", 9 },
    };
    for (const auto& c : cases) {
        lookup_result r = lookup(file, c.number);
        EXPECT_TRUE(r.found) << c.number;
        EXPECT_EQ(c.url, r.url) << c.number;
        EXPECT_EQ(c.profile, r.profile) << c.number;
    }
    EXPECT_FALSE(lookup(file, 5).found);
}
