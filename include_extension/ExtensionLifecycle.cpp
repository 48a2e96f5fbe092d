// The lifecycle operations of the browser helper object. Each wrapper traces its scope, lets the
// agent-version gate silence it where that applies, and catches everything: the browser always
// gets S_OK.
//
// Activation is the moment the tab's current document gets its identifier, its page-state entry
// is refreshed and the feedback icon is shown or hidden; deactivation and unload forget the
// document's identifier and its pending request, so a late answer of the agent finds nothing.
#define HV_TRACE_SOURCE "include_extension/ExtensionImpl"
#include "include_extension/ExtensionImpl.h"

#include "agent/window_description.h"
#include "include_extension/Utils.h"
#include "include_extension/document_ids.h"
#include "include_extension/document_url.h"
#include "include_extension/guarded_call.h"
#include "include_extension/html_trace.h"
#include "include_extension/quicklink_url.h"
#include "include_extension/quicklinks.h"
#include "manifest/recognition.h"
#include "manifest/url_split.h"
#include "support/com/bstr.h"
#include "support/com/variant.h"
#include "support/paths.h"
#include "support/text.h"
#include "support/url.h"
#include "trace/trace.h"

#include <shlguid.h>

#include <string>

namespace {

// The agent's version was rejected: the gated operations only say so.
bool agent_gate_closed(bool agent_valid)
{
    if (agent_valid)
        return false;
    trace_text("'`I04`'Invalid HVAgent");
    return true;
}

// The browser that holds the document.
hvcom::com_ptr<IWebBrowser2> document_browser(IHTMLDocument2* document)
{
    hvcom::com_ptr<IServiceProvider> services;
    hvcom::com_ptr<IWebBrowser2> browser;
    if (SUCCEEDED(CHECK_HR(hvcom::query_from(document, services))))
        CHECK_HR(services->QueryService(SID_SWebBrowserApp, IID_IWebBrowser2, browser.put_void()));
    return browser;
}

} // namespace

HRESULT CExtensionImpl::Initialize()
{
    TRACE_FUNCTION("CExtensionImpl::Initialize");
    guarded_call([&] { initialize_body(); });
    return S_OK;
}

void CExtensionImpl::initialize_body()
{
    trace_printf("'`I09`'PID: %d", static_cast<int>(GetCurrentProcessId()));
    trace_printf("'`I09`'APP: %ls", get_module_file_name(nullptr).c_str());
    trace_printf("'`I09`'DLL: %ls", get_module_file_name(this_module()).c_str());
    // The tab was set up by an earlier document.
    if (IsWindow(target_window()))
        return;

    hvcom::com_ptr<IHTMLDocument2> cpdoc2 = getCurrentDocument();
    if (!cpdoc2) {
        check_hr(E_POINTER, HV_TRACE_SOURCE, __LINE__, "HPTR(cpdoc2)");
        return;
    }
    HWND hwndTab = nullptr;
    if (FAILED(CHECK_HR(GetTopLevelTab(cpdoc2.get(), &hwndTab))))
        return;
    if (!IsWindow(hwndTab)) {
        check_hr(E_HANDLE, HV_TRACE_SOURCE, __LINE__, "IsWindow(hwndTab)");
        return;
    }
    trace_printf("Plug in topwindow 0x%X[%s]", pointer_value(hwndTab), ffagent::window_for_trace(hwndTab).c_str());
    feedback_icon().set_lifetime_owner(static_cast<IObjectWithSite*>(this));
    if (!comm_window() && !createwindow(hwndTab, hwndTab)) {
        // Left unset, so that the next "load" tries again.
        target_window_ = nullptr;
        check_hr(E_FAIL, HV_TRACE_SOURCE, __LINE__, "createwindow(hwndTab, hwndTab)");
        return;
    }
    trace_text("'`I09`'done");
}

