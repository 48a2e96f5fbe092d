// Writes a manifest as the XML text the agent stores: fixed element order, one attribute per
// line, a tab per level, and whatever is empty left out.
#pragma once

#include "manifest/manifest.h"
#include "manifest/percent_coding.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>

// A manifest whose text the reader would refuse: longer than k_max_manifest_bytes, or with
// more forms or fields than manifest/limits.h allows. Nothing is written then.
class manifest_too_large_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class xmlwriter_t {
public:
    // Writes nothing for an empty manifest. Stamps descriptor.version and runs
    // prepare_references first, so it changes the manifest. Raises manifest_too_large_error
    // and leaves the output as it was when the text would not read back for its size.
    void write(manifest_t& manifest, std::ostream& out);
    // Appends the text to out.
    void write(manifest_t& manifest, std::string& out);

private:
    void check_counts(const manifest_t& manifest);
    void check_length() const;
    void write_manifest(const manifest_t& manifest);
    void set_depth(int32_t depth);
    void open_element(const char* text);
    void close_element(const char* text);
    void write_attribute(const char* name, const std::string& value);
    void write_bool_attribute(const char* name, bool value);
    void write_int_attribute(const char* name, int32_t value);

    void write_descriptor(const descriptor_t& d);
    void write_form(const form_t& form, size_t written_position);
    void write_context(const fcontext_t& c, size_t written_position);
    void write_detection(const detection_t& d);
    void write_options(const options_t& o);
    void write_field(const field_t& f);

    int32_t depth_ = 0;
    std::string indent_;
    std::string* out_ = nullptr;
    size_t start_ = 0;  // where this manifest's text begins in *out_
};

// XML attribute escaping; TAB, LF and CR as character references, other control bytes and
// U+FFFE, U+FFFF as a blank, and each ill-formed UTF-8 sequence (its longest start that could
// begin a well-formed one, or a single byte) as U+FFFD, so that the text always reads back.
void append_xml_escaped(std::string& out, const std::string& text);

// The writer's output as a string (empty for an empty manifest). Raises as write does.
std::string manifest_to_xml(manifest_t& manifest);
