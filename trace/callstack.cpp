#include "trace/callstack.h"

#include "support/text.h"
#include "trace/tracer.h"

namespace tracecore {

void callframe_t::print_enter() {
    if (printed)
        return;
    trace_emit(entered, '>', utf8_to_wide(name), name);
    printed = true;
}

callstack_t::callstack_t() : creator_thread_(GetCurrentThreadId()) {
    base_.name = "main";
    read_local_time(base_.entered);
    frames_[creator_thread_];
}

void callstack_t::push(const char* name) {
    callframe_t frame;
    frame.name = name ? name : "";
    read_local_time(frame.entered);
    scoped_lock_t hold(lock_);
    frames_[GetCurrentThreadId()].push_back(std::move(frame));
}

void callstack_t::pop() {
    const DWORD thread = GetCurrentThreadId();
    scoped_lock_t hold(lock_);
    auto entry = frames_.find(thread);
    if (entry == frames_.end())
        return;
    if (!entry->second.empty())
        entry->second.pop_back();
    // Threads that come and go leave nothing behind.
    if (entry->second.empty() && thread != creator_thread_)
        frames_.erase(entry);
}

void callstack_t::flush_pending() {
    scoped_lock_t hold(lock_);
    auto entry = frames_.find(GetCurrentThreadId());
    if (entry == frames_.end() || entry->second.empty()) {
        base_.print_enter();
        return;
    }
    frames_t& frames = entry->second;
    if (frames.back().printed)
        return;
    for (callframe_t& frame : frames)
        frame.print_enter();
}

bool callstack_t::top_printed() {
    scoped_lock_t hold(lock_);
    auto entry = frames_.find(GetCurrentThreadId());
    if (entry == frames_.end() || entry->second.empty())
        return base_.printed;
    return entry->second.back().printed;
}

std::string callstack_t::current_function() {
    scoped_lock_t hold(lock_);
    auto entry = frames_.find(GetCurrentThreadId());
    if (entry == frames_.end() || entry->second.empty())
        return base_.name;
    return entry->second.back().name;
}

std::size_t callstack_t::thread_count() {
    scoped_lock_t hold(lock_);
    return frames_.size();
}

}  // namespace tracecore
