#pragma once
// The form-choice dialog (template 903): the user picks one of several logon forms that fit
// the page. Its list shows one text per form, each inserted at the top, so an unsorted list
// shows them in reverse order with the last one selected.
#include "feedback/dialogs/dialog_window.h"
#include "feedback/dialogs/exception_safe_window.h"
#include "feedback/dialogs/hyperlink.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace manifestformselection_implementation {

class cdlg_choosemanifest_t : public dialogs::dialog_window_t {
public:
    static constexpr const char* trace_name = "cdlg_choosemanifest_t";

    // The texts must outlive the dialog.
    explicit cdlg_choosemanifest_t(const std::vector<std::wstring>& texts) noexcept : texts_(texts) {}

    // Runs the dialog owned by owner: 1 OK, 2 cancelled, -1 failed.
    INT_PTR DoModal(HWND owner) noexcept;
    // The position in the texts of the confirmed row's text (the first equal one), or -1.
    int32_t chosen_index() const noexcept { return chosen_; }

protected:
    bool process_window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                LRESULT& result) override;
    // Closing after an exception during initialisation: no index is chosen.
    void end_after_failure() noexcept { close(-1); }

private:
    void on_init_dialog();
    // Enables OK exactly when a row is selected.
    void enable_ok() const noexcept;
    bool row_selected() const noexcept;
    // The closing steps: a confirmed row's text names the chosen index; the rows go.
    void close(INT_PTR result) noexcept;

    HWND list_ = nullptr;
    // Help links of the dialog's family; this dialog attaches neither.
    CHelpHyperLink help_link_;
    CHelpHyperLink more_help_link_;
    const std::vector<std::wstring>& texts_;
    int32_t chosen_ = -1;
};

using CExceptionSafeWindow = dialogs::exception_safe_window_t<cdlg_choosemanifest_t>;

// The display text of each row is looked up in texts; the dialog runs owned by owner. The
// position of the user's choice, or -1 (cancelled, closed or failed).
int32_t choose_among(HWND owner, const std::vector<std::wstring>& texts) noexcept;

} // namespace manifestformselection_implementation
