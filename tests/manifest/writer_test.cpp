// The XML writer: exact layout, encodings and what it leaves out.
#include "manifest/manifest.h"
#include "manifest/xmlwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

const char* const k_declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A form that is written with nothing but the given field(s).
manifest_t one_form_manifest()
{
    manifest_t m;
    m.forms.emplace_back();
    m.forms[0].fcontext = {formtype_logon, 0, -1};
    m.forms[0].detection.web_checkurl = true;  // empty detection: not written
    return m;
}

bool has_line(const std::string& text, const std::string& line)
{
    return text.find("\n" + line + "\n") != std::string::npos;
}

TEST(XmlWriter, EmptyManifestWritesNothing)
{
    manifest_t m;
    EXPECT_EQ(manifest_to_xml(m), "");
    EXPECT_EQ(m.descriptor.version, "") << "nothing is stamped either";
}

TEST(XmlWriter, DefaultFormIsWrittenWithAnEmptyDetection)
{
    manifest_t m;
    m.forms.emplace_back();
    EXPECT_EQ(manifest_to_xml(m), std::string(k_declaration) +
                                      "<manifest>\n"
                                      "\t<descriptor\n"
                                      "\t\tversion=\"2.4.3\"\n"
                                      "\t/>\n"
                                      "\t<forms>\n"
                                      "\t\t<form>\n"
                                      "\t\t\t<detection\n"
                                      "\t\t\t/>\n"
                                      "\t\t</form>\n"
                                      "\t</forms>\n"
                                      "</manifest>\n");
}

TEST(XmlWriter, LayoutOfFormsAndFields)
{
    manifest_t m;
    m.forms.emplace_back();
    m.forms[0].detection.web_murl = "https://example.com/";
    m.forms[0].fields.emplace_back();
    m.forms[0].fields[0].displayname = "User";
    const std::string expected = std::string(k_declaration) +
                                 "<manifest>\n"
                                 "\t<descriptor\n"
                                 "\t\tversion=\"2.4.3\"\n"
                                 "\t/>\n"
                                 "\t<forms>\n"
                                 "\t\t<form>\n"
                                 "\t\t\t<detection\n"
                                 "\t\t\t\tweb_murl=\"https://example.com/\"\n"
                                 "\t\t\t/>\n"
                                 "\t\t\t<fields>\n"
                                 "\t\t\t\t<field\n"
                                 "\t\t\t\t\tdisplayname=\"User\"\n"
                                 "\t\t\t\t/>\n"
                                 "\t\t\t</fields>\n"
                                 "\t\t</form>\n"
                                 "\t</forms>\n"
                                 "</manifest>\n";
    EXPECT_EQ(manifest_to_xml(m), expected);

    std::ostringstream stream;
    xmlwriter_t().write(m, stream);
    EXPECT_EQ(stream.str(), expected);
}

TEST(XmlWriter, DescriptorAttributesInOrder)
{
    manifest_t m;
    m.descriptor = {"i", "c", "m", "g", "s", "z", "st", "0.9"};
    EXPECT_EQ(manifest_to_xml(m), std::string(k_declaration) +
                                      "<manifest>\n"
                                      "\t<descriptor\n"
                                      "\t\tid=\"i\"\n"
                                      "\t\tcreated=\"c\"\n"
                                      "\t\tmodified=\"m\"\n"
                                      "\t\tintegrity=\"g\"\n"
                                      "\t\tsource=\"s\"\n"
                                      "\t\tsize=\"z\"\n"
                                      "\t\tstorage_id=\"st\"\n"
                                      "\t\tversion=\"2.4.3\"\n"
                                      "\t/>\n"
                                      "</manifest>\n");
    EXPECT_EQ(m.descriptor.version, "2.4.3");
}

