#include "include_extension/page_state_cache.h"

#include "include_extension/document_ids.h"

bool pagestatecache_t::set(IUnknown* document, int32_t count)
{
    const uint32_t id = get_assoc(document, true);
    if (id == 0)
        return false;
    scoped_lock_t hold(m_lock);
    m_counts[id] = count;
    return true;
}

bool pagestatecache_t::erase(IUnknown* document)
{
    const uint32_t id = get_assoc(document, true);
    if (id == 0)
        return false;
    scoped_lock_t hold(m_lock);
    return m_counts.erase(id) != 0;
}

bool pagestatecache_t::get(IUnknown* document, int32_t& count)
{
    count = 0;
    const uint32_t id = get_assoc(document, true);
    if (id == 0)
        return false;
    scoped_lock_t hold(m_lock);
    const auto found = m_counts.find(id);
    if (found == m_counts.end())
        return false;
    count = found->second;
    return true;
}

size_t pagestatecache_t::size()
{
    scoped_lock_t hold(m_lock);
    return m_counts.size();
}
