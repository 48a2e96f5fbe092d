// Round trips of generated manifests: records shaped as training and loading leave them, with
// every attribute the writer writes set to random values (XML's special characters, control
// bytes, non-ASCII text, noncharacters and ill-formed UTF-8 included). What is read back must
// be what was written, with the documented substitutions only, and must write the same again.
#include "manifest/loading.h"
#include "manifest/manifest.h"
#include "manifest/matchspec.h"
#include "manifest/xmlwriter.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

namespace {

// --- what a string reads back as ---

// Unicode's table of well-formed UTF-8 byte sequences: the range of each byte of each form.
struct utf8_form_t {
    int length;
    unsigned char low[4];
    unsigned char high[4];
};

const utf8_form_t k_utf8_forms[] = {
    {1, {0x00}, {0x7F}},
    {2, {0xC2, 0x80}, {0xDF, 0xBF}},
    {3, {0xE0, 0xA0, 0x80}, {0xE0, 0xBF, 0xBF}},
    {3, {0xE1, 0x80, 0x80}, {0xEC, 0xBF, 0xBF}},
    {3, {0xED, 0x80, 0x80}, {0xED, 0x9F, 0xBF}},
    {3, {0xEE, 0x80, 0x80}, {0xEF, 0xBF, 0xBF}},
    {4, {0xF0, 0x90, 0x80, 0x80}, {0xF0, 0xBF, 0xBF, 0xBF}},
    {4, {0xF1, 0x80, 0x80, 0x80}, {0xF3, 0xBF, 0xBF, 0xBF}},
    {4, {0xF4, 0x80, 0x80, 0x80}, {0xF4, 0x8F, 0xBF, 0xBF}},
};

// How many bytes from text[i] on lie in the ranges of the form.
int matching_bytes(const std::string& text, size_t i, const utf8_form_t& form)
{
    int n = 0;
    while (n < form.length && i + n < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i + n]);
        if (c < form.low[n] || c > form.high[n])
            break;
        ++n;
    }
    return n;
}

// The string as XML can carry it: a well-formed sequence stays (U+FFFE and U+FFFF become a
// blank), and the longest start of one that breaks off, or a byte that starts none, becomes
// U+FFFD. Control bytes other than TAB, LF and CR become blanks unless percent encoding
// carries them (it carries 0x01 to 0x1F, not NUL).
std::string as_read_back(const std::string& text, bool percent_encoded)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        int longest = 0;
        bool whole = false;
        for (const utf8_form_t& form : k_utf8_forms) {
            const int n = matching_bytes(text, i, form);
            if (n == form.length)
                whole = true;
            longest = std::max(longest, n);
        }
        if (!whole) {
            out += "\xEF\xBF\xBD";
            i += static_cast<size_t>(std::max(longest, 1));
            continue;
        }
        const std::string sequence = text.substr(i, static_cast<size_t>(longest));
        i += static_cast<size_t>(longest);
        const unsigned char c = static_cast<unsigned char>(sequence[0]);
        if (sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF")
            out += ' ';
        else if (c == 0 || (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && !percent_encoded))
            out += ' ';
        else
            out += sequence;
    }
    return out;
}

std::string plain(const std::string& s)
{
    return as_read_back(s, false);
}

std::string percent(const std::string& s)
{
    return as_read_back(s, true);
}

// --- generated records ---

