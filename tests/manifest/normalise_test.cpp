// Normalisation after a load: what reading derives from the stored text.
#include "manifest/loading.h"
#include "manifest/manifest.h"
#include "manifest/marker_text.h"
#include "manifest/matchspec.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace {

manifest_t load(const std::string& forms_xml, bool alien = false)
{
    manifest_t m;
    loadM_properlyS(alien ? L"alien|mem" : L"mem",
                    "<manifest><forms>" + forms_xml + "</forms></manifest>", m);
    return m;
}

std::string ctx(const fcontext_t& c)
{
    return std::to_string(c.type) + "," + std::to_string(c.name) + "," + std::to_string(c.parent);
}

TEST(Normalise, ContextsOfTheFirstTwoForms)
{
    struct row_t {
        const char* first;
        const char* second;
        const char* expect_first;
        const char* expect_second;
    } rows[] = {
        {"", "", "1,0,-1", "1,0,-1"},
        {"<fcontext type='unknown' name='7'/>", "<fcontext type='pchange' name='1'/>", "1,0,-1", "2,1,0"},
        {"<fcontext type='pchange' name='5'/>", "<fcontext type='unknown' name='3' parent='9'/>", "2,1,0", "2,1,0"},
        {"<fcontext type='unknown' name='1' parent='6'/>", "<fcontext type='unknown' name='0' parent='4'/>", "2,1,6", "1,0,-1"},
        {"<fcontext type='unknown' name='0'/>", "<fcontext type='pchange' parent='-5'/>", "1,0,-1", "2,1,-5"},
    };
    for (const row_t& r : rows) {
        manifest_t m = load(std::string("<form>") + r.first + "</form><form>" + r.second +
                            "</form><form/>");
        ASSERT_EQ(m.forms.size(), 3u);
        EXPECT_EQ(ctx(m.forms[0].fcontext), r.expect_first) << r.first;
        EXPECT_EQ(ctx(m.forms[1].fcontext), r.expect_second) << r.second;
        EXPECT_EQ(ctx(m.forms[2].fcontext), "1,-1,-1") << "later forms keep what was read";
    }
}

TEST(Normalise, FieldIdentifiersPerForm)
{
    manifest_t m = load("<form><fields><field/><field/><field/></fields></form>"
                        "<form><fcontext type='pchange' name='1'/><fields><field/><field/></fields></form>");
    EXPECT_EQ(m.forms[0].fields[0].fieldid, 0);
    EXPECT_EQ(m.forms[0].fields[2].fieldid, 2);
    EXPECT_EQ(m.forms[1].fields[0].fieldid, 65536);
    EXPECT_EQ(m.forms[1].fields[1].fieldid, 65537);
    EXPECT_EQ(m.forms[0].fields[1].ownerform, 0);
    EXPECT_EQ(m.forms[1].fields[1].ownerform, 1);
}

TEST(Normalise, FieldIdentifiersContinueAfterExistingOnes)
{
    manifest_t m;
    m.forms.resize(1);
    m.forms[0].fields.resize(3);
    m.forms[0].fields[1].fieldid = 5;
    m.normalise();
    EXPECT_EQ(m.forms[0].fields[0].fieldid, 6);
    EXPECT_EQ(m.forms[0].fields[1].fieldid, 5);
    EXPECT_EQ(m.forms[0].fields[2].fieldid, 7);
}

TEST(Normalise, FieldIdentifiersOfExtremeNamesStayDefined)
{
    manifest_t m = load("<form/><form/><form><fcontext name='70000'/><fields><field/><field/></fields></form>"
                        "<form><fcontext name='-1'/><fields><field/></fields></form>");
    EXPECT_EQ(m.forms[2].fields[0].fieldid, 292552704);
    EXPECT_EQ(m.forms[2].fields[1].fieldid, 292552705);
    EXPECT_EQ(m.forms[2].fields[1].ownerform, 70000);
    // Base -65536: the field's own -1 is above it, so numbering starts at 0.
    EXPECT_EQ(m.forms[3].fields[0].fieldid, 0);

    manifest_t top;
    top.forms.resize(1);
    top.forms[0].fields.resize(2);
    top.forms[0].fields[0].fieldid = INT_MAX;
    top.normalise();
    EXPECT_EQ(top.forms[0].fields[0].fieldid, INT_MAX);
    EXPECT_EQ(top.forms[0].fields[1].fieldid, INT_MIN);
}

