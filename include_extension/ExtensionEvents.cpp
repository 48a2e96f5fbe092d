// The browser helper object's event sink: browser events and page events turned into its
// lifecycle operations.
#define HV_TRACE_SOURCE "include_extension/ExtensionImpl"
#include "include_extension/ExtensionImpl.h"

#include "include_extension/event_args.h"
#include "include_extension/Controls.h"
#include "include_extension/guarded_call.h"
#include "include_extension/html_trace.h"
#include "include_extension/quicklink_url.h"
#include "support/com/bstr.h"
#include "support/com/com_error.h"
#include "support/name_tables.h"
#include "support/text.h"
#include "support/url.h"
#include "trace/trace.h"

#include <docobj.h>
#include <exdispid.h>

#include <string>

namespace {


const wchar_t* user_visible_text(LONG bits)
{
    return (bits & OLECMDIDF_WINDOWSTATE_USERVISIBLE) ? L"OLECMDIDF_WINDOWSTATE_USERVISIBLE" : L"";
}

} // namespace

HRESULT CExtensionImpl::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    TRACE_FUNCTION("CExtensionImpl :: Invoke");
    // OnQuit drops the connection's reference; the object lives until this call returns.
    hvcom::com_ptr<IObjectWithSite> keep_alive(this);

    auto trace_event = [&] {
        if (trace_is_on())
            trace_printf("%ls, %ls", dispid_name(id).c_str(), site_url_for_trace().c_str());
    };

    guarded_call([&] {
        switch (id) {
        case DISPID_BEFORENAVIGATE2:
            trace_event();
            on_before_navigate2(params);
            break;
        case DISPID_DOCUMENTCOMPLETE:
            trace_event();
            on_document_complete(params);
            break;
        case DISPID_PROGRESSCHANGE:
            trace_event();
            on_progress_change(params);
            break;
        case DISPID_ONQUIT:
            trace_event();
            UnadviseEvents();
            Uninitialize();
            break;
        case DISPID_WINDOWSTATECHANGED:
            trace_event();
            on_window_state_changed(params);
            break;
        case DISPID_VALUE:
            trace_event();
            on_page_event(params);
            break;
        default:
            break;
        }
    });
    return S_OK;
}

void CExtensionImpl::on_before_navigate2(DISPPARAMS* params)
{
    if (!params || params->cArgs < 7)
        return;
    hvcom::com_ptr<IWebBrowser2> browser = browser_arg(event_arg(params, 6));
    BSTR url = byref_bstr(event_arg(params, 5));
    if (!browser || SysStringLen(url) == 0)
        return;
    for (UINT i = 1; i <= 4; ++i)
        if (!byref_variant(event_arg(params, i)))
            return;

    const std::wstring url_text = bstr_to_wide(url);
    const bool quick_link = is_quicklink_url(url_text);
    if (trace_is_on())
        trace_printf("cpewebbrowser2 = %ls[0x%X], fQuickLink = %d, cbsNewURL = %ls",
                     url_for_trace(browser_location(browser.get())).c_str(), pointer_value(browser.get()),
                     quick_link ? 1 : 0, url_for_trace(url_text).c_str());
    if (!quick_link)
        return;
    // Only the tab's own top-level browser opens a stored quick link; a frame cannot.
    if (!hvcom::same_object(browser.get(), m_punkWebBrowser.get())) {
        trace_text("quick link outside the top-level browser ignored");
        return;
    }

    hvcom::bstr_owner new_url;
    HRESULT hr = OnQuickLink(browser.get(), url, &new_url);
    if (FAILED(hr) || new_url.empty())
        return;

    VARIANT& cancel = params->rgvarg[0];
    if (V_VT(&cancel) == (VT_BYREF | VT_BOOL) && V_BOOLREF(&cancel))
        *V_BOOLREF(&cancel) = VARIANT_TRUE;
    trace_printf("cpewebbrowser2->Navigate = %ls", url_for_trace(new_url.str()).c_str());
    hr = browser->Navigate(new_url.get(), &params->rgvarg[4], &params->rgvarg[3], &params->rgvarg[2],
                           &params->rgvarg[1]);
    if (FAILED(hr))
        trace_error("cpewebbrowser2->Navigate", hr);
}

