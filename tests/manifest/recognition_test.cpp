// Recognition of a page against manifests, without a document: URL levels, scores and their
// texts, the order of candidates, which forms are found, loading the candidate manifests and
// choosing one manifest.
#include "manifest/recognition.h"

#include "support/text.h"
#include "tests/extension/temp_file.h"
#include "tests/trace/recording_storage.h"
#include "tests/trace/trace_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The recorded trace lines, type and text.
std::vector<std::string> trace_lines()
{
    std::vector<std::string> lines;
    for (const tracetest::record_t& r : tracetest::recorded())
        if (r.type == 'U' || r.type == 'E')
            lines.push_back(std::string(1, r.type) + " " + wide_to_utf8(r.text));
    return lines;
}

bool traced_line(const std::string& line)
{
    for (const std::string& l : trace_lines())
        if (l == line)
            return true;
    return false;
}

bool traced_containing(const std::string& fragment)
{
    for (const std::string& l : trace_lines())
        if (l.find(fragment) != std::string::npos)
            return true;
    return false;
}

// A page for the ranking: the control paths it holds. It holds a form as the page-control
// layer decides: the form has fields, some of them fillable (in use, not a button), and every
// fillable one has its control.
class fake_page_t : public page_forms_t {
public:
    explicit fake_page_t(std::set<std::string> paths) : paths_(std::move(paths)) {}
    bool hasform(const form_t& form) const override
    {
        bool any = false;
        for (const field_t& f : form.fields) {
            if (!f.useit || f.type == fieldtype_button)
                continue;
            if (!paths_.count(f.path_ext))
                return false;
            any = true;
        }
        return any;
    }

private:
    std::set<std::string> paths_;
};

field_t field(const std::string& path, bool useit = true, fieldtype_t type = fieldtype_edit)
{
    field_t f;
    f.type = type;
    f.path_ext = path;
    f.useit = useit;
    return f;
}

form_t form(const std::string& murl, std::vector<field_t> fields, const std::string& choosename = "",
            int32_t name = 0, bool checkurl = true)
{
    form_t f;
    f.fcontext.name = name;
    f.detection.web_murl = murl;
    f.detection.web_checkurl = checkurl;
    f.options.choosename = choosename;
    f.fields = std::move(fields);
    return f;
}

manifest_t manifest(std::vector<form_t> forms, bool alien = false, const std::string& path = "m.xml")
{
    manifest_t m;
    m.forms = std::move(forms);
    m.alien = alien;
    m.path = path;
    return m;
}

const std::vector<field_t> login_fields = { field("user"), field("pass"), field("go", true, fieldtype_button) };
const fake_page_t login_page({ "user", "pass", "remember" });
const std::wstring page_url = L"https://login.bank.example/login?next=%2Fhome";

// Recognises the manifests on the login page: candidates, then their ranking.
size_t recognise(recognition_t& record, std::vector<manifest_t> manifests, const std::wstring& url = page_url,
                 const page_forms_t& page = login_page)
{
    record.clear();
    record.manifests = std::move(manifests);
    build_candidates(record);
    return rank_candidates(record, url, page);
}

// The found candidates as "choosename/name".
std::vector<std::string> found_forms(const recognition_t& record)
{
    std::vector<std::string> names;
    for (const candidate_t& c : record.found)
        names.push_back(c.form->options.choosename + "/" + std::to_string(c.form->fcontext.name));
    return names;
}

class Recognition : public tracetest::TracingOn {};

