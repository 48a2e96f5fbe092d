#include "tests/ie_standin/text_node.h"

namespace ie_standin {

standin_ptr<text_node> text_node::create(const std::wstring& text)
{
    auto t = make<text_node>();
    t->text_ = text;
    return t;
}

standin_ptr<text_node> text_node::create_comment(const std::wstring& text)
{
    auto t = create(text);
    t->comment_ = true;
    return t;
}

HRESULT text_node::internal_query_interface(REFIID riid, void** object) noexcept
{
    if (faults_.refuses(riid) || (comment_ && IsEqualIID(riid, IID_IHTMLDOMTextNode))) {
        if (object)
            *object = nullptr;
        return object ? E_NOINTERFACE : E_POINTER;
    }
    return hvcom::query_interface_map(riid, object,
        { hvcom::iface<IHTMLDOMNode>(this), hvcom::iface_as<IHTMLDOMNode>(IID_IDispatch, this),
          hvcom::iface<IHTMLDOMTextNode>(this) });
}

HRESULT text_node::node_value(VARIANT* p) const
{
    V_VT(p) = VT_BSTR;
    V_BSTR(p) = SysAllocStringLen(text_.data(), static_cast<UINT>(text_.size()));
    if (V_BSTR(p))
        return S_OK;
    V_VT(p) = VT_EMPTY;
    return E_OUTOFMEMORY;
}

HRESULT text_node::get_data(BSTR* p)
{
    return answer_text(faults_, L"get_data", p, [&] { return text_; });
}

HRESULT text_node::get_length(LONG* p)
{
    if (!p)
        return E_POINTER;
    *p = static_cast<LONG>(text_.size());
    return S_OK;
}

HRESULT text_node::toString(BSTR* String) { return get_data(String); }

} // namespace ie_standin
