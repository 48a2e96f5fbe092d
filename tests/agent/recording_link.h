// A communication window whose callback slots record what they were called with, and an icon
// that records what the window hands it: the test side of the agent link.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "agent/ie8comm.h"

namespace agent_test {

struct icon_call_t {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

class recording_icon_t : public ffagent_window::no_feedback_icon_t {
public:
    HWND window() const noexcept override { return window_; }
    bool createwindow(HWND owner, HWND target) override;
    void destroy_window() override;
    void show_if_target_shown(int prompt) override { shows.push_back(prompt); }
    void targetmsg(UINT message, WPARAM wparam, LPARAM lparam) override { calls.push_back({message, wparam, lparam}); }

    std::vector<icon_call_t> calls;
    std::vector<int> shows;
    int creations = 0;
    int destructions = 0;
    HWND owner = nullptr;
    HWND target = nullptr;

private:
    HWND window_ = nullptr;
};

class recording_link_t : public ffagent_window::ie8comm_t {
public:
    recording_link_t();
    ~recording_link_t();

    void onfillin(ffagent::fillin_reply_t& reply) override;
    void onrequestaborted(const ffagent::notice_requestaborted_t& notice) override;
    void onhvagentversion(const ffagent::notice_version_t& notice) override;
    void onhighlight(const ffagent::notice_highlight_t& notice) override;
    void onsenddata(ffagent::notice_senddata_t& notice) override;
    void onchecklogon(ffagent::checklogon_reply_t& reply) override;
    void onstarttraining() override { note("onstarttraining"); }
    void oncacheupdated() override { note("oncacheupdated"); }
    void onaddprofile() override { note("onaddprofile"); }
    void oneditprofile() override { note("oneditprofile"); }
    void onstartVKR() override { note("onstartVKR"); }
    void ondontprompttrainG() override { note("ondontprompttrainG"); }
    void ondontprompttrainL() override { note("ondontprompttrainL"); }
    void onshowiconsettings() override { note("onshowiconsettings"); }
    void onrequestfillin() override { note("onrequestfillin"); }
    void onhelp() override { note("onhelp"); }
    bool thepage_is_trained() override
    {
        note("thepage_is_trained");
        return trained;
    }

    recording_icon_t& icon() { return *icon_view_; }

    std::vector<std::string> calls;  // slot names in call order
    ffagent::fillin_reply_t fillin;
    ffagent::checklogon_reply_t checklogon;
    ffagent::notice_requestaborted_t aborted;
    ffagent::notice_version_t version;
    ffagent::notice_highlight_t highlight;
    ffagent::notice_senddata_t senddata;
    bool trained = false;
    // Runs inside every slot that takes an argument (after it was recorded), e.g. to reply or throw.
    std::function<void()> during_slot;

private:
    void note(const char* slot);

    recording_icon_t* icon_view_;
};

}  // namespace agent_test
