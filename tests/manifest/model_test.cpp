// The record tree: defaults, emptiness, lookups, identifiers and reference preparation.
#include "manifest/manifest.h"
#include "manifest/name_escaping.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

field_t named_field(const char* dbname)
{
    field_t f;
    f.dbname = dbname;
    return f;
}

TEST(ManifestModel, DefaultsAreNotEmptyWhereTheFlagsSayFalse)
{
    EXPECT_TRUE(manifest_t().empty());
    EXPECT_TRUE(descriptor_t().empty());
    EXPECT_TRUE(options_t().empty());
    // web_checkurl and onetvalue default to false, which counts as content.
    EXPECT_FALSE(detection_t().empty());
    EXPECT_FALSE(fieldvalue_t().empty());
    EXPECT_FALSE(field_t().empty());
    EXPECT_FALSE(form_t().empty());

    manifest_t m;
    m.forms.emplace_back();
    EXPECT_FALSE(m.empty());
}

TEST(ManifestModel, EmptinessLooksAtTheRightFields)
{
    field_t f;
    f.value.onetvalue = true;
    f.type = fieldtype_edit;
    f.rfieldform = 3;
    f.reffieldid = 9;
    EXPECT_TRUE(f.empty()) << "type and reference targets are not content";
    f.rfield = rfield_in;
    EXPECT_FALSE(f.empty());

    detection_t d;
    d.web_checkurl = true;
    d.ourl_nowrite = true;
    EXPECT_TRUE(d.empty());
    d.captionkind = captionkind_leading;
    EXPECT_FALSE(d.empty());

    options_t o;
    o.balooncount = 0;
    EXPECT_FALSE(o.empty());

    form_t form;
    form.detection.web_checkurl = true;
    form.fields.push_back(f);
    form.fields.back().rfield = rfield_none;
    EXPECT_TRUE(form.empty());
    form.fcontext.parent = 0;
    EXPECT_FALSE(form.empty());

    manifest_t m;
    m.processes[L"all"].flags = 1;
    EXPECT_TRUE(m.empty()) << "the process map is not content";
    m.descriptor.size = "1";
    EXPECT_FALSE(m.empty());
}

TEST(ManifestModel, FindformAndFormAt)
{
    manifest_t m;
    m.forms.resize(3);
    m.forms[0].fcontext.name = 4;
    m.forms[1].fcontext.name = 4;
    m.forms[2].fcontext.name = -1;
    EXPECT_EQ(m.findform(4), &m.forms[0]);
    EXPECT_EQ(m.findform(-1), nullptr);
    EXPECT_EQ(m.findform(5), nullptr);

    EXPECT_EQ(&m.form_at(1), &m.forms[1]);
    const form_t& outside = m.form_at(3);
    EXPECT_EQ(&outside, &m.form_at(-1));
    EXPECT_TRUE(outside.fields.empty());
    EXPECT_EQ(outside.fcontext.type, formtype_logon);

    EXPECT_EQ(&m.selected(), &outside);
    m.selectedform = 2;
    EXPECT_EQ(&m.selected(), &m.forms[2]);
}

TEST(ManifestModel, ReferencedField)
{
    manifest_t m;
    m.forms.resize(2);
    m.forms[0].fcontext.name = 0;
    m.forms[1].fcontext.name = 1;
    m.forms[0].fields = {named_field("a"), named_field("b")};
    m.forms[0].fields[0].fieldid = 0;
    m.forms[0].fields[1].fieldid = 1;
    m.forms[1].fields = {named_field("c")};
    m.forms[1].fields[0].fieldid = 65536;

    field_t ref;
    ref.reffieldid = 1;
    EXPECT_EQ(m.referenced_field(ref), &m.forms[0].fields[1]) << "rfieldform -1 means form 0";
    ref.rfieldform = 1;
    EXPECT_EQ(m.referenced_field(ref), nullptr);
    ref.reffieldid = 65536;
    EXPECT_EQ(m.referenced_field(ref), &m.forms[1].fields[0]);
    ref.rfieldform = rfieldform_never_resolve;
    EXPECT_EQ(m.referenced_field(ref), nullptr);
    ref.rfieldform = 8;
    EXPECT_EQ(m.referenced_field(ref), nullptr);
    ref.rfieldform = 1;
    ref.reffieldid = -1;
    EXPECT_EQ(m.referenced_field(ref), nullptr);
}

TEST(ManifestModel, FullpathAndSavefieldids)
{
    manifest_t m;
    m.path = "C:\\Users\\u\\Templates\\caf\xC3\xA9.xml";
    EXPECT_EQ(m.fullpath(), L"C:\\Users\\u\\Templates\\caf\u00e9.xml");
    m.alien = true;
    EXPECT_EQ(m.fullpath(), L"alien|C:\\Users\\u\\Templates\\caf\u00e9.xml");

    m.forms.resize(2);
    m.forms[0].fields.resize(2);
    m.forms[1].fields.resize(1);
    m.forms[0].fields[0].fieldid = 3;
    m.forms[0].fields[1].fieldid = 4;
    m.forms[1].fields[0].fieldid = 65536;
    m.savefieldids();
    EXPECT_EQ(m.forms[0].fields[0].savedid, 3);
    EXPECT_EQ(m.forms[0].fields[1].savedid, 4);
    EXPECT_EQ(m.forms[1].fields[0].savedid, 65536);
}

