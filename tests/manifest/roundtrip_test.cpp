// Writing what was read and reading it again gives the same manifest and the same text.
#include "manifest/loading.h"
#include "manifest/manifest.h"
#include "manifest/xmlwriter.h"
#include "tests/manifest/sample_manifests.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Every record field except the process map, which is never written.
std::string describe(const manifest_t& m)
{
    std::ostringstream s;
    const descriptor_t& d = m.descriptor;
    s << "descriptor " << d.id << '|' << d.created << '|' << d.modified << '|' << d.integrity << '|'
      << d.source << '|' << d.size << '|' << d.storage_id << '|' << d.version << '\n';
    s << "alien " << m.alien << " path " << m.path << " selected " << m.selectedform << '\n';
    for (const form_t& f : m.forms) {
        const detection_t& t = f.detection;
        const options_t& o = f.options;
        s << "form " << f.fcontext.type << ',' << f.fcontext.name << ',' << f.fcontext.parent << '\n'
          << " detection " << t.captionkind << '|' << t.caption << '|' << t.variablecaption << '|'
          << t.web_ourl << '|' << t.web_murl << '|' << t.web_qurl << '|' << t.web_checkurl << '|'
          << t.ourl_nowrite << '|' << t.dlg_tab << '|' << t.dlg_class << '|' << t.emu_pattern << '|'
          << t.names << '|' << t.monitor << '|' << t.processname << '|' << t.commandline << '\n'
          << " options " << o.choosename << '|' << o.sidekick << '|' << o.ownernote << '|' << o.quicklink
          << '|' << o.autoprompt << '|' << o.lockfields << '|' << o.balooncount << '|' << o.submittype
          << '|' << o.iconkey << '|' << o.iconlocation << '|' << o.usequicklink << '\n';
        for (const field_t& x : f.fields)
            s << " field " << x.type << '|' << x.displayname << '|' << x.path_ext << '|' << x.dbname << '|'
              << x.policy << '|' << x.value.valuekind << '|' << x.value.askalways << '|'
              << x.value.onetvalue << '|' << x.value.choosevalue << '|' << x.value.value << '|' << x.rfield
              << '|' << x.rfieldform << '|' << x.reffieldid << '|' << x.rfieldindex << '|' << x.useit << '|'
              << x.password << '|' << x.submit << '|' << x.ownerform << '|' << x.fieldid << '|'
              << x.savedid << '|' << x.refcount << '\n';
    }
    return s.str();
}

manifest_t load(const sample_manifest_t& sample, const std::string& text)
{
    manifest_t m;
    loadM_properlyS(sample.alien ? L"alien|sample" : L"sample", text, m);
    return m;
}

TEST(ManifestRoundTrip, WriteOfLoadIsStable)
{
    for (const sample_manifest_t& sample : sample_manifests()) {
        SCOPED_TRACE(sample.name);
        manifest_t first = load(sample, sample.text);
        const std::string first_text = manifest_to_xml(first);
        ASSERT_FALSE(first_text.empty());
        manifest_t second = load(sample, first_text);
        const std::string second_text = manifest_to_xml(second);
        EXPECT_EQ(second_text, first_text);
        // From the first written text on, reading gives the same records again (the source
        // text may differ, e.g. a wildcard caption without its marker).
        manifest_t third = load(sample, second_text);
        manifest_to_xml(third);
        EXPECT_EQ(describe(third), describe(second));
    }
}

TEST(ManifestRoundTrip, ReferencesPointAtTheSameFieldsAfterwards)
{
    for (const sample_manifest_t& sample : sample_manifests()) {
        SCOPED_TRACE(sample.name);
        manifest_t first = load(sample, sample.text);
        manifest_t second = load(sample, manifest_to_xml(first));
        ASSERT_EQ(second.forms.size(), first.forms.size());
        for (size_t i = 0; i < first.forms.size(); ++i) {
            ASSERT_EQ(second.forms[i].fields.size(), first.forms[i].fields.size());
            for (size_t j = 0; j < first.forms[i].fields.size(); ++j) {
                const field_t* a = first.referenced_field(first.forms[i].fields[j]);
                const field_t* b = second.referenced_field(second.forms[i].fields[j]);
                ASSERT_EQ(a == nullptr, b == nullptr) << i << "/" << j;
                if (a) {
                    EXPECT_EQ(b->displayname, a->displayname) << i << "/" << j;
                }
            }
        }
    }
}