void CExtensionImpl::on_document_complete(DISPPARAMS* params)
{
    if (!params || params->cArgs < 2)
        return;
    hvcom::com_ptr<IWebBrowser2> browser = browser_arg(event_arg(params, 1));
    if (!browser)
        return;
    const bool top_level = hvcom::same_object(browser.get(), m_punkWebBrowser.get());
    if (trace_is_on())
        trace_printf("fTopLevel = %d, %ls", top_level ? 1 : 0,
                     url_for_trace(bstr_to_wide(byref_bstr(event_arg(params, 0)))).c_str());
    if (top_level)
        AttachHTMLEvents();
}

void CExtensionImpl::on_progress_change(DISPPARAMS* params)
{
    if (!params || params->cArgs < 2)
        return;
    LONG progress_max = 0, progress = 0;
    if (!i4_arg(event_arg(params, 0), &progress_max) || !i4_arg(event_arg(params, 1), &progress))
        return;
    trace_printf("lProgressMax = %d, lProgress = %d", static_cast<int>(progress_max), static_cast<int>(progress));
    if (progress == -1)
        AttachHTMLEvents();
}

void CExtensionImpl::on_window_state_changed(DISPPARAMS* params)
{
    if (!params || params->cArgs < 2)
        return;
    LONG valid_mask = 0, state = 0;
    if (!i4_arg(event_arg(params, 0), &valid_mask) || !i4_arg(event_arg(params, 1), &state))
        return;
    trace_printf("dwValidFlagsMask = %ls, dwFlags = %ls", user_visible_text(valid_mask), user_visible_text(state));
    if (!(valid_mask & OLECMDIDF_WINDOWSTATE_USERVISIBLE))
        return;
    const bool selected = (state & OLECMDIDF_WINDOWSTATE_USERVISIBLE) != 0;
    trace_printf("fTabSelected = %d, m_fActive = %d", selected ? 1 : 0, m_fActive ? 1 : 0);
    if (selected == m_fActive)
        return;
    if (selected)
        OnActivate();
    else
        OnDeactivate();
}

void CExtensionImpl::on_page_event(DISPPARAMS* params)
{
    const VARIANT* arg = event_arg(params, 0);
    hvcom::com_ptr<IHTMLEventObj> event;
    if (arg && V_VT(arg) == VT_DISPATCH)
        hvcom::query_from(V_DISPATCH(arg), event);
    RAISE_IF_NULL(event);
    hvcom::bstr_owner type;
    RAISE_IF_FAILED(event->get_type(&type));
    if (trace_is_on()) {
        hvcom::com_ptr<IHTMLElement> source;
        event->get_srcElement(&source);
        trace_printf("%ls, %ls, %ls", type.c_str(), site_url_for_trace().c_str(),
                     outer_html_for_trace(source.get()).c_str());
    }

    // The work is done on the tab's own browser and its current document, not on the event's source.
    hvcom::com_ptr<IWebBrowser2> browser = site_browser();
    hvcom::com_ptr<IDispatch> disp;
    RAISE_IF_FAILED(browser->get_Document(&disp));
    RAISE_IF_NULL(disp);
    hvcom::com_ptr<IHTMLDocument2> document;
    RAISE_IF_FAILED(hvcom::query_from(disp.get(), document));

    const std::wstring name = type.str();
    if (name == L"load") {
        Initialize();
        OnLoad(browser.get(), document.get());
        OnActivate();
    } else if (name == L"beforeunload") {
        OnDeactivate();
        OnUnload(browser.get(), document.get());
        DetachHTMLEvents();
    } else if (name == L"focus") {
        on_focus(document.get());
    }
}

void CExtensionImpl::on_focus(IHTMLDocument2* document)
{
    hvcom::com_ptr<IHTMLElement> active;
    CHECK_HR(document->get_activeElement(&active));
    if (trace_is_on())
        trace_printf("%ls", outer_html_for_trace(active.get()).c_str());
    hvcom::com_ptr<IHTMLDOMNode> node;
    if (FAILED(CHECK_HR(hvcom::query_from(active.get(), node))))
        return;
    // An element classified before has had its chance to re-activate the tab.
    if (CIEControl::getStoredType(active.get()) != controlkind_unknown)
        return;
    nametable_t fresh;
    if (ffcontrol(node.get(), fresh).kind != controlkind_unknown)
        OnActivate();
}
