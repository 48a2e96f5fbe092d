#pragma once
// The agent requests of a tab that wait for an answer: at most one per document, keyed by the
// document's identifier, each with a copy of the manifest it concerns (the answer may carry none
// of its own). A request the agent never answers waits until its document is deactivated or
// unloaded, or until the agent aborts it; there is no time-out.
//
// All callers run on the tab's thread; the lock is taken only around the map, never while the
// document is read, and trace lines are written while it is held (lock order: this lock, then
// the trace locks).
#include "manifest/manifest.h"
#include "support/scoped_lock.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

enum requestkind_t : int32_t {
    REQUEST_NONE = 0,
    REQUEST_CREATEMANI = 1,         // a new manifest built by training
    REQUEST_MODIFYPROF = 2,         // change a profile of a recognised manifest
    REQUEST_PREPAREFILLINDATA = 3,  // the values to fill a recognised form
};

// "none", "createmani", "modifyprof", "preparefillindata"; "unknown[<n>]" for any other kind.
std::wstring requestkind_name(int32_t kind);

struct pendingrequest_t {
    int32_t kind = REQUEST_NONE;
    manifest_t manifest;
};

class pendingrequests_t {
public:
    // Stores kind and a copy of manifest for the identifier unless a request is pending for it
    // already ("busy %s" traced; the pending one stays). True when stored.
    bool store(uint32_t id, int32_t kind, const manifest_t& manifest);
    // Copies the pending request of the identifier out; it stays in the table.
    bool copy(uint32_t id, pendingrequest_t& out) const;
    void erase(uint32_t id);
    bool contains(uint32_t id) const;

private:
    mutable critical_section_t m_lock;
    std::map<uint32_t, pendingrequest_t> m_requests;
};

// The storing rule of a request about to be sent for a document: without an identifier nothing
// is stored; with one, the request is stored unless one is pending, and request_id becomes the
// identifier (the request's header carries it to the agent). True when the request may go.
bool StorePendingRequest(IUnknown* document, pendingrequests_t& table, int32_t kind, const manifest_t& manifest,
                         uint32_t& request_id);

// The pending request that a notice with request_id answers, when the tab still shows the
// document that asked (current_document). The entry stays in the table.
bool TakePendingRequest(IUnknown* current_document, pendingrequests_t& table, uint32_t request_id,
                        pendingrequest_t& out);

void ErasePendingRequest(pendingrequests_t& table, uint32_t request_id);

// Forgets the pending request of the document's current identifier, if it has one.
void DropDocumentRequest(IUnknown* document, pendingrequests_t& table);
