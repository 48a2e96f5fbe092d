#include "tests/ie_standin/form_ends.h"

#include <cctype>

namespace ie_standin {
namespace {

bool is_letter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::string tag_name_at(const std::string& s, std::size_t at)
{
    std::string name;
    while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '-'))
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(s[at++])));
    return name;
}

// The position after the '>' that ends the tag starting at `at`, quoted values skipped.
std::size_t tag_end(const std::string& s, std::size_t at)
{
    char quote = 0;
    for (; at < s.size(); ++at) {
        const char c = s[at];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return at + 1;
        }
    }
    return s.size();
}

// The position of "</name" (any case) at or after `at`, or the end of the text.
std::size_t raw_text_end(const std::string& s, std::size_t at, const std::string& name)
{
    for (; at + 1 < s.size(); ++at)
        if (s[at] == '<' && s[at + 1] == '/' && tag_name_at(s, at + 2) == name)
            return at;
    return s.size();
}

bool is_raw_text(const std::string& name)
{
    static const char* const names[] = { "script", "style", "textarea", "title", "xmp", "iframe", "noembed",
                                         "noframes", "noscript" };
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

} // namespace

std::vector<std::size_t> form_end_tags(const std::string& s)
{
    std::vector<std::size_t> ends;
    std::size_t at = 0;
    while (at < s.size()) {
        if (s[at] != '<') {
            ++at;
            continue;
        }
        if (s.compare(at, 4, "<!--") == 0) {
            const std::size_t close = s.find("-->", at + 4);
            at = close == std::string::npos ? s.size() : close + 3;
        } else if (at + 1 < s.size() && s[at + 1] == '/' && at + 2 < s.size() && is_letter(s[at + 2])) {
            if (tag_name_at(s, at + 2) == "form")
                ends.push_back(at);
            at = tag_end(s, at + 2);
        } else if (at + 1 < s.size() && is_letter(s[at + 1])) {
            const std::string name = tag_name_at(s, at + 1);
            at = tag_end(s, at + 1);
            if (name == "plaintext")
                break;
            if (is_raw_text(name))
                at = raw_text_end(s, at, name);
        } else if (at + 1 < s.size() && (s[at + 1] == '!' || s[at + 1] == '?')) {
            at = tag_end(s, at + 1);
        } else {
            ++at;
        }
    }
    return ends;
}

} // namespace ie_standin
