#include "tests/ie_standin/event_recorder.h"

namespace ie_standin {

HRESULT event_recorder::internal_query_interface(REFIID riid, void** object) noexcept
{
    return hvcom::query_interface_map(riid, object, { hvcom::iface<IDispatch>(this) });
}

HRESULT event_recorder::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                               VARIANT*, EXCEPINFO*, UINT*)
{
    call c;
    c.id = dispIdMember;
    c.flags = wFlags;
    if (pDispParams) {
        for (UINT i = 0; i < pDispParams->cArgs; ++i) {
            const VARIANT* v = &pDispParams->rgvarg[i];
            c.types.push_back(V_VT(v));
            const bool by_reference = V_VT(v) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(v);
            c.referenced_types.push_back(by_reference ? V_VT(V_VARIANTREF(v)) : VARTYPE(VT_EMPTY));
            // Only values are kept: references point into the caller's frame.
            for (int depth = 0; v && V_VT(v) == (VT_BYREF | VT_VARIANT) && depth < 8; ++depth)
                v = V_VARIANTREF(v);
            if (!v || (V_VT(v) & VT_BYREF))
                c.values.emplace_back();
            else
                c.values.emplace_back(*v);
        }
    }
    calls_.push_back(std::move(c));
    if (reaction)
        reaction(dispIdMember, pDispParams);
    return S_OK;
}

} // namespace ie_standin
