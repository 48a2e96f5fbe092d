// The browser helper object: construction, site and the connection to the browser's events.
#define HV_TRACE_SOURCE "include_extension/ExtensionImpl"
#include "include_extension/ExtensionImpl.h"

#include "feedback/browser_version.h"
#include "feedback/fficon.h"
#include "include_extension/guarded_call.h"
#include "include_extension/html_trace.h"
#include "support/com/com_error.h"
#include "support/com/init_order.h"
#include "support/com/module_globals.h"
#include "support/guid.h"
#include "support/url.h"
#include "trace/trace.h"

namespace {

// g_fIsIE8 := is_ie8(), once while the library loads.
struct ie8_flag_initialiser {
    ie8_flag_initialiser() noexcept { g_fIsIE8 = is_ie8(); }
};
ie8_flag_initialiser s_ie8_flag HV_INIT_STEP(HV_STEP_IS_IE8);

} // namespace

HRESULT create_extension_object(IUnknown* outer, REFIID riid, void** object)
{
    return hvcom::create_aggregatable<CExtensionImpl>(outer, riid, object);
}

CExtensionImpl::CExtensionImpl()
{
    TRACE_FUNCTION("CExtensionImpl::CExtensionImpl");
    LONG count = InterlockedIncrement(&g_lObjects);
    trace_printf("g_lObjects = %d", static_cast<int>(count));
    set_feedback_icon(std::make_unique<fficon_t>());
}

CExtensionImpl::~CExtensionImpl()
{
    TRACE_FUNCTION("CExtensionImpl::~CExtensionImpl");
    // No window message may take a reference on an object being destroyed.
    feedback_icon().set_lifetime_owner(nullptr);
    LONG count = InterlockedDecrement(&g_lObjects);
    trace_printf("g_lObjects = %d", static_cast<int>(count));
    m_punkWebBrowser = nullptr;
}

HRESULT CExtensionImpl::internal_query_interface(REFIID riid, void** object) noexcept
{
    return hvcom::query_interface_map(riid, object,
        { hvcom::iface<IObjectWithSite>(this), hvcom::iface<IDispatch>(this),
          hvcom::iface<IEventsListener>(this) });
}

HRESULT CExtensionImpl::SetSite(IUnknown* site)
{
    TRACE_FUNCTION("CExtensionImpl :: SetSite");
    if (!g_fIsIE8) {
        trace_error("This is not IE8", 0);
        return S_OK;
    }
    if (site != m_punkWebBrowser.get())
        m_punkWebBrowser = site;
    trace_printf("m_punkWebBrowser = 0x%X", pointer_value(m_punkWebBrowser.get()));
    AdviseEvents();
    return S_OK;
}

HRESULT CExtensionImpl::GetSite(REFIID riid, void** site)
{
    TRACE_FUNCTION("CExtensionImpl :: GetSite");
    if (trace_is_on()) {
        // The identifier's text is built on the heap; nothing of that may leave the method.
        guarded_call([&] {
            trace_printf("riid = %s, m_punkWebBrowser = 0x%X", guid_to_text(riid).c_str(),
                         pointer_value(m_punkWebBrowser.get()));
        });
    }
    if (!m_punkWebBrowser) {
        trace_error("GetSite", E_POINTER);
        return E_POINTER;
    }
    HRESULT hr = m_punkWebBrowser->QueryInterface(riid, site);
    if (FAILED(hr))
        trace_error("GetSite", hr);
    return hr;
}

HRESULT CExtensionImpl::SetWebBrowser(IUnknown* web_browser)
{
    TRACE_FUNCTION("CExtensionImpl :: SetWebBrowser");
    if (web_browser != m_punkWebBrowser.get())
        m_punkWebBrowser = web_browser;
    if (m_punkWebBrowser)
        return S_OK;
    trace_error("SetWebBrowser", E_POINTER);
    return E_POINTER;
}

hvcom::com_ptr<IConnectionPoint> CExtensionImpl::events_connection_point()
{
    hvcom::com_ptr<IConnectionPointContainer> container;
    hvcom::com_ptr<IConnectionPoint> point;
    if (FAILED(CHECK_HR(hvcom::query_from(m_punkWebBrowser.get(), container))))
        return point;
    CHECK_HR(container->FindConnectionPoint(DIID_DWebBrowserEvents2, &point));
    return point;
}

HRESULT CExtensionImpl::AdviseEvents()
{
    TRACE_FUNCTION("CExtensionImpl :: AdviseEvents");
    hvcom::com_ptr<IConnectionPoint> point = events_connection_point();
    if (!point)
        return E_POINTER;
    HRESULT hr = S_OK;
    if (m_dwAdviseCookie == 0) {
        // The connection keeps the object alive until the browser quits.
        static_cast<IObjectWithSite*>(this)->AddRef();
        hr = point->Advise(static_cast<IDispatch*>(this), &m_dwAdviseCookie);
        if (FAILED(hr)) {
            m_dwAdviseCookie = 0;
            static_cast<IObjectWithSite*>(this)->Release();
        }
    }
    trace_printf("m_dwAdviseCookie = 0x%X", static_cast<unsigned>(m_dwAdviseCookie));
    if (FAILED(hr))
        trace_error("Advise", hr);
    return hr;
}

HRESULT CExtensionImpl::UnadviseEvents()
{
    TRACE_FUNCTION("CExtensionImpl :: UnadviseEvents");
    trace_printf("m_dwAdviseCookie = 0x%X", static_cast<unsigned>(m_dwAdviseCookie));
    hvcom::com_ptr<IConnectionPoint> point = events_connection_point();
    if (!point)
        return E_POINTER;
    HRESULT hr = S_OK;
    if (m_dwAdviseCookie != 0) {
        hr = point->Unadvise(m_dwAdviseCookie);
        m_dwAdviseCookie = 0;
        static_cast<IObjectWithSite*>(this)->Release();
        if (FAILED(hr))
            trace_error("Unadvise", hr);
    }
    return hr;
}

HRESULT CExtensionImpl::GetTypeInfoCount(UINT* count)
{
    if (count)
        *count = 0;
    return E_NOTIMPL;
}

HRESULT CExtensionImpl::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT CExtensionImpl::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

hvcom::com_ptr<IWebBrowser2> CExtensionImpl::site_browser()
{
    hvcom::com_ptr<IWebBrowser2> browser;
    RAISE_IF_FAILED(hvcom::query_from(m_punkWebBrowser.get(), browser));
    RAISE_IF_NULL(browser);
    return browser;
}

std::wstring CExtensionImpl::site_url_for_trace()
{
    hvcom::com_ptr<IWebBrowser2> browser;
    hvcom::query_from(m_punkWebBrowser.get(), browser);
    return url_for_trace(browser_location(browser.get()));
}
