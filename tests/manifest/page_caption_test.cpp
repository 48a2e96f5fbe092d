// The caption of a trained form: the browser window's title without the browser's name.
#include "manifest/page_caption.h"

#include "manifest/training.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A top-level window with a caption and, inside it, a child in the place of the tab window.
class browser_window {
public:
    explicit browser_window(const wchar_t* caption, const wchar_t* frame_class = L"STATIC")
    {
        frame_ = CreateWindowExW(0, frame_class, caption, WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
        middle_ = CreateWindowExW(0, L"STATIC", L"middle", WS_CHILD, 0, 0, 300, 200, frame_, nullptr, nullptr, nullptr);
        tab_ = CreateWindowExW(0, L"BUTTON", L"tab", WS_CHILD, 0, 0, 300, 200, middle_, nullptr, nullptr, nullptr);
    }
    ~browser_window() { DestroyWindow(frame_); }
    browser_window(const browser_window&) = delete;
    browser_window& operator=(const browser_window&) = delete;

    HWND tab() const { return tab_; }
    HWND frame() const { return frame_; }

private:
    HWND frame_ = nullptr;
    HWND middle_ = nullptr;
    HWND tab_ = nullptr;
};

} // namespace

TEST(PageCaption, TheBrowsersSuffixIsCutOff)
{
    struct caption_case {
        const wchar_t* title;
        const wchar_t* caption;
    };
    const caption_case cases[] = {
        { L"Sign in - Northwind Mail - Windows Internet Explorer", L"Sign in - Northwind Mail" },
        { L"Bank - Microsoft Internet Explorer", L"Bank" },
        { L"Bank - Mozilla Firefox is a browser", L"Bank" },   // cut where the suffix begins
        { L"Inbox - Microsoft Outlook", L"Inbox" },
        { L"Hotmail - MSN Explorer", L"Hotmail" },
        { L"  \t Bank - Windows Internet Explorer \u00A0\r\n", L"Bank" },
        { L"Bank\u00A0- Windows Internet Explorer", L"Bank\u00A0- Windows Internet Explorer" },
        { L"a - Windows Internet Explorer - Windows Internet Explorer", L"a - Windows Internet Explorer" },
        // The first suffix of the list that occurs decides, at its last occurrence.
        { L"x - Mozilla Firefox - Microsoft Internet Explorer", L"x - Mozilla Firefox" },
        { L"Plain title", L"Plain title" },
        // Trimmed first, the text no longer holds the suffix with its leading blank.
        { L" - Windows Internet Explorer", L"- Windows Internet Explorer" },
        { L"\u00A0 - Windows Internet Explorer", L"- Windows Internet Explorer" },
        { L"x - Windows Internet Explorer", L"x" },
        { L"", L"" },
        { L" \u00A0\v ", L"" },
    };
    for (const caption_case& c : cases)
        EXPECT_EQ(c.caption, caption_without_browser_suffix(c.title)) << std::wstring(c.title).size();
}

TEST(PageCaption, TheTopLevelWindowAboveTheTabGivesTheCaption)
{
    browser_window window(L"Sign in - Northwind Mail - Windows Internet Explorer");
    ASSERT_TRUE(window.tab());
    EXPECT_EQ(L"Sign in - Northwind Mail", page_caption(window.tab()));
    // A window without a title gives its class name.
    browser_window untitled(L" \t ");
    EXPECT_EQ(L"Static", page_caption(untitled.tab()));
    EXPECT_EQ(L"", page_caption(nullptr));
}

TEST(PageCaption, CreateformsTakesTheCaptionAndTheTabWindowsClass)
{
    browser_window window(L"Log on - Windows Internet Explorer");
    ffcontrolinfo edit;
    edit.kind = controlkind_edit;
    edit.path = "[sid]0.1...";
    controllist_t list;
    list.controls = { edit };   // no page address: the form is known by the window class
    manifest_t m;
    createforms(m, window.tab(), list);
    ASSERT_EQ(1u, m.forms.size());
    EXPECT_EQ("Log on", m.forms[0].detection.caption);
    EXPECT_EQ("Button", m.forms[0].detection.dlg_class);
    EXPECT_EQ("", m.forms[0].detection.web_murl);
    EXPECT_EQ(submittype_unset, m.forms[0].options.submittype);
}
