// Name escaping of manifest name tables and option lists: the parts are joined with ':'
// and '.', ':', '@' and '^' inside a part are written as "^dot;", "^2dot;", "^at;", "^up;".
// Header-only, so the text helpers and the page-control layer use it without linking the
// manifest library.
#pragma once

#include <string>

inline std::string escape_name(const std::string& part)
{
    std::string out;
    out.reserve(part.size());
    for (char c : part) {
        switch (c) {
        case '.': out += "^dot;"; break;
        case ':': out += "^2dot;"; break;
        case '@': out += "^at;"; break;
        case '^': out += "^up;"; break;
        default: out += c; break;
        }
    }
    return out;
}

// The reverse: "^token;" sequences become their byte; an unknown token keeps its text (and
// its ';' when it had one), a '^' that ends the text stays.
inline std::string unescape_name(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        if (text[i] != '^' || i + 1 == n) {
            out += text[i++];
            continue;
        }
        const size_t semi = text.find(';', i + 1);
        const bool closed = semi != std::string::npos;
        const std::string token = text.substr(i + 1, closed ? semi - i - 1 : std::string::npos);
        if (token == "up")
            out += '^';
        else if (token == "at")
            out += '@';
        else if (token == "dot")
            out += '.';
        else if (token == "2dot")
            out += ':';
        else {
            out += token;
            if (closed)
                out += ';';
        }
        i = closed ? semi + 1 : n;
    }
    return out;
}
