// Kind names, the name table, control paths and their decoding, and manifest name lists.
#include "include_extension/control_kinds.h"
#include "include_extension/control_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

nametable_t table_of(std::vector<std::string> entries) { return nametable_t(std::move(entries)); }

} // namespace

TEST(ControlKinds, TraceNames)
{
    const struct {
        int32_t value;
        const char* control;
        const char* field;
    } cases[] = {
        { 0, "unknown", "unknown" }, { 1, "text", "edit" }, { 2, "edit", "button" }, { 3, "psw", "list" },
        { 4, "button", "combo" },    { 5, "check", "check" }, { 6, "radio", "radio" }, { 7, "list", "text" },
        { 8, "combo", "NEW 8" },     { 9, "pane", "NEW 9" },  { 10, "NEW 10", "NEW 10" }, { -1, "NEW -1", "NEW -1" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control, controlkind_name(c.value)) << c.value;
        EXPECT_EQ(c.field, fieldtype_name(c.value)) << c.value;
    }
    const wchar_t* const statuses[] = { L"undefined", L"stop", L"handle", L"donthandle", L"oo", L"oo" };
    for (int32_t s = 0; s < 6; ++s)
        EXPECT_EQ(statuses[s], labelstatus_name(s == 5 ? 7 : s)) << s;
    EXPECT_EQ(L"oo", labelstatus_name(-1));
}

TEST(NameTable, InternsEachTextOnce)
{
    nametable_t table;
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(0u, table.intern("101"));
    EXPECT_EQ(0u, table.intern("101"));
    EXPECT_EQ(1u, table.intern("Login"));
    EXPECT_EQ(2u, table.intern("login"));   // case matters
    EXPECT_EQ(1u, table.intern("Login"));
    EXPECT_EQ((std::vector<std::string>{ "101", "Login", "login" }), table.entries());
    EXPECT_EQ("login", table.lookup(2));
    EXPECT_EQ("", table.lookup(3));
    EXPECT_EQ("", table.lookup(5));
    EXPECT_EQ("", table.lookup(0xFFFFFFFF));
}