TEST(Normalise, ValueKinds)
{
    manifest_t m = load("<form><fields>"
                        "<field value='v' onetvalue='1' askalways='1'/>"
                        "<field onetvalue='1' askalways='1'/>"
                        "<field askalways='1'/>"
                        "<field/>"
                        "</fields></form>");
    const auto& f = m.forms[0].fields;
    EXPECT_EQ(f[0].value.valuekind, valuekind_stored);
    EXPECT_EQ(f[1].value.valuekind, valuekind_onetime);
    EXPECT_EQ(f[2].value.valuekind, valuekind_ask);
    EXPECT_EQ(f[3].value.valuekind, valuekind_none);
}

TEST(Normalise, OpenUrlAndUrlCheck)
{
    const std::string forms =
        "<form><detection web_murl='https://a.example/' web_checkurl='true'/></form>"
        "<form><detection web_murl='[m0]:2:1:b.example' web_ourl='https://b.example/'/></form>"
        "<form><detection web_murl='[m0]:2:3:c.example'/></form>"
        "<form><detection web_checkurl='1' web_ourl='https://d.example/'/></form>";
    manifest_t own = load(forms);
    EXPECT_EQ(own.forms[0].detection.web_ourl, "https://a.example/");
    EXPECT_TRUE(own.forms[0].detection.ourl_nowrite);
    EXPECT_FALSE(own.forms[1].detection.ourl_nowrite);
    EXPECT_TRUE(own.forms[0].detection.web_checkurl);
    EXPECT_TRUE(own.forms[1].detection.web_checkurl);
    EXPECT_TRUE(own.forms[2].detection.web_checkurl);
    EXPECT_FALSE(own.forms[3].detection.web_checkurl) << "no match URL, nothing to check";
    EXPECT_FALSE(own.forms[3].detection.ourl_nowrite);

    manifest_t alien = load(forms, true);
    EXPECT_TRUE(alien.alien);
    EXPECT_TRUE(alien.forms[0].detection.web_checkurl) << "plain URL: kind 1";
    EXPECT_FALSE(alien.forms[1].detection.web_checkurl) << "kind 0 stays unchecked";
    EXPECT_TRUE(alien.forms[2].detection.web_checkurl) << "wildcard kind 2";
}

TEST(Normalise, QuickLinkDefault)
{
    manifest_t m = load("<form><detection web_ourl='o' web_qurl='q'/></form>"
                        "<form><detection web_ourl='o'/></form>"
                        "<form><detection processname='p.exe'/></form>"
                        "<form/>"
                        "<form><detection web_ourl='o'/><options usequicklink='1'/></form>");
    EXPECT_EQ(m.forms[0].options.usequicklink, usequicklink_use);
    EXPECT_EQ(m.forms[1].options.usequicklink, usequicklink_dont);
    EXPECT_EQ(m.forms[2].options.usequicklink, usequicklink_use);
    EXPECT_EQ(m.forms[3].options.usequicklink, usequicklink_dont);
    EXPECT_EQ(m.forms[4].options.usequicklink, usequicklink_use);
}

TEST(Normalise, ReferencesResolveToFieldsAndCountThem)
{
    manifest_t m = load(
        "<form><fields><field dbname='u'/><field dbname='pw' password='1'/><field dbname='pw2' password='1'/></fields></form>"
        "<form><fcontext type='pchange' name='1'/><fields>"
        "<field dbname='in-default' rfield='in'/>"
        "<field dbname='by-index' rfieldindex='0'/>"
        "<field dbname='past-end' rfieldindex='9' rfieldform='0'/>"
        "<field dbname='never' rfield='in' rfieldform='-2' rfieldindex='0'/>"
        "<field dbname='explicit-form-no-index' rfield='in' rfieldform='1'/>"
        "<field dbname='own-form' rfield='out' rfieldform='1' rfieldindex='0'/>"
        "</fields></form>");
    const auto& f0 = m.forms[0].fields;
    const auto& f1 = m.forms[1].fields;
    auto target = [&](const field_t& f) -> std::string {
        const field_t* t = m.referenced_field(f);
        return t ? t->dbname : "(none)";
    };
    EXPECT_EQ(target(f1[0]), "pw");
    EXPECT_EQ(f1[0].rfieldform, 0);
    EXPECT_EQ(target(f1[1]), "u");
    EXPECT_EQ(target(f1[2]), "pw");
    EXPECT_EQ(target(f1[3]), "(none)");
    EXPECT_EQ(f1[3].rfieldform, -2);
    EXPECT_EQ(target(f1[4]), "(none)");
    EXPECT_EQ(target(f1[5]), "in-default");
    EXPECT_EQ(f1[5].reffieldid, 65536);
    EXPECT_EQ(f0[0].refcount, 1);
    EXPECT_EQ(f0[1].refcount, 2);
    EXPECT_EQ(f0[2].refcount, 0);
    EXPECT_EQ(f1[0].refcount, 1);
}

