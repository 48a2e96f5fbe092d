#include "tests/ie_standin/unknown_enumerator.h"

namespace ie_standin {

standin_ptr<unknown_enumerator> unknown_enumerator::create(std::vector<hvcom::com_ptr<IUnknown>> objects)
{
    auto e = make<unknown_enumerator>();
    e->objects_ = std::move(objects);
    return e;
}

HRESULT unknown_enumerator::internal_query_interface(REFIID riid, void** object) noexcept
{
    return hvcom::query_interface_map(riid, object, { hvcom::iface<IEnumUnknown>(this) });
}

HRESULT unknown_enumerator::Next(ULONG celt, IUnknown** rgelt, ULONG* pceltFetched)
{
    if (pceltFetched)
        *pceltFetched = 0;
    if (!rgelt || (celt > 1 && !pceltFetched))
        return E_POINTER;
    ULONG fetched = 0;
    while (fetched < celt && next_ < objects_.size()) {
        objects_[next_++]->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&rgelt[fetched]));
        ++fetched;
    }
    if (pceltFetched)
        *pceltFetched = fetched;
    return fetched == celt ? S_OK : S_FALSE;
}

HRESULT unknown_enumerator::Skip(ULONG celt)
{
    const std::size_t left = objects_.size() - next_;
    next_ += celt < left ? celt : left;
    return celt <= left ? S_OK : S_FALSE;
}

HRESULT unknown_enumerator::Reset()
{
    next_ = 0;
    return S_OK;
}

HRESULT unknown_enumerator::Clone(IEnumUnknown** ppenum)
{
    if (!ppenum)
        return E_POINTER;
    *ppenum = nullptr;
    try {
        auto copy = create(objects_);
        copy->next_ = next_;
        *ppenum = static_cast<IEnumUnknown*>(copy.get());
        (*ppenum)->AddRef();
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

} // namespace ie_standin
