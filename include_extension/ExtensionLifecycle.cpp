// The lifecycle operations of the browser helper object. Each wrapper traces its scope, lets the
// agent-version gate silence it where that applies, and catches everything: the browser always
// gets S_OK. Setting up and tearing down the tab's windows, the document identifiers and the
// feedback decision join these bodies with the agent link.
#define HV_TRACE_SOURCE "include_extension/ExtensionImpl"
#include "include_extension/ExtensionImpl.h"

#include "include_extension/guarded_call.h"
#include "include_extension/quicklink_url.h"
#include "include_extension/quicklinks.h"
#include "support/com/bstr.h"
#include "support/com/variant.h"
#include "support/text.h"
#include "support/url.h"
#include "trace/trace.h"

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

} // namespace

HRESULT CExtensionImpl::Initialize()
{
    TRACE_FUNCTION("CExtensionImpl::Initialize");
    return S_OK;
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
    m_punkWebBrowser = nullptr;
    trace_text("'`I09`'done");
}

HRESULT CExtensionImpl::OnLoad(IWebBrowser2*, IHTMLDocument2*)
{
    TRACE_FUNCTION("CExtensionImpl::OnLoad");
    agent_gate_closed(m_fAgentValid);
    return S_OK;
}

HRESULT CExtensionImpl::OnUnload(IWebBrowser2*, IHTMLDocument2*)
{
    TRACE_FUNCTION("CExtensionImpl::OnUnlo");
    agent_gate_closed(m_fAgentValid);
    return S_OK;
}

HRESULT CExtensionImpl::OnActivate()
{
    TRACE_FUNCTION("CExtensionImpl::OnActi");
    agent_gate_closed(m_fAgentValid);
    return S_OK;
}

HRESULT CExtensionImpl::OnDeactivate()
{
    TRACE_FUNCTION("CExtensionImpl::OnDeacti");
    agent_gate_closed(m_fAgentValid);
    return S_OK;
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

    // Left on the navigating browser for the fill-in that follows the navigation.
    if (browser) {
        hvcom::bstr_owner name(COOKIE_HVPROFILEID);
        CHECK_HR(browser->PutProperty(name.get(), hvcom::variant_owner::from_i4(profile).in()));
    }
    if (new_url) {
        hvcom::bstr_owner result(target);
        *new_url = result.detach();
    }
}
