// Elements on the screen: which are rendered, their layout boxes, offsets and accessibility.
#include "tests/ie_standin/element.h"

#include "tests/ie_standin/accessible.h"
#include "tests/ie_standin/document.h"

#include <cwctype>

namespace ie_standin {
namespace {

// Elements the browser never renders (its own style sheet hides them).
bool never_rendered(const element& e)
{
    static const wchar_t* const tags[] = { L"head", L"script", L"style", L"title", L"meta", L"link", L"base",
        L"template", L"noscript", L"option", L"optgroup", L"param", L"area", L"datalist" };
    for (const wchar_t* t : tags)
        if (e.is(t))
            return true;
    return false;
}

std::wstring trimmed(const std::wstring& text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && std::iswspace(text[first]))
        ++first;
    while (last > first && std::iswspace(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// An inline style that says display:none (the last "display" declaration counts).
bool styled_away(const element& e)
{
    const std::wstring style = lower_text(e.text_attribute(L"style"));
    bool hidden = false;
    std::size_t at = 0;
    while (at <= style.size()) {
        std::size_t end = style.find(L';', at);
        if (end == std::wstring::npos)
            end = style.size();
        const std::wstring declaration = style.substr(at, end - at);
        const std::size_t colon = declaration.find(L':');
        if (colon != std::wstring::npos && trimmed(declaration.substr(0, colon)) == L"display")
            hidden = trimmed(declaration.substr(colon + 1)).compare(0, 4, L"none") == 0;
        at = end + 1;
    }
    return hidden;
}

LONG number_attribute(const element& e, const wchar_t* name, LONG fallback)
{
    const std::wstring text = e.text_attribute(name);
    const LONG n = text.empty() ? 0 : _wtoi(text.c_str());
    return n > 0 ? n : fallback;
}

} // namespace

bool element::rendered() const
{
    if (is(L"input") && input_type() == L"hidden")
        return false;
    for (const node* n = this; n; n = n->parent())
        if (const element* e = n->as_element(); e && (never_rendered(*e) || styled_away(*e)))
            return false;
    return true;
}

box element::default_box() const
{
    box b;
    b.left = 8;
    b.top = 8;
    b.width = 300;
    b.height = 20;
    if (is(L"input")) {
        const std::wstring t = input_type();
        if (t == L"checkbox" || t == L"radio") {
            b.width = b.height = 13;
        } else if (t == L"submit" || t == L"reset" || t == L"button") {
            b.width = 75;
            b.height = 23;
        } else if (t == L"image") {
            b.width = number_attribute(*this, L"width", 60);
            b.height = number_attribute(*this, L"height", 20);
        } else {
            b.width = 150;
            b.height = 21;
        }
    } else if (is(L"select")) {
        b.width = 150;
        b.height = has(L"multiple") || number_attribute(*this, L"size", 1) > 1 ? 70 : 21;
    } else if (is(L"textarea")) {
        b.width = 200;
        b.height = 40;
    } else if (is(L"button")) {
        b.width = 75;
        b.height = 23;
    } else if (is(L"img")) {
        b.width = number_attribute(*this, L"width", 16);
        b.height = number_attribute(*this, L"height", 16);
    }
    return b;
}

void element::set_box(LONG left, LONG top, LONG width, LONG height)
{
    has_box_ = true;
    box_ = box{ left, top, width, height };
}

box element::layout() const
{
    if (has_box_)
        return box_;
    return rendered() ? default_box() : box{};
}

HRESULT element::get_offsetLeft(LONG* p)
{
    return answer_value<LONG>(faults_, L"get_offsetLeft", p, 0L, [&] { return layout().left; });
}

HRESULT element::get_offsetTop(LONG* p)
{
    return answer_value<LONG>(faults_, L"get_offsetTop", p, 0L, [&] { return layout().top; });
}

HRESULT element::get_offsetWidth(LONG* p)
{
    return answer_value<LONG>(faults_, L"get_offsetWidth", p, 0L, [&] { return layout().width; });
}

HRESULT element::get_offsetHeight(LONG* p)
{
    return answer_value<LONG>(faults_, L"get_offsetHeight", p, 0L, [&] { return layout().height; });
}

HRESULT element::QueryService(REFGUID guidService, REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (HRESULT hr = faults_.check(L"QueryService"))
        return hr;
    if (IsEqualGUID(guidService, IID_IAccessible)) {
        if (faults_.refuses(L"IAccessible"))
            return E_NOINTERFACE;
        try {
            auto a = accessible::create(this);
            return static_cast<IAccessible*>(a.get())->QueryInterface(riid, ppvObject);
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    if (!owner())
        return E_NOINTERFACE;
    return static_cast<IServiceProvider*>(owner())->QueryService(guidService, riid, ppvObject);
}

} // namespace ie_standin
