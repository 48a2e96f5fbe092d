#include "trace/callstack.h"

#include <winternl.h>

#include "support/text.h"
#include "trace/tracer.h"

namespace tracecore {
namespace {

constexpr char base_name[] = "main";

// The local time `elapsed_ms` before `now`.
SYSTEMTIME local_time_before(const SYSTEMTIME& now, DWORD elapsed_ms) {
    FILETIME file_time;
    if (elapsed_ms == 0 || !SystemTimeToFileTime(&now, &file_time))
        return now;
    ULARGE_INTEGER value;
    value.LowPart = file_time.dwLowDateTime;
    value.HighPart = file_time.dwHighDateTime;
    value.QuadPart -= static_cast<ULONGLONG>(elapsed_ms) * 10000u;  // 100-ns units
    file_time.dwLowDateTime = value.LowPart;
    file_time.dwHighDateTime = value.HighPart;
    SYSTEMTIME earlier;
    return FileTimeToSystemTime(&file_time, &earlier) ? earlier : now;
}

// The thread environment block as winternl.h lays it out; fs:[0x18] holds its own address.
const TEB* current_teb() {
    const TEB* teb;
    asm("movl %%fs:0x18, %0" : "=r"(teb));
    return teb;
}

}  // namespace

thread_slot_t::~thread_slot_t() {
    if (valid())
        TlsFree(index_);
}

void* thread_slot_t::get() const {
    if (index_ < 64)
        return current_teb()->TlsSlots[index_];
    if (!valid())
        return nullptr;
    void* const* expansion = static_cast<void* const*>(current_teb()->TlsExpansionSlots);
    return expansion ? expansion[index_ - 64] : nullptr;
}

void thread_slot_t::set(void* value) {
    const DWORD last_error = GetLastError();
    TlsSetValue(index_, value);
    SetLastError(last_error);
}

callstack_t::callstack_t() : creator_thread_(GetCurrentThreadId()), creator_frames_(std::make_unique<frames_t>()) {
    read_local_time(base_entered_);
    creator_frames_->reserve(16);
    if (slot_.valid())
        slot_.set(creator_frames_.get());
    thread_records_ = 1;
}

callstack_t::~callstack_t() { delete spare_.exchange(nullptr); }

callstack_t::frames_t* callstack_t::own_frames() const {
    if (!slot_.valid())
        return GetCurrentThreadId() == creator_thread_ ? creator_frames_.get() : nullptr;
    return static_cast<frames_t*>(slot_.get());
}

callstack_t::frames_t* callstack_t::attach_frames() {
    if (frames_t* frames = own_frames())
        return frames;
    if (!slot_.valid())
        return nullptr;  // without a slot only the creating thread keeps frames
    frames_t* frames = spare_.exchange(nullptr);
    if (!frames) {
        frames = new frames_t;
        frames->reserve(16);
    }
    slot_.set(frames);
    ++thread_records_;
    return frames;
}

void callstack_t::push(const char* name, DWORD ticks) {
    if (frames_t* frames = attach_frames())
        frames->push_back({name ? name : "", ticks, false});
}

void callstack_t::pop() {
    frames_t* frames = own_frames();
    if (!frames || frames->empty())
        return;
    frames->pop_back();
    // Threads that come and go leave nothing behind: an emptied record goes back to the spare.
    if (frames->empty() && frames != creator_frames_.get()) {
        slot_.set(nullptr);
        --thread_records_;
        delete spare_.exchange(frames);
    }
}

void callstack_t::print_enter(callframe_t& frame, const record_time_t& now) {
    if (frame.printed)
        return;
    const SYSTEMTIME entered = local_time_before(now.local, now.ticks - frame.entered_ticks);
    trace_emit(entered, '>', utf8z_to_wide(frame.name), frame.name);
    frame.printed = true;
}

void callstack_t::flush_pending(const record_time_t& now) {
    frames_t* frames = own_frames();
    if (!frames || frames->empty()) {
        // The base frame is shared by all threads; records are written one at a time.
        if (!base_printed_) {
            trace_emit(base_entered_, '>', utf8z_to_wide(base_name), base_name);
            base_printed_ = true;
        }
        return;
    }
    if (frames->back().printed)
        return;
    for (callframe_t& frame : *frames)
        print_enter(frame, now);
}

bool callstack_t::top_printed() const {
    const frames_t* frames = own_frames();
    if (!frames || frames->empty())
        return base_printed_;
    return frames->back().printed;
}

std::string callstack_t::current_function() const {
    const frames_t* frames = own_frames();
    if (!frames || frames->empty())
        return base_name;
    return frames->back().name;
}

}  // namespace tracecore