class generator_t {
public:
    explicit generator_t(uint32_t seed) : random_(seed) {}

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int one_in) { return pick(1, one_in) == 1; }

    // A few pieces of every kind a string may hold; '[' is left out of captions so that none
    // starts with a marker by chance.
    std::string text(bool caption = false)
    {
        static const char* const pieces[] = {
            "a", "Z", "0", " ", "\"", "'", "<", ">", "&", "&amp;", "*", "\\", ":", "^", "^up;", "%", "%41",
            "%0a", ".", "@", "/", "?", "=", "#", "[", "\t", "\n", "\r", "\r\n", "\x01", "\x1f", "\x7f",
            "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x94\x91", "\xEF\xBF\xBD", "\xEF\xBF\xBE", "\xEF\xBF\xBF",
            "\x80", "\xC3", "\xED\xA0\x80", "\xF8", "\xE4\xB8", "\xF4\x90\x80\x80", "\xC0\xAF",
            ""};  // the last piece stands for a NUL byte
        const size_t count = sizeof(pieces) / sizeof(pieces[0]);
        std::string out;
        const int n = chance(4) ? 0 : pick(1, 8);
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(pick(0, static_cast<int>(count) - 1));
            if (k == count - 1)
                out += '\0';
            else if (!(caption && pieces[k][0] == '['))
                out += pieces[k];
        }
        return out;
    }

    int32_t number()
    {
        static const int32_t values[] = {0, 1, 2, 3, -1, -2, 7, 65536, INT_MAX, INT_MIN};
        return values[pick(0, 9)];
    }

    manifest_t manifest()
    {
        manifest_t m;
        m.alien = chance(3);
        descriptor_t& d = m.descriptor;
        for (std::string* s : {&d.id, &d.created, &d.modified, &d.integrity, &d.source, &d.size,
                               &d.storage_id, &d.version})
            *s = text();
        const int forms = pick(1, 4);
        for (int i = 0; i < forms; ++i)
            m.forms.push_back(form(i));
        // References to fields of any form, to fields that do not exist and never-resolved ones.
        for (form_t& f : m.forms)
            for (field_t& x : f.fields) {
                x.rfield = pick(0, 2);
                if (chance(2)) {
                    const form_t& target = m.forms[static_cast<size_t>(pick(0, forms - 1))];
                    x.rfieldform = target.fcontext.name;
                    x.reffieldid = target.fields.empty() || chance(6)
                                       ? 4242
                                       : target.fields[static_cast<size_t>(
                                                           pick(0, static_cast<int>(target.fields.size()) - 1))]
                                             .fieldid;
                } else if (chance(6)) {
                    x.rfieldform = rfieldform_never_resolve;
                }
            }
        return m;
    }

private:
    form_t form(int position)
    {
        form_t f;
        // The first two contexts as normalisation leaves them, later ones anything.
        if (position == 0)
            f.fcontext = {formtype_logon, 0, -1};
        else if (position == 1)
            f.fcontext = {formtype_pchange, 1, chance(2) ? 0 : pick(2, 5)};
        else
            f.fcontext = {pick(0, 2), chance(4) ? -1 : pick(-2, 6), chance(2) ? -1 : pick(-2, 6)};
        detection_t& d = f.detection;
        d.caption = text(true);
        d.variablecaption = text();
        for (std::string* s : {&d.web_ourl, &d.web_murl, &d.web_qurl, &d.dlg_tab, &d.dlg_class, &d.emu_pattern,
                               &d.names, &d.processname, &d.commandline})
            *s = text();
        d.web_checkurl = chance(2);
        d.monitor = chance(2);
        options_t& o = f.options;
        for (std::string* s : {&o.choosename, &o.sidekick, &o.ownernote, &o.quicklink, &o.iconkey, &o.iconlocation})
            *s = text();
        o.autoprompt = chance(2);
        o.lockfields = chance(2);
        o.balooncount = chance(2) ? 3 : number();
        o.submittype = pick(0, 3);
        o.usequicklink = pick(0, 3);
        const int fields = pick(0, 5);
        for (int k = 0; k < fields; ++k) {
            field_t x;
            x.type = static_cast<fieldtype_t>(pick(0, 8));
            for (std::string* s : {&x.displayname, &x.path_ext, &x.dbname, &x.policy, &x.value.value,
                                   &x.value.choosevalue})
                *s = chance(2) ? std::string() : text();
            x.value.askalways = chance(3);
            x.value.onetvalue = chance(2);
            x.useit = chance(2);
            x.password = chance(3);
            x.submit = chance(4);
            x.fieldid = fieldid_base(f.fcontext.name) + k;
            f.fields.push_back(x);
        }
        return f;
    }

    std::mt19937 random_;
};

// --- comparison ---

struct place_t {
    int form = -1;
    int field = -1;
    bool operator==(const place_t& o) const { return form == o.form && field == o.field; }
};

place_t place_in(const manifest_t& m, const field_t* f)
{
    if (!f)
        return {};
    for (size_t i = 0; i < m.forms.size(); ++i) {
        const std::vector<field_t>& fields = m.forms[i].fields;
        if (!fields.empty() && f >= fields.data() && f < fields.data() + fields.size())
            return {static_cast<int>(i), static_cast<int>(f - fields.data())};
    }
    return {};
}

