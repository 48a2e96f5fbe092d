#include "tests/ie_standin/children_collection.h"

namespace ie_standin {

standin_ptr<children_collection> children_collection::create(std::vector<hvcom::com_ptr<node>> items)
{
    auto c = make<children_collection>();
    c->items_ = std::move(items);
    return c;
}

HRESULT children_collection::internal_query_interface(REFIID riid, void** object) noexcept
{
    return hvcom::query_interface_map(riid, object,
        { hvcom::iface<IHTMLDOMChildrenCollection>(this),
          hvcom::iface_as<IHTMLDOMChildrenCollection>(IID_IDispatch, this) });
}

HRESULT children_collection::get_length(LONG* p)
{
    if (!p)
        return E_POINTER;
    *p = static_cast<LONG>(items_.size());
    return S_OK;
}

HRESULT children_collection::item(LONG index, IDispatch** ppItem)
{
    if (!ppItem)
        return E_POINTER;
    *ppItem = nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size())
        return E_INVALIDARG;
    node* n = items_[static_cast<std::size_t>(index)].get();
    if (HRESULT hr = n->faults().check(L"item"))
        return hr;
    return n->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppItem));
}

} // namespace ie_standin
