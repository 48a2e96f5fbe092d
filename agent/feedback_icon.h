#pragma once
// What the communication window asks of the tab's feedback icon: it creates and destroys the
// icon window, sets the flags and the site name before a show, and hands it the tab window's
// forwarded activation, show and position messages and the agent's finger activity (targetmsg,
// lParam 5, the sensor state in bits 8 to 15 of wParam and the scan quality in bits 0 to 7).
//
// The icon window itself (fficon_t) implements this; until a tab is given one, the link keeps the
// flags in a window-less stand-in (no_feedback_icon_t) and the icon's messages go nowhere.
#include <string>

#include <windows.h>

namespace ffagent_window {

class feedback_icon_t {
public:
    virtual ~feedback_icon_t() = default;

    // The icon window; null while none exists.
    virtual HWND window() const noexcept = 0;
    // Creates the icon window for that owner (the communication window) over the target.
    virtual bool createwindow(HWND owner, HWND target) = 0;
    virtual void destroy_window() = 0;
    // Shows the icon when its target window is shown; prompt 1 with the training prompt.
    virtual void show_if_target_shown(int prompt) = 0;
    // A forwarded tab-window message, or the agent's finger activity.
    virtual void targetmsg(UINT message, WPARAM wparam, LPARAM lparam) = 0;
    // Hides the icon (and its balloon); the browser helper object's decisions to hide.
    virtual void hide() = 0;
    // Shows the icon as the active tab's (or not) and redraws it.
    virtual void show_as_active(bool active) = 0;
    // The idle picture at the current position.
    virtual void redraw() = 0;

    virtual bool agent_has_fingers() const noexcept = 0;
    virtual void set_agent_has_fingers(bool has_fingers) = 0;
    virtual bool show_requested() const noexcept = 0;
    virtual void set_show_requested(bool requested) = 0;
    virtual void set_site_name(const std::wstring& site_name) = 0;
    // The object that owns the icon (the tab's browser helper object), or null. A window icon
    // holds it while its window handles a message: the menu's loop runs page scripts, which may
    // close the tab, and the object (with this icon) must outlast the message. The owner clears
    // it before its own destruction begins.
    virtual void set_lifetime_owner(IUnknown* owner) noexcept { (void)owner; }
};

// Keeps the flags and the site name, and has no window.
class no_feedback_icon_t : public feedback_icon_t {
public:
    HWND window() const noexcept override { return nullptr; }
    bool createwindow(HWND, HWND) override { return false; }
    void destroy_window() override {}
    void show_if_target_shown(int) override {}
    void targetmsg(UINT, WPARAM, LPARAM) override {}
    void hide() override {}
    void show_as_active(bool) override {}
    void redraw() override {}

    bool agent_has_fingers() const noexcept override { return agent_has_fingers_; }
    void set_agent_has_fingers(bool has_fingers) override { agent_has_fingers_ = has_fingers; }
    bool show_requested() const noexcept override { return show_requested_; }
    void set_show_requested(bool requested) override { show_requested_ = requested; }
    void set_site_name(const std::wstring& site_name) override { site_name_ = site_name; }
    const std::wstring& site_name() const noexcept { return site_name_; }

private:
    bool agent_has_fingers_ = false;
    bool show_requested_ = false;
    std::wstring site_name_;
};

}  // namespace ffagent_window
