#include "tests/ie_standin/event_object.h"

namespace ie_standin {

standin_ptr<event_object> event_object::create(const std::wstring& type, IHTMLElement* source, LONG key_code)
{
    auto e = make<event_object>();
    e->type_ = type;
    e->source_ = source;
    e->key_code_ = key_code;
    return e;
}

HRESULT event_object::internal_query_interface(REFIID riid, void** object) noexcept
{
    return hvcom::query_interface_map(riid, object,
        { hvcom::iface<IHTMLEventObj>(this), hvcom::iface_as<IHTMLEventObj>(IID_IDispatch, this) });
}

bool event_object::cancelled() const noexcept
{
    return return_value_.vt() == VT_BOOL && V_BOOL(&return_value_.get()) == VARIANT_FALSE;
}

HRESULT event_object::get_srcElement(IHTMLElement** p)
{
    // The browser answers S_OK with null for events without a source element.
    return source_.copy_to(p);
}

HRESULT event_object::get_type(BSTR* p)
{
    if (!p)
        return E_POINTER;
    *p = SysAllocString(type_.c_str());
    return *p ? S_OK : E_OUTOFMEMORY;
}

HRESULT event_object::get_keyCode(LONG* p)
{
    if (!p)
        return E_POINTER;
    *p = key_code_;
    return S_OK;
}

HRESULT event_object::put_returnValue(VARIANT v)
{
    try {
        return_value_ = hvcom::variant_owner(v);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT event_object::get_returnValue(VARIANT* p)
{
    if (!p)
        return E_POINTER;
    VariantInit(p);
    return VariantCopy(p, const_cast<VARIANT*>(&return_value_.get()));
}

} // namespace ie_standin
