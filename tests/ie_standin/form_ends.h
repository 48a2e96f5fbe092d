#pragma once
// Where the "</form>" end tags of an HTML text are: the byte offsets of their '<', in order.
// Comments, the content of raw-text elements (SCRIPT, STYLE, TEXTAREA, TITLE, XMP, IFRAME,
// NOEMBED, NOFRAMES, NOSCRIPT) and quoted attribute values are skipped, as a tokenizer would.
#include <cstddef>
#include <string>
#include <vector>

namespace ie_standin {

std::vector<std::size_t> form_end_tags(const std::string& html);

} // namespace ie_standin
