#pragma once
// Which navigations open a stored quick link. The product's own local page "qlinkload.htm"
// starts one ("file:" or "res:" content, which no web page can plant); any other URL that
// merely mentions the page name, in its path, query or fragment, navigates on unchanged.
#include <string>

// True for a URL whose scheme is "file:" or "res:" (either case), whose text before the first
// '#' holds no '?' and ends in the path segment "qlinkload.htm" (exactly, in this case), and
// which goes on with '#': "file:///C:/Program%20Files/Halvorn/qlinkload.htm#id=2".
bool is_quicklink_url(const std::wstring& url);