HRESULT CExtensionImpl::Uninitialize()
{
    TRACE_FUNCTION("CExtensionImpl::Uninitialize");
    guarded_call([&] { uninitialize_body(); });
    return S_OK;
}

void CExtensionImpl::uninitialize_body()
{
    trace_text("'`I09`'start");
    // Handlers still attached (the browser quit without "beforeunload") hold the object.
    detach_page_events();
    destroy_window();
    m_punkWebBrowser = nullptr;
    trace_text("'`I09`'done");
}

HRESULT CExtensionImpl::OnLoad(IWebBrowser2*, IHTMLDocument2* document)
{
    TRACE_FUNCTION("CExtensionImpl::OnLoad");
    if (agent_gate_closed(m_fAgentValid))
        return S_OK;
    guarded_call([&] {
        if (document)
            trace_document("'`I0A`'Loaded document ", document);
        else
            trace_error("null document", 0);
    });
    return S_OK;
}

HRESULT CExtensionImpl::OnUnload(IWebBrowser2*, IHTMLDocument2* document)
{
    TRACE_FUNCTION("CExtensionImpl::OnUnlo");
    if (agent_gate_closed(m_fAgentValid))
        return S_OK;
    guarded_call([&] { on_unload_body(document); });
    return S_OK;
}

void CExtensionImpl::on_unload_body(IHTMLDocument2* document)
{
    if (!document) {
        trace_error("null document", 0);
        return;
    }
    trace_document("'`I0A`'Unload document", document);
    m_pageStateCache.erase(document);
    DropDocumentRequest(document, m_pendingRequests);
    unensure_assoc(document);
    trace_text("done");
}

HRESULT CExtensionImpl::OnActivate()
{
    TRACE_FUNCTION("CExtensionImpl::OnActi");
    if (agent_gate_closed(m_fAgentValid))
        return S_OK;
    guarded_call([&] { on_activate_body(); });
    return S_OK;
}

void CExtensionImpl::on_activate_body()
{
    // A tab that was active starts its document afresh: a request still waiting is forgotten.
    on_deactivate_body();
    m_fActive = IsWindowVisible(target_window()) == TRUE;
    trace_printf("m_fActive = %d", m_fActive ? 1 : 0);
    hvcom::com_ptr<IHTMLDocument2> document = m_fActive ? getCurrentDocument() : nullptr;
    if (!document) {
        trace_text("'`I04`'null entry[startup] document.");
        return;
    }
    hvcom::com_ptr<IWebBrowser2> browser = document_browser(document.get());
    if (!browser) {
        trace_error("null webbrowser", 0);
        return;
    }
    trace_document("'`I02`'Active document ", document.get());
    if (!ensure_assoc(document.get()))
        return;
    m_pageStateCache.erase(document.get());
    fillInQuickLink(document.get(), browser.get());
    refresh_feedback();
    trace_text("done");
}

HRESULT CExtensionImpl::OnDeactivate()
{
    TRACE_FUNCTION("CExtensionImpl::OnDeacti");
    if (agent_gate_closed(m_fAgentValid))
        return S_OK;
    guarded_call([&] { on_deactivate_body(); });
    return S_OK;
}

void CExtensionImpl::on_deactivate_body()
{
    hide_feedback();
    trace_printf("m_fActive = %d", m_fActive ? 1 : 0);
    hvcom::com_ptr<IHTMLDocument2> document = m_fActive ? getCurrentDocument() : nullptr;
    if (!document) {
        // A tab whose document is still loading stays marked active until the next activation.
        trace_text("'`I04`'null entry[startup] document");
        return;
    }
    trace_document("'`I02`'Active document ", document.get());
    DropDocumentRequest(document.get(), m_pendingRequests);
    // Without its identifier the document's entry could never be read or erased again.
    m_pageStateCache.erase(document.get());
    unensure_assoc(document.get());
    m_fActive = false;
    trace_text("done");
}

