#include "manifest/matchspec.h"

#include "manifest/marker_text.h"
#include "support/text.h"

matchspec_t parse_matchspec(const std::wstring& spec)
{
    matchspec_t result;
    if (spec.empty())
        return result;
    result.kind = 1;
    if (spec.size() < 6 || spec.compare(0, 5, L"[m0]:") != 0) {
        result.text = spec;
        return result;
    }
    const auto parts = wsplit(spec, L":");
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
