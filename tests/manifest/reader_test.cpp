// The XML reader: attribute rules, the element tree and the process map.
#include "manifest/loading.h"
#include "manifest/manifest.h"
#include "manifest/optflags.h"
#include "manifest/percent_coding.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

manifest_t load(const std::string& text)
{
    manifest_t m;
    loadM_properlyS(L"mem", text, m);
    return m;
}

manifest_t load_body(const std::string& body)
{
    return load("<manifest>" + body + "</manifest>");
}

// Later forms are not normalised, so their contexts show what was read.
const fcontext_t& third_context(const std::string& fcontext)
{
    static manifest_t m;
    m = load_body("<forms><form/><form/><form>" + fcontext + "</form></forms>");
    return m.forms.at(2).fcontext;
}

TEST(XmlReader, DescriptorAttributesAndIntegrityAlias)
{
    manifest_t m = load_body("<descriptor id='i' created='c' modified='m' source='s' size='z' "
                             "version='0.1' storage_id='st' integrity='old' extra='x'/>");
    EXPECT_EQ(m.descriptor.id, "i");
    EXPECT_EQ(m.descriptor.created, "c");
    EXPECT_EQ(m.descriptor.modified, "m");
    EXPECT_EQ(m.descriptor.source, "s");
    EXPECT_EQ(m.descriptor.size, "z");
    EXPECT_EQ(m.descriptor.version, "0.1");
    EXPECT_EQ(m.descriptor.storage_id, "st");
    EXPECT_EQ(m.descriptor.integrity, "old");
    EXPECT_EQ(load_body("<descriptor integrity_ext='new' integrity='old'/>").descriptor.integrity, "new");
    EXPECT_EQ(load_body("<descriptor integrity='old' integrity_ext='new'/>").descriptor.integrity, "new");
}

TEST(XmlReader, NamesAndPathAliases)
{
    const char* orders[] = {"names_ext='%41b' names='old'", "names='old' names_ext='%41b'"};
    for (const char* attrs : orders) {
        manifest_t m = load_body(std::string("<forms><form><detection ") + attrs + "/></form></forms>");
        EXPECT_EQ(m.forms[0].detection.names, "%41b") << attrs;
    }
    EXPECT_EQ(load_body("<forms><form><detection names='x%0ay'/></form></forms>").forms[0].detection.names,
              "x\ny");
    const char* paths[] = {"path_ext='new' path='old'", "path='old' path_ext='new'"};
    for (const char* attrs : paths) {
        manifest_t m = load_body(std::string("<forms><form><fields><field ") + attrs +
                                 "/></fields></form></forms>");
        EXPECT_EQ(m.forms[0].fields[0].path_ext, "new") << attrs;
    }
}

TEST(XmlReader, BoolsAreTrueOnlyForOne)
{
    struct row_t {
        const char* text;
        bool value;
    } rows[] = {{"1", true}, {"true", false}, {"01", false}, {"", false}, {"1 ", false}};
    for (const row_t& r : rows) {
        manifest_t m = load_body(std::string("<forms><form><fields><field useit='") + r.text +
                                 "'/></fields></form></forms>");
        EXPECT_EQ(m.forms[0].fields[0].useit, r.value) << r.text;
    }
}

TEST(XmlReader, IntegersByStreamExtraction)
{
    struct row_t {
        const char* text;
        int32_t value;
    } rows[] = {{"", 0},           {"12", 12},          {"  -7", -7},         {"+4", 4},
                {"12abc", 12},      {"abc", 0},          {"3.9", 3},           {"-", 0},
                {"+-5", 0},         {"--5", 0},          {"- 5", 0},           {" +0012", 12},
                {"0x1A", 0},        {"2147483647", 2147483647},               {"2147483648", 0},
                {"-2147483648", INT_MIN},                {"-2147483649", 0},   {"99999999999999999999", 0},
                {"00000000000000000000000000042", 42},   {"7 8", 7}};
    for (const row_t& r : rows) {
        manifest_t m = load_body(std::string("<forms><form><options balooncount='") + r.text +
                                 "'/></form></forms>");
        EXPECT_EQ(m.forms[0].options.balooncount, r.value) << r.text;
    }
}

