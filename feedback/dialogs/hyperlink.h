#pragma once
// A small hyperlink control: a child window (or a subclassed static control) that shows its
// text underlined in the link colour with a hand cursor, takes the keyboard focus, and on a
// click, Return or Space tells its parent with WM_COMMAND (its id, BN_CLICKED), so the dialog
// decides what the link opens.
//
// CHelpHyperLink is the dialogs' help link: it also asks the dialog manager for the Return key,
// so Return follows the link instead of pressing the default button.
#include <windows.h>

#include <string>

namespace dialogs {

class hyperlink_t {
public:
    // Window styles of a link made by create.
    static constexpr DWORD window_style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;

    hyperlink_t() noexcept = default;
    // Gives back a subclassed control and destroys a created one.
    virtual ~hyperlink_t();
    hyperlink_t(const hyperlink_t&) = delete;
    hyperlink_t& operator=(const hyperlink_t&) = delete;

    // A new link window under parent with that text, rectangle and control id.
    bool create(HWND parent, const RECT& rect, int id, const std::wstring& text) noexcept;
    // Takes over an existing control (usually a static of a dialog template); its text is the
    // link's text.
    bool subclass(HWND control) noexcept;

    HWND window() const noexcept { return window_; }
    // Tells the parent the link was followed.
    void follow() const noexcept;

protected:
    // The link's message handling; the messages it does not handle go to the control's own
    // procedure.
    virtual LRESULT window_procedure(UINT message, WPARAM wparam, LPARAM lparam);
    LRESULT default_procedure(UINT message, WPARAM wparam, LPARAM lparam) const noexcept;

private:
    static LRESULT CALLBACK link_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    bool attach(HWND window) noexcept;
    void detach() noexcept;
    void paint(HDC dc) const noexcept;

    HWND window_ = nullptr;
    WNDPROC previous_ = nullptr;   // the control's own procedure
    bool created_ = false;
    HFONT underlined_ = nullptr;
};

} // namespace dialogs

class CHelpHyperLink : public dialogs::hyperlink_t {
protected:
    // WM_GETDLGCODE: every key for Return pressed, else the characters; the rest as any link.
    LRESULT window_procedure(UINT message, WPARAM wparam, LPARAM lparam) override;
};
