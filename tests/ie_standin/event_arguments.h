#pragma once
// Event arguments as the browser packs them: [in] values whose interfaces are borrowed for the
// call, with no reference taken and none to release.
#include <windows.h>
#include <oleauto.h>

namespace ie_standin {

inline VARIANT dispatch_argument(IDispatch* d)
{
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_DISPATCH;
    V_DISPATCH(&v) = d;
    return v;
}

inline VARIANT i4_argument(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_I4;
    V_I4(&v) = value;
    return v;
}

} // namespace ie_standin
