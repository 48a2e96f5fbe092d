// Training of the browser helper object: a new manifest built from the tab's page, handed to the
// agent as a "createmani" request for the user to confirm and store; and the tab's don't-prompt
// list.
#define HV_TRACE_SOURCE "include_extension/ExtensionImpl"
#include "include_extension/ExtensionImpl.h"

#include "agent/call_hvagent.h"
#include "manifest/page_training.h"
#include "manifest/xmlwriter.h"
#include "trace/trace.h"

#include <exception>

bool CExtensionImpl::startTraining(bool password_required)
{
    TRACE_FUNCTION("CExtensionImpl::startTraining");
    try {
        trace_printf("is psw required = %d", password_required ? 1 : 0);
        std::wstring url;
        const hvcom::com_ptr<IHTMLDocument2> document = active_document_url(url, "url is empty");
        if (!document)
            return false;

        pendingrequest_t pending;
        pending.kind = REQUEST_CREATEMANI;
        if (!manifest_from_page(document.get(), url, target_window(), password_required, pending.manifest))
            return false;

        ffagent::createmani_request_t request;
        // Provisional: the sender puts the document's identifier in its place.
        request.header.requestID = static_cast<int32_t>(GetTickCount());
        request.header.targetwnd = target_window();
        request.header.activewnd = target_window();
        request.newmanifestasstring = manifest_to_xml(pending.manifest);
        if (!ffagent::call_HVAgent(request, document.get(), pending, m_pendingRequests))
            return false;
        trace_text("done");
        return true;
    } catch (const std::exception& e) {
        trace_error_texts("handle_fillin ", e.what());
    } catch (...) {
        trace_error("handle_fillin oo", 0);
    }
    return false;
}

bool CExtensionImpl::is_dontprompt_listed(const std::wstring& url)
{
    return m_dontPromptList.is_listed(url);
}

void CExtensionImpl::add_dontprompt(const std::wstring& url)
{
    m_dontPromptList.add(url);
}
