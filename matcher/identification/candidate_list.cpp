#include "matcher/identification/candidate_list.h"

#include <algorithm>
#include <new>
#include <stdexcept>

bool MC_CandidateList::before(const entry& a, const entry& b)
{
    if (a.record.probability != b.record.probability)
        return a.record.probability < b.record.probability;
    return a.order > b.order;
}

mc_result MC_CandidateList::reserve(int32_t capacity)
{
    if (capacity < 1)
        return MC_E_INVALIDARG;
    try {
        heap_.clear();
        heap_.reserve(static_cast<size_t>(capacity));
    } catch (const std::bad_alloc&) {
        return MC_E_OUTOFMEMORY;
    } catch (const std::length_error&) {
        return MC_E_OUTOFMEMORY;
    }
    capacity_ = capacity;
    inserted_ = 0;
    return MC_OK;
}

void MC_CandidateList::insert(const MC_CandidateRecord& record)
{
    const entry e{record, inserted_++};
    if (static_cast<int32_t>(heap_.size()) < capacity_) {
        heap_.push_back(e);  // within the reserved room: no allocation
        std::push_heap(heap_.begin(), heap_.end(), before);
        return;
    }
    if (heap_.empty() || !before(e, heap_.front()))
        return;  // ranks behind every kept record
    std::pop_heap(heap_.begin(), heap_.end(), before);
    heap_.back() = e;
    std::push_heap(heap_.begin(), heap_.end(), before);
}

int32_t MC_CandidateList::take(MC_CandidateRecord* out, int32_t count)
{
    std::sort_heap(heap_.begin(), heap_.end(), before);
    int32_t n = 0;
    for (; n < count && n < static_cast<int32_t>(heap_.size()); ++n)
        out[n] = heap_[static_cast<size_t>(n)].record;
    heap_.clear();
    return n;
}
