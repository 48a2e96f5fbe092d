#pragma once
// A window timer owned by a member: armed once, killed when it fires or with its owner.
#include <windows.h>

class timer_holder_t {
public:
    timer_holder_t() noexcept = default;
    ~timer_holder_t() { kill(); }
    timer_holder_t(const timer_holder_t&) = delete;
    timer_holder_t& operator=(const timer_holder_t&) = delete;

    // Binds to a window (a new window starts unarmed).
    void bind(HWND window, UINT period_ms, UINT id) noexcept;
    // Sets the timer when it is not armed and the window exists. An armed timer keeps its first
    // due time: starting again does not restart it.
    void start() noexcept;
    void kill() noexcept;
    // The window is gone (its timers with it).
    void forget() noexcept { armed_ = false; }

    bool armed() const noexcept { return armed_; }
    UINT id() const noexcept { return id_; }
    UINT period() const noexcept { return period_; }

private:
    bool armed_ = false;
    HWND window_ = nullptr;
    UINT period_ = 0;
    UINT id_ = 0;
};
