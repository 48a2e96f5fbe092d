// The message table: FormatMessage returns each code's text exactly.
#include <cstdio>
#include <string>

#include "api_fixture.h"

namespace {

std::wstring message_of(HMODULE module, uint32_t code)
{
    wchar_t buffer[512] = {};
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, module, code,
                                   MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), buffer, 512, nullptr);
    return std::wstring(buffer, n);
}

std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

using messages = hvhmatch_bare_test;

TEST_F(messages, TextsOfTheCodesTheLibraryReturns)
{
    const struct {
        uint32_t code;
        const wchar_t* text;
    } cases[] = {
        {0x00000000, L"The operation completed successfully."},
        {0x00000001, L"The operation completed successfully returning FALSE."},
        {0x40040152, L"Could not find the registry key. "},
        {0x45BA0004, L"Will not perform learning.  doLearning is TRUE, but allowLearning is FALSE."},
        {0x4007054F, L"An internal error has occurred."},
        {0x8007054F, L"An unknown internal error has occurred."},
        {0x85BA0001, L"Fingerprint software has not been initialized."},
        {0x85BA0010, L"The specified features buffer length is too small. "},
        {0x85BA0020, L"Decrypted features are invalid.  Decryption may have failed."},
        {0x85BA010A, L"The specified fingerprint doesn't exist."},
        {0x80048003, L"User feedback: not enough minutua points found. Most likely this is bacause the tip of the "
                     L"finger is presented."},
        {0x85BA0803, L"The identification set is full."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(message_of(dll.module, c.code), c.text) << std::hex << c.code;
    EXPECT_EQ(message_of(dll.module, 0x85BA0002), L"");  // no such entry
}

TEST_F(messages, EveryEntryOfTheTable)
{
    FILE* file = std::fopen(HVHMATCH_MESSAGES_FILE, "r");
    ASSERT_NE(file, nullptr) << HVHMATCH_MESSAGES_FILE;
    char line[512];
    int entries = 0;
    while (std::fgets(line, sizeof line, file)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        if (s.empty() || s[0] == '#')
            continue;
        const size_t tab = s.find('\t');
        ASSERT_NE(tab, std::string::npos) << s;
        const uint32_t code = static_cast<uint32_t>(std::stoul(s.substr(0, tab), nullptr, 16));
        EXPECT_EQ(message_of(dll.module, code), widen(s.substr(tab + 1))) << std::hex << code;
        ++entries;
    }
    std::fclose(file);
    EXPECT_EQ(entries, 88);
}

}  // namespace
