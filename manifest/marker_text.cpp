#include "manifest/marker_text.h"

std::string escape_marker_text(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == ':')
            out += "^2dot;";
        else if (c == '^')
            out += "^up;";
        else
            out += c;
    }
    return out;
}
