#include "tests/ie_standin/page_log.h"

namespace ie_standin {
namespace {

std::wstring line(const page_event& e)
{
    std::wstring text = kind_name(e.kind);
    text += L" " + e.element;
    if (!e.value.empty())
        text += L" = " + e.value;
    return text;
}

} // namespace

const wchar_t* kind_name(page_event::kind_t kind) noexcept
{
    switch (kind) {
    case page_event::focus: return L"focus";
    case page_event::set_value: return L"value";
    case page_event::set_checked: return L"checked";
    case page_event::set_selected: return L"selected";
    case page_event::click: return L"click";
    case page_event::submit: return L"submit";
    case page_event::keydown: return L"keydown";
    case page_event::keyup: return L"keyup";
    }
    return L"?";
}

std::wstring page_log::text() const
{
    std::wstring text;
    for (const auto& e : events_)
        text += line(e) + L"\n";
    return text;
}

std::vector<std::wstring> page_log::lines(page_event::kind_t kind) const
{
    std::vector<std::wstring> found;
    for (const auto& e : events_)
        if (e.kind == kind)
            found.push_back(line(e));
    return found;
}

} // namespace ie_standin