TEST(XmlWriter, DetectionAndOptionsAttributes)
{
    manifest_t m = one_form_manifest();
    detection_t& d = m.forms[0].detection;
    d.web_ourl = "o";
    d.ourl_nowrite = true;
    d.web_murl = "m";
    d.web_qurl = "q";
    d.dlg_tab = "t";
    d.dlg_class = "#32770";
    d.emu_pattern = "e";
    d.names = "a:b\x01%";
    d.monitor = true;
    d.processname = "C:\\100%\\x.exe";
    d.commandline = "x\ty";
    options_t& o = m.forms[0].options;
    o.choosename = "n";
    o.sidekick = "s";
    o.ownernote = "w";
    o.quicklink = "ql";
    o.balooncount = 0;
    o.autoprompt = true;
    o.lockfields = true;
    o.submittype = submittype_nosubmit;
    o.iconkey = "k";
    o.iconlocation = "l";
    o.usequicklink = usequicklink_unset;
    const std::string text = manifest_to_xml(m);
    const std::string expected =
        "\t\t<form>\n"
        "\t\t\t<detection\n"
        "\t\t\t\tweb_murl=\"m\"\n"
        "\t\t\t\tweb_qurl=\"q\"\n"
        "\t\t\t\tweb_checkurl=\"1\"\n"
        "\t\t\t\tdlg_tab=\"t\"\n"
        "\t\t\t\tdlg_class=\"#32770\"\n"
        "\t\t\t\temu_pattern=\"e\"\n"
        "\t\t\t\tnames_ext=\"a:b%01%25\"\n"
        "\t\t\t\tmonitor=\"1\"\n"
        "\t\t\t\tprocessname=\"C:\\100%25\\x.exe\"\n"
        "\t\t\t\tcommandline=\"x%09y\"\n"
        "\t\t\t/>\n"
        "\t\t\t<options\n"
        "\t\t\t\tchoosename=\"n\"\n"
        "\t\t\t\tsidekick=\"s\"\n"
        "\t\t\t\townernote=\"w\"\n"
        "\t\t\t\tquicklink=\"ql\"\n"
        "\t\t\t\tbalooncount=\"0\"\n"
        "\t\t\t\tautoprompt=\"1\"\n"
        "\t\t\t\tlockfields=\"1\"\n"
        "\t\t\t\tsubmittype=\"nosubmit\"\n"
        "\t\t\t\ticonkey=\"k\"\n"
        "\t\t\t\ticonlocation=\"l\"\n"
        "\t\t\t\tusequicklink=\"0\"\n"
        "\t\t\t/>\n"
        "\t\t</form>\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST(XmlWriter, NumbersAndKeywordsOfOptions)
{
    struct row_t {
        int32_t balooncount, submittype, usequicklink;
        const char* present;
        const char* absent;
    } rows[] = {
        {3, 1, 1, "\t\t\t\tsubmittype=\"dosubmit\"", "balooncount="},
        {-4, 7, 2, "\t\t\t\tbalooncount=\"-4\"", "submittype="},
        {5, 0, 9, "\t\t\t\tbalooncount=\"5\"", "usequicklink="},
        {3, 0, 2, "\t\t\t\tusequicklink=\"2\"", "balooncount="},
    };
    for (const row_t& r : rows) {
        manifest_t m = one_form_manifest();
        m.forms[0].options.balooncount = r.balooncount;
        m.forms[0].options.submittype = r.submittype;
        m.forms[0].options.usequicklink = r.usequicklink;
        const std::string text = manifest_to_xml(m);
        EXPECT_TRUE(has_line(text, r.present)) << text;
        EXPECT_EQ(text.find(r.absent), std::string::npos) << text;
    }
}

TEST(XmlWriter, CaptionMarkers)
{
    struct row_t {
        const char* caption;
        const char* variablecaption;
        const char* written_caption;
        const char* written_variable;  // "" when not written
    } rows[] = {
        {"*Example Mail*", "", "[m0]:2:3:Example Mail", "Example Mail"},
        {"Sign in: step*", "", "[m0]:2:2:Sign in^2dot; step", "Sign in^2dot; step"},
        {"*a^b", "", "[m0]:2:1:a^up;b", "a^up;b"},
        {"mid*dle", "stored", "mid*dle", "stored"},
        {"ends with\\*", "stored", "ends with\\*", "stored"},
        {"*leading\\*", "", "[m0]:2:1:leading\\*", "leading\\*"},
        {"*", "", "[m0]:2:1:", ""},
        {"**", "", "[m0]:2:3:", ""},
        {"*a*b", "", "[m0]:2:1:a*b", "a*b"},
        {"a*b*", "stored", "a*b*", "stored"},
        {"plain", "v", "plain", "v"},
    };
    for (const row_t& r : rows) {
        manifest_t m = one_form_manifest();
        m.forms[0].detection.caption = r.caption;
        m.forms[0].detection.variablecaption = r.variablecaption;
        const std::string text = manifest_to_xml(m);
        EXPECT_TRUE(has_line(text, std::string("\t\t\t\tcaption=\"") + r.written_caption + "\""))
            << r.caption << "\n" << text;
        if (*r.written_variable) {
            EXPECT_TRUE(has_line(text, std::string("\t\t\t\tvariablecaption=\"") + r.written_variable + "\""))
                << r.caption << "\n" << text;
        } else {
            EXPECT_EQ(text.find("variablecaption="), std::string::npos) << r.caption;
        }
        EXPECT_EQ(m.forms[0].detection.caption, r.caption) << "markers are applied to a copy";
        EXPECT_EQ(m.forms[0].detection.variablecaption, r.variablecaption);
    }
}

TEST(XmlWriter, EscapingOfAttributeValues)
{
    manifest_t m = one_form_manifest();
    field_t f;
    f.displayname = "\"q\" 'a' <b> & c";
    f.dbname = "t\tl\nc\rx\x01y\x1f" "z\x7f";
    f.value.value = "line\nfeed 100% & more";
    f.value.choosevalue = "a:b\tc";
    m.forms[0].fields.push_back(f);
    const std::string text = manifest_to_xml(m);
    EXPECT_TRUE(has_line(text, "\t\t\t\t\tdisplayname=\"&quot;q&quot; &apos;a&apos; &lt;b&gt; &amp; c\""))
        << text;
    EXPECT_TRUE(has_line(text, "\t\t\t\t\tdbname=\"t&#9;l&#10;c&#13;x y z\x7f\"")) << text;
    EXPECT_TRUE(has_line(text, "\t\t\t\t\tvalue=\"line%0afeed 100%25 &amp; more\"")) << text;
    EXPECT_TRUE(has_line(text, "\t\t\t\t\tchoosevalue=\"a:b%09c\"")) << text;
}

TEST(XmlWriter, PercentEncoding)
{
    EXPECT_EQ(percent_encode(std::string("a\x01\x1f\x20%\x7f\xc3\xa9", 8)), "a%01%1f %25\x7f\xc3\xa9");
    EXPECT_EQ(percent_encode(std::string("\0x", 2)), std::string("\0x", 2)) << "NUL is not encoded";
    std::string out;
    append_xml_escaped(out, std::string("\0x", 2));
    EXPECT_EQ(out, " x");
}

TEST(XmlWriter, FieldAttributesInOrder)
{
    manifest_t m = one_form_manifest();
    field_t f;
    f.displayname = "d";
    f.type = fieldtype_radio;
    f.dbname = "db";
    f.path_ext = "[sid]0.1..";
    f.policy = "pol";
    f.value.value = "v";
    f.value.choosevalue = "c";
    f.rfield = rfield_out;
    f.rfieldform = rfieldform_never_resolve;
    f.value.askalways = true;
    f.value.onetvalue = true;
    f.password = true;
    f.submit = true;
    f.useit = true;
    m.forms[0].fields.push_back(f);
    const std::string text = manifest_to_xml(m);
    EXPECT_NE(text.find("\t\t\t\t<field\n"
                        "\t\t\t\t\tdisplayname=\"d\"\n"
                        "\t\t\t\t\ttype=\"radio\"\n"
                        "\t\t\t\t\tdbname=\"db\"\n"
                        "\t\t\t\t\tpath_ext=\"[sid]0.1..\"\n"
                        "\t\t\t\t\tpolicy=\"pol\"\n"
                        "\t\t\t\t\tvalue=\"v\"\n"
                        "\t\t\t\t\tchoosevalue=\"c\"\n"
                        "\t\t\t\t\trfield=\"out\"\n"
                        "\t\t\t\t\trfieldform=\"-2\"\n"
                        "\t\t\t\t\taskalways=\"1\"\n"
                        "\t\t\t\t\tonetvalue=\"1\"\n"
                        "\t\t\t\t\tpassword=\"1\"\n"
                        "\t\t\t\t\tsubmit=\"1\"\n"
                        "\t\t\t\t\tuseit=\"1\"\n"
                        "\t\t\t\t/>\n"),
              std::string::npos)
        << text;
}

TEST(XmlWriter, FieldTypeKeywords)
{
    const char* words[] = {"", "edit", "button", "list", "combo", "check", "radio", "text", ""};
    for (int type = 0; type <= 8; ++type) {
        manifest_t m = one_form_manifest();
        m.forms[0].fields.emplace_back();
        m.forms[0].fields[0].type = static_cast<fieldtype_t>(type);
        const std::string text = manifest_to_xml(m);
        if (*words[type]) {
            EXPECT_TRUE(has_line(text, std::string("\t\t\t\t\ttype=\"") + words[type] + "\"")) << type;
        } else {
            EXPECT_EQ(text.find("type="), std::string::npos) << type;
        }
    }
}

TEST(XmlWriter, EmptyFieldsAndFormsAreLeftOut)
{
    manifest_t m = one_form_manifest();
    field_t only_type;
    only_type.type = fieldtype_edit;
    only_type.value.onetvalue = true;
    m.forms[0].fields.push_back(only_type);
    std::string text = manifest_to_xml(m);
    EXPECT_EQ(text.find("<fields>"), std::string::npos) << text;
    EXPECT_NE(text.find("<form>"), std::string::npos) << "its context (1, 0, -1) is content";

    m.forms[0].fcontext = fcontext_t{};
    text = manifest_to_xml(m);
    EXPECT_EQ(text.find("<forms>"), std::string::npos) << text;
    EXPECT_NE(text.find("version=\"2.4.3\""), std::string::npos);
}

std::string context_lines(const fcontext_t& c, size_t position)
{
    manifest_t m;
    m.forms.resize(position + 1);
    m.forms[position].fcontext = c;
    const std::string text = manifest_to_xml(m);
    // The context of the form at `position`: between its "<form>" and its detection.
    size_t at = 0;
    for (size_t i = 0; i <= position; ++i)
        at = text.find("\t\t<form>\n", at) + 9;
    const size_t end = text.find("\t\t\t<detection", at);
    std::string lines = text.substr(at, end - at);
    for (size_t tab; (tab = lines.find('\t')) != std::string::npos;)
        lines.erase(tab, 1);
    return lines;
}

TEST(XmlWriter, FormContexts)
{
    struct row_t {
        fcontext_t context;
        size_t position;
        const char* lines;
    } rows[] = {
        {{1, 0, -1}, 0, ""},
        {{1, -1, -1}, 1, ""},
        {{1, 0, 7}, 1, ""},
        {{2, 1, 0}, 1, "<fcontext\ntype=\"pchange\"\nname=\"1\"\n/>\n"},
        {{0, 5, -1}, 0, "<fcontext\ntype=\"unknown\"\nname=\"5\"\nparent=\"-1\"\n/>\n"},
        {{1, 3, 0}, 1, "<fcontext\nname=\"3\"\n/>\n"},
        // Nothing restores the context of later forms, so 0 is written there.
        {{2, 0, 0}, 2, "<fcontext\ntype=\"pchange\"\nname=\"0\"\nparent=\"0\"\n/>\n"},
        {{1, 0, -1}, 2, "<fcontext\nname=\"0\"\nparent=\"-1\"\n/>\n"},
        {{1, -1, -1}, 3, ""},
        {{1, -1, 4}, 2, "<fcontext\nname=\"-1\"\nparent=\"4\"\n/>\n"},
    };
    for (const row_t& r : rows)
        EXPECT_EQ(context_lines(r.context, r.position), r.lines)
            << r.context.type << "," << r.context.name << "," << r.context.parent << " at " << r.position;
}

TEST(XmlWriter, ReferencesAreWrittenAsPositions)
{
    manifest_t m;
    m.forms.resize(2);
    m.forms[0].fcontext = {formtype_logon, 0, -1};
    m.forms[1].fcontext = {formtype_pchange, 1, 0};
    m.forms[0].fields.resize(2);
    m.forms[0].fields[0].fieldid = 0;
    m.forms[0].fields[1].fieldid = 1;
    m.forms[1].fields.resize(3);
    for (int i = 0; i < 3; ++i)
        m.forms[1].fields[i].fieldid = 65536 + i;
    field_t& to_form0 = m.forms[1].fields[0];
    to_form0.rfield = rfield_in;
    to_form0.rfieldform = 0;
    to_form0.reffieldid = 0;
    field_t& to_form1 = m.forms[1].fields[1];
    to_form1.rfield = rfield_out;
    to_form1.rfieldform = 1;
    to_form1.reffieldid = 65538;
    field_t& vanished = m.forms[1].fields[2];
    vanished.rfield = rfield_in;
    vanished.rfieldform = 0;
    vanished.reffieldid = 42;
    vanished.displayname = "vanished";

    const std::string text = manifest_to_xml(m);
    const std::string fields = text.substr(text.rfind("<fields>"));
    EXPECT_NE(fields.find("\t\t\t\t\trfield=\"in\"\n\t\t\t\t\trfieldindex=\"0\"\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("\t\t\t\t\trfield=\"out\"\n\t\t\t\t\trfieldform=\"1\"\n\t\t\t\t\trfieldindex=\"2\"\n"),
              std::string::npos)
        << fields;
    EXPECT_NE(fields.find("\t\t\t\t\tdisplayname=\"vanished\"\n\t\t\t\t/>"), std::string::npos) << fields;
    EXPECT_EQ(to_form0.rfieldindex, 0);
    EXPECT_EQ(to_form1.rfieldindex, 2);
    EXPECT_EQ(vanished.rfield, rfield_none);
    EXPECT_EQ(vanished.reffieldid, -1);
}

}  // namespace