TEST(XmlReader, FormTypeKeywords)
{
    EXPECT_EQ(third_context("<fcontext type=''/>").type, 1);
    EXPECT_EQ(third_context("<fcontext type='pchange'/>").type, 2);
    EXPECT_EQ(third_context("<fcontext type='PChange'/>").type, 0);
    EXPECT_EQ(third_context("<fcontext type='unknown'/>").type, 0);
    EXPECT_EQ(third_context("<fcontext/>").type, 1);
    const fcontext_t& c = third_context("<fcontext name='12' parent='-3'/>");
    EXPECT_EQ(c.name, 12);
    EXPECT_EQ(c.parent, -3);
}

TEST(XmlReader, PercentDecoding)
{
    struct row_t {
        const char* text;
        std::string value;
    } rows[] = {
        {"%0a", "\n"},        {"a%25b", "a%b"},     {"%41", "%41"},  {"%4A", "%4a"},
        {"ab%4", "ab"},       {"ab%", "ab"},        {"%zzq", "%zzq"}, {"%1F%7e", "\x1f%7e"},
        {"%00x", std::string("\0x", 2)},            {"%%41", "%%41"}, {"%0D%0A", "\r\n"},
        // The bound: an escape needs two characters after its '%'.
        {"%", ""},            {"%4", ""},           {"x%a", "x"},    {"%%", ""},
        {"a%0a", "a\n"},      {"%4z", "%4z"},        {"%2%41", "%2%41"}, {"%0a%", "\n"},
    };
    for (const row_t& r : rows) {
        manifest_t m = load_body(std::string("<forms><form><fields><field value='") + r.text +
                                 "' choosevalue='" + r.text + "'/></fields></form><form><detection processname='" +
                                 r.text + "' commandline='" + r.text + "'/></form></forms>");
        EXPECT_EQ(m.forms[0].fields[0].value.value, r.value) << r.text;
        EXPECT_EQ(m.forms[0].fields[0].value.choosevalue, r.value) << r.text;
        EXPECT_EQ(m.forms[1].detection.processname, r.value) << r.text;
        EXPECT_EQ(m.forms[1].detection.commandline, r.value) << r.text;
    }
}

// Decoding stops at the value's terminator even where hexadecimal digits follow it in memory.
TEST(XmlReader, PercentDecodingStopsAtTheTerminator)
{
    const char cut[] = {'a', 'b', '%', '\0', '0', 'a', '\0'};
    EXPECT_EQ(percent_decode(cut), "ab");
    const char one[] = {'%', '4', '\0', '1', '\0'};
    EXPECT_EQ(percent_decode(one), "");
}

TEST(XmlReader, OptionsAndFieldKeywords)
{
    manifest_t m = load_body(
        "<forms>"
        "<form><options submittype='dosubmit' usequicklink='usequicklink'/></form>"
        "<form><options submittype='nosubmit' usequicklink='1'/></form>"
        "<form><options submittype='DoSubmit' usequicklink='yes'/></form>"
        "<form><detection web_ourl='o' web_qurl='q'/><options usequicklink='dontusequicklink'/></form>"
        "<form><detection web_ourl='o' web_qurl='q'/><options usequicklink='2'/></form>"
        "</forms>");
    EXPECT_EQ(m.forms[0].options.submittype, 1);
    EXPECT_EQ(m.forms[1].options.submittype, 2);
    EXPECT_EQ(m.forms[2].options.submittype, 0);
    EXPECT_EQ(m.forms[0].options.usequicklink, 1);
    EXPECT_EQ(m.forms[1].options.usequicklink, 1);
    EXPECT_EQ(m.forms[2].options.usequicklink, 2) << "unknown word: 0, then the default";
    EXPECT_EQ(m.forms[3].options.usequicklink, 2);
    EXPECT_EQ(m.forms[4].options.usequicklink, 2);

    manifest_t f = load_body(
        "<forms><form><fields>"
        "<field type='edit' rfield='in'/><field type='button' rfield='out'/><field type='list' rfield='IN'/>"
        "<field type='combo'/><field type='check'/><field type='radio'/><field type='text'/>"
        "<field type='Edit'/><field type='password'/>"
        "</fields></form></forms>");
    const int32_t types[] = {1, 2, 3, 4, 5, 6, 7, 0, 0};
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(f.forms[0].fields[i].type, types[i]) << i;
    EXPECT_EQ(f.forms[0].fields[0].rfield, rfield_in);
    EXPECT_EQ(f.forms[0].fields[1].rfield, rfield_out);
    EXPECT_EQ(f.forms[0].fields[2].rfield, rfield_none);
}

