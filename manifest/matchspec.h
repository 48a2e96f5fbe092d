// URL match pattern of a form (the text of web_murl):
// a plain URL, or "[m0]:A:B:text" with the kind in A and B.
#pragma once

#include <string>

struct matchspec_t {
    int kind = 0;       // 0 not compared, 1 compare the text, 2 and 3 wildcard
    std::wstring text;  // the URL to compare, unescaped
    bool flag = false;  // bit 0 of B
};

matchspec_t parse_matchspec(const std::wstring& pattern);
