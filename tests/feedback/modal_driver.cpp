#include "tests/feedback/modal_driver.h"

#include <commctrl.h>

namespace fbtest {

namespace {

constexpr UINT guard_ms = 20000;   // far longer than any driven loop takes

thread_local menu_driver_t* t_menu_driver = nullptr;
thread_local dialog_driver_t* t_dialog_driver = nullptr;

UINT drive_message()
{
    static const UINT message = RegisterWindowMessageW(L"HvTestDriveDialog");
    return message;
}

bool is_dialog(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return wcscmp(name, L"#32770") == 0 || wcscmp(name, L"HV_RUX_MS_DIALOG") == 0;
}

void post_key(HWND window, UINT key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
}

} // namespace

std::vector<menu_entry_t> read_menu(HMENU menu)
{
    std::vector<menu_entry_t> items;
    const UINT default_id = GetMenuDefaultItem(menu, FALSE, 0);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[512] = {};
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 512;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        menu_entry_t entry;
        entry.separator = (info.fType & MFT_SEPARATOR) != 0;
        entry.id = entry.separator ? 0 : info.wID;
        entry.text = text;
        entry.checked = (info.fState & MFS_CHECKED) != 0;
        entry.is_default = !entry.separator && info.wID == default_id;
        items.push_back(entry);
    }
    return items;
}

std::vector<UINT> ids_of(const std::vector<menu_entry_t>& items)
{
    std::vector<UINT> ids;
    for (const menu_entry_t& item : items)
        ids.push_back(item.id);
    return ids;
}

menu_driver_t::menu_driver_t()
{
    t_menu_driver = this;
    hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &on_call, nullptr, GetCurrentThreadId());
}

menu_driver_t::~menu_driver_t()
{
    if (hook_)
        UnhookWindowsHookEx(hook_);
    if (guard_)
        KillTimer(nullptr, guard_);
    t_menu_driver = nullptr;
}

void menu_driver_t::step(HWND window, UINT selected)
{
    if (!driving_)
        return;
    if (choose == 0 || ++steps_ > 2 * static_cast<int>(shown.size()) + 2) {
        driving_ = false;
        post_key(window, VK_ESCAPE);
    } else if (selected == choose) {
        driving_ = false;
        post_key(window, VK_RETURN);
    } else {
        post_key(window, VK_DOWN);
    }
}

