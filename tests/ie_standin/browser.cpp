#include "tests/ie_standin/browser.h"
#include "tests/ie_standin/event_arguments.h"

#include <shlguid.h>

namespace ie_standin {
namespace {

// The value behind a variant: by-reference variants are followed to the end (post data arrives
// referenced twice), a null pointer reads as VT_EMPTY.
hvcom::variant_owner followed(const VARIANT* v)
{
    for (int depth = 0; v && V_VT(v) == (VT_BYREF | VT_VARIANT) && depth < 8; ++depth)
        v = V_VARIANTREF(v);
    if (!v || V_VT(v) == (VT_BYREF | VT_VARIANT))
        return hvcom::variant_owner();
    return hvcom::variant_owner(*v);
}

// A text argument as the browser fills it: an absent text is a null BSTR, not an empty one.
hvcom::variant_owner text_value(const std::wstring& text)
{
    if (!text.empty())
        return hvcom::variant_owner::from_string(text.c_str());
    hvcom::variant_owner value;
    V_VT(value.ptr()) = VT_BSTR;
    V_BSTR(value.ptr()) = nullptr;
    return value;
}

VARIANT by_reference(hvcom::variant_owner& target)
{
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v) = target.ptr();
    return v;
}

} // namespace

standin_ptr<browser> browser::create() { return make<browser>(); }

browser::browser() : point_(*this) {}

browser::~browser()
{
    windows_.reset();
    if (document_)
        document_->browser_ = nullptr;
}

HRESULT browser::internal_query_interface(REFIID riid, void** object) noexcept
{
    if (object && faults_.refuses(riid)) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return hvcom::query_interface_map(riid, object,
        { hvcom::iface<IWebBrowser2>(this), hvcom::iface_as<IWebBrowser2>(IID_IDispatch, this),
          hvcom::iface_as<IWebBrowser2>(IID_IWebBrowser, this),
          hvcom::iface_as<IWebBrowser2>(IID_IWebBrowserApp, this),
          hvcom::iface<IConnectionPointContainer>(this), hvcom::iface<IServiceProvider>(this) });
}

browser_windows& browser::create_windows(const std::wstring& caption)
{
    std::wstring text = caption;
    if (text.empty()) {
        const std::wstring title = document_ ? document_->title_text() : std::wstring();
        if (!title.empty())
            text = title + L" - ";
        text += L"Windows Internet Explorer";
    }
    windows_.reset();
    windows_ = std::make_unique<browser_windows>(*this, text);
    return *windows_;
}

void browser::deliver_key(UINT message, WPARAM virtual_key)
{
    if (!document_)
        return;
    if (element* target = document_->focused_element()) {
        hvcom::com_ptr<hvcom::com_object<element>> keep(static_cast<hvcom::com_object<element>*>(target));
        target->key(message, virtual_key);
    }
}

void browser::show(hvcom::com_object<document>* d)
{
    if (document_)
        document_->browser_ = nullptr;
    document_ = d;
    if (d) {
        d->browser_ = this;
        location_ = d->url();
    }
}

bool browser::before_navigate2(IDispatch* source, const std::wstring& url, LONG flags,
                               const std::wstring& target_frame, const std::wstring& headers)
{
    auto url_value = hvcom::variant_owner::from_string(url.c_str());
    auto flags_value = hvcom::variant_owner::from_i4(flags);
    auto target_value = text_value(target_frame);
    // The post data is referenced twice: a by-reference variant that points at another one,
    // which points at the data (VT_EMPTY without post data).
    hvcom::variant_owner post_value;
    VARIANT post_reference = by_reference(post_value);
    auto headers_value = text_value(headers);
    VARIANT_BOOL cancel = VARIANT_FALSE;

    VARIANT args[7];
    args[6] = dispatch_argument(source);
    args[5] = by_reference(url_value);
    args[4] = by_reference(flags_value);
    args[3] = by_reference(target_value);
    VariantInit(&args[2]);
    V_VT(&args[2]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&args[2]) = &post_reference;
    args[1] = by_reference(headers_value);
    VariantInit(&args[0]);
    V_VT(&args[0]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&args[0]) = &cancel;
    DISPPARAMS params = { args, nullptr, 7, 0 };
    fire(DISPID_BEFORENAVIGATE2, &params);
    return cancel == VARIANT_TRUE;
}