TEST_F(Recognition, EveryUrlLevelWithItsScore)
{
    // Scores of a form whose fields are all on the page and that uses the most fields.
    const struct {
        const char* label;
        const char* murl;
        bool checkurl;
        const wchar_t* page;
        int32_t level;
        uint32_t score;
        bool mismatch_traced;
    } cases[] = {
        { "not compared", "https://other.example/", false, page_url.c_str(), 1, 0x2600, false },
        { "no page URL", "https://login.bank.example/login", true, L"", 2, 0x2600, false },
        { "whole URL", "https://login.bank.example/login?next=%2Fhome", true, page_url.c_str(), 3, 0x3648, false },
        { "letter case and query differ", "HTTPS://Login.Bank.Example/LOGIN", true, page_url.c_str(), 4, 0x3644, false },
        { "host differs before the domain", "https://www.bank.example/login", true, page_url.c_str(), 5, 0x3642,
          false },
        { "and the path differs", "https://www.bank.example/start", true, page_url.c_str(), 6, 0x3641, false },
        { "another domain", "https://login.other.example/login", true, page_url.c_str(), 2, 0x2600, true },
        { "pattern of kind 1 compares", "[m0]:1:2:https^2dot;//login.bank.example/login", true, page_url.c_str(), 4,
          0x3644, false },
        { "kind 1 with another URL", "[m0]:1:2:https^2dot;//other.example/", true, page_url.c_str(), 2, 0x2600, true },
        { "wildcard of kind 2", "[m0]:2:2:anything", true, page_url.c_str(), 6, 0x3641, false },
        { "wildcard with the flag", "[m0]:2:3:anything", true, L"https://x.example/", 6, 0x3641, false },
        { "wildcard of kind 3", "[m0]:3:2:anything", true, page_url.c_str(), 6, 0x3641, false },
        { "kind 0", "[m0]:2:1:https^2dot;//login.bank.example/login", true, page_url.c_str(), 1, 0x2600, true },
        { "three parts: an empty URL", "[m0]:2:2", true, page_url.c_str(), 2, 0x2600, true },
        { "empty URL against a page without host", "[m0]:2:2", true, L"file:///C:/pages/login.html", 2, 0x2600,
          true },
        { "two local files share no domain", "file:///C:/a/login.html", true, L"file:///D:/b/other.html", 2, 0x2600,
          true },
        { "the same local file", "file:///C:/a/login.html", true, L"FILE:///c:/a/login.html?x", 4, 0x3644, false },
        { "a dot in the query names no site", "https://bank.example", true, L"https://evil.example?x=.bank.example",
          2, 0x2600, true },
        { "host without a path", "https://bank.example", true, L"https://bank.example?x=1", 4, 0x3644, false },
    };
    for (const auto& c : cases) {
        tracetest::clear_recorded();
        candidate_t candidate;
        form_t f = form(c.murl, login_fields, "", 0, c.checkurl);
        candidate.form = &f;
        candidate.match.caption = true;
        matchurl(candidate, c.page);
        EXPECT_EQ(c.level, candidate.match.urllevel) << c.label;
        EXPECT_EQ(c.mismatch_traced, traced_containing("URL DOES NOT MATCH")) << c.label;
        // A URL that does not match takes the caption away; level 1 from web_checkurl keeps it.
        EXPECT_EQ(!c.mismatch_traced, candidate.match.caption) << c.label;
        candidate.match.caption = false;
        candidate.match.flags = matchflag_content | matchflag_morefields;
        EXPECT_EQ(c.score, candidate.match.score()) << c.label;
    }
}

TEST_F(Recognition, UrlMismatchTracesThePatternDecodedWithoutItsQuery)
{
    candidate_t candidate;
    form_t f = form("https://other.example/%2541b?token=s3cret", login_fields);
    candidate.form = &f;
    matchurl(candidate, page_url);
    EXPECT_EQ(std::vector<std::string>{ "U '`I0C`'  URL DOES NOT MATCH: 'https://other.example/Ab + params ...'" },
              trace_lines());

    tracetest::clear_recorded();
    matchurl(candidate, L"");
    EXPECT_EQ(std::vector<std::string>{ "U   URL list is empty then compare fields only" }, trace_lines());
}

TEST_F(Recognition, ScoreWordsAndTheirTexts)
{
    auto result = [](int32_t level, uint8_t flags, bool caption = false, int32_t process = 0) {
        matchresult_t m;
        m.urllevel = level;
        m.flags = flags;
        m.caption = caption;
        m.processlevel = process;
        return m;
    };
    const struct {
        const char* label;
        matchresult_t match;
        uint32_t score;
        const char* text;
    } cases[] = {
        { "nothing", result(0, 0), 0x600, "ruxmani|automa" },
        { "alien, exact, content, most fields",
          result(3, matchflag_alien | matchflag_content | matchflag_morefields), 0x3A48,
          "tavmani|automa|urlExact|content|moreflds" },
        { "manual", result(0, matchflag_manual | matchflag_content), 0x2500, "ruxmani|manual|content" },
        { "caption at level 1 counts as matched", result(1, matchflag_morefields, true), 0x1620,
          "ruxmani|automa|caption|moreflds" },
        { "level 1 without caption does not", result(1, matchflag_morefields), 0x600, "ruxmani|automa" },
        { "level 2 does not", result(2, matchflag_morefields), 0x600, "ruxmani|automa" },
        { "process", result(4, 0, false, 3), 0x6C4, "ruxmani|automa|urlSDU|process" },
        { "process level 2 is no match", result(5, matchflag_morefields, false, 2), 0x642, "ruxmani|automa|urlDU" },
        { "process level 1 is", result(5, matchflag_morefields, false, 1), 0x1642, "ruxmani|automa|urlDU|moreflds" },
        { "domain", result(6, 0), 0x641, "ruxmani|automa|urlD" },
        { "password change", result(6, matchflag_pchange), 0x651, "ruxmani|automa|pchange|urlD" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.score, c.match.score()) << c.label;
        EXPECT_EQ(c.text, c.match.text()) << c.label;
    }

    EXPECT_EQ("0", score_text(0));
    EXPECT_EQ(" bits are left 1", score_text(0x1));
    EXPECT_EQ(" bits are left 40", score_text(0x40));
    EXPECT_EQ("ruxmani|automa bits are left c", score_text(0x60C));
    EXPECT_EQ("tavmani|urlSDU bits are left 8000", score_text(0x8844));
}

