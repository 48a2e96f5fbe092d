// The dialogs' hyperlink control: its keyboard answer to the dialog manager, following the link
// by mouse and keys, and taking over and giving back a static control.
#include "feedback/dialogs/hyperlink.h"
#include "tests/feedback/window_tree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A parent that records the commands it gets.
class command_parent_t {
public:
    command_parent_t()
    {
        WNDCLASSW window_class = {};
        window_class.lpfnWndProc = &procedure;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"HvTestLinkParent";
        RegisterClassW(&window_class);
        window_ = CreateWindowExW(0, L"HvTestLinkParent", L"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~command_parent_t() { DestroyWindow(window_); }
    operator HWND() const { return window_; }

    struct command_t {
        WORD id, code;
        HWND from;
    };
    std::vector<command_t> commands;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        auto* self = reinterpret_cast<command_parent_t*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_COMMAND)
            self->commands.push_back({ LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam) });
        return DefWindowProcW(window, message, wparam, lparam);
    }
    HWND window_ = nullptr;
};

TEST(HelpHyperLink, AsksForReturnAndTakesCharactersOtherwise)
{
    command_parent_t parent;
    CHelpHyperLink link;
    ASSERT_TRUE(link.create(parent, { 10, 10, 150, 30 }, 77, L"Help"));
    struct { const char* what; bool with_message; UINT message; WPARAM key; LRESULT code; } cases[] = {
        { "Return pressed", true, WM_KEYDOWN, VK_RETURN, DLGC_WANTALLKEYS },
        { "Tab pressed", true, WM_KEYDOWN, VK_TAB, DLGC_WANTCHARS },
        { "Space pressed", true, WM_KEYDOWN, VK_SPACE, DLGC_WANTCHARS },
        { "Return released", true, WM_KEYUP, VK_RETURN, DLGC_WANTCHARS },
        { "Return as a character", true, WM_CHAR, VK_RETURN, DLGC_WANTCHARS },
        { "no message asked about", false, 0, 0, DLGC_WANTCHARS },
    };
    for (const auto& c : cases) {
        MSG asked = {};
        asked.hwnd = link.window();
        asked.message = c.message;
        asked.wParam = c.key;
        const LPARAM lparam = c.with_message ? reinterpret_cast<LPARAM>(&asked) : 0;
        EXPECT_EQ(c.code, SendMessageW(link.window(), WM_GETDLGCODE, c.key, lparam)) << c.what;
    }
}

TEST(HelpHyperLink, ClickReturnAndSpaceFollowTheLink)
{
    command_parent_t parent;
    CHelpHyperLink link;
    ASSERT_TRUE(link.create(parent, { 10, 10, 150, 30 }, 77, L"Help"));
    HWND window = link.window();
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    const LONG traits = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    EXPECT_EQ(traits, style & traits);
    EXPECT_EQ(77, GetDlgCtrlID(window));
    UpdateWindow(window);   // paints without a fault

    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(window, GetFocus());
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(1u, parent.commands.size());
    EXPECT_EQ(77, parent.commands[0].id);
    EXPECT_EQ(BN_CLICKED, parent.commands[0].code);
    EXPECT_EQ(window, parent.commands[0].from);
    // A press that is released beside the link does not follow it.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(500, 5));
    EXPECT_EQ(1u, parent.commands.size());
    EXPECT_EQ(nullptr, GetCapture());
    SendMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    SendMessageW(window, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(window, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(3u, parent.commands.size());
}

TEST(HelpHyperLink, StaticControlIsTakenOverAndGivenBack)
{
    command_parent_t parent;
    HWND label = CreateWindowExW(0, L"STATIC", L"More help", WS_CHILD | WS_VISIBLE, 10, 40, 100, 16, parent,
                                 reinterpret_cast<HMENU>(78), GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(nullptr, label);
    const LONG_PTR own_procedure = GetWindowLongPtrW(label, GWLP_WNDPROC);
    {
        CHelpHyperLink link;
        ASSERT_TRUE(link.subclass(label));
        EXPECT_FALSE(link.subclass(label)) << "one control per link";
        EXPECT_NE(own_procedure, GetWindowLongPtrW(label, GWLP_WNDPROC));
        EXPECT_EQ(HTCLIENT, SendMessageW(label, WM_NCHITTEST, 0, MAKELPARAM(15, 45)));
        SendMessageW(label, WM_KEYDOWN, VK_RETURN, 0);
        ASSERT_EQ(1u, parent.commands.size());
        EXPECT_EQ(78, parent.commands[0].id);
        // The text is still the static control's own.
        wchar_t text[32] = {};
        GetWindowTextW(label, text, 32);
        EXPECT_STREQ(L"More help", text);
    }
    EXPECT_EQ(own_procedure, GetWindowLongPtrW(label, GWLP_WNDPROC));
    EXPECT_TRUE(IsWindow(label)) << "a taken-over control stays with its dialog";
    // A link whose window is destroyed first lets go of it.
    CHelpHyperLink second;
    ASSERT_TRUE(second.subclass(label));
    DestroyWindow(label);
    EXPECT_EQ(nullptr, second.window());
}

}  // namespace