TEST(Normalise, ReferenceWithoutPasswordFieldStaysUnresolved)
{
    manifest_t m = load("<form><fields><field dbname='u'/><field dbname='r' rfield='in'/></fields></form>");
    const field_t& r = m.forms[0].fields[1];
    EXPECT_EQ(r.reffieldid, -1);
    EXPECT_EQ(r.rfieldform, 0);
    EXPECT_EQ(m.referenced_field(r), nullptr);
}

TEST(Normalise, CaptionMarkers)
{
    struct row_t {
        const char* stored;
        int kind;
        const char* caption;
        const char* variablecaption;
    } rows[] = {
        {"[m0]:2:2:a^2dot;b", captionkind_trailing, "a:b*", "a:b"},
        {"[m0]:2:1:x^up;y", captionkind_leading, "*x^y", "x^y"},
        {"[m0]:2:3:mid", captionkind_both, "*mid*", "mid"},
        {"[m0]:2:3:", captionkind_both, "**", ""},
        {"[m0]:2:1:^dot;^zz;q", captionkind_leading, "*dot;zz;q", "dot;zz;q"},
        {"[m0]:2:1:a^bc", captionkind_leading, "*abc", "abc"},
        {"[m0]:2:1:ab^", captionkind_leading, "*ab^", "ab^"},
        {"[m0]:2:4:other", captionkind_plain, "[m0]:2:4:other", "vc"},
        {"[m0]:2:1", captionkind_plain, "[m0]:2:1", "vc"},
        {"Plain*", captionkind_plain, "Plain*", "vc"},
    };
    for (const row_t& r : rows) {
        manifest_t m = load(std::string("<form><detection variablecaption='vc' caption='") +
                            r.stored + "'/></form>");
        const detection_t& d = m.forms[0].detection;
        EXPECT_EQ(d.captionkind, r.kind) << r.stored;
        EXPECT_EQ(d.caption, r.caption) << r.stored;
        EXPECT_EQ(d.variablecaption, r.variablecaption) << r.stored;
    }
}

TEST(MarkerText, EscapeAndUnescape)
{
    EXPECT_EQ(escape_marker_text("a:b^c.d@e"), "a^2dot;b^up;c.d@e");
    EXPECT_EQ(unescape_marker_text(std::string("a^2dot;b^up;c")), "a:b^c");
    EXPECT_EQ(unescape_marker_text(std::wstring(L"^xy;^")), L"xy;^");
    EXPECT_EQ(unescape_marker_text(std::wstring(L"^up")), L"up");
}

TEST(MatchSpec, Kinds)
{
    struct row_t {
        const wchar_t* pattern;
        int kind;
        const wchar_t* text;
        bool flag;
    } rows[] = {
        {L"", 0, L"", false},
        {L"[m0]:", 1, L"[m0]:", false},
        {L"https://x.example/", 1, L"https://x.example/", false},
        {L"[M0]:2:2:x", 1, L"[M0]:2:2:x", false},
        {L"[m0]:1:2:one.example", 1, L"one.example", false},
        {L"[m0]:2:2:two.example", 2, L"two.example", false},
        {L"[m0]:2:3:two^2dot;80", 2, L"two:80", true},
        {L"[m0]:3:2:three", 3, L"three", false},
        {L"[m0]:2:1:zero", 0, L"zero", true},
        {L"[m0]:2:7:zero", 0, L"zero", false},
        {L"[m0]:9:2:a", 1, L"a", false},
        {L"[m0]:2:2", 1, L"", false},
        {L"[m0]:2:2:a:b", 1, L"", false},
        {L"[m0]:2:2:", 2, L"", false},
    };
    for (const row_t& r : rows) {
        const matchspec_t s = parse_matchspec(r.pattern);
        EXPECT_EQ(s.kind, r.kind) << r.pattern;
        EXPECT_EQ(s.text, r.text) << r.pattern;
        EXPECT_EQ(s.flag, r.flag) << r.pattern;
    }
}

}  // namespace

