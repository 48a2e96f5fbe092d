#include "manifest/matchspec.h"

#include "manifest/marker_text.h"
#include "support/text.h"

matchspec_t parse_matchspec(const std::wstring& pattern)
{
    matchspec_t result;
    if (pattern.empty())
        return result;
    result.kind = 1;
    if (pattern.size() < 6 || pattern.compare(0, 5, L"[m0]:") != 0) {
        result.text = pattern;
        return result;
    }
    const auto parts = wsplit(pattern, L":");
    if (parts.size() != 4)
        return result;  // kind 1 with an empty text: matches no page
    auto it = parts.begin();
    ++it;
    int a = wtext_to_int(*it++);
    int b = wtext_to_int(*it++);
    if (a < 1 || a > 3)
        a = 0;
    if (b < 0 || b > 3)
        b = 0;
    result.text = unescape_marker_text(*it);
    result.flag = (b & 1) != 0;
    if ((b & 2) == 0)
        result.kind = 0;
    else
        result.kind = a == 2 ? 2 : a == 3 ? 3 : 1;
    return result;
}
