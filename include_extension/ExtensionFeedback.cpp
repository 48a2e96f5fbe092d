// The feedback decision: the icon shows on a recognised page, and on an unrecognised one with a
// password field (with the training prompt) unless prompts are off or the page is listed.
#define HV_TRACE_SOURCE "include_extension/ExtensionImpl"
#include "include_extension/ExtensionImpl.h"

#include "include_extension/Controls.h"
#include "include_extension/document_url.h"
#include "manifest/url_split.h"
#include "support/settings.h"
#include "support/settings_names.h"
#include "trace/trace.h"

#include <algorithm>

namespace {

// Missing, unreadable and 0 count as on.
bool training_prompts_on() { return settings_flag(settings_names::show_training_prompt, true); }

} // namespace

hvcom::com_ptr<IHTMLDocument2> CExtensionImpl::active_document(bool report)
{
    trace_printf("m_fActive = %d", m_fActive ? 1 : 0);
    hvcom::com_ptr<IHTMLDocument2> document = m_fActive ? getCurrentDocument() : nullptr;
    if (!document && report)
        trace_error("null document", 0);
    return document;
}

hvcom::com_ptr<IHTMLDocument2> CExtensionImpl::active_document_url(std::wstring& url, const char* empty_url)
{
    url.clear();
    hvcom::com_ptr<IHTMLDocument2> document = active_document();
    if (document)
        url = getURL(document.get());
    if (document && url.empty()) {
        trace_error(empty_url, 0);
        document = nullptr;
    }
    return document;
}

bool CExtensionImpl::isShowFeedback(int32_t& prompt)
{
    TRACE_FUNCTION("CExtensionImpl::isShowFeedback");
    prompt = 0;
    if (recognizePage())
        return true;
    if (!training_prompts_on())
        return false;
    std::wstring url;
    hvcom::com_ptr<IHTMLDocument2> document = active_document_url(url, "documenturl is empty");
    if (!document || is_dontprompt_listed(url))
        return false;
    // Any password field is offered for training, not only a full logon form.
    const iecontrols page(document.get());
    const bool show = std::any_of(page.controls.begin(), page.controls.end(),
                                  [](const ffcontrol& c) { return c.kind == controlkind_psw; });
    if (show)
        prompt = 1;
    trace_printf("rv = %d", show ? 1 : 0);
    return show;
}

void CExtensionImpl::getwebdomainname(std::wstring& domain)
{
    TRACE_FUNCTION("CExtensionImpl::getwebdomainname");
    domain.clear();
    std::wstring url;
    if (active_document_url(url, "empty url"))
        domain = url_domain(url);
}

void CExtensionImpl::refresh_feedback()
{
    int32_t prompt = 0;
    if (isShowFeedback(prompt)) {
        std::wstring domain;
        getwebdomainname(domain);
        show_feedback(domain, prompt);
    } else {
        hide_feedback();
    }
}

void CExtensionImpl::hide_feedback()
{
    feedback_icon().set_show_requested(false);
    feedback_icon().hide();
}
