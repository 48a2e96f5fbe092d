#pragma once
// A small modal dialog frame: one object per modal run, bound to its window through the
// dialog's user data at WM_INITDIALOG. A derived dialog handles its messages in
// process_window_message, which answers whether it handled the message and with what result.
//
//   my_dialog_t dialog(...);
//   const INT_PTR result = dialog.run_modal(resource_module(), IDD_MY_DIALOG, GetActiveWindow());
#include <windows.h>

namespace dialogs {

class dialog_window_t {
public:
    dialog_window_t() noexcept = default;
    virtual ~dialog_window_t();
    dialog_window_t(const dialog_window_t&) = delete;
    dialog_window_t& operator=(const dialog_window_t&) = delete;

    // Runs the dialog on template_id of module, owned by owner: the result it ended with, or -1
    // when it could not be made (missing template or class). One run per object.
    INT_PTR run_modal(HMODULE module, UINT template_id, HWND owner) noexcept;

    HWND window() const noexcept { return window_; }

protected:
    // The message map: true when the message is handled, with its result in result. Whatever it
    // throws is caught by the dialog procedure.
    virtual bool process_window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                        LRESULT& result) = 0;

    // Ends the modal run with that result.
    void end_dialog(INT_PTR result) noexcept;
    HWND item(int id) const noexcept { return GetDlgItem(window_, id); }
    // Centres the dialog over its owner (over the work area when it has none), kept on the
    // owner's monitor.
    void center_window() noexcept;
    // Big and small icon id of module at the system's sizes; the icons live as long as this.
    void set_icons(HMODULE module, UINT id) noexcept;

private:
    static INT_PTR CALLBACK dialog_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    HWND window_ = nullptr;
    HICON big_icon_ = nullptr;
    HICON small_icon_ = nullptr;
};

} // namespace dialogs
