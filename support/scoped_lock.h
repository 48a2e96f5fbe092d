// Critical sections: an owner and a scoped holder.
#pragma once

#include <windows.h>

void delete_critical_section(CRITICAL_SECTION* section);

// Initialises the critical section at construction and deletes it at destruction.
class critical_section_t {
public:
    critical_section_t() { InitializeCriticalSection(&section_); }
    ~critical_section_t() { delete_critical_section(&section_); }
    critical_section_t(const critical_section_t&) = delete;
    critical_section_t& operator=(const critical_section_t&) = delete;

    void enter() { EnterCriticalSection(&section_); }
    void leave() { LeaveCriticalSection(&section_); }
    CRITICAL_SECTION* native() { return &section_; }

private:
    CRITICAL_SECTION section_;
};

// Holds a critical section from construction until unlock() or destruction.
class scoped_lock_t {
public:
    explicit scoped_lock_t(CRITICAL_SECTION* section) : section_(section) { EnterCriticalSection(section_); }
    explicit scoped_lock_t(critical_section_t& section) : scoped_lock_t(section.native()) {}
    ~scoped_lock_t() { unlock(); }
    scoped_lock_t(const scoped_lock_t&) = delete;
    scoped_lock_t& operator=(const scoped_lock_t&) = delete;

    void unlock();

private:
    CRITICAL_SECTION* section_;
};
