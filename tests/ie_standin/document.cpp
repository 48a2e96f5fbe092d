#include "tests/ie_standin/document.h"

#include "tests/ie_standin/browser.h"

#include <shlguid.h>

namespace ie_standin {

standin_ptr<document> document::create(const std::wstring& url, const std::wstring& ready_state)
{
    auto d = make<document>();
    d->url_ = url;
    d->ready_state_ = ready_state;
    d->window_ = make<window>();
    d->window_->document_ = d.get();
    d->root_ = element::create(L"html");
    return d;
}

document::~document()
{
    if (window_)
        window_->document_ = nullptr;
}

HRESULT document::internal_query_interface(REFIID riid, void** object) noexcept
{
    return hvcom::query_interface_map(riid, object,
        { hvcom::iface<IHTMLDocument2>(this), hvcom::iface_as<IHTMLDocument2>(IID_IDispatch, this),
          hvcom::iface_as<IHTMLDocument2>(IID_IHTMLDocument, this), hvcom::iface<IHTMLDocument3>(this),
          hvcom::iface<IServiceProvider>(this) });
}

void document::drop_window()
{
    if (window_)
        window_->document_ = nullptr;
    window_ = nullptr;
}

HRESULT document::get_activeElement(IHTMLElement** p) { return active_.copy_to(p); }

HRESULT document::get_readyState(BSTR* p)
{
    if (!p)
        return E_POINTER;
    *p = SysAllocString(ready_state_.c_str());
    return *p ? S_OK : E_OUTOFMEMORY;
}

HRESULT document::get_URL(BSTR* p)
{
    if (!p)
        return E_POINTER;
    *p = SysAllocString(url_.c_str());
    return *p ? S_OK : E_OUTOFMEMORY;
}

HRESULT document::get_parentWindow(IHTMLWindow2** p)
{
    if (!p)
        return E_POINTER;
    *p = nullptr;
    if (!window_)
        return E_ACCESSDENIED;
    *p = static_cast<IHTMLWindow2*>(window_.get());
    (*p)->AddRef();
    return S_OK;
}

HRESULT document::get_documentElement(IHTMLElement** p)
{
    if (!p)
        return E_POINTER;
    *p = static_cast<IHTMLElement*>(root_.get());
    (*p)->AddRef();
    return S_OK;
}

HRESULT document::QueryService(REFGUID guidService, REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (!IsEqualGUID(guidService, SID_SWebBrowserApp) || !browser_)
        return E_NOINTERFACE;
    return browser_->QueryInterface(riid, ppvObject);
}

} // namespace ie_standin