TEST_F(Recognition, OrderOfCandidates)
{
    manifest_t one = manifest({ form("", {}, "Mail", 1), form("", {}, "Mail", 2), form("", {}, "Bank", 3) });
    manifest_t two = manifest({ form("", {}, "Mail", 0) });
    auto candidate = [](manifest_t& m, size_t position, int32_t level) {
        candidate_t c;
        c.manifest = &m;
        c.form = &m.forms[position];
        c.match.urllevel = level;
        return c;
    };
    const struct {
        const char* label;
        candidate_t a, b;
        bool a_first, b_first;
    } cases[] = {
        { "higher score", candidate(one, 2, 3), candidate(one, 0, 4), true, false },
        { "smaller choosename", candidate(one, 2, 3), candidate(one, 0, 3), true, false },
        { "same manifest: smaller form name", candidate(one, 0, 3), candidate(one, 1, 3), true, false },
        { "another manifest: neither", candidate(one, 1, 3), candidate(two, 0, 3), false, false },
        { "the same pair", candidate(one, 0, 3), candidate(one, 0, 3), false, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a_first, candidate_before(c.a, c.b)) << c.label;
        EXPECT_EQ(c.b_first, candidate_before(c.b, c.a)) << c.label;
    }
    // Bytewise: capitals before small letters, and bytes of UTF-8 after ASCII.
    manifest_t names = manifest({ form("", {}, "Zeta"), form("", {}, "alpha"), form("", {}, "\xC3\xA4rger") });
    EXPECT_TRUE(candidate_before(candidate(names, 0, 3), candidate(names, 1, 3)));
    EXPECT_TRUE(candidate_before(candidate(names, 1, 3), candidate(names, 2, 3)));
}

TEST_F(Recognition, CandidatesAreNumberedInManifestThenFormOrder)
{
    recognition_t record;
    record.manifests.push_back(manifest({ form("", {}), form("", {}) }));
    record.manifests.push_back(manifest({}));
    record.manifests.push_back(manifest({ form("", {}) }));
    build_candidates(record);
    ASSERT_EQ(3u, record.candidates.size());
    const struct {
        size_t manifest, form;
        int32_t seq;
    } expected[] = { { 0, 0, 29012 }, { 0, 1, 29013 }, { 2, 0, 29014 } };
    for (size_t i = 0; i < 3; ++i) {
        const candidate_t& c = record.candidates[i];
        EXPECT_EQ(&record.manifests[expected[i].manifest], c.manifest) << i;
        EXPECT_EQ(&record.manifests[expected[i].manifest].forms[expected[i].form], c.form) << i;
        EXPECT_EQ(expected[i].seq, c.seq) << i;
        EXPECT_EQ(0u, c.match.score() & ~0x600u) << i;
        EXPECT_EQ(0, c.useitcount) << i;
    }
}

TEST_F(Recognition, AnAlienManifestOutranksAnOwnOne)
{
    recognition_t record;
    EXPECT_EQ(1u, recognise(record, { manifest({ form("https://login.bank.example/login", login_fields, "Own") }),
                                      manifest({ form("[m0]:2:2:x", login_fields, "Foreign") }, true) }));
    EXPECT_EQ(std::vector<std::string>{ "Foreign/0" }, found_forms(record));
    // The foreign form matched only by domain, the own one by host and path.
    EXPECT_EQ(0x3A41u, record.found[0].match.score());
    EXPECT_EQ(0x3644u, record.candidates[0].match.score());
    EXPECT_EQ(0, record.manifests[1].selectedform);
    EXPECT_EQ(-1, record.manifests[0].selectedform);
    EXPECT_TRUE(traced_line("U '`I0B`'Name '        Foreign' form[0] score[3a41]: tavmani|automa|urlD|content|moreflds"));
    EXPECT_TRUE(traced_line("U '`I0B`'Name '            Own' form[0] score[3644]: ruxmani|automa|urlSDU|content|moreflds"));
    EXPECT_TRUE(traced_line("U Recognized 1 form(s)"));
}