// Keeps the sample set honest: every element and attribute the reader knows appears in it.
TEST(ManifestRoundTrip, SamplesUseEveryElementAndAttribute)
{
    std::string all;
    for (const sample_manifest_t& sample : sample_manifests())
        all += sample.text;
    const char* elements[] = {"manifest", "descriptor", "options", "processes", "process", "classes",
                              "class", "caption", "forms", "form", "fcontext", "detection", "fields",
                              "field"};
    for (const char* e : elements)
        EXPECT_NE(all.find(std::string("<") + e + (std::string(e) == "form" ? ">" : "")),
                  std::string::npos)
            << e;
    const char* attributes[] = {
        "id", "created", "modified", "integrity_ext", "integrity", "source", "size", "version",
        "storage_id", "type", "name", "parent", "caption", "variablecaption", "web_ourl", "web_murl",
        "web_qurl", "web_checkurl", "dlg_tab", "dlg_class", "emu_pattern", "names_ext", "names",
        "monitor", "processname", "commandline", "choosename", "sidekick", "ownernote", "quicklink",
        "balooncount", "autoprompt", "lockfields", "submittype", "iconkey", "iconlocation",
        "usequicklink", "displayname", "path_ext", "path", "dbname", "policy", "value", "choosevalue",
        "rfield", "rfieldform", "rfieldindex", "askalways", "onetvalue", "password", "submit", "useit"};
    for (const char* a : attributes) {
        const std::string space = std::string(" ") + a + "=";
        const std::string tab = std::string("\t") + a + "=";
        EXPECT_TRUE(all.find(space) != std::string::npos || all.find(tab) != std::string::npos) << a;
    }
}

}  // namespace

namespace {

// Empty fields are not written; a position written after one must still name the same field.
TEST(ManifestRoundTrip, ReferencePastAnEmptyFieldSurvives)
{
    const std::string text =
        "<manifest><forms>"
        "<form><fields><field type='edit' onetvalue='1'/>"
        "<field displayname='User' dbname='u'/><field displayname='Password' password='1'/></fields></form>"
        "<form><fcontext type='pchange' name='1'/><fields>"
        "<field displayname='Copy' rfield='in' rfieldindex='1'/></fields></form>"
        "</forms></manifest>";
    manifest_t first;
    loadM_properlyS(L"mem", text, first);
    ASSERT_TRUE(first.forms[0].fields[0].empty());
    const std::string written = manifest_to_xml(first);
    manifest_t second;
    loadM_properlyS(L"mem", written, second);
    ASSERT_EQ(second.forms[0].fields.size(), 2u) << "the empty field was left out";
    const field_t* target = second.referenced_field(second.forms[1].fields[0]);
    ASSERT_NE(target, nullptr) << written;
    EXPECT_EQ(target->displayname, "User") << written;
}

// A field that names its form but no position has no reference; written and read back it must
// not gain one (a set rfield without a position refers to form 0's first password field).
TEST(ManifestRoundTrip, FieldWithoutReferenceGainsNoneWhenReadBack)
{
    const struct {
        const char* what;
        const char* field;
    } cases[] = {
        {"empty form name", "<field displayname='Copy' rfield='in' rfieldform=''/>"},
        {"form 0 named", "<field displayname='Copy' rfield='out' rfieldform='0'/>"},
        {"form 1 named", "<field displayname='Copy' rfield='in' rfieldform='1'/>"},
        {"a missing form named", "<field displayname='Copy' rfield='in' rfieldform='7'/>"},
        {"the password field itself", "<field displayname='Self' rfield='out' rfieldform='0' password='1'/>"},
    };
    for (const auto& c : cases) {
        const std::string text = std::string("<manifest><forms><form><fields>") +
                                 "<field displayname='Password' password='1'/>" + c.field +
                                 "</fields></form><form><fcontext type='pchange' name='1'/><fields>"
                                 "<field displayname='Other' dbname='o'/></fields></form></forms></manifest>";
        manifest_t first;
        loadM_properlyS(L"mem", text, first);
        const field_t& field = first.forms[0].fields[1];
        ASSERT_EQ(first.referenced_field(field), nullptr) << c.what;
        const std::string written = manifest_to_xml(first);
        manifest_t second;
        loadM_properlyS(L"mem", written, second);
        ASSERT_EQ(second.forms[0].fields.size(), 2u) << c.what << "\n" << written;
        EXPECT_EQ(second.referenced_field(second.forms[0].fields[1]), nullptr) << c.what << "\n" << written;
        EXPECT_EQ(second.forms[0].fields[0].refcount, 0) << c.what;
        EXPECT_EQ(manifest_to_xml(second), written) << c.what;
    }
}

// A field whose reference failed only for want of a password field keeps its rfield, and still
// refers to nothing after a write and a read.
TEST(ManifestRoundTrip, UnresolvedReferenceWithoutPasswordFieldKeepsItsRfield)
{
    const std::string text =
        "<manifest><forms><form><fields><field displayname='User' dbname='u'/>"
        "<field displayname='Copy' rfield='in'/></fields></form></forms></manifest>";
    manifest_t first;
    loadM_properlyS(L"mem", text, first);
    ASSERT_EQ(first.referenced_field(first.forms[0].fields[1]), nullptr);
    const std::string written = manifest_to_xml(first);
    EXPECT_NE(written.find("rfield=\"in\""), std::string::npos) << written;
    manifest_t second;
    loadM_properlyS(L"mem", written, second);
    EXPECT_EQ(second.referenced_field(second.forms[0].fields[1]), nullptr);
}

}  // namespace

