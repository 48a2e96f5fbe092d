// Per-thread call scopes. Entering a function only pushes a frame; its '>' record is written
// with the thread's next record, carrying the time at which the function was entered.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include <windows.h>

#include "support/scoped_lock.h"

namespace tracecore {

struct callframe_t {
    std::string name;  // UTF-8
    SYSTEMTIME entered{};
    bool printed = false;

    // Writes the frame's '>' record once. Runs under the trace lock.
    void print_enter();
};

class callstack_t {
public:
    callstack_t();  // the base frame "main" and the creating thread's entry
    callstack_t(const callstack_t&) = delete;
    callstack_t& operator=(const callstack_t&) = delete;

    void push(const char* name);
    void pop();
    // Writes the '>' records that the calling thread still owes.
    void flush_pending();
    // Whether the innermost frame's '>' was written (the base frame's for a thread without frames).
    bool top_printed();
    // The innermost frame's name; "main" for a thread without frames.
    std::string current_function();
    // Number of threads that have an entry (the creating thread's is always kept).
    std::size_t thread_count();

private:
    using frames_t = std::vector<callframe_t>;

    critical_section_t lock_;
    std::map<DWORD, frames_t> frames_;
    callframe_t base_;
    DWORD creator_thread_;
};

}  // namespace tracecore
