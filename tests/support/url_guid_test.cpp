// Percent-decoding, the query cut and the GUID text form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/guid.h"
#include "support/text.h"
#include "support/url.h"

namespace {

TEST(UrlDecode, EscapesAndWhatIsLeftAlone) {
    struct case_t {
        const wchar_t* text;
        const wchar_t* once;
        const wchar_t* twice;
    };
    const case_t cases[] = {
        {L"", L"", L""},
        {L"plain", L"plain", L"plain"},
        {L"%41%62c", L"Abc", L"Abc"},
        {L"a%4", L"a%4", L"a%4"},          // one digit before the end
        {L"a%", L"a%", L"a%"},
        {L"%4G", L"%4G", L"%4G"},          // a letter beyond F
        {L"%G4", L"%G4", L"%G4"},
        {L"%2541", L"%41", L"A"},          // an escaped percent sign
        {L"%%41", L"%A", L"%A"},
        {L"%e9%C3%A9", L"\x00e9\x00c3\x00a9", L"\x00e9\x00c3\x00a9"},  // bytes, not UTF-8
        {L"100%", L"100%", L"100%"},
    };
    for (const case_t& c : cases) {
        EXPECT_EQ(url_decode(c.text), c.once) << wide_to_utf8(c.text);
        EXPECT_EQ(url_decode_twice(c.text), c.twice) << wide_to_utf8(c.text);
    }
    EXPECT_EQ(url_decode(L"%00x"), std::wstring(L"\0x", 2));
}

TEST(UrlStripQuery, CutsBeforeTheFirstQuestionMark) {
    EXPECT_EQ(url_strip_query(L"http://a/b?c=d?e"), L"http://a/b");
    EXPECT_EQ(url_strip_query(L"?query"), L"");
    EXPECT_EQ(url_strip_query(L"http://a/b"), L"http://a/b");
    EXPECT_EQ(url_strip_query(L""), L"");
}

TEST(UrlForTrace, QueryAndFragmentNeverReachTheTrace) {
    const struct {
        const char* url;
        const char* traced;
    } cases[] = {
        {"http://a.example/logon?user=u&password=secret", "http://a.example/logon + params ..."},
        {"http://a.example/app#access_token=t0k", "http://a.example/app + params ..."},
        {"http://a.example/p#frag?x=1", "http://a.example/p + params ..."},   // whichever comes first
        {"http://a.example/p?x=1#frag", "http://a.example/p + params ..."},
        {"?only", " + params ..."},
        {"http://a.example/plain", "http://a.example/plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(url_for_trace(std::string(c.url)), c.traced) << c.url;
        EXPECT_EQ(url_for_trace(utf8_to_wide(c.url)), utf8_to_wide(c.traced)) << c.url;
    }
}

TEST(UrlForTrace, CredentialsBeforeTheHostNeverReachTheTrace) {
    const struct {
        const char* url;
        const char* traced;
    } cases[] = {
        {"ftp://bob:s3cret@files.example/pub/", "ftp://***@files.example/pub/"},
        {"http://bob:s3cret@intranet.example", "http://***@intranet.example"},
        {"https://t0ken@git.example/repo", "https://***@git.example/repo"},
        // The host starts after the last '@' of the authority, as browsers read it.
        {"http://bob:p@ss@intranet.example/x?y=1", "http://***@intranet.example/x + params ..."},
        {"http:\\\\bob:s3cret@intranet.example\\x", "http:\\\\***@intranet.example\\x"},
        {"//bob:s3cret@cdn.example/a", "//***@cdn.example/a"},
        {"FTP://bob:s3cret@files.example:21/", "FTP://***@files.example:21/"},
        // An '@' outside the authority is no credential.
        {"http://a.example/people/@bob", "http://a.example/people/@bob"},
        {"http://a.example/p?mail=bob@b.example", "http://a.example/p + params ..."},
        {"http://a.example#bob@x", "http://a.example + params ..."},
        {"mailto:bob@b.example", "mailto:bob@b.example"},
        {"file:///c:/pages/a@b.htm", "file:///c:/pages/a@b.htm"},
        {"res://ie.dll/x@y", "res://ie.dll/x@y"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(url_for_trace(std::string(c.url)), c.traced) << c.url;
        EXPECT_EQ(url_for_trace(utf8_to_wide(c.url)), utf8_to_wide(c.traced)) << c.url;
    }
}

TEST(UrlWithoutParameters, ParametersNamedByPasswordControlsGoAndEverythingElseStays) {
    const std::vector<std::string> names = {"pass", "pwd", "my pass", "", "p\xC3\xA4ss"};
    const struct {
        const char* url;
        const char* kept;
    } cases[] = {
        {"https://a.example/login?user=bob&pass=s3cret&lang=en", "https://a.example/login?user=bob&lang=en"},
        {"https://a.example/login?pass=s3cret", "https://a.example/login"},
        {"https://a.example/login?pass=s3cret&pwd=s3cret", "https://a.example/login"},
        {"https://a.example/login?pass=s3cret#top", "https://a.example/login#top"},
        {"https://a.example/login?user=bob#pass=s3cret&x=1", "https://a.example/login?user=bob#x=1"},
        {"https://a.example/app#/login?user=bob&pass=s3cret", "https://a.example/app#/login?user=bob"},
        // Names as a form encodes them.
        {"https://a.example/l?pa%73s=s3cret&%50ass=kept", "https://a.example/l?%50ass=kept"},
        {"https://a.example/l?my+pass=s3cret&my%20pass=s3cret&mypass=kept", "https://a.example/l?mypass=kept"},
        {"https://a.example/l?p%C3%A4ss=s3cret&q=1", "https://a.example/l?q=1"},
        {"https://a.example/l?pass&x=1", "https://a.example/l?x=1"},           // without a value
        {"https://a.example/l?pass=s3cret&&x=1&", "https://a.example/l?&x=1&"}, // empty pieces stay
        // Names that only look alike, and values that happen to be names, stay.
        {"https://a.example/l?Pass=1&passwd=2&x=pass&pas%s=3", "https://a.example/l?Pass=1&passwd=2&x=pass&pas%s=3"},
        {"https://a.example/pass?=pass&x=%", "https://a.example/pass?=pass&x=%"},
        {"https://a.example/l?", "https://a.example/l?"},
        {"https://a.example/l#", "https://a.example/l#"},
        {"https://a.example/l", "https://a.example/l"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.kept, url_without_secrets(c.url, names)) << c.url;
    EXPECT_EQ("https://a.example/l?pass=1", url_without_secrets("https://a.example/l?pass=1", {}));
    EXPECT_EQ("https://a.example/l?=1", url_without_secrets("https://a.example/l?=1", {""}));

    // Every URL of a command line, its quotes and blanks as they were.
    EXPECT_EQ("\"C:\\ie.exe\" -nohome \"https://a.example/l?user=bob\"  https://b.example/?x=1#y",
              text_without_url_secrets(
                  "\"C:\\ie.exe\" -nohome \"https://a.example/l?user=bob&pass=s3cret\"  https://b.example/?x=1&pwd=2#y",
                  names));
    EXPECT_EQ("\"C:\\ie.exe\" SCODEF:1 CREDAT:2", text_without_url_secrets("\"C:\\ie.exe\" SCODEF:1 CREDAT:2", names));
}

TEST(UrlWithoutSecrets, AUserNameAndPasswordBeforeTheHostGoWithTheirAt) {
    const std::vector<std::string> names = {"pass"};
    const struct {
        const char* url;
        const char* kept;
    } cases[] = {
        {"ftp://bob:s3cret@files.example/pub/", "ftp://files.example/pub/"},
        {"https://bob@a.example/l?x=1", "https://a.example/l?x=1"},
        {"https://b%40x:s3@cret@a.example:8443/l", "https://a.example:8443/l"},   // the host follows the last '@'
        {"https://a.example/l?mail=bob@b.example#to=c@d", "https://a.example/l?mail=bob@b.example#to=c@d"},
        {"https://a.example/bob@home", "https://a.example/bob@home"},
        {"mailto:bob@a.example", "mailto:bob@a.example"},
        {"https://@a.example/", "https://a.example/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.kept, url_without_secrets(c.url, names)) << c.url;
        EXPECT_EQ(c.kept, url_without_secrets(c.url, {})) << c.url << " (no password controls)";
    }
    EXPECT_EQ("https://a.example/l?x=1", url_without_secrets("https://bob:s3cret@a.example/l?pass=s3cret&x=1", names));
    EXPECT_EQ("\"C:\\ie.exe\" ftp://files.example/ \\\\dav@SSL\\share\\x.htm",
              text_without_url_secrets("\"C:\\ie.exe\" ftp://bob:s3cret@files.example/ \\\\dav@SSL\\share\\x.htm", {}));
}

const GUID sample = {0x0123abcd, 0x00ef, 0xa0b1, {0x0c, 0xd2, 0x00, 0x11, 0xaa, 0xbb, 0xcc, 0x0d}};

TEST(Guid, TextIsLowerCaseAndZeroPadded) {
    EXPECT_EQ(guid_to_text(sample), "{0123abcd-00ef-a0b1-0cd2-0011aabbcc0d}");
    EXPECT_EQ(guid_to_text(GUID{}), "{00000000-0000-0000-0000-000000000000}");
    const GUID high = {0xffffffff, 0xffff, 0xffff, {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}};
    EXPECT_EQ(guid_to_text(high), "{ffffffff-ffff-ffff-ffff-ffffffffffff}");
}

TEST(Guid, ParseAcceptsOnlyTheBracedForm) {
    GUID parsed{};
    ASSERT_TRUE(parse_guid("{0123ABCD-00EF-A0B1-0CD2-0011AABBCC0D}", parsed));
    EXPECT_TRUE(IsEqualGUID(parsed, sample));
    ASSERT_TRUE(parse_guid(guid_to_text(sample), parsed));
    EXPECT_TRUE(IsEqualGUID(parsed, sample));

    const char* rejected[] = {
        "0123abcd-00ef-a0b1-0cd2-0011aabbcc0d",     // 36 characters without braces
        "{0123abcd-00ef-a0b1-0cd2-0011aabbcc0d",    // no closing brace
        "{0123abcd-00ef-a0b1-0cd2-0011aabbcc0d}x",  // too long
        "{0123abcd-00ef-a0b1-0cd20-011aabbcc0d}",   // dash moved
        "{0123abcd-00ef-a0b1-0cd2-0011aabbcc0g}",   // not a digit
        "{0123abcd 00ef-a0b1-0cd2-0011aabbcc0d}",
        "(0123abcd-00ef-a0b1-0cd2-0011aabbcc0d)",
        "{+123abcd-00ef-a0b1-0cd2-0011aabbcc0d}",
        "",
    };
    for (const char* text : rejected) {
        GUID untouched = sample;
        EXPECT_FALSE(parse_guid(text, untouched)) << text;
        EXPECT_TRUE(IsEqualGUID(untouched, sample)) << text;
    }
}

}  // namespace
