#pragma once
// The tab's link to the agent: one hidden communication window per tab through which the agent
// reaches the plug-in, and the tab's feedback icon. The browser helper object derives from it
// and implements the callback slots.
//
// The agent's hook forwards to the window, wrapped in "WM_HV_HOOK_FFWM", the agent's notices
// (body in "BLOCK_TO_FF"), its action requests and the tab window's activation, show and
// position messages; the window finds its object through its "HVRAL_This" property and the hook
// finds the window through the tab window's "HVRAL_FFClient". The icon asks it for menu flags
// and hands it menu commands with "HV_ICM_REQUEST".
//
// Seam to the icon: notices and actions go to the slots; the tab window's forwarded messages
// and "fingeractivity" go to feedback_icon().targetmsg (see feedback_icon.h).
#include <cstdint>
#include <memory>
#include <string>

#include <windows.h>

#include "agent/agent_callbacks.h"
#include "agent/feedback_icon.h"

namespace ffagent_window {

// The record the hook forwards: the window it took the message from and the message.
struct forwarded_message_t {
    HWND hFrom = nullptr;
    UINT uMsg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
static_assert(sizeof(forwarded_message_t) == 16, "four 32-bit words");

// A non-null lParam points to the record in this process's memory: it is copied with a read
// that cannot fault ("ff recievemessage oo" and the zero record when it does). A null lParam:
// the record is in the window's four "HVRAL_IE8..." properties.
forwarded_message_t read_forwarded_message(HWND comm_window, LPARAM lparam) noexcept;

// Action kinds of "WM_HV_ACTIONREQUEST_FRHOOK" (its lParam).
enum action_kind_t : uint32_t {
    action_uninit = 0,
    action_dofillin = 1,
    action_checklogin = 2,
    action_starttraining = 3,
    action_cacheupdated = 4,
    action_fingeractivity = 5,
};
// "uninit", "dofillin", "checklogin", "starttraining", "cacheupdated", "fingeractivity", else "oo".
const char* actionrequest_name(uint32_t kind) noexcept;

// "HV_ICM_REQUEST" codes (lParam) the window answers.
enum icm_code_t : LPARAM {
    icm_menu_flags_request = 3,
    icm_page_trained = 4,
    icm_menu_command = 5,
};
// 0x30, plus 1 when the page is trained, 2 when the agent has fingers, 4 in personal mode.
uint32_t icm_menu_flags(bool page_trained, bool agent_has_fingers, bool personal_mode) noexcept;
// The same in the product's personal mode setting ("is_personalmode").
uint32_t icm_menu_flags(bool page_trained, bool agent_has_fingers) noexcept;

// Icon menu commands.
enum menu_command_t : UINT {
    cmd_addprofile = 29001,
    cmd_editprofile = 29002,
    cmd_startvkr = 29003,
    cmd_unused = 29004,
    cmd_dontprompt_global = 29005,
    cmd_dontprompt_local = 29006,
    cmd_help = 29007,
    cmd_dashboard = 29008,
    cmd_iconsettings = 29009,
    cmd_requestfillin = 29010,
    cmd_double_click = 29011,
};
// Runs one menu command on the callbacks (29008 asks the agent for its dashboard for the tab).
void run_menu_command(ffactions::hvagent_callbacks& callbacks, UINT command, bool personal_mode, HWND tab_window);

class ie8comm_t : public ffactions::hvagent_callbacks {
public:
    // The window procedure's body (after the eighteen slots).
    virtual LRESULT ffwinproc(UINT message, WPARAM wparam, LPARAM lparam);

    // Creates the communication window for the tab, the icon window when there is none yet,
    // marks the tab window ("HVRAL_TAVProcess" = 2, "HVRAL_FFClient") and registers the tab with
    // the agent. False (traced) when the class or the window cannot be made.
    bool createwindow(HWND target_window, HWND icon_parent) noexcept;
    // Removes the tab window's marks and destroys the icon window and the communication window.
    void destroy_window() noexcept;
    // Before a show: the agent's fingers answer and the show request go to the icon, which
    // shows itself when its tab window is shown; a site name is handed on when there is one.
    void show_feedback(const std::wstring& site_name, int show) noexcept;
    // One icon menu command.
    void windowproc(UINT command) noexcept;

    // The class's window procedure.
    static LRESULT CALLBACK wndproc_(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    // The tab window this link serves (null until the tab is set up).
    HWND target_window() const noexcept { return target_window_; }
    // The hidden communication window (null while none exists).
    HWND comm_window() const noexcept;
    feedback_icon_t& feedback_icon() noexcept { return *icon_; }

protected:
    ie8comm_t();
    // Destroys a communication window that still exists.
    ~ie8comm_t();
    ie8comm_t(const ie8comm_t&) = delete;
    ie8comm_t& operator=(const ie8comm_t&) = delete;

    // Gives the tab its icon (never null).
    void set_feedback_icon(std::unique_ptr<feedback_icon_t> icon) noexcept;

    HWND target_window_ = nullptr;
    HWND comm_window_ = nullptr;
    std::unique_ptr<feedback_icon_t> icon_;

private:
    void on_forwarded(const forwarded_message_t& forwarded);
    void on_notice(uint32_t kind);
    void on_action(const forwarded_message_t& forwarded);
    LRESULT on_icm_request(WPARAM wparam, LPARAM lparam);
};

}  // namespace ffagent_window
