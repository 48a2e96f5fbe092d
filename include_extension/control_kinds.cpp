#include "include_extension/control_kinds.h"

#include "support/text.h"

namespace {

std::string new_kind(int32_t value) { return "NEW " + int_to_text(value); }

} // namespace

std::string controlkind_name(int32_t kind)
{
    static const char* const names[] = { "unknown", "text", "edit", "psw", "button",
                                         "check", "radio", "list", "combo", "pane" };
    if (kind < 0 || kind >= static_cast<int32_t>(sizeof names / sizeof names[0]))
        return new_kind(kind);
    return names[kind];
}

std::string fieldtype_name(int32_t type)
{
    static const char* const names[] = { "unknown", "edit", "button", "list", "combo", "check", "radio", "text" };
    if (type < 0 || type >= static_cast<int32_t>(sizeof names / sizeof names[0]))
        return new_kind(type);
    return names[type];
}

std::wstring labelstatus_name(int32_t status)
{
    static const wchar_t* const names[] = { L"undefined", L"stop", L"handle", L"donthandle" };
    if (status < 0 || status >= static_cast<int32_t>(sizeof names / sizeof names[0]))
        return L"oo";
    return names[status];
}
