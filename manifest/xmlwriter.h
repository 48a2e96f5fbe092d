// Writes a manifest as the XML text the agent stores: fixed element order, one attribute per
// line, a tab per level, and whatever is empty left out.
#pragma once

#include "manifest/manifest.h"

#include <cstdint>
#include <ostream>
#include <string>

class xmlwriter_t {
public:
    // Writes nothing for an empty manifest. Stamps descriptor.version and runs
    // prepare_references first, so it changes the manifest.
    void write(manifest_t& manifest, std::ostream& out);
    void write(manifest_t& manifest, std::string& out);

private:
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
};

// "%xx" for the bytes 0x01 to 0x1F and '%'.
std::string percent_encode(const std::string& text);

// XML attribute escaping; TAB, LF and CR as character references, other control bytes and
// U+FFFE, U+FFFF as a blank, so that the text reads back.
void append_xml_escaped(std::string& out, const std::string& text);

// The writer's output as a string (empty for an empty manifest).
std::string manifest_to_xml(manifest_t& manifest);
