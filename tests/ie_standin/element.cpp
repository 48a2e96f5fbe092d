#include "tests/ie_standin/element.h"

#include "support/com/bstr.h"
#include "tests/ie_standin/element_collection.h"

#include <cwctype>

namespace ie_standin {
namespace {

std::wstring upper(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

std::wstring lower(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

bool same_name(const std::wstring& a, const std::wstring& b, bool case_sensitive)
{
    return case_sensitive ? a == b : lower(a) == lower(b);
}

HRESULT hand_out(const std::wstring& text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

standin_ptr<element> element::create(const std::wstring& tag)
{
    auto e = make<element>();
    e->set_tag(tag);
    return e;
}

HRESULT element::internal_query_interface(REFIID riid, void** object) noexcept
{
    if (IsEqualIID(riid, IID_IHTMLInputElement) && !is_input()) {
        if (object)
            *object = nullptr;
        return E_NOINTERFACE;
    }
    return hvcom::query_interface_map(riid, object,
        { hvcom::iface<IHTMLElement>(this), hvcom::iface_as<IHTMLElement>(IID_IDispatch, this),
          hvcom::iface<IHTMLElement2>(this), hvcom::iface<IHTMLDOMNode>(this),
          hvcom::iface<IHTMLInputElement>(this) });
}

void element::set_tag(const std::wstring& tag) { tag_ = tag; }

void element::set(const std::wstring& name, const std::wstring& value)
{
    set(name, hvcom::variant_owner::from_string(value.c_str()).get());
}

void element::set(const std::wstring& name, const VARIANT& value)
{
    if (attribute* a = find(name, false))
        a->second = hvcom::variant_owner(value);
    else
        attributes_.emplace_back(name, hvcom::variant_owner(value));
}

bool element::has(const std::wstring& name) const { return find(name, false) != nullptr; }

hvcom::variant_owner element::get(const std::wstring& name) const
{
    if (const attribute* a = find(name, false))
        return a->second;
    hvcom::variant_owner missing;
    V_VT(missing.ptr()) = VT_NULL;
    return missing;
}

std::wstring element::outer_html() const
{
    std::wstring html = L"<" + upper(tag_);
    for (const auto& a : attributes_) {
        VARIANT text;
        VariantInit(&text);
        if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&a.second.get()), 0, VT_BSTR))) {
            html += L" " + a.first + L"=\"" + std::wstring(V_BSTR(&text) ? V_BSTR(&text) : L"") + L"\"";
            VariantClear(&text);
        }
    }
    html += L">";
    if (children_.empty())
        return html;
    for (const auto& child : children_)
        html += child->outer_html();
    return html + L"</" + upper(tag_) + L">";
}

void element::append(hvcom::com_object<element>* child)
{
    children_.emplace_back(child);
}

void element::collect(const std::wstring& lower_tag, std::vector<hvcom::com_ptr<IHTMLElement>>& found) const
{
    for (const auto& child : children_) {
        if (lower_tag == L"*" || lower(child->tag_) == lower_tag)
            found.emplace_back(static_cast<IHTMLElement*>(child.get()));
        child->collect(lower_tag, found);
    }
}

element::attribute* element::find(const std::wstring& name, bool case_sensitive)
{
    for (auto& a : attributes_)
        if (same_name(a.first, name, case_sensitive))
            return &a;
    return nullptr;
}

const element::attribute* element::find(const std::wstring& name, bool case_sensitive) const
{
    for (const auto& a : attributes_)
        if (same_name(a.first, name, case_sensitive))
            return &a;
    return nullptr;
}

std::wstring element::string_attribute(const std::wstring& name) const
{
    const attribute* a = find(name, false);
    if (!a || a->second.vt() != VT_BSTR || !V_BSTR(&a->second.get()))
        return std::wstring();
    return V_BSTR(&a->second.get());
}

bool element::is_input() const { return lower(tag_) == L"input"; }

HRESULT element::setAttribute(BSTR strAttributeName, VARIANT AttributeValue, LONG lFlags)
{
    if (!strAttributeName || !*strAttributeName)
        return E_INVALIDARG;
    try {
        hvcom::variant_owner copy(AttributeValue);
        if (attribute* a = find(strAttributeName, (lFlags & 1) != 0))
            a->second = std::move(copy);
        else
            attributes_.emplace_back(strAttributeName, std::move(copy));
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT element::getAttribute(BSTR strAttributeName, LONG lFlags, VARIANT* AttributeValue)
{
    if (!AttributeValue)
        return E_POINTER;
    VariantInit(AttributeValue);
    if (!strAttributeName || !*strAttributeName)
        return E_INVALIDARG;
    const attribute* a = find(strAttributeName, (lFlags & 1) != 0);
    if (!a) {
        V_VT(AttributeValue) = VT_NULL;
        return S_OK;
    }
    if (lFlags & 2)
        return VariantChangeType(AttributeValue, const_cast<VARIANT*>(&a->second.get()), 0, VT_BSTR);
    return VariantCopy(AttributeValue, const_cast<VARIANT*>(&a->second.get()));
}

HRESULT element::removeAttribute(BSTR strAttributeName, LONG lFlags, VARIANT_BOOL* pfSuccess)
{
    if (!pfSuccess)
        return E_POINTER;
    *pfSuccess = VARIANT_FALSE;
    if (!strAttributeName)
        return E_INVALIDARG;
    bool case_sensitive = (lFlags & 1) != 0;
    for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
        if (same_name(it->first, strAttributeName, case_sensitive)) {
            attributes_.erase(it);
            *pfSuccess = VARIANT_TRUE;
            break;
        }
    }
    return S_OK;
}

HRESULT element::get_tagName(BSTR* p) { return hand_out(upper(tag_), p); }
HRESULT element::get_id(BSTR* p) { return hand_out(string_attribute(L"id"), p); }
HRESULT element::get_outerHTML(BSTR* p) { return hand_out(outer_html(), p); }

HRESULT element::getElementsByTagName(BSTR v, IHTMLElementCollection** pelColl)
{
    if (!pelColl)
        return E_POINTER;
    *pelColl = nullptr;
    if (!v)
        return E_INVALIDARG;
    try {
        std::vector<hvcom::com_ptr<IHTMLElement>> found;
        collect(lower(v), found);
        auto collection = element_collection::create(std::move(found));
        *pelColl = static_cast<IHTMLElementCollection*>(collection.get());
        (*pelColl)->AddRef();
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT element::get_nodeType(LONG* p)
{
    if (!p)
        return E_POINTER;
    *p = 1;   // element node
    return S_OK;
}

HRESULT element::get_nodeName(BSTR* p) { return hand_out(upper(tag_), p); }

HRESULT element::get_type(BSTR* p)
{
    std::wstring type = lower(string_attribute(L"type"));
    return hand_out(type.empty() ? L"text" : type, p);
}

HRESULT element::put_value(BSTR v)
{
    set(L"value", std::wstring(v ? v : L""));
    return S_OK;
}

HRESULT element::get_value(BSTR* p) { return hand_out(string_attribute(L"value"), p); }
HRESULT element::get_name(BSTR* p) { return hand_out(string_attribute(L"name"), p); }

} // namespace ie_standin