namespace {

// Form 0: a (id 0, password), b (id 1); form 1: c (id 65536) and the field under test (65537).
manifest_t references_manifest(const field_t& probe)
{
    manifest_t m;
    m.forms.resize(2);
    m.forms[0].fcontext = {formtype_logon, 0, -1};
    m.forms[1].fcontext = {formtype_pchange, 1, 0};
    m.forms[0].fields.resize(2);
    m.forms[0].fields[0].fieldid = 0;
    m.forms[0].fields[0].password = true;
    m.forms[0].fields[1].fieldid = 1;
    m.forms[1].fields.resize(1);
    m.forms[1].fields[0].fieldid = 65536;
    m.forms[1].fields.push_back(probe);
    m.forms[1].fields[1].fieldid = 65537;
    return m;
}

field_t reference(int32_t rfield, int32_t rfieldform, int32_t reffieldid, int32_t rfieldindex)
{
    field_t f;
    f.rfield = rfield;
    f.rfieldform = rfieldform;
    f.reffieldid = reffieldid;
    f.rfieldindex = rfieldindex;
    return f;
}

// A reference held in memory (reffieldid set) is counted by step 7, and step 8 may resolve
// the same field again and count its new target too.
TEST(Normalise, HeldReferencesAreCountedBeforeResolution)
{
    struct row_t {
        const char* what;
        field_t probe;
        int32_t a, b, c;                 // refcounts afterwards
        int32_t rfieldform, reffieldid;  // of the probe afterwards
    } rows[] = {
        {"held, no position", reference(rfield_none, 0, 1, -1), 0, 1, 0, 0, 1},
        {"held in form 0 by -1", reference(rfield_none, -1, 1, -1), 0, 1, 0, -1, 1},
        {"never resolved", reference(rfield_in, -2, 1, 0), 0, 0, 0, -2, 1},
        {"held, then resolved to the password", reference(rfield_in, -1, 1, -1), 1, 1, 0, 0, 0},
        {"held and resolved to the same field", reference(rfield_in, 1, 65536, 0), 0, 0, 2, 1, 65536},
        {"held, resolved by position elsewhere", reference(rfield_out, 0, 65536, 1), 0, 1, 0, 0, 1},
        {"id that no field has", reference(rfield_none, 0, 99, -1), 0, 0, 0, 0, 99},
        {"form that does not exist", reference(rfield_none, 7, 1, -1), 0, 0, 0, 7, 1},
    };
    for (const row_t& r : rows) {
        manifest_t m = references_manifest(r.probe);
        m.normalise();
        const field_t& probe = m.forms[1].fields[1];
        EXPECT_EQ(m.forms[0].fields[0].refcount, r.a) << r.what;
        EXPECT_EQ(m.forms[0].fields[1].refcount, r.b) << r.what;
        EXPECT_EQ(m.forms[1].fields[0].refcount, r.c) << r.what;
        EXPECT_EQ(probe.rfieldform, r.rfieldform) << r.what;
        EXPECT_EQ(probe.reffieldid, r.reffieldid) << r.what;
    }
}

// --- normalisation steps 7 and 8 done the plain way, one search per field ---

form_t* plain_findform(manifest_t& m, int32_t id)
{
    if (id == -1)
        return nullptr;
    for (form_t& f : m.forms)
        if (f.fcontext.name == id)
            return &f;
    return nullptr;
}

void plain_reference_steps(manifest_t& m)
{
    for (form_t& form : m.forms)
        for (field_t& f : form.fields) {
            if (f.reffieldid == -1 || f.rfieldform == -2)
                continue;
            form_t* target_form = f.rfieldform == -1 ? (m.forms.empty() ? nullptr : &m.forms[0])
                                                     : plain_findform(m, f.rfieldform);
            if (!target_form)
                continue;
            for (field_t& t : target_form->fields)
                if (t.fieldid == f.reffieldid) {
                    ++t.refcount;
                    break;
                }
        }
    for (form_t& form : m.forms)
        for (field_t& f : form.fields) {
            if (f.rfieldform == -2)
                continue;
            if (f.rfieldindex != -1) {
                if (f.rfieldform == -1)
                    f.rfieldform = 0;
            } else if (f.rfield != 0 && f.rfieldform == -1) {
                f.rfieldform = 0;
            } else {
                continue;
            }
            form_t* target_form = plain_findform(m, f.rfieldform);
            if (!target_form)
                continue;
            field_t* target = nullptr;
            const int32_t n = static_cast<int32_t>(target_form->fields.size());
            if (f.rfieldindex >= 0 && f.rfieldindex < n) {
                target = &target_form->fields[static_cast<size_t>(f.rfieldindex)];
            } else {
                for (field_t& t : target_form->fields)
                    if (t.password) {
                        target = &t;
                        break;
                    }
            }
            if (target) {
                f.rfieldform = target->ownerform;
                f.reffieldid = target->fieldid;
                ++target->refcount;
            }
        }
}

// Forms with repeated and missing names, fields with every kind of reference, some held in
// memory already.
manifest_t random_references(std::mt19937& random)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    manifest_t m;
    m.alien = pick(0, 1) == 1;
    const int forms = pick(1, 6);
    for (int i = 0; i < forms; ++i) {
        form_t form;
        const int32_t names[] = {-1, 0, 1, 2, 3, 2, 70000};
        form.fcontext = {pick(0, 2), names[pick(0, 6)], pick(-1, 2)};
        const int fields = pick(0, 8);
        for (int k = 0; k < fields; ++k) {
            field_t f;
            f.password = pick(0, 3) == 0;
            f.rfield = pick(0, 2);
            const int32_t forms_named[] = {-2, -1, -1, 0, 1, 2, 3, 9};
            f.rfieldform = forms_named[pick(0, 7)];
            f.rfieldindex = pick(0, 1) ? -1 : pick(-2, 9);
            if (pick(0, 3) == 0)
                f.fieldid = pick(0, 4) + (pick(0, 1) ? 65536 : 0);
            if (pick(0, 3) == 0)
                f.reffieldid = pick(0, 6) + (pick(0, 1) ? 65536 : 0);
            f.refcount = pick(0, 1);
            form.fields.push_back(f);
        }
        m.forms.push_back(form);
    }
    return m;
}

