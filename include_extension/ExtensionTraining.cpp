// Training of the browser helper object: a new manifest built from the tab's page, handed to the
// agent as a "createmani" request for the user to confirm and store; or, when the page turns out
// to be recognised after all, a "modifyprof" request for the recognised manifest.
#define HV_TRACE_SOURCE "include_extension/ExtensionImpl"
#include "include_extension/ExtensionImpl.h"

#include "agent/call_hvagent.h"
#include "include_extension/document_ids.h"
#include "include_extension/document_url.h"
#include "manifest/recognition.h"
#include "manifest/page_training.h"
#include "manifest/xmlwriter.h"
#include "trace/trace.h"

#include <exception>

bool CExtensionImpl::startTraining(bool password_required)
{
    TRACE_FUNCTION("CExtensionImpl::startTraining");
    try {
        trace_printf("is psw required = %d", password_required ? 1 : 0);
        trace_printf("m_fActive = %d", m_fActive ? 1 : 0);
        hvcom::com_ptr<IHTMLDocument2> document;
        if (m_fActive)
            document = getCurrentDocument();
        if (!document) {
            trace_error("null document", 0);
            return false;
        }
        const std::wstring url = getURL(document.get());
        if (url.empty()) {
            trace_error("url is empty", 0);
            return false;
        }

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

bool CExtensionImpl::ModifyProfileIfRecognized()
{
    trace_printf("m_fActive = %d", m_fActive ? 1 : 0);
    hvcom::com_ptr<IHTMLDocument2> document;
    if (m_fActive)
        document = getCurrentDocument();
    if (!document) {
        trace_error("null document", 0);
        return false;
    }
    recognition_t record;
    if (recognizePage(record) == 0) {
        trace_error("page is not recognized anymore", 0);
        return false;
    }
    // Several forms: the user chooses; a cancelled choice sends nothing but the page is handled.
    const manifest_t* chosen = choosemanifest(record);
    if (!chosen)
        return true;
    ffagent::modifyprof_request_t request;
    // Provisional: the sender puts the document's identifier in its place.
    request.header.requestID = static_cast<int32_t>(tick_stamp());
    request.header.targetwnd = target_window();
    request.header.activewnd = target_window();
    request.operation = 1;
    request.manifestfilename = chosen->fullpath();
    request.currentformindex = chosen->selectedform;
    request.profileindex = -1;
    pendingrequest_t pending;
    pending.kind = REQUEST_MODIFYPROF;
    pending.manifest = *chosen;
    ffagent::call_HVAgent(request, document.get(), pending, m_pendingRequests);
    return true;
}
