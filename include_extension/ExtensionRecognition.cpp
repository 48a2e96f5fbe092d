// Recognition of the tab's page: the manifests the agent's lookup cache names for the page's URL,
// matched against the page's controls, with the count of recognised forms kept per document.
#define HV_TRACE_SOURCE "include_extension/ExtensionImpl"
#include "include_extension/ExtensionImpl.h"

#include "include_extension/Controls.h"
#include "include_extension/document_url.h"
#include "include_extension/lookup_cache.h"
#include "include_extension/page_forms.h"
#include "manifest/recognition.h"
#include "trace/trace.h"

size_t CExtensionImpl::recognizePage(recognition_t& record)
{
    TRACE_FUNCTION("CExtensionImpl::recognizePage");
    record.clear();
    trace_printf("m_fActive = %d", m_fActive ? 1 : 0);
    const hvcom::com_ptr<IHTMLDocument2> document = m_fActive ? getCurrentDocument() : nullptr;
    if (!document) {
        trace_text("'`I04`'null entry[startup] document.");
        return 0;
    }
    const std::wstring url = getURL(document.get());
    if (url.empty()) {
        trace_error("url is empty", 0);
        return 0;
    }
    trace_document("document ", document.get());
    LoadCandidateManifests(url, record, &cached_url);
    if (record.manifests.empty())
        return 0;
    build_candidates(record);
    const iecontrols controls(document.get());
    if (controls.controls.empty())
        return 0;
    const size_t found = rank_candidates(record, url, page_controls_forms_t(controls));
    m_pageStateCache.set(document.get(), static_cast<int32_t>(found));
    return found;
}

bool CExtensionImpl::recognizePage()
{
    trace_printf("m_fActive = %d", m_fActive ? 1 : 0);
    const hvcom::com_ptr<IHTMLDocument2> document = m_fActive ? getCurrentDocument() : nullptr;
    if (!document) {
        trace_text("'`I04`'null entry[startup] document.");
        return false;
    }
    if (getURL(document.get()).empty()) {
        trace_error("url is empty", 0);
        return false;
    }
    trace_document("document ", document.get());
    int32_t count = 0;
    if (m_pageStateCache.get(document.get(), count)) {
        trace_printf("recognized %d form(s) in page state cache ", static_cast<int>(count));
    } else {
        recognition_t record;
        count = static_cast<int32_t>(recognizePage(record));
    }
    const bool recognised = count > 0;
    trace_printf("CExtensionImpl::recognizePage() fRet = %d", recognised ? 1 : 0);
    return recognised;
}
