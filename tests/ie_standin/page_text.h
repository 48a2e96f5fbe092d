#pragma once
// The text of a saved page as the parser reads it (UTF-8), whatever encoding the file has: a
// byte-order mark (UTF-8, UTF-16 LE or BE) first, then valid UTF-8 as it is, then the charset
// that a META element names (Windows code pages and the common ISO, Japanese, Chinese, Korean
// and Cyrillic ones), then Windows-1252, as browsers fall back.
#include <string>

namespace ie_standin {

std::string page_text_utf8(const std::string& bytes);
// The address in a "<!-- saved from url=(0042)http://... -->" comment near the top, as the
// browser writes it into pages it saves; empty when there is none.
std::wstring saved_from_url(const std::string& utf8_text);

} // namespace ie_standin
