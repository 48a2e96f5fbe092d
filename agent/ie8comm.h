#pragma once
// The tab's link to the agent, as the browser helper object inherits it.
//
// ffactions::hvagent_callbacks is the interface through which the communication window hands
// the agent's notices, actions and menu commands to the object; ffagent_window::ie8comm_t holds
// the tab window it serves and its communication window. The callback slots, the window and the
// feedback icon join these classes with the communication window itself.
#include <windows.h>

namespace ffactions {

class hvagent_callbacks {
protected:
    hvagent_callbacks() = default;
    ~hvagent_callbacks() = default;
};

} // namespace ffactions

namespace ffagent_window {

class ie8comm_t : public ffactions::hvagent_callbacks {
public:
    // The tab window this link serves (null until the tab is set up).
    HWND target_window() const noexcept { return target_window_; }
    // The hidden communication window (null while none exists).
    HWND comm_window() const noexcept { return comm_window_; }

protected:
    ie8comm_t() = default;
    ~ie8comm_t() = default;
    ie8comm_t(const ie8comm_t&) = delete;
    ie8comm_t& operator=(const ie8comm_t&) = delete;

    HWND target_window_ = nullptr;
    HWND comm_window_ = nullptr;
};

} // namespace ffagent_window