// Where each written form and field of the source lands in the text read back.
struct written_places_t {
    std::vector<int> form;                // source form -> form read back, -1 not written
    std::vector<std::vector<int>> field;  // source field -> field read back, -1 not written
};

written_places_t written_places(const manifest_t& m)
{
    written_places_t p;
    int forms = 0;
    for (const form_t& f : m.forms) {
        p.form.push_back(f.empty() ? -1 : forms++);
        p.field.emplace_back();
        int fields = 0;
        for (const field_t& x : f.fields)
            p.field.back().push_back(f.empty() || x.empty() ? -1 : fields++);
    }
    return p;
}

place_t written_place(const written_places_t& p, place_t source)
{
    if (source.form < 0)
        return {};
    return {p.form[static_cast<size_t>(source.form)],
            p.field[static_cast<size_t>(source.form)][static_cast<size_t>(source.field)]};
}

// The target read back for a field written without a position: a field with a reference kind
// and no named form takes the first password field of form 0 (reading resolves it so).
place_t fallback_target(const manifest_t& source, const written_places_t& p, const field_t& f)
{
    if (f.rfield == rfield_none || f.rfieldform == rfieldform_never_resolve)
        return {};
    const std::vector<field_t>& fields = source.forms[0].fields;
    for (size_t k = 0; k < fields.size(); ++k)
        if (fields[k].password)
            return written_place(p, {0, static_cast<int>(k)});
    return {};
}