#include "manifest/limits.h"
#include "manifest/loading.h"

namespace {

const std::string k_fffd = "\xEF\xBF\xBD";

// Each ill-formed sequence becomes one U+FFFD: the longest start of a well-formed sequence, or a
// single byte that starts none (the Unicode Standard's practice for U+FFFD substitution).
TEST(XmlWriter, IllFormedUtf8IsReplaced)
{
    struct row_t {
        const char* what;
        std::string bytes;
        std::string written;
    } rows[] = {
        {"the Unicode Standard's example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a" + k_fffd + k_fffd + k_fffd + "b" + k_fffd + "c" + k_fffd + k_fffd + "d"},
        {"well-formed text", "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x94\x91 \xED\x9F\xBF \xF4\x8F\xBF\xBF \xEF\xBF\xBD",
         "caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x94\x91 \xED\x9F\xBF \xF4\x8F\xBF\xBF \xEF\xBF\xBD"},
        {"overlong two bytes", "\xC0\xAF", k_fffd + k_fffd},
        {"overlong three bytes", "\xE0\x80\xAF", k_fffd + k_fffd + k_fffd},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", k_fffd + k_fffd + k_fffd + k_fffd},
        {"surrogate", "\xED\xA0\x80", k_fffd + k_fffd + k_fffd},
        {"above U+10FFFF", "\xF4\x90\x80\x80", k_fffd + k_fffd + k_fffd + k_fffd},
        {"no lead bytes", "\xF5\x80\xFE\xFF", k_fffd + k_fffd + k_fffd + k_fffd},
        {"cut at the end", "ab\xE4\xB8", "ab" + k_fffd},
        {"cut before ASCII", "\xF0\x9F\x94x", k_fffd + "x"},
        {"cut before a control byte", "\xC3\x01", k_fffd + " "},
        {"cut before a quote", "\xE4\"", k_fffd + "&quot;"},
        {"noncharacters", "\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF", "  " + k_fffd},
    };
    for (const row_t& r : rows) {
        std::string out = "kept:";
        append_xml_escaped(out, r.bytes);
        EXPECT_EQ(out, "kept:" + r.written) << r.what;
    }

    // In a written manifest, plain and percent-encoded attributes alike; the text loads and
    // gives the repaired strings.
    manifest_t m = one_form_manifest();
    field_t f;
    f.displayname = rows[0].bytes;
    f.value.value = rows[0].bytes + "\n";
    m.forms[0].fields.push_back(f);
    m.descriptor.id = "\xC3(";
    const std::string text = manifest_to_xml(m);
    manifest_t back;
    ASSERT_TRUE(load_manifest_string(text, L"mem", back)) << text;
    EXPECT_EQ(back.descriptor.id, k_fffd + "(");
    EXPECT_EQ(back.forms[0].fields[0].displayname, rows[0].written);
    EXPECT_EQ(back.forms[0].fields[0].value.value, rows[0].written + "\n");
}

std::string refusal(manifest_t& m, std::string* out = nullptr)
{
    std::string text = "earlier text";
    std::ostringstream stream;
    try {
        xmlwriter_t().write(m, text);
    } catch (const manifest_too_large_error& e) {
        EXPECT_EQ(text, "earlier text") << "a refused manifest adds nothing";
        manifest_t again = m;
        EXPECT_THROW(xmlwriter_t().write(again, stream), manifest_too_large_error);
        EXPECT_TRUE(stream.str().empty()) << "nothing reaches the stream";
        return e.what();
    }
    if (out)
        *out = text.substr(std::strlen("earlier text"));
    return "(written)";
}

manifest_t manifest_of(size_t forms, size_t fields_per_form, size_t empty_forms = 0)
{
    manifest_t m;
    for (size_t i = 0; i < forms + empty_forms; ++i) {
        form_t form;
        form.fcontext = i == 0 ? fcontext_t{formtype_logon, 0, -1} : fcontext_t{formtype_pchange, 1, 0};
        if (i >= forms) {
            form.fcontext = fcontext_t{};
            form.detection.web_checkurl = true;  // an empty form, never written
        }
        for (size_t k = 0; k < fields_per_form && i < forms; ++k) {
            field_t f;
            f.useit = true;
            form.fields.push_back(f);
        }
        field_t empty;
        empty.value.onetvalue = true;  // an empty field, never written
        form.fields.push_back(empty);
        m.forms.push_back(form);
    }
    return m;
}

// The writer refuses what the reader would refuse, counting only what it would write.
TEST(XmlWriter, ManifestsBeyondTheReadersBoundsAreNotWritten)
{
    struct row_t {
        const char* what;
        manifest_t m;
        const char* error;  // null: written, and it loads
    } rows[] = {
        {"1000 forms", manifest_of(1000, 1, 300), nullptr},
        {"1001 forms", manifest_of(1001, 1), "manifest of 1001 forms is not written: the limit is 1000.\n"},
        {"10000 fields", manifest_of(4, 2500), nullptr},
        {"10001 fields", manifest_of(1, 10001), "manifest of 10001 fields is not written: the limit is 10000.\n"},
    };
    for (row_t& r : rows) {
        std::string text;
        EXPECT_EQ(refusal(r.m, &text), r.error ? r.error : "(written)") << r.what;
        if (!r.error) {
            manifest_t back;
            EXPECT_TRUE(load_manifest_string(text, L"mem", back)) << r.what;
        }
    }
}

TEST(XmlWriter, TextsBeyondTheReadersCapAreNotWritten)
{
    // The size of the text grows with the display name byte for byte.
    manifest_t probe = one_form_manifest();
    probe.forms[0].fields.emplace_back();
    probe.forms[0].fields[0].displayname = "x";
    const size_t base = manifest_to_xml(probe).size() - 1;

    manifest_t at_cap = probe;
    at_cap.forms[0].fields[0].displayname.assign(k_max_manifest_bytes - base, 'x');
    std::string text;
    EXPECT_EQ(refusal(at_cap, &text), "(written)");
    EXPECT_EQ(text.size(), k_max_manifest_bytes);
    manifest_t back;
    EXPECT_TRUE(load_manifest_string(text, L"mem", back));

    const char* const too_long = "manifest text of more than 16777216 bytes is not written.\n";
    manifest_t over = at_cap;
    over.forms[0].fields[0].displayname += 'x';
    EXPECT_EQ(refusal(over), too_long);

    // Escaping makes a short string long: 3 MiB of quotes are 18 MiB of text.
    manifest_t quotes = probe;
    quotes.forms[0].fields[0].displayname.assign(3u << 20, '"');
    EXPECT_EQ(refusal(quotes), too_long);
}

}  // namespace

