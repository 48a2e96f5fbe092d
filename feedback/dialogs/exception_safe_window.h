#pragma once
// The exception-safe layer of a dialog: its message map runs inside a handler for everything,
// so nothing thrown leaves the dialog procedure. What escapes is traced under the dialog's
// name, the message counts as handled with result 0, and a dialog that fails while it is being
// initialised ends with -1 (through its own failure path, Dialog::end_after_failure).
//
//   using CExceptionSafeWindow = dialogs::exception_safe_window_t<cdlg_iconsetting_t>;
//   CExceptionSafeWindow dialog(initial_type);
#include "support/com/com_error.h"

#include <windows.h>

#include <exception>
#include <utility>

namespace dialogs {

enum class escaped_t { standard, com, other };

// The trace lines of an exception that reached the layer of the dialog named name.
void trace_escaped_exception(const char* name, escaped_t kind, const char* text, HRESULT code, HWND window,
                             WPARAM wparam, LPARAM lparam, LRESULT result) noexcept;

template <class Dialog>
class exception_safe_window_t : public Dialog {
public:
    template <class... Args>
    explicit exception_safe_window_t(Args&&... args) : Dialog(std::forward<Args>(args)...)
    {
    }

protected:
    bool process_window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override
    {
        try {
            return Dialog::process_window_message(window, message, wparam, lparam, result);
        } catch (const std::exception& e) {
            escaped(escaped_t::standard, e.what(), S_OK, window, message, wparam, lparam, result);
        } catch (const com_error& e) {
            escaped(escaped_t::com, nullptr, e.code(), window, message, wparam, lparam, result);
        } catch (...) {
            escaped(escaped_t::other, nullptr, S_OK, window, message, wparam, lparam, result);
        }
        result = 0;
        return true;
    }

private:
    void escaped(escaped_t kind, const char* text, HRESULT code, HWND window, UINT message, WPARAM wparam,
                 LPARAM lparam, LRESULT result) noexcept
    {
        trace_escaped_exception(Dialog::trace_name, kind, text, code, window, wparam, lparam, result);
        if (message == WM_INITDIALOG)
            this->end_after_failure();
    }
};

} // namespace dialogs
