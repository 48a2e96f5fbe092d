// The feedback icon behind the tab's real communication window, with the stand-in agent in a
// second process: the hook's forwarded tab messages and finger activity reach the icon, the
// icon asks the window whether the page is trained, and the agent's global avatar hears which
// tab's icon is active.
#include "agent/ie8comm.h"
#include "agent/registered_messages.h"
#include "feedback/fficon.h"
#include "feedback/sensor_state.h"
#include "tests/feedback/feedback_fixture.h"
#include "tests/feedback/window_tree.h"
#include "tests/standins/agent/agent_standin_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using agent_standin::standin_agent_t;
using fbtest::browser_tree_t;
using fbtest::window_rect;

// A tab's link whose callbacks do nothing but answer whether the page is trained.
class icon_link_t : public ffagent_window::ie8comm_t {
public:
    icon_link_t()
    {
        auto icon = std::make_unique<fficon_t>();
        icon_ = icon.get();
        set_feedback_icon(std::move(icon));
    }
    ~icon_link_t() { destroy_window(); }

    void onfillin(ffagent::fillin_reply_t&) override {}
    void onrequestaborted(const ffagent::notice_requestaborted_t&) override {}
    void onhvagentversion(const ffagent::notice_version_t&) override {}
    void onhighlight(const ffagent::notice_highlight_t&) override {}
    void onsenddata(ffagent::notice_senddata_t&) override {}
    void onchecklogon(ffagent::checklogon_reply_t&) override {}
    void onstarttraining() override {}
    void oncacheupdated() override {}
    void onaddprofile() override {}
    void oneditprofile() override {}
    void onstartVKR() override {}
    void ondontprompttrainG() override {}
    void ondontprompttrainL() override {}
    void onshowiconsettings() override {}
    void onrequestfillin() override {}
    void onhelp() override {}
    bool thepage_is_trained() override { return trained; }

    fficon_t& icon() { return *icon_; }
    bool trained = true;

private:
    fficon_t* icon_;
};

class IconWithAgent : public fbtest::FeedbackTest {
protected:
    void SetUp() override
    {
        FeedbackTest::SetUp();
        ASSERT_TRUE(agent_->running());
        ASSERT_TRUE(tree_.bring_to_front());
        ASSERT_TRUE(link_.createwindow(tree_.tab, tree_.tab));
        agent_->clear_records();
    }
    void TearDown() override
    {
        link_.destroy_window();
        FeedbackTest::TearDown();
    }

    // The avatar window's notices as (wParam, lParam), in order; waits until count arrived.
    std::vector<std::pair<uint32_t, uint32_t>> avatar_notices(size_t count)
    {
        std::vector<std::pair<uint32_t, uint32_t>> notices;
        for (int attempt = 0; attempt < 100; ++attempt, Sleep(20)) {
            notices.clear();
            for (const auto& m : agent_->window_messages())
                if (m.role == "avatar" && m.message == ffagent::agent_messages().gavatar_activation)
                    notices.emplace_back(m.wparam, m.lparam);
            if (notices.size() >= count)
                break;
        }
        return notices;
    }
    uint32_t tab_word() const { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree_.tab.get())); }
    bool visible() { return IsWindowVisible(link_.icon().window()) != FALSE; }

    std::unique_ptr<standin_agent_t> agent_ =
        std::make_unique<standin_agent_t>(std::initializer_list<std::wstring>{ L"--answer", L"WM_HV_AGENT_HASFINGERS=1" });
    browser_tree_t tree_;
    icon_link_t link_;
};

TEST_F(IconWithAgent, CommunicationWindowOwnsTheIconOverItsTab)
{
    fficon_t& icon = link_.icon();
    ASSERT_TRUE(IsWindow(icon.window()));
    EXPECT_EQ(link_.comm_window(), icon.owner());
    EXPECT_EQ(tree_.tab.get(), icon.target());
    HWND window = icon.window();
    link_.destroy_window();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(nullptr, icon.window());
}

TEST_F(IconWithAgent, ShowFeedbackShowsTheActiveIconAndTellsTheAvatar)
{
    link_.show_feedback(L"site.example", prompt_none);
    EXPECT_TRUE(visible());
    EXPECT_TRUE(link_.icon().agent_has_fingers());
    EXPECT_TRUE(link_.icon().active());
    EXPECT_EQ(L"site.example", link_.icon().control().site_name());
    EXPECT_EQ(6, link_.icon().drawing().last_frame());
    const auto notices = avatar_notices(1);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(0u, notices.back().first) << "active";
    EXPECT_EQ(tab_word(), notices.back().second);
}

TEST_F(IconWithAgent, NoEnrolledFingersKeepTheIconHidden)
{
    agent_->set_answer(RegisterWindowMessageW(L"WM_HV_AGENT_HASFINGERS"), 0);
    link_.show_feedback(L"", prompt_none);
    EXPECT_FALSE(link_.icon().agent_has_fingers());
    EXPECT_FALSE(visible());
    EXPECT_FALSE(link_.icon().show_requested());
}

TEST_F(IconWithAgent, ForwardedTabMessagesReachTheIcon)
{
    link_.show_feedback(L"", prompt_none);
    ASSERT_TRUE(visible());

    // Another window took the activation.
    agent_->forward(tree_.tab, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0x1234);
    EXPECT_FALSE(link_.icon().active());
    EXPECT_EQ(0, link_.icon().drawing().last_frame());
    const auto notices = avatar_notices(2);
    ASSERT_GE(notices.size(), 2u);
    EXPECT_EQ(1u, notices.back().first) << "inactive";

    // The tab moved: the icon follows (the forwarded message carries no WINDOWPOS).
    const RECT before = window_rect(link_.icon().window());
    SetWindowPos(tree_.frame, nullptr, 130, 110, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    agent_->forward(tree_.tab, WM_WINDOWPOSCHANGED, 0, 0x5678);
    const RECT after = window_rect(link_.icon().window());
    EXPECT_EQ(before.left + 30, after.left);
    EXPECT_EQ(before.top + 10, after.top);

    // Minimised: hidden.
    agent_->forward(tree_.tab, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0);
    EXPECT_FALSE(visible());
}

TEST_F(IconWithAgent, FingerActivityAnimatesTheIcon)
{
    link_.show_feedback(L"", prompt_none);
    link_.trained = false;
    agent_->action(tree_.tab, 5, (sensor_processing << 8) | 1);
    EXPECT_EQ(12, link_.icon().drawing().last_frame()) << "processing on a page that is not trained";
    EXPECT_TRUE(link_.icon().timer(FINGERANIM).armed());
    SendMessageW(link_.icon().window(), WM_TIMER, FINGERANIM, 0);
    EXPECT_EQ(13, link_.icon().drawing().last_frame());
}

TEST_F(IconWithAgent, MissingAvatarIsAnErrorOnceThenANote)
{
    agent_.reset();
    agent_ = std::make_unique<standin_agent_t>(std::initializer_list<std::wstring>{ L"--omit", L"avatar" });
    ASSERT_TRUE(agent_->running());
    tracetest::clear_recorded();
    link_.icon().show_as_active(true);
    link_.icon().show_as_active(false);
    link_.icon().hide();
    int errors = 0, notes = 0;
    for (const auto& record : tracetest::recorded()) {
        if (record.text.find(L"GAvatar not running") == std::wstring::npos)
            continue;
        (record.type == 'E' ? errors : notes) += 1;
    }
    // The first miss of the process may have come in an earlier test.
    EXPECT_LE(errors, 1);
    EXPECT_EQ(3, errors + notes);
    EXPECT_TRUE(agent_->window_messages().empty());
}

}  // namespace