namespace {

field_t referring(const char* displayname, int32_t fieldid, int32_t form, int32_t target)
{
    field_t f;
    f.displayname = displayname;
    f.fieldid = fieldid;
    f.rfield = rfield_in;
    f.rfieldform = form;
    f.reffieldid = target;
    f.value.onetvalue = true;  // so that a field without a display name is empty but for rfield
    return f;
}

// A cleared reference can leave its own field empty, and so unwritten: positions count what is
// finally written, whatever the order of the fields, and a field that refers to an unwritten
// one loses its reference in turn. Two fields that refer to each other are both written.
TEST(XmlWriter, ClearedReferencesLeaveTheirFieldsOutOfThePositions)
{
    manifest_t m;
    m.forms.resize(2);
    m.forms[0].fcontext = {formtype_logon, 0, -1};
    m.forms[1].fcontext = {formtype_pchange, 1, 0};
    std::vector<field_t>& f0 = m.forms[0].fields;
    f0.push_back(referring("W", 0, 0, 4));   // to Z
    f0.push_back(referring("", 1, 0, 42));   // X: to nothing, and nothing else
    f0.push_back(referring("", 2, 0, 1));    // Y: to X, and nothing else
    f0.push_back(referring("V", 3, 0, 2));   // to Y
    f0.push_back(referring("Z", 4, -1, -1));
    f0.back().rfield = rfield_none;
    std::vector<field_t>& f1 = m.forms[1].fields;
    f1.push_back(referring("", 65536, 1, 65537));  // A and B: each other
    f1.push_back(referring("", 65537, 1, 65536));

    const std::string text = manifest_to_xml(m);
    EXPECT_EQ(f0[0].rfieldindex, 2) << "W, V, Z are written";
    EXPECT_EQ(f0[1].rfield, rfield_none);
    EXPECT_EQ(f0[2].rfield, rfield_none);
    EXPECT_EQ(f0[3].rfield, rfield_none);
    EXPECT_EQ(f0[3].reffieldid, -1);
    EXPECT_EQ(f1[0].rfieldindex, 1);
    EXPECT_EQ(f1[1].rfieldindex, 0);

    manifest_t back;
    ASSERT_TRUE(load_manifest_string(text, L"mem", back)) << text;
    ASSERT_EQ(back.forms[0].fields.size(), 3u) << text;
    const field_t* w = back.referenced_field(back.forms[0].fields[0]);
    ASSERT_NE(w, nullptr) << text;
    EXPECT_EQ(w->displayname, "Z");
    EXPECT_EQ(back.forms[0].fields[1].displayname, "V");
    EXPECT_EQ(back.forms[0].fields[1].rfield, rfield_none);
    ASSERT_EQ(back.forms[1].fields.size(), 2u);
    EXPECT_EQ(back.referenced_field(back.forms[1].fields[0]), &back.forms[1].fields[1]);
    EXPECT_EQ(back.referenced_field(back.forms[1].fields[1]), &back.forms[1].fields[0]);
}

}  // namespace
