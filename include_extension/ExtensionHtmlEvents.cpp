// The page-event handlers of the browser helper object: attached once per document, marked on
// the document's root element, detached at "beforeunload" (or when the browser quits).
#define HV_TRACE_SOURCE "include_extension/ExtensionImpl"
#include "include_extension/ExtensionImpl.h"

#include "include_extension/guarded_call.h"
#include "include_extension/Utils.h"
#include "include_extension/html_trace.h"
#include "support/com/bstr.h"
#include "support/com/com_error.h"
#include "support/com/variant.h"
#include "support/url.h"
#include "trace/trace.h"

namespace {

const wchar_t* const page_events[] = { L"onload", L"onbeforeunload", L"onfocus" };
const char* const attach_traces[] = {
    "      CExtensionImpl :: AttachHTMLEvents EVENT_ONLOAD vbAttach = %d",
    "      CExtensionImpl :: AttachHTMLEvents EVENT_ONBEFOREUNLOAD vbAttach = %d",
    "      CExtensionImpl :: AttachHTMLEvents EVENT_ONFOCUS vbAttach = %d",
};
const char* const detach_traces[] = {
    "      CExtensionImpl :: DetachHTMLEvents EVENT_ONLOAD vbAttach = %d",
    "      CExtensionImpl :: DetachHTMLEvents EVENT_ONBEFOREUNLOAD vbAttach = %d",
    "      CExtensionImpl :: DetachHTMLEvents EVENT_ONFOCUS vbAttach = %d",
};

// The root element of a document, and the document's URL for traces (query left out).
HRESULT document_root(IUnknown* document, hvcom::com_ptr<IHTMLElement>& root, std::wstring& url)
{
    root = GetDocumentElement(document);
    if (!root)
        return E_INVALIDARG;
    if (trace_is_on()) {
        hvcom::com_ptr<IHTMLDocument2> document2;
        hvcom::bstr_owner text;
        if (SUCCEEDED(hvcom::query_from(document, document2)) && SUCCEEDED(document2->get_URL(&text)))
            url = url_for_trace(text.str());
    }
    return S_OK;
}

// The same for a browser's current document.
HRESULT root_element(IWebBrowser2* browser, hvcom::com_ptr<IHTMLElement>& root, std::wstring& url)
{
    if (!browser)
        return E_INVALIDARG;
    hvcom::com_ptr<IDispatch> disp;
    if (FAILED(CHECK_HR(browser->get_Document(&disp))) || !disp)
        return E_INVALIDARG;
    return document_root(disp.get(), root, url);
}

int bool_value(const VARIANT& v) { return V_VT(&v) == VT_BOOL ? V_BOOL(&v) : 0; }

} // namespace

HRESULT CExtensionImpl::GetWebBrowserCookie(IWebBrowser2* browser, const wchar_t* name, VARIANT* value)
{
    hvcom::com_ptr<IHTMLElement> root;
    std::wstring url;
    if (FAILED(root_element(browser, root, url)))
        return E_INVALIDARG;
    hvcom::bstr_owner attribute(name);
    HRESULT hr = CHECK_HR(root->getAttribute(attribute.get(), 0, value));
    trace_printf("get %ls = %d, 0x%X, %ls", name, SUCCEEDED(hr) ? bool_value(*value) : 0, pointer_value(browser),
                 url.c_str());
    return hr;
}

HRESULT CExtensionImpl::SetWebBrowserCookie(IWebBrowser2* browser, const wchar_t* name, const VARIANT& value)
{
    hvcom::com_ptr<IHTMLElement> root;
    std::wstring url;
    if (FAILED(root_element(browser, root, url)))
        return E_INVALIDARG;
    hvcom::bstr_owner attribute(name);
    HRESULT hr = CHECK_HR(root->setAttribute(attribute.get(), value, 0));
    trace_printf("set %ls = %d, 0x%X, %ls", name, bool_value(value), pointer_value(browser), url.c_str());
    return hr;
}

bool CExtensionImpl::IsHTMLAdvised(IWebBrowser2* browser)
{
    hvcom::variant_owner value;
    if (FAILED(GetWebBrowserCookie(browser, COOKIE_HTMLADVISED, &value)))
        return false;
    return value.is_bool_true();
}

HRESULT CExtensionImpl::SetHTMLAdvised(IWebBrowser2* browser, bool advised)
{
    return SetWebBrowserCookie(browser, COOKIE_HTMLADVISED, hvcom::variant_owner::from_bool(advised).get());
}

