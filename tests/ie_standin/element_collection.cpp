#include "tests/ie_standin/element_collection.h"

#include "support/com/bstr.h"
#include "support/com/variant.h"
#include "tests/ie_standin/document.h"
#include "tests/ie_standin/element.h"

namespace ie_standin {
namespace {

// Whether the element's id or name attribute is the wanted text (read directly: a lookup by name
// is the collection's own work, not calls on the element).
bool names(IHTMLElement* e, BSTR wanted)
{
    const auto* standin = static_cast<element*>(e);
    return standin->text_attribute(L"id") == wanted || standin->text_attribute(L"name") == wanted;
}

} // namespace

standin_ptr<element_collection> element_collection::create(std::vector<hvcom::com_ptr<IHTMLElement>> items)
{
    auto c = make<element_collection>();
    c->items_ = std::move(items);
    return c;
}

HRESULT element_collection::hand_out(const std::vector<element*>& items, IHTMLElementCollection** p,
                                     document* owner)
{
    std::vector<hvcom::com_ptr<IHTMLElement>> references(items.begin(), items.end());
    auto c = create(std::move(references));
    c->owner_ = static_cast<IHTMLDocument2*>(owner);
    c->owner_document_ = owner;
    *p = static_cast<IHTMLElementCollection*>(c.get());
    (*p)->AddRef();
    return S_OK;
}

HRESULT element_collection::internal_query_interface(REFIID riid, void** object) noexcept
{
    return hvcom::query_interface_map(riid, object,
        { hvcom::iface<IHTMLElementCollection>(this),
          hvcom::iface_as<IHTMLElementCollection>(IID_IDispatch, this) });
}

HRESULT element_collection::check(const wchar_t* call) const noexcept
{
    return owner_document_ ? owner_document_->faults().check(call) : S_OK;
}

HRESULT element_collection::get_length(LONG* p)
{
    if (!p)
        return E_POINTER;
    *p = 0;
    if (HRESULT hr = check(L"get_length"))
        return hr;
    *p = static_cast<LONG>(items_.size());
    return S_OK;
}

HRESULT element_collection::item(VARIANT name, VARIANT index, IDispatch** pdisp)
{
    if (!pdisp)
        return E_POINTER;
    *pdisp = nullptr;
    IHTMLElement* found = nullptr;
    if (V_VT(&name) == VT_BSTR) {
        LONG wanted = 0;
        VARIANT number;
        VariantInit(&number);
        if (V_VT(&index) != VT_EMPTY && SUCCEEDED(VariantChangeType(&number, &index, 0, VT_I4)))
            wanted = V_I4(&number);
        for (const auto& e : items_) {
            if (names(e.get(), V_BSTR(&name)) && wanted-- == 0) {
                found = e.get();
                break;
            }
        }
    } else {
        VARIANT number;
        VariantInit(&number);
        if (FAILED(VariantChangeType(&number, &name, 0, VT_I4)))
            return E_INVALIDARG;
        const LONG at = V_I4(&number);
        if (at >= 0 && static_cast<std::size_t>(at) < items_.size())
            found = items_[static_cast<std::size_t>(at)].get();
    }
    if (!found)
        return S_OK;
    // Every item of a stand-in collection is a stand-in element.
    if (HRESULT hr = static_cast<element*>(found)->faults().check(L"item"))
        return hr;
    return found->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pdisp));
}

HRESULT element_collection::tags(VARIANT tagName, IDispatch** pdisp)
{
    if (!pdisp)
        return E_POINTER;
    *pdisp = nullptr;
    if (HRESULT hr = check(L"tags"))
        return hr;
    if (V_VT(&tagName) != VT_BSTR || !V_BSTR(&tagName))
        return E_INVALIDARG;
    try {
        const std::wstring wanted = lower_text(V_BSTR(&tagName));
        std::vector<element*> found;
        for (const auto& e : items_)
            if (static_cast<element*>(e.get())->is(wanted.c_str()))
                found.push_back(static_cast<element*>(e.get()));
        IHTMLElementCollection* collection = nullptr;
        hand_out(found, &collection, owner_document_);
        *pdisp = collection;
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

} // namespace ie_standin
