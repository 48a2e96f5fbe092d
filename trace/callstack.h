// Per-thread call scopes. Entering a function only pushes a frame; its '>' record is written
// with the thread's next record, carrying the time at which the function was entered.
//
// Each thread's frames live in a record of its own, reached through a thread-local slot, so
// entering and leaving a function take no lock and copy nothing. A frame keeps the tick count of
// its entry; the local time of the entry is worked out only when its '>' record is written.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

namespace tracecore {

// The moment a record is written: its local time and the tick count read with it.
struct record_time_t {
    SYSTEMTIME local{};
    DWORD ticks = 0;
};

// One entered function. The name is not copied: it is the text given to trace_enter, which
// stays valid until the matching trace_leave (TRACE_FUNCTION takes string literals only).
struct callframe_t {
    const char* name;  // UTF-8
    DWORD entered_ticks;
    bool printed;
};

// A thread-local slot read straight from the thread's environment block, so that reading it
// is one load and leaves the thread's last error alone (TlsGetValue clears it).
class thread_slot_t {
public:
    thread_slot_t() : index_(TlsAlloc()) {}
    ~thread_slot_t();
    thread_slot_t(const thread_slot_t&) = delete;
    thread_slot_t& operator=(const thread_slot_t&) = delete;

    bool valid() const { return index_ != TLS_OUT_OF_INDEXES; }
    void* get() const;
    void set(void* value);  // keeps the last error too

private:
    DWORD index_;
};

class callstack_t {
public:
    callstack_t();  // the base frame "main" and the creating thread's record
    ~callstack_t();
    callstack_t(const callstack_t&) = delete;
    callstack_t& operator=(const callstack_t&) = delete;

    void push(const char* name, DWORD ticks);
    void pop();
    // Writes the '>' records that the calling thread still owes. Runs under the trace lock.
    void flush_pending(const record_time_t& now);
    // Whether the innermost frame's '>' was written (the base frame's for a thread without frames).
    bool top_printed() const;
    // The innermost frame's name; "main" for a thread without frames.
    std::string current_function() const;
    // Number of threads that have a record (the creating thread's is always kept).
    std::size_t thread_count() const { return static_cast<std::size_t>(thread_records_.load()); }

private:
    using frames_t = std::vector<callframe_t>;

    frames_t* own_frames() const;  // the calling thread's, or null
    frames_t* attach_frames();     // makes the calling thread's record when it has none
    void print_enter(callframe_t& frame, const record_time_t& now);

    thread_slot_t slot_;  // the thread's frames
    DWORD creator_thread_;
    std::unique_ptr<frames_t> creator_frames_;
    // The record of a thread whose last frame was popped, kept for the next thread that enters.
    std::atomic<frames_t*> spare_{nullptr};
    std::atomic<long> thread_records_{0};
    // "main": stands for every thread without frames; entered when the tracker was made.
    SYSTEMTIME base_entered_{};
    bool base_printed_ = false;
};

}  // namespace tracecore
