// Per-thread call scopes. Entering a function only pushes a frame; its '>' record is written
// with the thread's next record, carrying the time at which the function was entered.
//
// Each thread's frames live in a record of its own, reached through a thread-local slot, so
// entering and leaving a function take no lock. A frame keeps the tick count of its entry; the
// local time of the entry is worked out only when its '>' record is written.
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

class callframe_t {
public:
    explicit callframe_t(const char* name, DWORD entered_ticks);

    const char* name() const { return long_name_.empty() ? short_name_ : long_name_.c_str(); }
    DWORD entered_ticks() const { return entered_ticks_; }
    bool printed = false;

private:
    static constexpr std::size_t short_capacity = 80;  // qualified method names fit
    char short_name_[short_capacity];
    std::string long_name_;  // only for names that do not fit
    DWORD entered_ticks_;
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

    DWORD slot_;  // thread-local slot of the thread's frames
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