TEST_F(Recognition, EqualCandidatesKeepTheirOrderAndAreAllFound)
{
    recognition_t record;
    const std::string url = "https://login.bank.example/login";
    // Forms of one manifest with the same name are ordered by form name; pairs of different
    // manifests keep their candidate order; a smaller choosename goes before.
    recognise(record, { manifest({ form(url, login_fields, "Same", 5), form(url, login_fields, "Same", 2),
                                   form(url, login_fields, "Other", 7) }),
                        manifest({ form(url, login_fields, "Same", 1) }) });
    EXPECT_EQ((std::vector<std::string>{ "Other/7", "Same/2", "Same/5", "Same/1" }), found_forms(record));
    // Several found: no form is selected yet.
    EXPECT_EQ(-1, record.manifests[0].selectedform);
    EXPECT_TRUE(traced_line("U Recognized 4 form(s)"));
}

TEST_F(Recognition, TheFormsUsingTheMostFieldsWin)
{
    recognition_t record;
    const std::string url = "https://login.bank.example/login";
    const std::vector<field_t> two = { field("user"), field("pass") };
    const std::vector<field_t> three = { field("user"), field("pass"), field("go", true, fieldtype_button) };
    recognise(record, { manifest({ form(url, two, "Two"), form(url, three, "Three", 1) }) });
    EXPECT_EQ(std::vector<std::string>{ "Three/1" }, found_forms(record));
    EXPECT_EQ(3, record.candidates[1].useitcount);
    EXPECT_EQ(2, record.candidates[0].useitcount);
    EXPECT_EQ(0, record.candidates[0].match.flags & matchflag_morefields);
    EXPECT_EQ(1, record.manifests[0].selectedform);

    // A form none of whose fields is in use is no form of the page.
    const std::vector<field_t> unused = { field("user", false), field("pass", false) };
    EXPECT_EQ(0u, recognise(record, { manifest({ form(url, unused, "Unused") }) }));
}

TEST_F(Recognition, FormsWithoutCountedFieldsAllGetTheMostFieldsBit)
{
    // useitcount is counted from useit; a fake page that holds forms of no counted field shows
    // that every kept candidate with the largest count (0) gets the bit.
    class any_page_t : public page_forms_t {
    public:
        bool hasform(const form_t&) const override { return true; }
    } any_page;
    recognition_t record;
    const std::string url = "https://login.bank.example/login";
    recognise(record, { manifest({ form(url, {}, "A"), form(url, { field("x", false) }, "B", 1) }) }, page_url,
              any_page);
    ASSERT_EQ(2u, record.found.size());
    for (const candidate_t& c : record.found) {
        EXPECT_EQ(0, c.useitcount);
        EXPECT_NE(0, c.match.flags & matchflag_morefields);
    }
}

TEST_F(Recognition, FormsThatDoNotFitAreLeftOut)
{
    recognition_t record;
    const std::vector<field_t> missing = { field("user"), field("pin") };
    EXPECT_EQ(0u, recognise(record, { manifest({ form("https://other.example/", login_fields, "Elsewhere"),
                                                 form("https://login.bank.example/login", missing, "Missing", 1) }) }));
    EXPECT_TRUE(record.found.empty());
    EXPECT_EQ(0, record.candidates[0].match.flags & matchflag_content);  // level 2: fields not looked at
    EXPECT_EQ(0, record.candidates[1].match.flags & matchflag_content);
    EXPECT_EQ(-1, record.manifests[0].selectedform);
    EXPECT_TRUE(traced_line("U Not recognized"));
    EXPECT_FALSE(traced_containing("'`I0B`'"));

    // A form whose URL is not checked is matched on its fields alone.
    EXPECT_EQ(1u, recognise(record, { manifest({ form("https://other.example/", login_fields, "Fields", 0, false) }) }));
    EXPECT_EQ(urllevel_unchecked, record.found[0].match.urllevel);
}

std::wstring lookup_answer;
std::wstring looked_up_url;
std::wstring fake_lookup(const std::wstring& url)
{
    looked_up_url = url;
    return lookup_answer;
}

std::string small_manifest(const std::string& id)
{
    return "<manifest><descriptor id='" + id + "'/><forms><form/><form/></forms></manifest>";
}

