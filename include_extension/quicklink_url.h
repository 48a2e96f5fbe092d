#pragma once
// Which navigations open a stored quick link. The product's own local page "qlinkload.htm"
// starts one ("file:" or "res:" content of this machine, which no web page can plant: a file
// or module on another machine's share can be); any other URL that merely mentions the page
// name, in its path, query or fragment, navigates on unchanged.
#include <string>

// True for a URL whose scheme is "file:" (a drive path, after "//localhost/" too) or "res:" (a
// module not named by a share path), either case, whose text before the first
// '#' holds no '?' and ends in the path segment "qlinkload.htm" (exactly, in this case), and
// which goes on with '#': "file:///C:/Program%20Files/Halvorn/qlinkload.htm#id=2".
bool is_quicklink_url(const std::wstring& url);