namespace {

// Whatever bytes a trained manifest holds, the written text loads again: percent-encoded
// attributes keep every byte, the others keep TAB, LF and CR and turn other control bytes
// into blanks.
TEST(ManifestRoundTrip, EveryAsciiByteReadsBack)
{
    std::string bytes;
    for (int c = 1; c < 0x80; ++c)
        bytes += static_cast<char>(c);
    bytes += "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x94\x91";
    std::string plain = bytes;
    for (char& c : plain)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            c = ' ';

    manifest_t m;
    m.descriptor.id = bytes;
    m.forms.emplace_back();
    form_t& form = m.forms[0];
    form.detection.web_murl = bytes;
    form.detection.names = bytes;
    form.detection.commandline = bytes;
    form.options.ownernote = bytes;
    field_t f;
    f.displayname = bytes;
    f.value.value = bytes;
    f.value.choosevalue = bytes;
    form.fields.push_back(f);

    const std::string text = manifest_to_xml(m);
    manifest_t back;
    ASSERT_TRUE(load_manifest_string(text, L"mem", back)) << text;
    EXPECT_EQ(back.descriptor.id, plain);
    EXPECT_EQ(back.forms[0].detection.web_murl, plain);
    EXPECT_EQ(back.forms[0].detection.names, bytes);
    EXPECT_EQ(back.forms[0].detection.commandline, bytes);
    EXPECT_EQ(back.forms[0].options.ownernote, plain);
    EXPECT_EQ(back.forms[0].fields[0].displayname, plain);
    EXPECT_EQ(back.forms[0].fields[0].value.value, bytes);
    EXPECT_EQ(back.forms[0].fields[0].value.choosevalue, bytes);
}

// U+FFFE and U+FFFF (a page's text may hold them) are no XML characters; U+FFFD is one.
TEST(ManifestRoundTrip, NoncharactersReadBackAsBlanks)
{
    const std::string text = "a\xEF\xBF\xBF" "b\xEF\xBF\xBE" "c\xEF\xBF\xBD" "d";
    const std::string blanked = "a b c\xEF\xBF\xBD" "d";
    manifest_t m;
    m.forms.emplace_back();
    field_t f;
    f.displayname = text;
    f.value.value = text;
    m.forms[0].fields.push_back(f);
    const std::string written = manifest_to_xml(m);
    EXPECT_NE(written.find("\tdisplayname=\"" + blanked + "\"\n"), std::string::npos) << written;
    manifest_t back;
    ASSERT_TRUE(load_manifest_string(written, L"mem", back)) << written;
    EXPECT_EQ(back.forms[0].fields[0].displayname, blanked);
    EXPECT_EQ(back.forms[0].fields[0].value.value, blanked);
}

}  // namespace
