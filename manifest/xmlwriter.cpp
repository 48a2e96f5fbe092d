#include "manifest/xmlwriter.h"

#include "manifest/keywords.h"
#include "manifest/limits.h"
#include "manifest/marker_text.h"

#include <cstdio>

namespace {

const char* const k_version = "2.4.3";

// The caption and variable caption as written: wildcard captions travel as "[m0]:2:k:" markers.
void encode_caption(const detection_t& d, std::string& caption, std::string& variablecaption)
{
    const std::string& c = d.caption;
    caption = c;
    variablecaption = d.variablecaption;
    const size_t i = c.find('*');
    if (i == std::string::npos)
        return;
    const size_t j = c.rfind('*');
    const size_t n = c.size();
    if (i == 0 && j > 0 && c[j - 1] != '\\' && j == n - 1) {
        variablecaption = escape_marker_text(c.substr(1, n - 2));
        caption = "[m0]:2:3:" + variablecaption;
    } else if (i == 0) {
        variablecaption = escape_marker_text(c.substr(1));
        caption = "[m0]:2:1:" + variablecaption;
    } else if (c[i - 1] != '\\' && i == n - 1) {
        variablecaption = escape_marker_text(c.substr(0, i));
        caption = "[m0]:2:2:" + variablecaption;
    }
}

// Length of the well-formed UTF-8 sequence of two to four bytes at text[i] (Unicode's table of
// well-formed byte sequences), or 0 when none starts there; *bad receives how many bytes form
// the longest start of one (at least 1), which a single U+FFFD replaces.
size_t utf8_sequence_at(const std::string& text, size_t i, size_t* bad)
{
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    *bad = 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;        // no overlong forms
        else if (lead == 0xED)
            high = 0x9F;       // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;       // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if (i + k >= text.size())
            return 0;
        const unsigned char c = static_cast<unsigned char>(text[i + k]);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF))
            return 0;
        *bad = k + 1;
    }
    return length;
}

const char k_replacement_character[] = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

void append_xml_escaped(std::string& out, const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const char ch = text[i];
        if (static_cast<unsigned char>(ch) >= 0x80) {
            size_t bad;
            const size_t length = utf8_sequence_at(text, i, &bad);
            if (length == 0) {
                out += k_replacement_character;
                i += bad;
            } else {
                // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are no XML characters either.
                const bool noncharacter = length == 3 && ch == '\xEF' && text[i + 1] == '\xBF' &&
                                          static_cast<unsigned char>(text[i + 2]) >= 0xBE;
                if (noncharacter)
                    out += ' ';
                else
                    out.append(text, i, length);
                i += length;
            }
            continue;
        }
        ++i;
        switch (ch) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
            // Other control bytes cannot stand in XML 1.0 at all.
            out += static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch;
            break;
        }
    }
}

void xmlwriter_t::set_depth(int32_t depth)
{
    depth_ = depth;
    indent_.assign(static_cast<size_t>(depth_ > 0 ? depth_ : 0), '\t');
}

void xmlwriter_t::open_element(const char* text)
{
    *out_ += indent_;
    *out_ += text;
    *out_ += '\n';
    set_depth(depth_ + 1);
    check_length();
}

void xmlwriter_t::close_element(const char* text)
{
    set_depth(depth_ - 1);
    *out_ += indent_;
    *out_ += text;
    *out_ += '\n';
}

void xmlwriter_t::write_attribute(const char* name, const std::string& value)
{
    if (value.empty())
        return;
    *out_ += indent_;
    *out_ += name;
    *out_ += "=\"";
    append_xml_escaped(*out_, value);
    *out_ += "\"\n";
    check_length();
}

void xmlwriter_t::write_bool_attribute(const char* name, bool value)
{
    if (value)
        write_attribute(name, "1");
}

void xmlwriter_t::write_int_attribute(const char* name, int32_t value)
{
    write_attribute(name, std::to_string(value));
}