hvcom::com_ptr<IHTMLWindow3> CExtensionImpl::page_window(IWebBrowser2* browser, hvcom::com_ptr<IUnknown>& document)
{
    hvcom::com_ptr<IDispatch> disp;
    RAISE_IF_FAILED(browser->get_Document(&disp));
    RAISE_IF_NULL(disp);
    hvcom::com_ptr<IHTMLDocument2> document2;
    RAISE_IF_FAILED(hvcom::query_from(disp.get(), document2));
    hvcom::com_ptr<IHTMLDocument3> document3;
    RAISE_IF_FAILED(hvcom::query_from(disp.get(), document3));
    hvcom::com_ptr<IHTMLWindow2> window2;
    RAISE_IF_FAILED(document2->get_parentWindow(&window2));
    RAISE_IF_NULL(window2);
    hvcom::com_ptr<IHTMLWindow3> window3;
    RAISE_IF_FAILED(hvcom::query_from(window2.get(), window3));
    RAISE_IF_FAILED(hvcom::query_from(disp.get(), document));
    return window3;
}

HRESULT CExtensionImpl::AttachHTMLEvents()
{
    TRACE_FUNCTION("CExtensionImpl :: AttachHTMLEvents");
    guarded_call([&] {
        hvcom::com_ptr<IWebBrowser2> browser = site_browser();
        // The object itself knows where it is attached; the page's marker only tells others.
        hvcom::com_ptr<IDispatch> current;
        if (m_attachedWindow && SUCCEEDED(browser->get_Document(&current))
            && hvcom::same_object(current.get(), m_attachedDocument.get()))
            return;
        hvcom::com_ptr<IUnknown> document;
        hvcom::com_ptr<IHTMLWindow3> window = page_window(browser.get(), document);
        // A document that left without "beforeunload" gives its handlers up first.
        detach_page_events();

        // The attachment keeps the object alive until the handlers are detached.
        static_cast<IObjectWithSite*>(this)->AddRef();
        m_attachedDocument = document;
        m_attachedWindow = window;
        SetHTMLAdvised(browser.get(), true);
        for (int i = 0; i < 3; ++i) {
            hvcom::bstr_owner event(page_events[i]);
            VARIANT_BOOL attached = VARIANT_FALSE;
            CHECK_HR(window->attachEvent(event.get(), static_cast<IDispatch*>(this), &attached));
            trace_printf(attach_traces[i], static_cast<int>(attached));
        }
    });
    return S_OK;
}

HRESULT CExtensionImpl::DetachHTMLEvents()
{
    TRACE_FUNCTION("CExtensionImpl :: DetachHTMLEvents");
    guarded_call([&] { detach_page_events(); });
    return S_OK;
}

void CExtensionImpl::detach_page_events()
{
    if (!m_attachedWindow)
        return;
    const hvcom::com_ptr<IHTMLWindow3> window = std::move(m_attachedWindow);
    const hvcom::com_ptr<IUnknown> document = std::move(m_attachedDocument);
    for (int i = 0; i < 3; ++i) {
        hvcom::bstr_owner event(page_events[i]);
        HRESULT hr = CHECK_HR(window->detachEvent(event.get(), static_cast<IDispatch*>(this)));
        trace_printf(detach_traces[i], static_cast<int>(hr));
    }
    // The marker goes from the document that was attached, whatever the browser shows now.
    SetDocAttr(document.get(), COOKIE_HTMLADVISED, hvcom::variant_owner::from_bool(false).get());
    static_cast<IObjectWithSite*>(this)->Release();
}

hvcom::com_ptr<IHTMLDocument2> CExtensionImpl::getCurrentDocument()
{
    hvcom::com_ptr<IHTMLDocument2> result;
    hvcom::com_ptr<IWebBrowser2> browser;
    hvcom::com_ptr<IDispatch> disp;
    hvcom::com_ptr<IHTMLDocument2> document;
    hvcom::bstr_owner state;
    if (SUCCEEDED(hvcom::query_from(m_punkWebBrowser.get(), browser)) && browser
        && SUCCEEDED(browser->get_Document(&disp)) && disp
        && SUCCEEDED(hvcom::query_from(disp.get(), document))
        && SUCCEEDED(document->get_readyState(&state))) {
        const std::wstring ready = state.str();
        if (ready == L"interactive" || ready == L"complete")
            result = document;
    }
    if (trace_is_on()) {
        hvcom::bstr_owner url;
        if (document)
            document->get_URL(&url);
        trace_printf("'`I02`'getCurrentDocument = 0x%X[%ls], cpdoc2 = 0x%X, %ls", pointer_value(result.get()),
                     state.c_str(), pointer_value(document.get()), url_for_trace(url.str()).c_str());
    }
    return result;
}
