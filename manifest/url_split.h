// The pieces of a page URL that recognition and the agent's lookup cache compare.
//
//   "https://login.bank.example/path/x?y=1": host and path "login.bank.example/path/x",
//   domain and path "bank.example/path/x", domain "bank.example".
//
// The host ends at the first '/', '?' or '#' after the scheme, so a dot in a query or fragment
// never makes a page look like another site. Every range lies inside the text.
#pragma once

#include <string>

struct url_pieces_t {
    std::wstring host_and_path;
    std::wstring domain_and_path;
    std::wstring domain;
};

url_pieces_t split_url(const std::wstring& url);
std::wstring url_domain(const std::wstring& url);