void browser::navigate_complete2(IDispatch* source, const std::wstring& url)
{
    auto url_value = hvcom::variant_owner::from_string(url.c_str());
    VARIANT args[2];
    args[1] = dispatch_argument(source);
    args[0] = by_reference(url_value);
    DISPPARAMS params = { args, nullptr, 2, 0 };
    fire(DISPID_NAVIGATECOMPLETE2, &params);
}

void browser::document_complete(IDispatch* source, const std::wstring& url)
{
    auto url_value = hvcom::variant_owner::from_string(url.c_str());
    VARIANT args[2];
    args[1] = dispatch_argument(source);
    args[0] = by_reference(url_value);
    DISPPARAMS params = { args, nullptr, 2, 0 };
    fire(DISPID_DOCUMENTCOMPLETE, &params);
}

void browser::progress_change(LONG progress, LONG progress_max)
{
    VARIANT args[2];
    args[1] = i4_argument(progress);
    args[0] = i4_argument(progress_max);
    DISPPARAMS params = { args, nullptr, 2, 0 };
    fire(DISPID_PROGRESSCHANGE, &params);
}

void browser::window_state_changed(DWORD flags, DWORD valid_mask)
{
    VARIANT args[2];
    args[1] = i4_argument(static_cast<LONG>(flags));
    args[0] = i4_argument(static_cast<LONG>(valid_mask));
    DISPPARAMS params = { args, nullptr, 2, 0 };
    fire(DISPID_WINDOWSTATECHANGED, &params);
}

void browser::quit()
{
    DISPPARAMS params = { nullptr, nullptr, 0, 0 };
    fire(DISPID_ONQUIT, &params);
}

void browser::fire(DISPID id, DISPPARAMS* params)
{
    std::vector<hvcom::com_ptr<IDispatch>> round;
    for (const auto& s : sinks_)
        round.push_back(s.second);
    for (const auto& sink : round)
        sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
}

hvcom::variant_owner browser::property(const std::wstring& name) const
{
    auto it = properties_.find(name);
    return it == properties_.end() ? hvcom::variant_owner() : it->second;
}

HRESULT browser::Navigate(BSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData, VARIANT* Headers)
{
    navigate_call call;
    call.url = URL ? URL : L"";
    call.flags_vt = Flags ? V_VT(Flags) : VARTYPE(VT_EMPTY);
    call.target_vt = TargetFrameName ? V_VT(TargetFrameName) : VARTYPE(VT_EMPTY);
    call.post_vt = PostData ? V_VT(PostData) : VARTYPE(VT_EMPTY);
    call.headers_vt = Headers ? V_VT(Headers) : VARTYPE(VT_EMPTY);
    call.flags = followed(Flags);
    call.target = followed(TargetFrameName);
    call.post = followed(PostData);
    call.headers = followed(Headers);
    navigations_.push_back(std::move(call));
    return navigate_result_;
}

HRESULT browser::get_Parent(IDispatch** ppDisp)
{
    if (!ppDisp)
        return E_POINTER;
    *ppDisp = nullptr;
    if (HRESULT hr = faults_.check(L"get_Parent"))
        return hr;
    if (!is_frame())
        return static_cast<IWebBrowser2*>(this)->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(ppDisp));
    if (!container_)
        return E_FAIL;   // the frame's page is gone
    *ppDisp = static_cast<IHTMLDocument2*>(container_);
    (*ppDisp)->AddRef();
    return S_OK;
}

HRESULT browser::get_TopLevelContainer(VARIANT_BOOL* pBool)
{
    if (!pBool)
        return E_POINTER;
    *pBool = VARIANT_FALSE;
    if (HRESULT hr = faults_.check(L"get_TopLevelContainer"))
        return hr;
    *pBool = is_frame() ? VARIANT_FALSE : VARIANT_TRUE;
    return S_OK;
}

HRESULT browser::get_HWND(SHANDLE_PTR* pHWND)
{
    if (!pHWND)
        return E_POINTER;
    *pHWND = 0;
    if (HRESULT hr = faults_.check(L"get_HWND"))
        return hr;
    if (!windows_)
        return E_FAIL;
    *pHWND = reinterpret_cast<SHANDLE_PTR>(windows_->frame());
    return S_OK;
}

HRESULT browser::get_Document(IDispatch** ppDisp)
{
    if (!ppDisp)
        return E_POINTER;
    *ppDisp = nullptr;
    if (HRESULT hr = faults_.check(L"get_Document"))
        return hr;
    if (!accessible_)
        return E_ACCESSDENIED;
    if (!document_)
        return S_FALSE;
    *ppDisp = static_cast<IHTMLDocument2*>(document_.get());
    (*ppDisp)->AddRef();
    return S_OK;
}

