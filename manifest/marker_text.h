// Escaping of the text after a "[m0]:a:b:" marker (captions and URL match specifications):
// ':' travels as "^2dot;" and '^' as "^up;", so the marker's own ':' stay unambiguous.
#pragma once

#include <string>

std::string escape_marker_text(const std::string& text);

// "^up;" gives '^', "^2dot;" gives ':'; any other caret sequence loses its caret (a closing
// ';' stays); a caret that ends the text stays.
template <class String>
String unescape_marker_text(const String& text)
{
    using Char = typename String::value_type;
    static const Char up[] = {'u', 'p', 0};
    static const Char twodot[] = {'2', 'd', 'o', 't', 0};
    String out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const Char c = text[i];
        if (c != Char('^') || i + 1 == n) {
            out += c;
            ++i;
            continue;
        }
        const size_t semi = text.find(Char(';'), i + 1);
        if (semi == String::npos) {
            out.append(text, i + 1, String::npos);
            break;
        }
        const String token = text.substr(i + 1, semi - i - 1);
        if (token == up)
            out += Char('^');
        else if (token == twodot)
            out += Char(':');
        else {
            out += token;
            out += Char(';');
        }
        i = semi + 1;
    }
    return out;
}
