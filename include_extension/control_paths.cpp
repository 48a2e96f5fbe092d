#include "include_extension/control_paths.h"

#include "support/text.h"

#include <limits>

namespace {

const char any_form_marker[] = "#hv#<;)lid=";

std::string dots_to_underscores(const std::wstring& part)
{
    std::string text = wide_to_utf8(part);
    for (char& c : text)
        if (c == '.')
            c = '_';
    return text;
}

std::string index_piece(const std::string& text, nametable_t& table)
{
    if (text.empty())
        return std::string();
    char digits[16];
    snprintf(digits, sizeof digits, "%x", static_cast<unsigned>(table.intern(text)));
    return digits;
}

// The leading hexadecimal digits of a piece; 0 without any, the largest index when too large.
uint32_t read_index(const std::string& piece)
{
    uint64_t value = 0;
    for (char c : piece) {
        const int digit = hex_digit_value(static_cast<wchar_t>(static_cast<unsigned char>(c)));
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > std::numeric_limits<uint32_t>::max())
            return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(value);
}

void decode_sid_body(const std::string& body, const nametable_t& table, sid_t& sid)
{
    std::string* const targets[] = { nullptr, &sid.fullname, &sid.formname };
    std::size_t start = 0;
    for (std::size_t piece = 0; piece < 3 && start <= body.size(); ++piece) {
        std::size_t end = body.find('.', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string text = body.substr(start, end - start);
        if (targets[piece] && !text.empty())
            *targets[piece] = table.lookup(read_index(text));
        start = end + 1;
    }
}

} // namespace

nametable_t::nametable_t(std::vector<std::string> entries) : m_entries(std::move(entries))
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_index.emplace(m_entries[i], static_cast<uint32_t>(i));
}

uint32_t nametable_t::intern(const std::string& text)
{
    const auto found = m_index.find(text);
    if (found != m_index.end())
        return found->second;
    const uint32_t index = static_cast<uint32_t>(m_entries.size());
    m_entries.push_back(text);
    m_index.emplace(text, index);
    return index;
}

const std::string& nametable_t::lookup(uint32_t index) const
{
    static const std::string none;
    return index < m_entries.size() ? m_entries[index] : none;
}

std::string control_fullname(const std::wstring& form, const std::wstring& id, const std::wstring& name)
{
    if (id.empty() && name.empty())
        return std::string();
    return dots_to_underscores(form) + "." + dots_to_underscores(id) + "." + dots_to_underscores(name);
}

std::string encode_sid(const sid_t& sid, nametable_t& table)
{
    if (sid.scheme == 0
        || (sid.fullname.empty() && sid.formname.empty() && sid.further1.empty() && sid.further2.empty()))
        return std::string();
    // One piece after the other: the order of interning decides the indexes.
    std::string pieces = index_piece(int_to_hex(sid.scheme), table);
    for (const std::string* text : { &sid.fullname, &sid.formname, &sid.further1, &sid.further2 })
        pieces += "." + index_piece(*text, table);
    return pieces;
}

std::string sid_path(const sid_t& sid, nametable_t& table)
{
    const std::string pieces = encode_sid(sid, table);
    return pieces.empty() ? pieces : "[sid]" + pieces;
}

sid_t parse_path(const std::string& path, const nametable_t* table)
{
    sid_t sid;
    for (const std::string& piece : split(path, "[")) {
        const std::size_t close = piece.find(']');
        if (close == std::string::npos || piece.compare(0, close, "sid") != 0 || close != 3)
            continue;
        if (table)
            decode_sid_body(piece.substr(close + 1), *table, sid);
    }
    return sid;
}

sid_t sid_for_matching(const sid_t& sid)
{
    sid_t copy = sid;
    if (copy.formname.find(any_form_marker) != std::string::npos) {
        copy.formname.clear();
        const std::size_t dot = copy.fullname.find('.');
        if (dot != std::string::npos)
            copy.fullname.erase(0, dot);
    }
    return copy;
}

nametable_t split_path(const std::string& names)
{
    std::vector<std::string> pieces;
    split_transform(names, ":", pieces);
    return nametable_t(std::move(pieces));
}
