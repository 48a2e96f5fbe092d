#pragma once
// How many logon forms the last full recognition of each document found (0 included), keyed by
// the document's identifier, so the feedback decision does not recognise a page again on every
// activation. A document without an identifier has no entry, and every operation on it is a
// no-op answering false.
#include "support/scoped_lock.h"

#include <windows.h>

#include <cstdint>
#include <map>

class pagestatecache_t {
public:
    // Stores (or replaces) the document's count; false when the document has no identifier.
    bool set(IUnknown* document, int32_t count);
    // True when an entry was removed.
    bool erase(IUnknown* document);
    // count := 0, then the stored count; true when there was one.
    bool get(IUnknown* document, int32_t& count);
    // How many documents have an entry.
    size_t size();

private:
    std::map<uint32_t, int32_t> m_counts;
    critical_section_t m_lock;
};