TEST(ControlPaths, FullNames)
{
    const struct {
        const wchar_t *form, *id, *name;
        const char* fullname;
    } cases[] = {
        { L"f.x", L"i", L"a.b", "f_x.i.a_b" },
        { L"", L"i", L"", ".i." },
        { L"", L"", L"n", "..n" },
        { L"login", L"", L"", "" },               // neither id nor name
        { L"", L"", L"", "" },
        { L"f\u00FC", L"\u20AC", L"n", "f\xC3\xBC.\xE2\x82\xAC.n" },   // UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.fullname, control_fullname(c.form, c.id, c.name));
}

TEST(ControlPaths, EncodingInternsIntoTheListsTable)
{
    nametable_t table;
    sid_t first;
    first.scheme = sid_t::page_scheme;
    first.fullname = "login.u1.user";
    first.formname = "login";
    EXPECT_EQ("[sid]0.1.2..", sid_path(first, table));

    sid_t second = first;
    second.fullname = "login.p1.pass";
    EXPECT_EQ("[sid]0.3.2..", sid_path(second, table));

    sid_t formless;
    formless.scheme = sid_t::page_scheme;
    formless.fullname = ".q.";
    EXPECT_EQ("[sid]0.4...", sid_path(formless, table));
    EXPECT_EQ("0.4...", encode_sid(formless, table));
    EXPECT_EQ((std::vector<std::string>{ "101", "login.u1.user", "login", "login.p1.pass", ".q." }), table.entries());

    // Past sixteen entries the indexes are written in lower-case hexadecimal.
    for (int i = 0; i < 20; ++i)
        table.intern("filler" + std::to_string(i));
    sid_t late = formless;
    late.fullname = "late";
    EXPECT_EQ("[sid]0.19...", sid_path(late, table));

    sid_t no_scheme = first;
    no_scheme.scheme = 0;
    sid_t no_texts;
    no_texts.scheme = sid_t::page_scheme;
    const std::size_t entries = table.entries().size();
    EXPECT_EQ("", sid_path(no_scheme, table));
    EXPECT_EQ("", sid_path(no_texts, table));
    EXPECT_EQ(entries, table.entries().size());   // nothing interned for them
}

TEST(ControlPaths, Decoding)
{
    const nametable_t table = table_of({ "101", "f.i.n", "form", "other" });
    const struct {
        const char* path;
        bool with_table;
        const char* fullname;
        const char* formname;
    } cases[] = {
        { "[sid]0.1...", true, "f.i.n", "" },
        { "[sid]0.1.2..", true, "f.i.n", "form" },
        { "[sid]0.1...", false, "", "" },                 // no table: nothing decoded
        { "[xid]0.1.2..", true, "", "" },                 // not a sid piece
        { "[SID]0.1.2..", true, "", "" },                 // the tag is case-sensitive
        { "[sidx]0.1.2..", true, "", "" },
        { "sid]0.1.2..", true, "f.i.n", "form" },          // the text before the first '[' is a piece too
        { "[sid]0.1.2..[sid]0.3...", true, "other", "form" },   // a later piece overwrites what it has
        { "[sid]0.1.2..[sid]", true, "f.i.n", "form" },
        { "[sid]0.9.2..", true, "", "form" },              // past the end of the table
        { "[sid]0.1zz.2x..", true, "f.i.n", "form" },      // leading digits only
        { "[sid]0.zz...", true, "101", "" },               // no digits read as 0
        { "[sid]0.100000001...", true, "", "" },           // too large: saturates, names nothing
        { "[sid]0.fffffffffffffffff1...", true, "", "" },
        { "[sid]", true, "", "" },
        { "[sid", true, "", "" },                          // no ']'
        { "", true, "", "" },
        { "[[[]]]", true, "", "" },
    };
    for (const auto& c : cases) {
        const sid_t sid = parse_path(c.path, c.with_table ? &table : nullptr);
        EXPECT_EQ(c.fullname, sid.fullname) << c.path;
        EXPECT_EQ(c.formname, sid.formname) << c.path;
        EXPECT_EQ(0, sid.scheme) << c.path;
    }
}

TEST(ControlPaths, AnyFormMarkerKeepsOnlyIdAndName)
{
    const struct {
        const char *fullname, *formname;
        const char *matched_fullname, *matched_formname;
    } cases[] = {
        { "f.i.n", "x#hv#<;)lid=7", ".i.n", "" },
        { "f.i.n", "#hv#<;)lid=", ".i.n", "" },
        { "nodots", "#hv#<;)lid=", "nodots", "" },
        { "f.i.n", "login", "f.i.n", "login" },
        { "f.i.n", "#hv#<;)lid", "f.i.n", "#hv#<;)lid" },   // the marker ends with '='
    };
    for (const auto& c : cases) {
        sid_t sid;
        sid.fullname = c.fullname;
        sid.formname = c.formname;
        const sid_t matched = sid_for_matching(sid);
        EXPECT_EQ(c.matched_fullname, matched.fullname) << c.formname;
        EXPECT_EQ(c.matched_formname, matched.formname) << c.formname;
    }
}

TEST(ControlPaths, NameListsOfManifestForms)
{
    EXPECT_EQ((std::vector<std::string>{ "a.b", "c:" }), split_path("a^dot;b::c^2dot;").entries());
    EXPECT_EQ((std::vector<std::string>{ "x^" }), split_path("x^").entries());
    EXPECT_EQ((std::vector<std::string>{ "zz;q", "@", "^" }), split_path("^zz;q:^at;:^up;").entries());
    EXPECT_EQ((std::vector<std::string>{ "xy" }), split_path("^xy").entries());
    EXPECT_TRUE(split_path("").empty());
    EXPECT_TRUE(split_path(":::").empty());

    // A list with a repeated entry keeps every position.
    const nametable_t table = split_path("101:a:a:b");
    EXPECT_EQ("b", table.lookup(3));
    EXPECT_EQ("a", table.lookup(2));
    EXPECT_EQ("b", parse_path("[sid]0.3...", &table).fullname);
}
