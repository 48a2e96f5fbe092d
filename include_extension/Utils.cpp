#define HV_TRACE_SOURCE "include_extension/Utils"
#include "include_extension/Utils.h"

#include "feedback/browser_windows.h"
#include "include_extension/html_trace.h"
#include "support/com/com_error.h"
#include "support/com/variant.h"
#include "support/name_tables.h"
#include "support/text.h"
#include "trace/trace.h"

#include <oleidl.h>
#include <shlguid.h>

#include <new>

namespace {

// A frame tree is never this deep; a climb that gets here is going round in circles.
const int max_climb = 64;

const wchar_t tab_window_class[] = L"TabWindowClass";

} // namespace

hvcom::bstr_owner make_bstr(const wchar_t* text)
{
    try {
        return hvcom::bstr_owner(text ? text : L"");
    } catch (const std::bad_alloc&) {
        throw com_error(E_OUTOFMEMORY);
    }
}

hvcom::bstr_owner make_bstr(const std::wstring& text)
{
    try {
        return hvcom::bstr_owner(text);
    } catch (const std::bad_alloc&) {
        throw com_error(E_OUTOFMEMORY);
    }
}

hvcom::com_ptr<IHTMLElement> GetDocumentElement(IUnknown* document)
{
    hvcom::com_ptr<IHTMLDocument3> document3;
    hvcom::com_ptr<IHTMLElement> root;
    if (FAILED(CHECK_HR(hvcom::query_from(document, document3))))
        return root;
    if (FAILED(CHECK_HR(document3->get_documentElement(&root))))
        root = nullptr;
    return root;
}

bool GetDocAttr(IUnknown* document, const wchar_t* name, VARIANT* value)
{
    hvcom::com_ptr<IHTMLElement> root = GetDocumentElement(document);
    if (!root || !value)
        return false;
    hvcom::bstr_owner attribute = make_bstr(name);
    hvcom::variant_owner read;
    if (FAILED(CHECK_HR(root->getAttribute(attribute.get(), 0, &read))))
        return false;
    VariantClear(value);
    read.detach(value);
    return true;
}

bool SetDocAttr(IUnknown* document, const wchar_t* name, const VARIANT& value)
{
    hvcom::com_ptr<IHTMLElement> root = GetDocumentElement(document);
    if (!root)
        return false;
    hvcom::bstr_owner attribute = make_bstr(name);
    return SUCCEEDED(CHECK_HR(root->setAttribute(attribute.get(), value, 0)));
}

bool RemoveDocAttr(IUnknown* document, const wchar_t* name)
{
    hvcom::com_ptr<IHTMLElement> root = GetDocumentElement(document);
    if (!root)
        return false;
    hvcom::bstr_owner attribute = make_bstr(name);
    VARIANT_BOOL removed = VARIANT_FALSE;
    if (FAILED(CHECK_HR(root->removeAttribute(attribute.get(), 0, &removed))))
        return false;
    return removed == VARIANT_TRUE;
}

std::wstring GetElementOuterHTML(IUnknown* element)
{
    hvcom::com_ptr<IHTMLElement> html;
    if (FAILED(hvcom::query_from(element, html)) || !html)
        return std::wstring();
    return outer_html_for_trace(html.get());
}

std::wstring TrimHTMLSpaces(const std::wstring& text)
{
    return wtrim(text, std::wstring(L" \t\v\n&*\u00A0"));
}

hvcom::com_ptr<IWebBrowser2> GetTopLevelBrowser(IWebBrowser2* browser)
{
    hvcom::com_ptr<IWebBrowser2> current(browser);
    for (int step = 0; current && step < max_climb; ++step) {
        VARIANT_BOOL top = VARIANT_FALSE;
        if (current->get_TopLevelContainer(&top) == S_OK && top == VARIANT_TRUE)
            break;
        hvcom::com_ptr<IDispatch> parent;
        hvcom::com_ptr<IServiceProvider> services;
        hvcom::com_ptr<IWebBrowser2> above;
        if (FAILED(current->get_Parent(&parent)) || !parent || FAILED(hvcom::query_from(parent.get(), services))
            || FAILED(services->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2, above.put_void())) || !above
            || hvcom::same_object(above.get(), current.get()))
            break;
        current = above;
    }
    return current;
}

hvcom::com_ptr<IHTMLDocument2> GetTopLevelDocument(IUnknown* inside)
{
    hvcom::com_ptr<IHTMLDocument2> document;
    hvcom::com_ptr<IServiceProvider> services;
    hvcom::com_ptr<IWebBrowser2> browser;
    if (FAILED(CHECK_HR(hvcom::query_from(inside, services)))
        || FAILED(CHECK_HR(services->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2, browser.put_void())))
        || !browser)
        return document;
    hvcom::com_ptr<IWebBrowser2> top = GetTopLevelBrowser(browser.get());
    hvcom::com_ptr<IDispatch> disp;
    if (!top || FAILED(CHECK_HR(top->get_Document(&disp))) || !disp)
        return document;
    CHECK_HR(hvcom::query_from(disp.get(), document));
    return document;
}

hvcom::bstr_owner GetBrowserURL(IUnknown* browser)
{
    hvcom::bstr_owner url;
    hvcom::com_ptr<IWebBrowser2> web_browser;
    hvcom::com_ptr<IDispatch> disp;
    hvcom::com_ptr<IHTMLDocument2> document;
    if (FAILED(hvcom::query_from(browser, web_browser)) || FAILED(web_browser->get_Document(&disp)) || !disp
        || FAILED(hvcom::query_from(disp.get(), document)) || FAILED(document->get_URL(&url)))
        url.reset();
    return url;
}

HRESULT GetDocumentHWND(IUnknown* document, HWND* window)
{
    hvcom::com_ptr<IOleWindow> cpow;
    HRESULT hr = E_INVALIDARG;
    if (document && window && SUCCEEDED(hvcom::query_from(document, cpow)) && cpow)
        hr = cpow->GetWindow(window);
    trace_printf("cpow = 0x%X, *phwnd = 0x%X", pointer_value(cpow.get()), window ? pointer_value(*window) : 0u);
    if (FAILED(hr))
        trace_error("", hr);
    return hr;
}

HRESULT GetTopLevelTab(IUnknown* document, HWND* tab)
{
    HWND window = nullptr;
    const HRESULT hr = CHECK_HR(GetDocumentHWND(document, &window));
    if (FAILED(hr) || !tab)
        return FAILED(hr) ? hr : E_POINTER;
    if (!IsWindow(window))
        return hr;
    *tab = find_ancestor_by_class(window, tab_window_class);
    if (trace_is_on())
        trace_printf("Plug in hwndtab = 0x%X[%ls]", pointer_value(*tab), describe_window(*tab).c_str());
    return hr;
}
