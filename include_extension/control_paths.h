#pragma once
// Control paths: the text that names a page control in a logon manifest (a field's path_ext).
// A path is "[sid]" and five '.'-separated pieces, each the lower-case hexadecimal index of a
// text in a name table: the scheme (always "101" for a page control), the control's full name
// "<form>.<id>.<name>", its form name and two texts that pages leave empty. An empty text leaves
// its piece empty: the first control of a page in a named form is "[sid]0.1.2..".
//
// A manifest form carries its name table as one text, entries escaped and joined with ':'.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Distinct UTF-8 texts by position (compared byte for byte); interning is a hash look-up, so a
// page of many controls costs no more per control than a page of few.
class nametable_t {
public:
    nametable_t() = default;
    // A table read back from a manifest keeps its entries where they stand (a later duplicate
    // is looked up but never interned to).
    explicit nametable_t(std::vector<std::string> entries);

    // The index of text, appended first when it is new. Never called with an empty text.
    uint32_t intern(const std::string& text);
    // The entry at index; empty at or past the end.
    const std::string& lookup(uint32_t index) const;
    const std::vector<std::string>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }

private:
    std::vector<std::string> m_entries;
    std::unordered_map<std::string, uint32_t> m_index;
};

// The decoded identity of a control.
struct sid_t {
    static const int32_t page_scheme = 0x101;

    int32_t scheme = 0;
    std::string fullname;
    std::string formname;
    std::string further1, further2;   // empty for every control of a page
};

// "<form>.<id>.<name>" (wide parts converted to UTF-8, '.' inside each part written as '_');
// empty when the control has neither id nor name.
std::string control_fullname(const std::wstring& form, const std::wstring& id, const std::wstring& name);

// The five pieces joined with '.', texts interned into table; empty when the scheme is 0 or all
// four texts are empty.
std::string encode_sid(const sid_t& sid, nametable_t& table);
// The same behind "[sid]" (empty stays empty): the form in which paths are stored.
std::string sid_path(const sid_t& sid, nametable_t& table);

// Decodes the full name and form name of every "[sid]" piece of path through table (null: no
// table, nothing decoded). An index too large for 32 bits saturates and so names no entry.
sid_t parse_path(const std::string& path, const nametable_t* table);

// The copy of a decoded identity used for matching: a form name carrying the "any form" marker
// is dropped together with the form part of the full name.
sid_t sid_for_matching(const sid_t& sid);

// The name table of a manifest form's names text: cut at ':', empty pieces dropped, each
// unescaped.
nametable_t split_path(const std::string& names);