TEST(XmlReader, EveryDetectionAndFieldAttributeLands)
{
    manifest_t m = load_body(
        "<forms><form>"
        "<detection caption='c' variablecaption='v' web_ourl='o' web_murl='m' web_qurl='q' "
        "web_checkurl='1' dlg_tab='t' dlg_class='k' emu_pattern='e' monitor='1'/>"
        "<options choosename='n' sidekick='s' ownernote='w' quicklink='l' autoprompt='1' "
        "lockfields='1' iconkey='ik' iconlocation='il'/>"
        "<fields><field displayname='d' dbname='db' policy='p' rfieldform='4' rfieldindex='6' "
        "askalways='1' onetvalue='1' password='1' submit='1'/></fields>"
        "</form></forms>");
    const detection_t& d = m.forms[0].detection;
    EXPECT_EQ(d.caption + d.variablecaption + d.web_ourl + d.web_murl + d.web_qurl + d.dlg_tab +
                  d.dlg_class + d.emu_pattern,
              "cvomqtke");
    EXPECT_TRUE(d.web_checkurl);
    EXPECT_TRUE(d.monitor);
    const options_t& o = m.forms[0].options;
    EXPECT_EQ(o.choosename + o.sidekick + o.ownernote + o.quicklink + o.iconkey + o.iconlocation,
              "nswlikil");
    EXPECT_TRUE(o.autoprompt);
    EXPECT_TRUE(o.lockfields);
    const field_t& f = m.forms[0].fields[0];
    EXPECT_EQ(f.displayname + "," + f.dbname + "," + f.policy, "d,db,p");
    EXPECT_EQ(f.rfieldform, 4);
    EXPECT_EQ(f.rfieldindex, 6);
    EXPECT_TRUE(f.value.askalways);
    EXPECT_TRUE(f.value.onetvalue);
    EXPECT_TRUE(f.password);
    EXPECT_TRUE(f.submit);
}

TEST(XmlReader, ElementsCountOnlyAtTheirPlace)
{
    manifest_t m = load_body(
        "<fcontext name='5'/>"
        "<field displayname='before any form'/>"
        "<forms><field displayname='under forms'/></forms>"
        "<wrapper><forms><form><fields><field displayname='inside unknown'/></fields></form></forms></wrapper>"
        "<forms>"
        "<form><detection caption='first'/><fields><x><field displayname='nested'/></x>"
        "<field displayname='kept'/></fields><field displayname='under form'/></form>"
        "</forms>"
        "<descriptor id='after forms'/>");
    ASSERT_EQ(m.forms.size(), 1u);
    EXPECT_EQ(m.forms[0].detection.caption, "first");
    ASSERT_EQ(m.forms[0].fields.size(), 1u);
    EXPECT_EQ(m.forms[0].fields[0].displayname, "kept");
    EXPECT_EQ(m.descriptor.id, "after forms");
}

