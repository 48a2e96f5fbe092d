#include "tests/ie_standin/page_text.h"

#include "support/text.h"

#include <windows.h>

#include <cctype>
#include <vector>

namespace ie_standin {
namespace {

bool valid_utf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        if (c < 0x80)
            extra = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        if (i + extra >= s.size() && extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2)
                return false;
        i += extra + 1;
    }
    return true;
}

std::string from_wide(const wchar_t* text, std::size_t length) { return wide_to_utf8(std::wstring_view(text, length)); }

std::string from_code_page(const std::string& bytes, UINT code_page)
{
    if (bytes.empty())
        return std::string();
    const int n = MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0)
        return from_code_page(bytes, 1252);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], n);
    return wide_to_utf8(wide);
}

std::string lower_ascii(std::string text)
{
    for (auto& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The code page of the charset a META element of the first bytes names; 1252 when none is known.
UINT declared_code_page(const std::string& bytes)
{
    const std::string head = lower_ascii(bytes.substr(0, 4096));
    const std::size_t at = head.find("charset=");
    if (at == std::string::npos)
        return 1252;
    std::size_t from = at + 8;
    while (from < head.size() && (head[from] == '"' || head[from] == '\'' || head[from] == ' '))
        ++from;
    std::size_t to = from;
    while (to < head.size() && (std::isalnum(static_cast<unsigned char>(head[to])) || head[to] == '-' || head[to] == '_'))
        ++to;
    const std::string name = head.substr(from, to - from);
    static const struct { const char* name; UINT code_page; } known[] = {
        { "windows-1250", 1250 }, { "windows-1251", 1251 }, { "windows-1252", 1252 }, { "windows-1253", 1253 },
        { "windows-1254", 1254 }, { "windows-1255", 1255 }, { "windows-1256", 1256 }, { "windows-1257", 1257 },
        { "iso-8859-1", 1252 }, { "latin1", 1252 }, { "us-ascii", 1252 }, { "iso-8859-2", 28592 },
        { "iso-8859-5", 28595 }, { "iso-8859-7", 28597 }, { "iso-8859-9", 28599 }, { "iso-8859-15", 28605 },
        { "koi8-r", 20866 }, { "koi8-u", 21866 }, { "shift_jis", 932 }, { "sjis", 932 }, { "x-sjis", 932 },
        { "euc-jp", 20932 }, { "iso-2022-jp", 50220 }, { "gb2312", 936 }, { "gbk", 936 }, { "gb18030", 54936 },
        { "big5", 950 }, { "euc-kr", 949 }, { "ks_c_5601-1987", 949 },
    };
    for (const auto& k : known)
        if (name == k.name)
            return k.code_page;
    return 1252;
}

} // namespace

std::string page_text_utf8(const std::string& bytes)
{
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return bytes.substr(3);
    if (bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0)) {
        const bool big_endian = bytes[0] == '\xFE';
        std::vector<wchar_t> wide;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
            wide.push_back(static_cast<wchar_t>(big_endian ? (a << 8) | b : (b << 8) | a));
        }
        return from_wide(wide.data(), wide.size());
    }
    if (valid_utf8(bytes))
        return bytes;
    return from_code_page(bytes, declared_code_page(bytes));
}

std::wstring saved_from_url(const std::string& text)
{
    const std::string head = text.substr(0, 2048);
    std::size_t at = lower_ascii(head).find("<!-- saved from url=(");
    if (at == std::string::npos)
        return std::wstring();
    at = head.find(')', at);
    if (at == std::string::npos)
        return std::wstring();
    std::size_t end = at + 1;
    while (end < head.size() && !std::isspace(static_cast<unsigned char>(head[end])) && head.compare(end, 3, "-->") != 0)
        ++end;
    return utf8_to_wide(head.substr(at + 1, end - at - 1));
}

} // namespace ie_standin