TEST(ManifestModel, CopiesTheWholeTree)
{
    manifest_t m;
    m.alien = true;
    m.path = "p";
    m.selectedform = 1;
    m.processes[L"all"].classes[L"cls"].captions[L"cap"] = 8;
    m.forms.resize(2);
    m.forms[1].fields.resize(1);
    m.forms[1].fields[0].refcount = 2;
    m.forms[1].fields[0].savedid = 7;

    manifest_t copy = m;
    m.forms[1].fields[0].refcount = 0;
    EXPECT_TRUE(copy.alien);
    EXPECT_EQ(copy.path, "p");
    EXPECT_EQ(copy.selectedform, 1);
    EXPECT_EQ(copy.processes[L"all"].classes[L"cls"].captions[L"cap"], 8);
    EXPECT_EQ(copy.forms[1].fields[0].refcount, 2);
    EXPECT_EQ(copy.forms[1].fields[0].savedid, 7);
}

TEST(ManifestModel, FieldidBaseWrapsInsteadOfOverflowing)
{
    EXPECT_EQ(fieldid_base(0), 0);
    EXPECT_EQ(fieldid_base(1), 65536);
    EXPECT_EQ(fieldid_base(-1), -65536);
    EXPECT_EQ(fieldid_base(32767), 32767 * 65536);
    EXPECT_EQ(fieldid_base(32768), INT_MIN);
    EXPECT_EQ(fieldid_base(70000), 292552704);  // 70000 * 65536 modulo 2^32
    EXPECT_EQ(fieldid_base(INT_MAX), -65536);
    EXPECT_EQ(fieldid_base(INT_MIN), 0);
}

class PrepareReferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.forms.resize(2);
        m.forms[0].fcontext = {formtype_logon, 0, -1};
        m.forms[1].fcontext = {formtype_pchange, 1, 0};
        for (int i = 0; i < 3; ++i) {
            m.forms[0].fields.push_back(named_field("f"));
            m.forms[0].fields.back().fieldid = 10 + i;
        }
        m.forms[1].fields.push_back(named_field("g"));
        m.forms[1].fields.back().fieldid = 65536;
    }
    field_t& ref() { return m.forms[1].fields[0]; }
    manifest_t m;
};

TEST_F(PrepareReferences, PositionOfTheReferencedField)
{
    ref().rfield = rfield_in;
    ref().rfieldform = 0;
    ref().reffieldid = 12;
    ref().rfieldindex = 99;
    m.forms[0].fields[0].rfieldindex = 5;  // stale, no reference
    m.prepare_references();
    EXPECT_EQ(ref().rfieldindex, 2);
    EXPECT_EQ(m.forms[0].fields[0].rfieldindex, -1);
}

TEST_F(PrepareReferences, VanishedFieldClearsTheReference)
{
    ref().rfield = rfield_out;
    ref().rfieldform = 0;
    ref().reffieldid = 77;
    m.prepare_references();
    EXPECT_EQ(ref().rfield, rfield_none);
    EXPECT_EQ(ref().rfieldform, -1);
    EXPECT_EQ(ref().reffieldid, -1);
    EXPECT_EQ(ref().rfieldindex, -1);
}

TEST_F(PrepareReferences, LeavesUnresolvableAndMissingFormsAlone)
{
    ref().rfield = rfield_in;
    ref().rfieldform = rfieldform_never_resolve;
    ref().reffieldid = 10;
    m.prepare_references();
    EXPECT_EQ(ref().rfieldindex, -1);
    EXPECT_EQ(ref().reffieldid, 10);

    ref().rfieldform = 5;  // no such form: nothing is cleared
    m.prepare_references();
    EXPECT_EQ(ref().rfield, rfield_in);
    EXPECT_EQ(ref().reffieldid, 10);
    EXPECT_EQ(ref().rfieldindex, -1);
}

// Empty fields are not written, so the position counts only the fields that are.
TEST_F(PrepareReferences, PositionSkipsFieldsTheWriterLeavesOut)
{
    field_t& skipped = m.forms[0].fields[0];
    skipped.dbname.clear();
    skipped.value.onetvalue = true;
    ASSERT_TRUE(skipped.empty());
    ref().rfield = rfield_in;
    ref().rfieldform = 0;
    ref().reffieldid = 12;
    m.prepare_references();
    EXPECT_EQ(ref().rfieldindex, 1);

    ref().reffieldid = 10;  // the empty field itself
    m.prepare_references();
    EXPECT_EQ(ref().reffieldid, -1);
    EXPECT_EQ(ref().rfield, rfield_none);
}

TEST(NameEscaping, EscapesTheFourSpecialBytes)
{
    EXPECT_EQ(escape_name("a.b:c@d^e"), "a^dot;b^2dot;c^at;d^up;e");
    EXPECT_EQ(escape_name(""), "");
    EXPECT_EQ(escape_name("caf\xC3\xA9;"), "caf\xC3\xA9;");
}

TEST(NameEscaping, UnescapeIsTheReverseAndToleratesStrayCarets)
{
    for (const char* part : {"a.b:c@d^e", "^up;", "", "..::", "x^"})
        EXPECT_EQ(unescape_name(escape_name(part)), part) << part;
    struct row_t {
        const char* text;
        const char* plain;
    } rows[] = {
        {"a^dot;b", "a.b"}, {"c^2dot;", "c:"},  {"^zz;q", "zz;q"}, {"ab^", "ab^"},
        {"^xy", "xy"},      {"^up", "^"},       {"^;", ";"},       {"^at;^at;", "@@"},
        {"^UP;", "UP;"},
    };
    for (const row_t& r : rows)
        EXPECT_EQ(unescape_name(r.text), r.plain) << r.text;
}

}  // namespace