HRESULT CExtensionImpl::OnQuickLink(IWebBrowser2* browser, BSTR url, BSTR* new_url)
{
    TRACE_FUNCTION("CExtensionImpl::OnQuickLink");
    if (agent_gate_closed(m_fAgentValid))
        return S_OK;
    guarded_call([&] { on_quick_link_body(browser, url, new_url); });
    return S_OK;
}

void CExtensionImpl::on_quick_link_body(IWebBrowser2* browser, BSTR url, BSTR* new_url)
{
    const std::wstring text = bstr_to_wide(url);
    int32_t id = -1;
    const std::wstring::size_type marker = text.find(L"#id=");
    if (marker != std::wstring::npos && marker + 4 < text.size())
        id = wtext_to_int(text.substr(marker + 4));
    trace_text("Quicklink res:");
    trace_printf("  URI = %ls", url_for_trace(text).c_str());
    trace_printf("  ID = %d", static_cast<int>(id));
    if (id == -1)
        return;

    std::string record_url, manifest;
    int32_t profile = 0;
    if (!get_quicklinkinfo(id, record_url, manifest, profile)) {
        trace_error(("Failed to convert QL # = " + std::to_string(id)).c_str(), 0);
        return;
    }
    // The file is UTF-8.
    const std::wstring target = utf8_to_wide(record_url);
    trace_text("Quicklink url:");
    trace_printf("  url = %ls", url_for_trace(target).c_str());
    trace_printf("  profileID = %d", static_cast<int>(profile));
    // Following it would raise this navigation again, and again.
    if (is_quicklink_url(target)) {
        trace_error("quick link record names a quick link", static_cast<int32_t>(id));
        return;
    }

    // Left on the navigating browser for the fill-in that follows the navigation, which fills
    // only a page of the link's own site.
    if (browser) {
        hvcom::bstr_owner name(COOKIE_HVPROFILEID);
        if (SUCCEEDED(CHECK_HR(browser->PutProperty(name.get(), hvcom::variant_owner::from_i4(profile).in()))))
            m_quicklinkDomain = url_domain(target);
    }
    if (new_url) {
        hvcom::bstr_owner result(target);
        *new_url = result.detach();
    }
}

void CExtensionImpl::fillInQuickLink(IHTMLDocument2* document, IWebBrowser2* browser)
{
    TRACE_FUNCTION("CExtensionImpl::fillInQuickLink");
    if (!document || !browser)
        return;
    hvcom::bstr_owner name = make_bstr(COOKIE_HVPROFILEID);
    hvcom::variant_owner profile;
    if (browser->GetProperty(name.get(), &profile) != S_OK || profile.vt() != VT_I4 || V_I4(profile.ptr()) == -1)
        return;
    const int32_t profile_id = static_cast<int32_t>(V_I4(profile.ptr()));
    trace_printf("'`I0E`'quicklink_profileID = %x", static_cast<unsigned>(profile_id));

    // The profile was left for the quick link's own site; a page of another one (the link's
    // page sent the browser on) must not be filled with it.
    const std::wstring page_domain = url_domain(getURL(document));
    if (m_quicklinkDomain.empty() || lower_wide(page_domain) != lower_wide(m_quicklinkDomain)) {
        trace_error("quick link profile is for another site", 0);
        CHECK_HR(browser->PutProperty(name.get(), hvcom::variant_owner().in()));
        m_quicklinkDomain.clear();
        return;
    }

    // Nothing recognised, or the choice cancelled: the property stays for the next activation.
    recognition_t record;
    manifest_t* manifest = choose_manifest(record);
    if (!manifest)
        return;
    if (FAILED(CHECK_HR(browser->PutProperty(name.get(), hvcom::variant_owner().in())))) {
        trace_error("cannot remove profile ID", 0);
        return;
    }
    m_quicklinkDomain.clear();
    send_fillin_request(document, *manifest, profile_id);
    trace_document("Fill-in SentOut ", document);
}
