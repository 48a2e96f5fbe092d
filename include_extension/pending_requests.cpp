#include "include_extension/pending_requests.h"

#include "include_extension/document_ids.h"
#include "support/text.h"
#include "trace/trace.h"

std::wstring requestkind_name(int32_t kind)
{
    switch (kind) {
    case REQUEST_NONE: return L"none";
    case REQUEST_CREATEMANI: return L"createmani";
    case REQUEST_MODIFYPROF: return L"modifyprof";
    case REQUEST_PREPAREFILLINDATA: return L"preparefillindata";
    default: return L"unknown[" + int_to_wtext(kind) + L"]";
    }
}

bool pendingrequests_t::store(uint32_t id, int32_t kind, const manifest_t& manifest)
{
    scoped_lock_t hold(m_lock);
    pendingrequest_t& entry = m_requests[id];
    if (entry.kind != REQUEST_NONE) {
        trace_printf("busy %ls", requestkind_name(entry.kind).c_str());
        return false;
    }
    try {
        entry.manifest = manifest;
    } catch (...) {
        m_requests.erase(id);   // no half-made entry stays behind
        throw;
    }
    entry.kind = kind;
    return true;
}

bool pendingrequests_t::copy(uint32_t id, pendingrequest_t& out) const
{
    scoped_lock_t hold(m_lock);
    const auto found = m_requests.find(id);
    if (found == m_requests.end()) {
        trace_error("We have nothing for this requestID.", 0);
        return false;
    }
    out = found->second;
    return true;
}

void pendingrequests_t::erase(uint32_t id)
{
    scoped_lock_t hold(m_lock);
    m_requests.erase(id);
}

bool pendingrequests_t::contains(uint32_t id) const
{
    scoped_lock_t hold(m_lock);
    return m_requests.count(id) != 0;
}

bool StorePendingRequest(IUnknown* document, pendingrequests_t& table, int32_t kind, const manifest_t& manifest,
                         uint32_t& request_id)
{
    const uint32_t id = get_assoc(document, true);
    if (id == 0 || !table.store(id, kind, manifest))
        return false;
    request_id = id;
    return true;
}

bool TakePendingRequest(IUnknown* current_document, pendingrequests_t& table, uint32_t request_id,
                        pendingrequest_t& out)
{
    const uint32_t id = get_assoc(current_document, true);
    if (id == 0)
        return false;
    if (id != request_id) {
        trace_text("'`I04`'This is different document.");
        return false;
    }
    return table.copy(request_id, out);
}

void ErasePendingRequest(pendingrequests_t& table, uint32_t request_id) { table.erase(request_id); }

void DropDocumentRequest(IUnknown* document, pendingrequests_t& table)
{
    const uint32_t id = get_assoc(document, true);
    if (id != 0)
        ErasePendingRequest(table, id);
}
