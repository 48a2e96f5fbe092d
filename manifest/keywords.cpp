#include "manifest/keywords.h"

#include "manifest/optflags.h"

#include <map>

namespace {

using table_t = std::map<std::string, int32_t>;

int32_t lookup(const table_t& table, const std::string& word, int32_t otherwise)
{
    auto it = table.find(word);
    return it == table.end() ? otherwise : it->second;
}

// Function-local statics: built once, also when two threads first need them together.
const table_t& fieldtypes()
{
    static const table_t table{{"edit", 1}, {"button", 2}, {"list", 3}, {"combo", 4},
                               {"check", 5}, {"radio", 6}, {"text", 7}};
    return table;
}

const table_t& submittypes()
{
    static const table_t table{{"dosubmit", 1}, {"nosubmit", 2}};
    return table;
}

const table_t& usequicklinks()
{
    static const table_t table{
        {"1", 1}, {"usequicklink", 1}, {"2", 2}, {"dontusequicklink", 2}};
    return table;
}

const table_t& rfields()
{
    static const table_t table{{"in", 1}, {"out", 2}};
    return table;
}

const char* const k_fieldtype_words[] = {"", "edit", "button", "list", "combo",
                                         "check", "radio", "text"};

}  // namespace

const std::map<std::string, int32_t>& s_optflags()
{
    static const table_t table{{"skip", optflag_skip},       {"nocom", optflag_nocom},
                               {"noacc", optflag_noacc},     {"first", optflag_first},
                               {"dialog", optflag_dialog},   {"edit", optflag_edit},
                               {"protected", optflag_protected}, {"button", optflag_button},
                               {"nochildren", optflag_nochildren},
                               {"runtimer", optflag_runtimer}};
    return table;
}

int32_t optflag_bit(const std::string& keyword)
{
    return lookup(s_optflags(), keyword, 0);
}

int32_t formtype_from_keyword(const std::string& word)
{
    if (word.empty())
        return 1;
    return word == "pchange" ? 2 : 0;
}

int32_t fieldtype_from_keyword(const std::string& word)
{
    return lookup(fieldtypes(), word, 0);
}

int32_t submittype_from_keyword(const std::string& word)
{
    return lookup(submittypes(), word, 0);
}

int32_t usequicklink_from_keyword(const std::string& word)
{
    return lookup(usequicklinks(), word, 0);
}

int32_t rfield_from_keyword(const std::string& word)
{
    return lookup(rfields(), word, 0);
}

const char* formtype_keyword(int32_t type)
{
    return type == 0 ? "unknown" : type == 2 ? "pchange" : "";
}

const char* fieldtype_keyword(int32_t type)
{
    return type >= 1 && type <= 7 ? k_fieldtype_words[type] : "";
}

const char* submittype_keyword(int32_t type)
{
    return type == 1 ? "dosubmit" : type == 2 ? "nosubmit" : "";
}

const char* rfield_keyword(int32_t rfield)
{
    return rfield == 1 ? "in" : rfield == 2 ? "out" : "";
}