std::string references_of(const manifest_t& m)
{
    std::string out;
    for (const form_t& form : m.forms) {
        out += "form " + std::to_string(form.fcontext.name) + ":";
        for (const field_t& f : form.fields)
            out += " [" + std::to_string(f.fieldid) + " " + std::to_string(f.rfieldform) + " " +
                   std::to_string(f.reffieldid) + " " + std::to_string(f.refcount) + "]";
        out += "\n";
    }
    return out;
}

TEST(Normalise, ReferencesAgreeWithThePlainSteps)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 2000; ++round) {
        const manifest_t generated = random_references(random);
        manifest_t actual = generated;
        actual.normalise();

        // Steps 1 to 6 do not look at references: normalise a copy without them, put the
        // references back and run the plain steps on it.
        manifest_t expected = generated;
        for (form_t& form : expected.forms)
            for (field_t& f : form.fields) {
                f.rfield = rfield_none;
                f.rfieldform = -1;
                f.reffieldid = -1;
                f.rfieldindex = -1;
            }
        expected.normalise();
        for (size_t i = 0; i < expected.forms.size(); ++i)
            for (size_t k = 0; k < expected.forms[i].fields.size(); ++k) {
                const field_t& g = generated.forms[i].fields[k];
                field_t& e = expected.forms[i].fields[k];
                e.rfield = g.rfield;
                e.rfieldform = g.rfieldform;
                e.reffieldid = g.reffieldid;
                e.rfieldindex = g.rfieldindex;
                e.refcount = g.refcount;
            }
        plain_reference_steps(expected);
        ASSERT_EQ(references_of(actual), references_of(expected)) << "round " << round;
    }
}

// The hostile shape: many fields that all fall back on a password field that does not exist,
// or on the last of many forms. Results as the plain steps give them (their time is in the
// benchmark).
TEST(Normalise, ManyReferencesResolveLikeFewOnes)
{
    manifest_t m;
    m.forms.resize(1);
    for (int i = 0; i < 5000; ++i)
        m.forms[0].fields.push_back(reference(rfield_in, -1, -1, -1));
    m.forms[0].fields[4000].password = true;
    m.normalise();
    EXPECT_EQ(m.forms[0].fields[0].reffieldid, 4000);
    EXPECT_EQ(m.forms[0].fields[4999].reffieldid, 4000);
    EXPECT_EQ(m.forms[0].fields[4000].refcount, 5000);
}

}  // namespace
