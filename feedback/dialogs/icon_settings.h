#pragma once
// The icon-settings dialog (template 906): three radio buttons for how the training prompt
// behaves.
#include "feedback/dialogs/dialog_window.h"
#include "feedback/dialogs/exception_safe_window.h"

#include <windows.h>

#include <cstdint>

namespace iconsettings {

// The user's choice; the caller acts on it.
enum type_t : int32_t {
    prompts_on = 0,        // training prompts on
    no_prompt_here = 1,    // no prompt for the current page (its URL goes onto the don't-prompt list)
    prompts_off = 2,       // training prompts off
};

} // namespace iconsettings

namespace iconsettings_impl {

class cdlg_iconsetting_t : public dialogs::dialog_window_t {
public:
    static constexpr const char* trace_name = "cdlg_iconsetting_t";

    explicit cdlg_iconsetting_t(iconsettings::type_t initial) noexcept : current_(initial), result_(initial) {}

    // Runs the dialog owned by owner: 1 OK, 2 cancelled, -1 failed.
    INT_PTR DoModal(HWND owner) noexcept;
    // The choice confirmed with OK; the initial type otherwise.
    iconsettings::type_t result() const noexcept { return result_; }

protected:
    bool process_window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                LRESULT& result) override;
    void end_after_failure() noexcept { end_dialog(-1); }

private:
    void on_init_dialog();

    iconsettings::type_t current_;
    iconsettings::type_t result_;
};

using CExceptionSafeWindow = dialogs::exception_safe_window_t<cdlg_iconsetting_t>;

} // namespace iconsettings_impl

// Runs the icon-settings dialog owned by the active window; type becomes the user's choice
// when it is confirmed and stays as it is otherwise.
void show_iconsetting(iconsettings::type_t& type) noexcept;