LRESULT CALLBACK menu_driver_t::on_call(int code, WPARAM wparam, LPARAM lparam)
{
    menu_driver_t* self = t_menu_driver;
    if (code == HC_ACTION && self) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
        if (call->message == WM_INITMENUPOPUP) {
            self->menu_ = reinterpret_cast<HMENU>(call->wParam);
            self->owner = call->hwnd;
        } else if (call->message == WM_ENTERIDLE && call->wParam == MSGF_MENU && self->menu_ && !self->driving_) {
            // The menu is up and the loop waits for the user.
            ++self->times_shown;
            self->shown = read_menu(self->menu_);
            self->menu_ = nullptr;
            if (self->while_shown)
                self->while_shown();
            self->driving_ = true;
            self->steps_ = 0;
            if (!self->guard_)
                self->guard_ = SetTimer(nullptr, 0, guard_ms, &on_guard);
            self->step(call->hwnd, 0);
        } else if (call->message == WM_EXITMENULOOP) {
            self->driving_ = false;
            if (self->guard_)
                KillTimer(nullptr, self->guard_);
            self->guard_ = 0;
        } else if (call->message == WM_MENUSELECT && self->driving_
                   && !(HIWORD(call->wParam) == 0xFFFF && call->lParam == 0)) {
            self->step(call->hwnd, LOWORD(call->wParam));
        }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void CALLBACK menu_driver_t::on_guard(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    if (menu_driver_t* self = t_menu_driver) {
        self->guard_ = 0;
        self->guard_fired = true;
    }
    EndMenu();
}

dialog_driver_t::dialog_driver_t(std::function<void(HWND dialog)> script) : script_(std::move(script))
{
    t_dialog_driver = this;
    cbt_ = SetWindowsHookExW(WH_CBT, &on_cbt, nullptr, GetCurrentThreadId());
    get_message_ = SetWindowsHookExW(WH_GETMESSAGE, &on_get_message, nullptr, GetCurrentThreadId());
    call_ = SetWindowsHookExW(WH_CALLWNDPROC, &on_call, nullptr, GetCurrentThreadId());
}

dialog_driver_t::~dialog_driver_t()
{
    if (cbt_)
        UnhookWindowsHookEx(cbt_);
    if (get_message_)
        UnhookWindowsHookEx(get_message_);
    if (call_)
        UnhookWindowsHookEx(call_);
    if (guard_)
        KillTimer(nullptr, guard_);
    t_dialog_driver = nullptr;
}

LRESULT CALLBACK dialog_driver_t::on_cbt(int code, WPARAM wparam, LPARAM lparam)
{
    dialog_driver_t* self = t_dialog_driver;
    if (code == HCBT_CREATEWND && self) {
        HWND window = reinterpret_cast<HWND>(wparam);
        if (is_dialog(window)) {
            ++self->dialogs_seen;
            self->last_dialog = window;
            self->driven_ = false;
            if (!self->guard_)
                self->guard_ = SetTimer(nullptr, 0, guard_ms, &on_guard);
        }
    } else if (code == HCBT_DESTROYWND && self && reinterpret_cast<HWND>(wparam) == self->last_dialog) {
        if (self->guard_)
            KillTimer(nullptr, self->guard_);
        self->guard_ = 0;
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK dialog_driver_t::on_call(int code, WPARAM wparam, LPARAM lparam)
{
    dialog_driver_t* self = t_dialog_driver;
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && self && call->message == WM_ENTERIDLE && call->wParam == MSGF_DIALOGBOX
        && reinterpret_cast<HWND>(call->lParam) == self->last_dialog && !self->driven_) {
        // The dialog is shown and its loop waits for the user: the script runs as the next thing
        // the loop takes.
        self->driven_ = true;
        PostMessageW(self->last_dialog, drive_message(), 0, 0);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

LRESULT CALLBACK dialog_driver_t::on_get_message(int code, WPARAM wparam, LPARAM lparam)
{
    dialog_driver_t* self = t_dialog_driver;
    auto* message = reinterpret_cast<MSG*>(lparam);
    if (code == HC_ACTION && wparam == PM_REMOVE && self && message->message == drive_message()) {
        HWND dialog = message->hwnd;
        message->message = WM_NULL;
        if (self->script_ && IsWindow(dialog))
            self->script_(dialog);
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

void CALLBACK dialog_driver_t::on_guard(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    dialog_driver_t* self = t_dialog_driver;
    if (!self)
        return;
    self->guard_ = 0;
    if (self->last_dialog && IsWindow(self->last_dialog)) {
        self->guard_fired = true;
        EndDialog(self->last_dialog, -2);
    }
}

void click(HWND dialog, int id)
{
    SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

bool register_dialog_class()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW dialog_class = {};
    if (GetClassInfoW(instance, L"HV_RUX_MS_DIALOG", &dialog_class))
        return true;
    if (!GetClassInfoW(instance, WC_DIALOG, &dialog_class))
        return false;
    dialog_class.hInstance = instance;
    dialog_class.lpszClassName = L"HV_RUX_MS_DIALOG";
    return RegisterClassW(&dialog_class) != 0;
}

std::vector<std::wstring> list_rows(HWND list)
{
    std::vector<std::wstring> rows;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        wchar_t text[512] = {};
        LVITEMW item = {};
        item.pszText = text;
        item.cchTextMax = 512;
        SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        rows.push_back(text);
    }
    return rows;
}

void DialogTest::SetUp()
{
    FeedbackTest::SetUp();
    ASSERT_TRUE(register_dialog_class());
    owner_ = test_window_t(L"HvTestDialogOwner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, { 150, 120, 750, 570 }, nullptr);
    SetForegroundWindow(owner_);
    SetActiveWindow(owner_);
}

void DialogTest::TearDown()
{
    owner_ = test_window_t();
    FeedbackTest::TearDown();
}

} // namespace fbtest
