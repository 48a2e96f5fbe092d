// The URL pieces that the lookup cache is keyed by.
#include <gtest/gtest.h>

#include "manifest/url_split.h"

namespace {

TEST(UrlSplit, PiecesOfUrls)
{
    struct split_case {
        const wchar_t* url;
        const wchar_t* host_and_path;
        const wchar_t* domain_and_path;
        const wchar_t* domain;
    };
    const split_case cases[] = {
        {L"https://login.bank.example/path/x?y=1", L"login.bank.example/path/x", L"bank.example/path/x",
         L"bank.example"},
        {L"http://example.com", L"example.com", L"example.com", L"example.com"},
        {L"http://localhost/x", L"localhost/x", L"localhost/x", L"localhost"},
        {L"bank.example/login", L"bank.example/login", L"bank.example/login", L"bank.example"},
        {L"https://a.b.c.example.co/p#frag.with.dots", L"a.b.c.example.co/p", L"example.co/p", L"example.co"},
        {L"file:///C:/pages/x.html", L"/C:/pages/x.html", L"/C:/pages/x.html", L""},
        {L".x", L".x", L"x", L"x"},
        {L"", L"", L"", L""},
        // A dot in the query or the fragment never makes the page another site's.
        {L"https://evil.example?x=.bank.com", L"evil.example", L"evil.example", L"evil.example"},
        {L"https://bank.example#.evil.com", L"bank.example", L"bank.example", L"bank.example"},
        {L"https://evil.example?a=b/c.bank.com/", L"evil.example", L"evil.example", L"evil.example"},
    };
    for (const split_case& c : cases) {
        const url_pieces_t pieces = split_url(c.url);
        EXPECT_EQ(c.host_and_path, pieces.host_and_path) << c.url;
        EXPECT_EQ(c.domain_and_path, pieces.domain_and_path) << c.url;
        EXPECT_EQ(c.domain, pieces.domain) << c.url;
        EXPECT_EQ(c.domain, url_domain(c.url)) << c.url;
    }
}

}  // namespace