void expect_read_back(const manifest_t& source, const manifest_t& back, const std::string& text)
{
    const written_places_t places = written_places(source);
    const descriptor_t& a = source.descriptor;
    const descriptor_t& b = back.descriptor;
    EXPECT_EQ(b.id, plain(a.id));
    EXPECT_EQ(b.created, plain(a.created));
    EXPECT_EQ(b.modified, plain(a.modified));
    EXPECT_EQ(b.integrity, plain(a.integrity));
    EXPECT_EQ(b.source, plain(a.source));
    EXPECT_EQ(b.size, plain(a.size));
    EXPECT_EQ(b.storage_id, plain(a.storage_id));
    EXPECT_EQ(b.version, "2.4.3");
    EXPECT_EQ(back.alien, source.alien);

    int forms = 0;
    for (size_t i = 0; i < source.forms.size(); ++i) {
        const form_t& s = source.forms[i];
        if (s.empty())
            continue;
        ASSERT_LT(static_cast<size_t>(forms), back.forms.size()) << text;
        const form_t& r = back.forms[static_cast<size_t>(forms++)];
        SCOPED_TRACE("form " + std::to_string(i));
        EXPECT_EQ(r.fcontext.type, s.fcontext.type);
        EXPECT_EQ(r.fcontext.name, s.fcontext.name);
        EXPECT_EQ(r.fcontext.parent, s.fcontext.parent);

        const detection_t& sd = s.detection;
        const detection_t& rd = r.detection;
        EXPECT_EQ(rd.caption, plain(sd.caption));
        if (sd.caption.find('*') == std::string::npos) {
            EXPECT_EQ(rd.variablecaption, plain(sd.variablecaption));
        }
        const std::string murl = plain(sd.web_murl);
        EXPECT_EQ(rd.web_murl, murl);
        EXPECT_EQ(rd.web_ourl, sd.web_ourl.empty() ? murl : plain(sd.web_ourl));
        EXPECT_EQ(rd.ourl_nowrite, sd.web_ourl.empty() && !murl.empty());
        EXPECT_EQ(rd.web_qurl, plain(sd.web_qurl));
        EXPECT_EQ(rd.web_checkurl,
                  !murl.empty() && (sd.web_checkurl || !source.alien ||
                                    parse_matchspec(utf8_to_wide(murl)).kind != 0));
        EXPECT_EQ(rd.dlg_tab, plain(sd.dlg_tab));
        EXPECT_EQ(rd.dlg_class, plain(sd.dlg_class));
        EXPECT_EQ(rd.emu_pattern, plain(sd.emu_pattern));
        EXPECT_EQ(rd.names, percent(sd.names));
        EXPECT_EQ(rd.monitor, sd.monitor);
        EXPECT_EQ(rd.processname, percent(sd.processname));
        EXPECT_EQ(rd.commandline, percent(sd.commandline));

        const options_t& so = s.options;
        const options_t& ro = r.options;
        EXPECT_EQ(ro.choosename, plain(so.choosename));
        EXPECT_EQ(ro.sidekick, plain(so.sidekick));
        EXPECT_EQ(ro.ownernote, plain(so.ownernote));
        EXPECT_EQ(ro.quicklink, plain(so.quicklink));
        EXPECT_EQ(ro.iconkey, plain(so.iconkey));
        EXPECT_EQ(ro.iconlocation, plain(so.iconlocation));
        EXPECT_EQ(ro.autoprompt, so.autoprompt);
        EXPECT_EQ(ro.lockfields, so.lockfields);
        EXPECT_EQ(ro.balooncount, so.balooncount);
        EXPECT_EQ(ro.submittype, so.submittype <= 2 ? so.submittype : 0);
        if (so.usequicklink == 1 || so.usequicklink == 2) {
            EXPECT_EQ(ro.usequicklink, so.usequicklink);
        } else {
            const bool have = rd.web_ourl.empty() ? !rd.processname.empty() : !rd.web_qurl.empty();
            EXPECT_EQ(ro.usequicklink, have ? 1 : 2);
        }

        int fields = 0;
        for (size_t k = 0; k < s.fields.size(); ++k) {
            const field_t& sf = s.fields[k];
            if (sf.empty())
                continue;
            ASSERT_LT(static_cast<size_t>(fields), r.fields.size()) << text;
            const field_t& rf = r.fields[static_cast<size_t>(fields++)];
            SCOPED_TRACE("field " + std::to_string(k));
            EXPECT_EQ(rf.type, sf.type <= 7 ? sf.type : 0);
            EXPECT_EQ(rf.displayname, plain(sf.displayname));
            EXPECT_EQ(rf.path_ext, plain(sf.path_ext));
            EXPECT_EQ(rf.dbname, plain(sf.dbname));
            EXPECT_EQ(rf.policy, plain(sf.policy));
            EXPECT_EQ(rf.value.value, percent(sf.value.value));
            EXPECT_EQ(rf.value.choosevalue, percent(sf.value.choosevalue));
            EXPECT_EQ(rf.value.askalways, sf.value.askalways);
            EXPECT_EQ(rf.value.onetvalue, sf.value.onetvalue);
            EXPECT_EQ(rf.useit, sf.useit);
            EXPECT_EQ(rf.password, sf.password);
            EXPECT_EQ(rf.submit, sf.submit);
            EXPECT_EQ(rf.rfield, sf.rfield);
            EXPECT_EQ(rf.rfieldform == rfieldform_never_resolve, sf.rfieldform == rfieldform_never_resolve);
            const place_t expected = sf.rfieldindex != -1
                                         ? written_place(places, place_in(source, source.referenced_field(sf)))
                                         : fallback_target(source, places, sf);
            EXPECT_TRUE(place_in(back, back.referenced_field(rf)) == expected) << text;
        }
        EXPECT_EQ(static_cast<size_t>(fields), r.fields.size());
    }
    EXPECT_EQ(static_cast<size_t>(forms), back.forms.size());
}

TEST(GeneratedRoundTrip, WhatIsWrittenReadsBack)
{
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        generator_t generate(seed);
        manifest_t source = generate.manifest();
        const std::string text = manifest_to_xml(source);  // also prepares the references
        ASSERT_FALSE(text.empty());
        manifest_t back;
        ASSERT_TRUE(load_manifest_string(text, source.alien ? L"alien|gen" : L"gen", back)) << text;
        expect_read_back(source, back, text);

        // From the first text read on, writing and reading change nothing.
        const std::string second = manifest_to_xml(back);
        manifest_t again;
        ASSERT_TRUE(load_manifest_string(second, source.alien ? L"alien|gen" : L"gen", again)) << second;
        EXPECT_EQ(manifest_to_xml(again), second);
        if (HasFailure())
            return;
    }
}

}  // namespace