TEST_F(Recognition, CandidateManifestsAreLoadedInTheOrderNamed)
{
    temp_file a(small_manifest("A"), L".xml"), b(small_manifest("B"), L".xml"), c(small_manifest("C"), L".xml");
    temp_file broken("<manifest><forms>", L".xml");
    recognition_t record;
    record.manifests.push_back(manifest({ form("", {}) }));
    build_candidates(record);

    lookup_answer = a.path() + L"\n\nalien|" + b.path() + L"\n" + broken.path() + L"\nC:\\missing\\x.xml\n" + c.path();
    LoadCandidateManifests(L"https://bank.example/login", record, &fake_lookup);
    EXPECT_EQ(L"https://bank.example/login", looked_up_url);
    ASSERT_EQ(3u, record.manifests.size());
    EXPECT_EQ("A", record.manifests[0].descriptor.id);
    EXPECT_EQ("B", record.manifests[1].descriptor.id);
    EXPECT_EQ("C", record.manifests[2].descriptor.id);
    EXPECT_FALSE(record.manifests[0].alien);
    EXPECT_TRUE(record.manifests[1].alien);
    EXPECT_EQ(wide_to_utf8(b.path()), record.manifests[1].path);
    // Candidates of the manifests loaded before are gone with them.
    EXPECT_TRUE(record.candidates.empty());
    EXPECT_TRUE(traced_line("U total loaded = 3"));

    tracetest::clear_recorded();
    lookup_answer.clear();
    LoadCandidateManifests(L"https://bank.example/login", record, &fake_lookup);
    EXPECT_TRUE(record.manifests.empty());
    EXPECT_EQ(std::vector<std::string>{ "U nothing to load" }, trace_lines());
}

const candidate_t* chosen_position = nullptr;
size_t choose_at = 0;
size_t offered = 0;
const candidate_t* choose_nth(const std::vector<candidate_t>& found)
{
    offered = found.size();
    return choose_at < found.size() ? &found[choose_at] : nullptr;
}
const candidate_t* choose_a_stranger(const std::vector<candidate_t>&) { return chosen_position; }

class ChoosingAManifest : public Recognition {
protected:
    void TearDown() override
    {
        set_form_chooser(nullptr);
        Recognition::TearDown();
    }

    // Two manifests, the second with two forms of the same score.
    void recognise_three()
    {
        const std::string url = "https://login.bank.example/login";
        std::vector<field_t> fields = login_fields;
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i].fieldid = static_cast<int32_t>(100 + i);
        ASSERT_EQ(3u, recognise(record, { manifest({ form(url, fields, "A") }),
                                          manifest({ form(url, {}, "Z"), form(url, fields, "B", 4),
                                                     form(url, fields, "B", 3) }) }));
    }
    recognition_t record;
};

TEST_F(ChoosingAManifest, NoneOneOrTheUsersChoice)
{
    EXPECT_EQ(nullptr, choosemanifest(record));

    const std::string url = "https://login.bank.example/login";
    std::vector<field_t> fields = login_fields;
    fields[1].fieldid = 7;
    recognise(record, { manifest({ form("https://other.example/", fields, "X"), form(url, fields, "Y", 1) }) });
    manifest_t* one = choosemanifest(record);
    ASSERT_EQ(&record.manifests[0], one);
    EXPECT_EQ(1, one->selectedform);
    EXPECT_EQ(7, one->forms[1].fields[1].savedid);

    // Several: the chooser is offered the found forms, best first; its pick is selected.
    recognise_three();
    EXPECT_EQ((std::vector<std::string>{ "A/0", "B/3", "B/4" }), found_forms(record));
    set_form_chooser(&choose_nth);
    choose_at = 2;
    manifest_t* picked = choosemanifest(record);
    EXPECT_EQ(3u, offered);
    ASSERT_EQ(&record.manifests[1], picked);
    EXPECT_EQ(1, picked->selectedform);   // the form at position 1 is the one named 4
    EXPECT_EQ(101, picked->forms[1].fields[1].savedid);
}

TEST_F(ChoosingAManifest, ACancelledOrImpossibleChoiceGivesNone)
{
    recognise_three();
    // No chooser installed: the form-choice dialog is asked, and this program holds no template
    // for it (tests/feedback shows it).
    EXPECT_EQ(nullptr, choosemanifest(record));

    set_form_chooser(&choose_nth);
    choose_at = 99;   // cancelled
    EXPECT_EQ(nullptr, choosemanifest(record));

    // A candidate that is not one of the found ones names nothing the record owns.
    set_form_chooser(&choose_a_stranger);
    const candidate_t stranger = record.found[0];
    chosen_position = &stranger;
    EXPECT_EQ(nullptr, choosemanifest(record));
    for (const manifest_t& m : record.manifests) {
        EXPECT_EQ(-1, m.selectedform);
        for (const form_t& f : m.forms)
            for (const field_t& x : f.fields)
                EXPECT_EQ(-1, x.savedid);
    }
}

} // namespace
