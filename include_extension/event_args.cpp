#include "include_extension/event_args.h"

const VARIANT* event_arg(const DISPPARAMS* params, UINT index) noexcept
{
    if (!params || !params->rgvarg || index >= params->cArgs)
        return nullptr;
    return &params->rgvarg[index];
}

VARIANT* byref_variant(const VARIANT* arg) noexcept
{
    if (!arg || V_VT(arg) != (VT_BYREF | VT_VARIANT))
        return nullptr;
    return V_VARIANTREF(arg);
}

BSTR byref_bstr(const VARIANT* arg) noexcept
{
    const VARIANT* value = byref_variant(arg);
    if (!value || V_VT(value) != VT_BSTR)
        return nullptr;
    return V_BSTR(value);
}

bool i4_arg(const VARIANT* arg, LONG* value) noexcept
{
    if (!arg || V_VT(arg) != VT_I4)
        return false;
    *value = V_I4(arg);
    return true;
}

hvcom::com_ptr<IWebBrowser2> browser_arg(const VARIANT* arg) noexcept
{
    hvcom::com_ptr<IWebBrowser2> browser;
    if (arg && V_VT(arg) == VT_DISPATCH && V_DISPATCH(arg))
        hvcom::query_from(V_DISPATCH(arg), browser);
    return browser;
}
