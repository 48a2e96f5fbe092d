#include "tests/ie_standin/accessible.h"

namespace ie_standin {

standin_ptr<accessible> accessible::create(element* of)
{
    auto a = make<accessible>();
    a->element_ = static_cast<hvcom::com_object<element>*>(of);
    return a;
}

HRESULT accessible::internal_query_interface(REFIID riid, void** object) noexcept
{
    return hvcom::query_interface_map(riid, object,
        { hvcom::iface<IAccessible>(this), hvcom::iface_as<IAccessible>(IID_IDispatch, this) });
}

HRESULT accessible::accLocation(LONG* pxLeft, LONG* pyTop, LONG* pcxWidth, LONG* pcyHeight, VARIANT varID)
{
    if (!pxLeft || !pyTop || !pcxWidth || !pcyHeight)
        return E_POINTER;
    *pxLeft = *pyTop = *pcxWidth = *pcyHeight = 0;
    if (HRESULT hr = element_->faults().check(L"accLocation"))
        return hr;
    if (V_VT(&varID) != VT_I4 || V_I4(&varID) != CHILDID_SELF)
        return E_INVALIDARG;
    const box b = element_->layout();
    *pxLeft = b.left;
    *pyTop = b.top;
    *pcxWidth = b.width;
    *pcyHeight = b.height;
    return S_OK;
}

} // namespace ie_standin
