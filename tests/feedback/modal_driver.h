#pragma once
// Drives the modal loops of menus and dialogs from inside, through messages, so no test waits
// for a person: hooks of the test thread see the menu or dialog come up, let the test look at
// it and act on it, and then choose or close it with the keys or commands a user would give.
// A guard timer ends a loop that was never driven (the test then fails instead of hanging).
#include "tests/feedback/feedback_fixture.h"
#include "tests/feedback/window_tree.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace fbtest {

// One item of a shown menu.
struct menu_entry_t {
    UINT id = 0;              // 0 for a separator
    std::wstring text;
    bool separator = false;
    bool checked = false;
    bool is_default = false;

    bool operator==(const menu_entry_t& other) const
    {
        return id == other.id && text == other.text && separator == other.separator && checked == other.checked
               && is_default == other.is_default;
    }
};

// The items of a menu in order.
std::vector<menu_entry_t> read_menu(HMENU menu);
// The ids in order (0 for separators).
std::vector<UINT> ids_of(const std::vector<menu_entry_t>& items);

// While it lives, every popup menu the thread tracks is read when it comes up, while_shown runs,
// and the item with id choose is chosen with the arrow keys and Return (0: Escape closes it).
class menu_driver_t {
public:
    menu_driver_t();
    ~menu_driver_t();
    menu_driver_t(const menu_driver_t&) = delete;
    menu_driver_t& operator=(const menu_driver_t&) = delete;

    UINT choose = 0;
    std::function<void()> while_shown;

    int times_shown = 0;              // menus that came up
    std::vector<menu_entry_t> shown;  // the last one's items
    HWND owner = nullptr;             // the window that owned the last one
    bool guard_fired = false;         // a menu had to be ended by the guard timer

private:
    static LRESULT CALLBACK on_call(int code, WPARAM wparam, LPARAM lparam);
    static void CALLBACK on_guard(HWND, UINT, UINT_PTR, DWORD);
    void step(HWND window, UINT selected);

    HHOOK hook_ = nullptr;
    HMENU menu_ = nullptr;
    bool driving_ = false;
    int steps_ = 0;
    UINT_PTR guard_ = 0;
};

// While it lives, every dialog the thread creates gets script run with its window once it is
// initialised and shown, when its modal loop first tells the owner that it waits for the user
// (as the next thing the loop takes from the queue). The dialog needs an owner for that.
class dialog_driver_t {
public:
    explicit dialog_driver_t(std::function<void(HWND dialog)> script);
    ~dialog_driver_t();
    dialog_driver_t(const dialog_driver_t&) = delete;
    dialog_driver_t& operator=(const dialog_driver_t&) = delete;

    int dialogs_seen = 0;
    HWND last_dialog = nullptr;
    bool guard_fired = false;         // a dialog had to be ended by the guard timer

private:
    static LRESULT CALLBACK on_cbt(int code, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK on_get_message(int code, WPARAM wparam, LPARAM lparam);
    static LRESULT CALLBACK on_call(int code, WPARAM wparam, LPARAM lparam);
    static void CALLBACK on_guard(HWND, UINT, UINT_PTR, DWORD);

    std::function<void(HWND)> script_;
    bool driven_ = false;
    HHOOK cbt_ = nullptr;
    HHOOK get_message_ = nullptr;
    HHOOK call_ = nullptr;
    UINT_PTR guard_ = 0;
};

// Clicks a button of a dialog as the mouse would (BM_CLICK).
void click(HWND dialog, int id);

// The plug-in registers its dialog class "HV_RUX_MS_DIALOG" at start-up; in the tests the test
// program plays the plug-in. False when it cannot be registered.
bool register_dialog_class();

// The texts of a list view's rows, in row order.
std::vector<std::wstring> list_rows(HWND list);

// Tests of the dialogs: the dialog class registered and an owner window that is the thread's
// active window, over which the dialogs are centred.
class DialogTest : public FeedbackTest {
protected:
    void SetUp() override;
    void TearDown() override;

    test_window_t owner_;   // 600 x 450 at (150, 120)
};

} // namespace fbtest