HRESULT browser::get_LocationURL(BSTR* LocationURL)
{
    if (!LocationURL)
        return E_POINTER;
    *LocationURL = nullptr;
    if (HRESULT hr = faults_.check(L"get_LocationURL"))
        return hr;
    *LocationURL = SysAllocString(location_.c_str());
    return *LocationURL ? S_OK : E_OUTOFMEMORY;
}

HRESULT browser::PutProperty(BSTR Property, VARIANT vtValue)
{
    if (!Property)
        return E_INVALIDARG;
    if (FAILED(put_property_result_))
        return put_property_result_;
    try {
        if (V_VT(&vtValue) == VT_EMPTY)
            properties_.erase(Property);
        else
            properties_[Property] = hvcom::variant_owner(vtValue);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT browser::GetProperty(BSTR Property, VARIANT* pvtValue)
{
    if (!pvtValue)
        return E_POINTER;
    VariantInit(pvtValue);
    if (!Property)
        return E_INVALIDARG;
    auto it = properties_.find(Property);
    if (it == properties_.end())
        return S_OK;   // an unknown property reads as VT_EMPTY
    return VariantCopy(pvtValue, const_cast<VARIANT*>(&it->second.get()));
}

HRESULT browser::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    if (!ppCP)
        return E_POINTER;
    *ppCP = nullptr;
    if (!IsEqualIID(riid, DIID_DWebBrowserEvents2))
        return CONNECT_E_NOCONNECTION;
    *ppCP = &point_;
    point_.AddRef();
    return S_OK;
}

HRESULT browser::QueryService(REFGUID guidService, REFIID riid, void** ppvObject)
{
    if (!ppvObject)
        return E_POINTER;
    *ppvObject = nullptr;
    if (HRESULT hr = faults_.check(L"QueryService"))
        return hr;
    if (!IsEqualGUID(guidService, SID_SWebBrowserApp))
        return E_NOINTERFACE;
    return static_cast<IWebBrowser2*>(this)->QueryInterface(riid, ppvObject);
}

// --- the DWebBrowserEvents2 point ---

HRESULT browser::events_point::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(riid, IID_IUnknown) && !IsEqualIID(riid, IID_IConnectionPoint))
        return E_NOINTERFACE;
    *object = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

ULONG browser::events_point::AddRef() { return static_cast<IWebBrowser2&>(owner_).AddRef(); }
ULONG browser::events_point::Release() { return static_cast<IWebBrowser2&>(owner_).Release(); }

HRESULT browser::events_point::GetConnectionInterface(IID* pIID)
{
    if (!pIID)
        return E_POINTER;
    *pIID = DIID_DWebBrowserEvents2;
    return S_OK;
}

HRESULT browser::events_point::GetConnectionPointContainer(IConnectionPointContainer** ppCPC)
{
    if (!ppCPC)
        return E_POINTER;
    *ppCPC = static_cast<IConnectionPointContainer*>(&owner_);
    (*ppCPC)->AddRef();
    return S_OK;
}

HRESULT browser::events_point::Advise(IUnknown* pUnkSink, DWORD* pdwCookie)
{
    if (!pdwCookie)
        return E_POINTER;
    *pdwCookie = 0;
    ++owner_.advise_calls_;
    if (!pUnkSink)
        return E_POINTER;
    // The point asks for its own interface first and takes a plain IDispatch as well.
    hvcom::com_ptr<IDispatch> sink;
    if (FAILED(pUnkSink->QueryInterface(DIID_DWebBrowserEvents2, sink.put_void()))
        && FAILED(pUnkSink->QueryInterface(IID_IDispatch, sink.put_void())))
        return CONNECT_E_CANNOTCONNECT;
    DWORD cookie = owner_.next_cookie_++;
    owner_.sinks_.emplace_back(cookie, std::move(sink));
    *pdwCookie = cookie;
    return S_OK;
}

HRESULT browser::events_point::Unadvise(DWORD dwCookie)
{
    for (auto it = owner_.sinks_.begin(); it != owner_.sinks_.end(); ++it) {
        if (it->first == dwCookie) {
            hvcom::com_ptr<IDispatch> sink = std::move(it->second);
            owner_.sinks_.erase(it);
            return S_OK;   // the sink's reference goes with `sink`, after the list is consistent
        }
    }
    return CONNECT_E_NOCONNECTION;
}

} // namespace ie_standin
