// Balloon tips on a tracking tooltip of the common controls: where the stem points, what the
// tooltip is told, hiding by the mouse and by the next balloon, and refused shows.
#include "feedback/balloon.h"
#include "feedback/resource_strings.h"
#include "feedback/resources/resource_ids.h"
#include "tests/feedback/feedback_fixture.h"
#include "tests/feedback/window_tree.h"
#include "trace/trace.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using fbtest::test_window_t;

// A message the tooltip was sent, with what its pointer argument held at that time.
struct tooltip_call_t {
    UINT message = 0;
    WPARAM wparam = 0;
    LPARAM lparam = 0;
    std::wstring text;      // the tool's text or the title
    UINT tool_flags = 0;
    HWND tool_window = nullptr;
    UINT_PTR tool_id = 0;
};

// Records the tooltip messages of the balloon, sent on this thread.
class tooltip_recorder_t {
public:
    tooltip_recorder_t()
    {
        s_self = this;
        hook_ = SetWindowsHookExW(WH_CALLWNDPROC, &on_call, nullptr, GetCurrentThreadId());
    }
    ~tooltip_recorder_t()
    {
        UnhookWindowsHookEx(hook_);
        s_self = nullptr;
    }
    std::vector<tooltip_call_t> calls;
    // Records nothing more (the test's own questions to the tooltip).
    void stop() { s_self = nullptr; }
    std::vector<UINT> messages() const
    {
        std::vector<UINT> result;
        for (const auto& call : calls)
            result.push_back(call.message);
        return result;
    }
    const tooltip_call_t* find(UINT message) const
    {
        for (const auto& call : calls)
            if (call.message == message)
                return &call;
        return nullptr;
    }

private:
    static LRESULT CALLBACK on_call(int code, WPARAM wparam, LPARAM lparam)
    {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
        if (code == HC_ACTION && s_self && sent->message >= WM_USER && sent->message < WM_USER + 0x100) {
            wchar_t name[64] = {};
            GetClassNameW(sent->hwnd, name, 64);
            if (wcscmp(name, TOOLTIPS_CLASSW) == 0)
                s_self->record(*sent);
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }
    void record(const CWPSTRUCT& sent)
    {
        tooltip_call_t call;
        call.message = sent.message;
        call.wparam = sent.wParam;
        call.lparam = sent.lParam;
        switch (sent.message) {
        case TTM_ADDTOOLW:
        case TTM_UPDATETIPTEXTW:
        case TTM_TRACKACTIVATE: {
            const auto* tool = reinterpret_cast<const TTTOOLINFOW*>(sent.lParam);
            call.tool_flags = tool->uFlags;
            call.tool_window = tool->hwnd;
            call.tool_id = tool->uId;
            if (sent.message == TTM_UPDATETIPTEXTW && tool->lpszText)
                call.text = tool->lpszText;
            break;
        }
        case TTM_SETTITLEW:
            call.text = reinterpret_cast<const wchar_t*>(sent.lParam);
            break;
        default:
            break;
        }
        calls.push_back(call);
    }

    static tooltip_recorder_t* s_self;
    HHOOK hook_ = nullptr;
};
tooltip_recorder_t* tooltip_recorder_t::s_self = nullptr;

// An owner window whose client area starts at (200, 200) of the screen.
test_window_t owner_of_size(int width, int height)
{
    return test_window_t(L"HvTestBalloonOwner", WS_POPUP | WS_VISIBLE, { 200, 200, 200 + width, 200 + height },
                         nullptr);
}

std::wstring tool_text(HWND tooltip, HWND owner)
{
    wchar_t text[256] = {};
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = owner;
    tool.uId = 1;
    tool.lpszText = text;
    SendMessageW(tooltip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    return text;
}

class Balloon : public fbtest::FeedbackTest {
protected:
    void SetUp() override
    {
        FeedbackTest::SetUp();
        owner_ = owner_of_size(66, 66);
        ASSERT_TRUE(IsWindow(owner_));
    }
    void TearDown() override
    {
        holder_.reset();
        owner_ = test_window_t();
        FeedbackTest::TearDown();
    }
    // Shows a balloon with the cursor at that owner-client point.
    void show_with_cursor_at(POINT cursor, const std::wstring& title = L"Title", const std::wstring& text = L"Text")
    {
        SetCursorPos(200 + cursor.x, 200 + cursor.y);
        balloons::show(holder_, owner_, title, text);
    }
    bool shown() const { return holder_ && holder_->shown(); }

    test_window_t owner_;
    std::unique_ptr<balloon_t> holder_;
};

TEST_F(Balloon, FirstShowMakesOneTrackingBalloonToolAndPointsUnderTheMiddle)
{
    tooltip_recorder_t recorder;
    balloons::show(holder_, owner_, L"Title", L"Text");
    recorder.stop();
    ASSERT_TRUE(holder_);
    ASSERT_TRUE(shown());
    HWND tooltip = holder_->tooltip();
    ASSERT_TRUE(IsWindow(tooltip));
    wchar_t name[64] = {};
    GetClassNameW(tooltip, name, 64);
    EXPECT_STREQ(L"tooltips_class32", name);
    const LONG style = GetWindowLongW(tooltip, GWL_STYLE);
    for (LONG bit : { static_cast<LONG>(WS_POPUP), static_cast<LONG>(TTS_BALLOON), static_cast<LONG>(TTS_NOPREFIX),
                      static_cast<LONG>(TTS_ALWAYSTIP) })
        EXPECT_EQ(bit, style & bit) << std::hex << bit;
    EXPECT_EQ(owner_.get(), GetWindow(tooltip, GW_OWNER));
    EXPECT_EQ(owner_.get(), holder_->owner());
    EXPECT_TRUE(IsWindowVisible(tooltip));

    // One tool: id 1 of the owner, tracking and transparent, its text set on the show.
    EXPECT_EQ(1, SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = owner_;
    tool.uId = 1;
    ASSERT_TRUE(SendMessageW(tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(static_cast<UINT>(TTF_TRACK | TTF_TRANSPARENT), tool.uFlags & (TTF_TRACK | TTF_TRANSPARENT | TTF_IDISHWND));
    EXPECT_EQ(L"Text", tool_text(tooltip, owner_));
    EXPECT_EQ(250, SendMessageW(tooltip, TTM_GETMAXTIPWIDTH, 0, 0));

    // What the tooltip was told, in order. A 66 x 66 owner at (200, 200): the stem points at
    // (33, 58), one eighth of the height above the bottom.
    EXPECT_EQ((std::vector<UINT>{ TTM_ADDTOOLW, TTM_SETMAXTIPWIDTH, TTM_UPDATETIPTEXTW, TTM_SETTITLEW,
                                  TTM_TRACKPOSITION, TTM_TRACKACTIVATE }),
              recorder.messages());
    const tooltip_call_t* added = recorder.find(TTM_ADDTOOLW);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(static_cast<UINT>(TTF_TRACK | TTF_TRANSPARENT), added->tool_flags);
    EXPECT_EQ(owner_.get(), added->tool_window);
    EXPECT_EQ(1u, added->tool_id);
    EXPECT_EQ(250, recorder.find(TTM_SETMAXTIPWIDTH)->lparam);
    EXPECT_EQ(L"Text", recorder.find(TTM_UPDATETIPTEXTW)->text);
    EXPECT_EQ(L"Title", recorder.find(TTM_SETTITLEW)->text);
    EXPECT_EQ(static_cast<WPARAM>(TTI_INFO), recorder.find(TTM_SETTITLEW)->wparam);
    EXPECT_EQ(MAKELPARAM(233, 258), recorder.find(TTM_TRACKPOSITION)->lparam);
    EXPECT_EQ(static_cast<WPARAM>(TRUE), recorder.find(TTM_TRACKACTIVATE)->wparam);
    EXPECT_EQ(1u, recorder.find(TTM_TRACKACTIVATE)->tool_id);
    EXPECT_TRUE(traced('U', L"TrackPosition: x=233, y=258"));
}

TEST_F(Balloon, StemPointsAtTheMiddleOneEighthAboveTheBottom)
{
    struct { int width, height; POINT stem; } cases[] = {
        { 66, 66, { 33, 58 } },
        { 67, 9, { 33, 8 } },     // both divisions round toward zero
        { 250, 40, { 125, 35 } },
        { 1, 1, { 0, 1 } },
        { 7, 15, { 3, 14 } },
    };
    for (const auto& c : cases) {
        test_window_t owner = owner_of_size(c.width, c.height);
        std::unique_ptr<balloon_t> holder;
        tooltip_recorder_t recorder;
        balloons::show(holder, owner, L"", L"Text");
        const tooltip_call_t* position = recorder.find(TTM_TRACKPOSITION);
        ASSERT_NE(nullptr, position) << c.width << "x" << c.height;
        EXPECT_EQ(MAKELPARAM(200 + c.stem.x, 200 + c.stem.y), position->lparam) << c.width << "x" << c.height;
    }
}

TEST_F(Balloon, ClientRectangleIsTracedInItsCategory)
{
    balloons::show(holder_, owner_, L"", L"Text");
    EXPECT_FALSE(traced('U', L"rect x="));
    tracecore::trace_category_mask = 8;
    balloons::show(holder_, owner_, L"", L"Text");
    EXPECT_TRUE(traced('U', L"rect x=0, y=0, w=66, h=66"));
}

TEST_F(Balloon, MouseMovesWithinFourPixelsKeepTheBalloon)
{
    // The box around the cursor of the show runs from 4 before to 3 after it on each axis.
    struct { int x, y; bool kept; } moves[] = {
        { 20, 30, true }, { 23, 30, true }, { 24, 30, false }, { 16, 30, true }, { 15, 30, false },
        { 20, 33, true }, { 20, 34, false }, { 20, 26, true }, { 20, 25, false }, { 23, 33, true },
        { -3, 30, false },
    };
    for (const auto& m : moves) {
        show_with_cursor_at({ 20, 30 });
        ASSERT_TRUE(shown());
        EXPECT_EQ(20, holder_->last_mouse().x);
        EXPECT_EQ(30, holder_->last_mouse().y);
        holder_->autohide(MAKELPARAM(m.x, m.y));
        EXPECT_EQ(m.kept, shown()) << m.x << "," << m.y;
        EXPECT_EQ(m.kept, IsWindowVisible(holder_->tooltip()) != FALSE) << m.x << "," << m.y;
        if (!m.kept) {
            // The new box is around where the mouse left the old one (signed coordinates).
            EXPECT_EQ(m.x, holder_->last_mouse().x);
            EXPECT_EQ(m.y, holder_->last_mouse().y);
        }
    }
    // A hidden balloon keeps its box.
    holder_->autohide(MAKELPARAM(100, 100));
    EXPECT_EQ(-3, holder_->last_mouse().x);
}

TEST_F(Balloon, TextOnlyBalloonAfterATitledOneKeepsTheTitle)
{
    balloons::show(holder_, owner_, L"Title", L"First");
    HWND tooltip = holder_->tooltip();
    tooltip_recorder_t recorder;
    balloons::show(holder_, owner_, L"", L"Second");
    recorder.stop();
    EXPECT_EQ(tooltip, holder_->tooltip()) << "the same tooltip shows the new text";
    EXPECT_TRUE(shown());
    EXPECT_EQ(L"Second", tool_text(tooltip, owner_));
    EXPECT_EQ(L"", holder_->title);
    // The title on screen is only ever set, never cleared; the first balloon is hidden first.
    EXPECT_EQ(nullptr, recorder.find(TTM_SETTITLEW));
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(static_cast<UINT>(TTM_TRACKACTIVATE), recorder.calls.front().message);
    EXPECT_EQ(static_cast<WPARAM>(FALSE), recorder.calls.front().wparam);
    EXPECT_EQ((std::vector<UINT>{ TTM_TRACKACTIVATE, TTM_UPDATETIPTEXTW, TTM_TRACKPOSITION, TTM_TRACKACTIVATE }),
              recorder.messages());
}

TEST_F(Balloon, HideTakesTheShownBalloonDownOnce)
{
    balloons::show(holder_, owner_, L"Title", L"Text");
    tooltip_recorder_t recorder;
    holder_->hide();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(IsWindowVisible(holder_->tooltip()));
    holder_->hide();
    EXPECT_EQ((std::vector<UINT>{ TTM_TRACKACTIVATE }), recorder.messages()) << "a hidden balloon is left alone";
}

TEST_F(Balloon, MissingOwnerOrTextIsRefusedAndLeavesTheBalloonAsItWas)
{
    balloons::show(holder_, nullptr, L"Title", L"Text");
    EXPECT_FALSE(holder_) << "no balloon is made";
    EXPECT_TRUE(traced('E', L"empty owner"));

    balloons::show(holder_, owner_, L"Title", L"Text");
    ASSERT_TRUE(shown());
    const HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    balloons::show(holder_, gone, L"Other", L"Other");
    balloons::show(holder_, owner_, L"Other", L"");
    EXPECT_TRUE(traced('E', L"empty balloon text"));
    EXPECT_TRUE(shown()) << "the balloon that is up stays up";
    EXPECT_EQ(L"Text", holder_->text);
    EXPECT_EQ(L"Title", holder_->title);
    EXPECT_EQ(L"Text", tool_text(holder_->tooltip(), owner_));
}

TEST_F(Balloon, StringsComeFromTheResourcesWithTheProductName)
{
    balloons::show_by_id(holder_, owner_, IDS_TRAINING_TITLE, IDS_TRAINING_TEXT);
    ASSERT_TRUE(shown());
    EXPECT_EQ(load_resource_string(IDS_TRAINING_TITLE), holder_->title);
    EXPECT_EQ(load_resource_string(IDS_TRAINING_TEXT), holder_->text);
    EXPECT_EQ(std::wstring::npos, holder_->title.find(L"<<%PN%>>"));
    EXPECT_NE(std::wstring::npos, holder_->text.find(L"Test Product"));
    balloons::show_by_id(holder_, owner_, IDS_SCAN_QUALITY_3);
    EXPECT_EQ(L"", holder_->title);
    EXPECT_EQ(load_resource_string(IDS_SCAN_QUALITY_3), holder_->text);
    // A string that is missing gives an empty text, which is refused.
    balloons::show_by_id(holder_, owner_, 40100);
    EXPECT_TRUE(traced('E', L"empty balloon text"));
    EXPECT_EQ(load_resource_string(IDS_SCAN_QUALITY_3), holder_->text);
}

TEST_F(Balloon, TooltipGoesWithItsOwnerAndANewOwnerGetsANewOne)
{
    balloons::show(holder_, owner_, L"Title", L"Text");
    HWND first = holder_->tooltip();
    owner_ = test_window_t();   // the owner window is destroyed
    EXPECT_FALSE(IsWindow(first));
    test_window_t second_owner = owner_of_size(66, 66);
    balloons::show(holder_, second_owner, L"Title", L"Again");
    ASSERT_TRUE(shown());
    HWND second = holder_->tooltip();
    ASSERT_TRUE(IsWindow(second));
    EXPECT_EQ(second_owner.get(), GetWindow(second, GW_OWNER));
    EXPECT_EQ(L"Again", tool_text(second, second_owner));
    // A balloon released while its owner lives takes its tooltip with it.
    holder_.reset();
    EXPECT_FALSE(IsWindow(second));
}

}  // namespace