TEST(XmlReader, FormsAppendAcrossSeveralFormsElements)
{
    manifest_t m = load_body("<forms><form/></forms><forms><form><detection caption='b'/></form></forms>");
    ASSERT_EQ(m.forms.size(), 2u);
    EXPECT_EQ(m.forms[1].detection.caption, "b");
}

TEST(XmlReader, OtherRootGivesAnEmptyNormalisedManifest)
{
    manifest_t m = load("<template><forms><form/></forms></template>");
    EXPECT_TRUE(m.forms.empty());
    EXPECT_TRUE(m.descriptor.empty());
    EXPECT_EQ(m.path, "mem");
}

TEST(XmlReader, ProcessMap)
{
    manifest_t m = load_body(
        "<options><processes>"
        "<process name='app.exe' type='skip'>"
        "<classes><class name='Cls' type='dialog'><caption name='Logon' type='first'/>"
        "<caption name='Logon' type='+button'/><caption name='' type='edit'/></class>"
        "<class name='' type='edit'><caption name='orphan'/></class></classes>"
        "</process>"
        "<process name='app.exe' type='nocom'/>"
        "<process name='app.exe' type='-skip'/>"
        "<process type='runtimer'/>"
        "<process name='' type='nochildren'/>"
        "<process name='x.exe' type='-protected'/>"
        "<process name='y.exe' type='bogus'/>"
        "</processes></options>"
        "<processes><process name='misplaced.exe'/></processes>");
    ASSERT_EQ(m.processes.size(), 4u);
    const process_t& app = m.processes.at(L"app.exe");
    EXPECT_EQ(app.flags, optflag_nocom);
    ASSERT_EQ(app.classes.size(), 1u);
    const wndclass_t& cls = app.classes.at(L"Cls");
    EXPECT_EQ(cls.flags, optflag_dialog);
    ASSERT_EQ(cls.captions.size(), 1u);
    EXPECT_EQ(cls.captions.at(L"Logon"), optflag_first | optflag_button);
    EXPECT_EQ(m.processes.at(L"all").flags, optflag_runtimer | optflag_nochildren);
    EXPECT_EQ(m.processes.at(L"x.exe").flags, optflag_protected) << "a new entry takes the bit";
    EXPECT_EQ(m.processes.at(L"y.exe").flags, 0);
    EXPECT_TRUE(m.processes.find(L"misplaced.exe") == m.processes.end());
}

TEST(XmlReader, OptionFlagTable)
{
    const auto& table = s_optflags();
    EXPECT_EQ(table.size(), 10u);
    EXPECT_EQ(table.at("skip"), 1);
    EXPECT_EQ(table.at("runtimer"), 1024);
    EXPECT_EQ(table.count("Skip"), 0u);
    EXPECT_EQ(optflag_bit("protected"), 128);
    EXPECT_EQ(optflag_bit("none"), 0);
}

TEST(XmlReader, DocumentEncodings)
{
    const std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?>"
                               "<manifest><descriptor id='caf\xE9'/></manifest>";
    EXPECT_EQ(load(latin1).descriptor.id, "caf\xC3\xA9");

    const std::u16string utf16 = u"\xFEFF<manifest><descriptor id='\u00E9\u4E2D'/></manifest>";
    const std::string bytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
    EXPECT_EQ(load(bytes).descriptor.id, "\xC3\xA9\xE4\xB8\xAD");

    EXPECT_EQ(load("<manifest><descriptor id='&#x1F511;&lt;'/></manifest>").descriptor.id,
              "\xF0\x9F\x94\x91<");
}

TEST(XmlReader, LiteralLineBreaksInAttributesBecomeBlanks)
{
    // XML attribute normalisation; the writer uses character references for this reason.
    manifest_t m = load_body("<descriptor id='a\tb\nc\r\nd' source='a&#9;b&#10;c&#13;d'/>");
    EXPECT_EQ(m.descriptor.id, "a b c d");
    EXPECT_EQ(m.descriptor.source, "a\tb\nc\rd");
}

}  // namespace
