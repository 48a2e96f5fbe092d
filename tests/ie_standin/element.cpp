// Elements: identity and interfaces, attributes, the tree calls of IHTMLElement and outerHTML.
#include "tests/ie_standin/element.h"

#include "tests/ie_standin/document.h"
#include "tests/ie_standin/element_collection.h"
#include "tests/ie_standin/text_node.h"

#include <cwctype>

namespace ie_standin {
namespace {

std::wstring upper(std::wstring text)
{
    for (auto& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

bool same_name(const std::wstring& a, const std::wstring& b, bool case_sensitive)
{
    if (case_sensitive)
        return a == b;
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

std::wstring escaped_text(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        switch (c) {
        case L'&': out += L"&amp;"; break;
        case L'<': out += L"&lt;"; break;
        case L'>': out += L"&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

bool is_raw_text_tag(const std::wstring& lower_tag)
{
    return lower_tag == L"script" || lower_tag == L"style" || lower_tag == L"noscript";
}

bool is_control_tag(const std::wstring& t)
{
    return t == L"input" || t == L"select" || t == L"textarea" || t == L"button" || t == L"a" || t == L"img"
           || t == L"object" || t == L"embed" || t == L"iframe";
}

} // namespace

bool is_void_tag(const std::wstring& t) noexcept
{
    static const wchar_t* const tags[] = { L"area", L"base", L"basefont", L"bgsound", L"br", L"col", L"embed",
        L"frame", L"hr", L"img", L"input", L"keygen", L"link", L"meta", L"param", L"source", L"track", L"wbr" };
    for (const wchar_t* v : tags)
        if (t == v)
            return true;
    return false;
}

standin_ptr<element> element::create(const std::wstring& tag)
{
    auto e = make<element>();
    e->set_tag(tag);
    return e;
}

bool element::answers(REFIID riid) const noexcept
{
    if (IsEqualIID(riid, IID_IHTMLInputElement))
        return is(L"input");
    if (IsEqualIID(riid, IID_IHTMLSelectElement))
        return is(L"select");
    if (IsEqualIID(riid, IID_IHTMLOptionElement))
        return is(L"option");
    if (IsEqualIID(riid, IID_IHTMLFormElement))
        return is(L"form");
    if (IsEqualIID(riid, IID_IHTMLLabelElement))
        return is(L"label");
    if (IsEqualIID(riid, IID_IHTMLControlElement))
        return is_control_tag(lower_tag_);
    return true;
}

HRESULT element::internal_query_interface(REFIID riid, void** object) noexcept
{
    if (!object)
        return E_POINTER;
    if (!answers(riid) || faults_.refuses(riid)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return hvcom::query_interface_map(riid, object,
        { hvcom::iface<IHTMLElement>(this), hvcom::iface_as<IHTMLElement>(IID_IDispatch, this),
          hvcom::iface<IHTMLElement2>(this), hvcom::iface<IHTMLDOMNode>(this),
          hvcom::iface<IHTMLInputElement>(this), hvcom::iface<IHTMLSelectElement>(this),
          hvcom::iface<IHTMLOptionElement>(this), hvcom::iface<IHTMLFormElement>(this),
          hvcom::iface<IHTMLLabelElement>(this), hvcom::iface<IHTMLControlElement>(this),
          hvcom::iface<IServiceProvider>(this) });
}

void element::set_tag(const std::wstring& tag)
{
    tag_ = tag;
    lower_tag_ = lower_text(tag);
}

std::wstring element::node_name() const { return upper(tag_); }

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

void element::append_attribute(const std::wstring& name, const std::wstring& value)
{
    attributes_.emplace_back(name, hvcom::variant_owner::from_string(value.c_str()));
}

void element::remove(const std::wstring& name)
{
    for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
        if (same_name(it->first, name, false)) {
            attributes_.erase(it);
            return;
        }
    }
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

std::wstring element::text_attribute(const std::wstring& name) const
{
    const attribute* a = find(name, false);
    if (!a || a->second.vt() != VT_BSTR || !V_BSTR(&a->second.get()))
        return std::wstring();
    return V_BSTR(&a->second.get());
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

void element::append_text(const std::wstring& text) { append(text_node::create(text).get()); }

std::wstring element::describe() const
{
    std::wstring text = upper(tag_);
    const std::wstring id = text_attribute(L"id");
    const std::wstring name = text_attribute(L"name");
    if (!id.empty())
        text += L" id=" + id;
    if (!name.empty())
        text += L" name=" + name;
    return text;
}

std::wstring element::outer_html() const
{
    // Built without recursion: a work list of open elements and of end tags still to write.
    struct step {
        const node* n;
        bool close;
    };
    std::wstring html;
    std::vector<step> pending{ { this, false } };
    while (!pending.empty()) {
        step s = pending.back();
        pending.pop_back();
        const element* e = s.n->as_element();
        if (s.close) {
            html += L"</" + upper(e->tag_) + L">";
            continue;
        }
        if (!e) {
            const auto* t = static_cast<const text_node*>(s.n);
            if (t->node_type() == comment_type) {
                html += L"<!--" + t->text() + L"-->";
            } else {
                const node* parent = t->parent();
                const element* pe = parent ? parent->as_element() : nullptr;
                html += pe && is_raw_text_tag(pe->lower_tag_) ? t->text() : escaped_text(t->text());
            }
            continue;
        }
        html += L"<" + upper(e->tag_);
        for (const auto& a : e->attributes_) {
            VARIANT text;
            VariantInit(&text);
            if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&a.second.get()), 0, VT_BSTR))) {
                html += L" " + a.first + L"=\"" + std::wstring(V_BSTR(&text) ? V_BSTR(&text) : L"") + L"\"";
                VariantClear(&text);
            }
        }
        html += L">";
        if (is_void_tag(e->lower_tag_))
            continue;
        pending.push_back({ e, true });
        for (std::size_t i = e->child_count(); i > 0; --i)
            pending.push_back({ e->child(i - 1), false });
    }
    return html;
}

void element::collect(const std::wstring& lower_tag, std::vector<element*>& found) const
{
    std::vector<const node*> pending;
    for (std::size_t i = child_count(); i > 0; --i)
        pending.push_back(child(i - 1));
    while (!pending.empty()) {
        const node* n = pending.back();
        pending.pop_back();
        const element* e = n->as_element();
        if (!e)
            continue;
        if (lower_tag == L"*" || e->lower_tag_ == lower_tag)
            found.push_back(const_cast<element*>(e));
        for (std::size_t i = e->child_count(); i > 0; --i)
            pending.push_back(e->child(i - 1));
    }
}

// --- IHTMLElement ---

HRESULT element::setAttribute(BSTR strAttributeName, VARIANT AttributeValue, LONG lFlags)
{
    if (HRESULT hr = faults_.check(L"setAttribute"))
        return hr;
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
    if (HRESULT hr = faults_.check(L"getAttribute"))
        return hr;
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
    if (HRESULT hr = faults_.check(L"removeAttribute"))
        return hr;
    if (!strAttributeName)
        return E_INVALIDARG;
    const bool case_sensitive = (lFlags & 1) != 0;
    for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
        if (same_name(it->first, strAttributeName, case_sensitive)) {
            attributes_.erase(it);
            *pfSuccess = VARIANT_TRUE;
            break;
        }
    }
    return S_OK;
}

HRESULT element::get_className(BSTR* p)
{
    return answer_text(faults_, L"get_className", p, [&] { return text_attribute(L"class"); });
}

HRESULT element::get_id(BSTR* p)
{
    return answer_text(faults_, L"get_id", p, [&] { return text_attribute(L"id"); });
}

HRESULT element::get_tagName(BSTR* p)
{
    return answer_text(faults_, L"get_tagName", p, [&] { return upper(tag_); });
}

HRESULT element::get_parentElement(IHTMLElement** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_parentElement"))
        return hr;
    element* e = parent() ? parent()->as_element() : nullptr;
    if (e) {
        *p = static_cast<IHTMLElement*>(e);
        (*p)->AddRef();
    }
    return S_OK;
}

HRESULT element::get_document(IDispatch** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (HRESULT hr = faults_.check(L"get_document"))
        return hr;
    if (!owner())
        return E_FAIL;   // an element outside any page
    *p = static_cast<IHTMLDocument2*>(owner());
    (*p)->AddRef();
    return S_OK;
}

HRESULT element::get_innerText(BSTR* p)
{
    return answer_text(faults_, L"get_innerText", p, [&] { return text_content(); });
}

HRESULT element::get_outerHTML(BSTR* p)
{
    return answer_text(faults_, L"get_outerHTML", p, [&] { return outer_html(); });
}

// --- IHTMLElement2 ---

HRESULT element::attachEvent(BSTR event, IDispatch* pDisp, VARIANT_BOOL* pfResult)
{
    // An element takes a sink for any event name ("onclick", "onfocus" ...).
    return sinks_.attach_event(faults_, event, pDisp, pfResult,
                               [](const std::wstring& name) { return name.compare(0, 2, L"on") == 0; });
}

HRESULT element::detachEvent(BSTR event, IDispatch* pDisp) { return sinks_.detach_event(faults_, event, pDisp); }

HRESULT element::getElementsByTagName(BSTR v, IHTMLElementCollection** pelColl)
{
    if (!pelColl)
        return E_POINTER;
    *pelColl = nullptr;
    if (HRESULT hr = faults_.check(L"getElementsByTagName"))
        return hr;
    if (!v)
        return E_INVALIDARG;
    try {
        std::vector<element*> below;
        collect(lower_text(v), below);
        return element_collection::hand_out(below, pelColl);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

} // namespace ie_standin
