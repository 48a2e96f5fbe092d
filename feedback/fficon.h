#pragma once
// The feedback icon of one browser tab: a small layered tool window over a corner of the page
// view that shows whether the page is trained, whether the tab is active and the fingerprint
// sensor's activity, and that speaks to the user through balloon tips. The tab's communication
// window creates and destroys it, forwards the tab window's activation, show and position
// messages and the agent's finger activity to it (targetmsg), and answers its questions.
#include "agent/feedback_icon.h"
#include "feedback/balloon.h"
#include "feedback/drawing.h"
#include "feedback/icon_control.h"
#include "feedback/timer_holder.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

inline constexpr wchar_t FEEDBACK_ICON_CLASS[] = L"HV_LocalAvatarClass";
inline constexpr wchar_t FEEDBACK_ICON_TITLE[] = L"HV_LocalAvatar";

// Timer ids of the icon window.
enum fficon_timer_t : UINT {
    FINGERANIM = 1,        // 2000 ms after finger activity: back to the idle picture
    HIDEBALLOON = 2,       // 8000 ms after a balloon: hide it
    MOUSECLICKEVENT = 6,   // the double-click time after a click: open the menu
};

// The training prompt of fficon_t::show.
enum fficon_prompt_t : int32_t {
    prompt_none = 0,
    prompt_training = 1,
};

class fficon_t : public ffagent_window::feedback_icon_t {
public:
    fficon_t() noexcept;
    // Destroys the icon window when it still exists.
    ~fficon_t() override;
    fficon_t(const fficon_t&) = delete;
    fficon_t& operator=(const fficon_t&) = delete;

    // Creates the hidden icon window over target, owned by the communication window; false
    // (traced) when the class, the window or its picture cannot be made.
    bool createwindow(HWND owner, HWND target) noexcept override;
    void destroy_window() noexcept override;

    // fficon_t::show when the target window is shown.
    void show_if_target_shown(int32_t prompt) override;
    // Shows the icon when the rules allow and records whether it is active.
    void show(int32_t prompt);
    // Hides the icon and its balloon; the global avatar hears that the icon is inactive.
    void hide() override;
    void show_as_active(bool active) override;
    // The idle picture at the current position.
    void redraw() noexcept override;
    // One message forwarded from the target tab window, or the agent's finger activity.
    void targetmsg(UINT message, WPARAM wparam, LPARAM lparam) override;
    // Whether to show the training prompt now; counts the prompts down in the settings.
    bool need_show_balloon_for_training();

    // The icon window's message handling (ff::wndproc hands every message here).
    LRESULT ffwinproc(UINT message, WPARAM wparam, LPARAM lparam);

    // Set by the communication window just before it asks for a show; cleared when a show is
    // refused and by the browser helper object when it decides to hide the icon.
    bool show_requested() const noexcept override { return m_fShowRequested; }
    void set_show_requested(bool requested) override { m_fShowRequested = requested; }
    // The agent's answer to the has-fingers query, written before each show request.
    bool agent_has_fingers() const noexcept override { return m_fAgentHasFingers; }
    void set_agent_has_fingers(bool has_fingers) override { m_fAgentHasFingers = has_fingers; }
    // The current page's site name, for the menu.
    void set_site_name(const std::wstring& site_name) override { m_iconctl.set_site_name(site_name); }
    void set_lifetime_owner(IUnknown* owner) noexcept override { m_lifetime_owner = owner; }

    HWND window() const noexcept override;
    HWND owner() const noexcept { return m_owner; }
    HWND target() const noexcept { return halignwindow; }
    bool active() const noexcept { return bactive_; }
    iconctl_t& control() noexcept { return m_iconctl; }
    drawing_t& drawing() noexcept { return m_drawing; }
    const balloon_t* balloon() const noexcept { return m_balloon.get(); }
    const timer_holder_t& timer(fficon_timer_t id) const noexcept;
    POINT click_point() const noexcept { return m_click; }

private:
    friend LRESULT CALLBACK ff_wndproc(HWND, UINT, WPARAM, LPARAM);

    void on_timer(UINT_PTR id);
    void on_mouse(UINT message, LPARAM lparam);
    void on_finger_activity(WPARAM wparam);
    void show_training_prompt();

    HWND m_hwnd = nullptr;
    HWND m_owner = nullptr;          // the communication window
    HWND halignwindow = nullptr;     // the tab window, parent of the icon window
    bool m_fShowRequested = false;
    bool bactive_ = false;           // shown for the active tab of the foreground browser
    iconctl_t m_iconctl;
    drawing_t m_drawing;             // keeps a reference to m_iconctl, made before it
    std::unique_ptr<balloon_t> m_balloon;
    timer_holder_t m_fingeranim;
    timer_holder_t m_hideballoon;
    timer_holder_t m_mouseclick;
    POINT m_click = { 0, 0 };        // the last left-button press while active
    bool m_fAgentHasFingers = false;
    IUnknown* m_lifetime_owner = nullptr;   // not owned: it owns this icon
};

// The icon window's class procedure: binds the window to its object through the "HVRAL_This"
// property and hands messages to fficon_t::ffwinproc; nothing thrown leaves it.
LRESULT CALLBACK ff_wndproc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The target is not null, exists, is visible and not minimised, and its window rectangle is
// readable, not parked wholly at negative coordinates and not empty.
bool is_target_shown(HWND window);

struct target_activity_t {
    HWND top_level = nullptr;
    bool active = false;
};
// The target's top-level window, and whether the target is the shown part of the foreground
// window (for a marked MDI child: the topmost child).
target_activity_t is_target_active(HWND target);