void xmlwriter_t::write(manifest_t& manifest, std::ostream& out)
{
    std::string text;
    write(manifest, text);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The reader refuses more forms or fields than the limits; count what will be written.
void xmlwriter_t::check_counts(const manifest_t& manifest)
{
    size_t forms = 0, fields = 0;
    for (const form_t& form : manifest.forms) {
        if (form.empty())
            continue;
        ++forms;
        for (const field_t& f : form.fields)
            fields += !f.empty();
    }
    if (forms > k_max_manifest_forms)
        throw manifest_too_large_error("manifest of " + std::to_string(forms) +
                                       " forms is not written: the limit is " +
                                       std::to_string(k_max_manifest_forms) + ".\n");
    if (fields > k_max_manifest_fields)
        throw manifest_too_large_error("manifest of " + std::to_string(fields) +
                                       " fields is not written: the limit is " +
                                       std::to_string(k_max_manifest_fields) + ".\n");
}

void xmlwriter_t::check_length() const
{
    if (out_->size() - start_ > k_max_manifest_bytes)
        throw manifest_too_large_error("manifest text of more than " +
                                       std::to_string(k_max_manifest_bytes) +
                                       " bytes is not written.\n");
}

void xmlwriter_t::write(manifest_t& manifest, std::string& out)
{
    if (manifest.empty())
        return;
    manifest.descriptor.version = k_version;
    manifest.prepare_references();
    check_counts(manifest);

    out_ = &out;
    start_ = out.size();
    try {
        write_manifest(manifest);
    } catch (...) {
        out.resize(start_);
        out_ = nullptr;
        throw;
    }
    out_ = nullptr;
}

void xmlwriter_t::write_manifest(const manifest_t& manifest)
{
    set_depth(0);
    *out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    *out_ += "<manifest>\n";
    set_depth(1);

    if (!manifest.descriptor.empty())
        write_descriptor(manifest.descriptor);

    bool any_form = false;
    for (const form_t& form : manifest.forms)
        any_form = any_form || !form.empty();
    if (any_form) {
        open_element("<forms>");
        size_t written = 0;
        for (const form_t& form : manifest.forms)
            if (!form.empty())
                write_form(form, written++);
        close_element("</forms>");
    }

    set_depth(0);
    *out_ += "</manifest>\n";
    check_length();
}

void xmlwriter_t::write_descriptor(const descriptor_t& d)
{
    open_element("<descriptor");
    write_attribute("id", d.id);
    write_attribute("created", d.created);
    write_attribute("modified", d.modified);
    write_attribute("integrity", d.integrity);
    write_attribute("integrity_ext", std::string());
    write_attribute("source", d.source);
    write_attribute("size", d.size);
    write_attribute("storage_id", d.storage_id);
    write_attribute("version", d.version);
    close_element("/>");
}

void xmlwriter_t::write_form(const form_t& form, size_t written_position)
{
    open_element("<form>");
    write_context(form.fcontext, written_position);
    if (!form.detection.empty())
        write_detection(form.detection);
    if (!form.options.empty())
        write_options(form.options);
    bool any_field = false;
    for (const field_t& f : form.fields)
        any_field = any_field || !f.empty();
    if (any_field) {
        open_element("<fields>");
        for (const field_t& f : form.fields)
            if (!f.empty())
                write_field(f);
        close_element("</fields>");
    }
    close_element("</form>");
}

// Name and parent 0 are left out only where reading restores them: normalisation rebuilds
// the contexts of the first two forms, later forms are read back as written.
void xmlwriter_t::write_context(const fcontext_t& c, size_t written_position)
{
    const bool restored = written_position < 2;
    if (restored) {
        if (c.type == formtype_logon && (c.name == 0 || (c.name == -1 && c.parent == -1)))
            return;
    } else if (c.is_default()) {
        return;
    }
    open_element("<fcontext");
    write_attribute("type", formtype_keyword(c.type));
    if (!restored || c.name != 0)
        write_int_attribute("name", c.name);
    if (!restored || c.parent != 0)
        write_int_attribute("parent", c.parent);
    close_element("/>");
}

void xmlwriter_t::write_detection(const detection_t& d)
{
    std::string caption, variablecaption;
    encode_caption(d, caption, variablecaption);
    open_element("<detection");
    write_attribute("caption", caption);
    write_attribute("variablecaption", variablecaption);
    if (!d.ourl_nowrite)
        write_attribute("web_ourl", d.web_ourl);
    write_attribute("web_murl", d.web_murl);
    write_attribute("web_qurl", d.web_qurl);
    write_bool_attribute("web_checkurl", d.web_checkurl);
    write_attribute("dlg_tab", d.dlg_tab);
    write_attribute("dlg_class", d.dlg_class);
    write_attribute("emu_pattern", d.emu_pattern);
    write_attribute("names", std::string());
    write_attribute("names_ext", percent_encode(d.names));
    write_bool_attribute("monitor", d.monitor);
    write_attribute("processname", percent_encode(d.processname));
    write_attribute("commandline", percent_encode(d.commandline));
    close_element("/>");
}

void xmlwriter_t::write_options(const options_t& o)
{
    open_element("<options");
    write_attribute("choosename", o.choosename);
    write_attribute("sidekick", o.sidekick);
    write_attribute("ownernote", o.ownernote);
    write_attribute("quicklink", o.quicklink);
    if (o.balooncount != 3)
        write_int_attribute("balooncount", o.balooncount);
    write_bool_attribute("autoprompt", o.autoprompt);
    write_bool_attribute("lockfields", o.lockfields);
    write_attribute("submittype", submittype_keyword(o.submittype));
    write_attribute("iconkey", o.iconkey);
    write_attribute("iconlocation", o.iconlocation);
    if (o.usequicklink >= usequicklink_unset && o.usequicklink <= usequicklink_dont)
        write_int_attribute("usequicklink", o.usequicklink);
    close_element("/>");
}

void xmlwriter_t::write_field(const field_t& f)
{
    open_element("<field");
    write_attribute("displayname", f.displayname);
    write_attribute("type", fieldtype_keyword(f.type));
    write_attribute("dbname", f.dbname);
    write_attribute("path", std::string());
    write_attribute("path_ext", f.path_ext);
    write_attribute("policy", f.policy);
    write_attribute("value", percent_encode(f.value.value));
    write_attribute("choosevalue", percent_encode(f.value.choosevalue));
    write_attribute("rfield", rfield_keyword(f.rfield));
    if ((f.rfieldindex != -1 || f.rfieldform == rfieldform_never_resolve) && f.rfieldform != 0)
        write_int_attribute("rfieldform", f.rfieldform);
    if (f.rfieldindex != -1)
        write_int_attribute("rfieldindex", f.rfieldindex);
    write_bool_attribute("askalways", f.value.askalways);
    write_bool_attribute("onetvalue", f.value.onetvalue);
    write_bool_attribute("password", f.password);
    write_bool_attribute("submit", f.submit);
    write_bool_attribute("useit", f.useit);
    close_element("/>");
}

std::string manifest_to_xml(manifest_t& manifest)
{
    std::string text;
    xmlwriter_t().write(manifest, text);
    return text;
}
