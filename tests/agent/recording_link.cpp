#include "tests/agent/recording_link.h"

namespace agent_test {

bool recording_icon_t::createwindow(HWND owner_window, HWND target_window)
{
    ++creations;
    owner = owner_window;
    target = target_window;
    window_ = CreateWindowExW(0, L"STATIC", L"icon", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    return window_ != nullptr;
}

void recording_icon_t::destroy_window()
{
    ++destructions;
    if (window_)
        DestroyWindow(window_);
    window_ = nullptr;
}

recording_link_t::recording_link_t()
{
    auto icon = std::make_unique<recording_icon_t>();
    icon_view_ = icon.get();
    set_feedback_icon(std::move(icon));
}

recording_link_t::~recording_link_t()
{
    if (comm_window())
        destroy_window();
}

void recording_link_t::note(const char* slot)
{
    calls.push_back(slot);
}

void recording_link_t::onfillin(ffagent::fillin_reply_t& reply)
{
    fillin = reply;
    note("onfillin");
    if (during_slot)
        during_slot();
}

void recording_link_t::onrequestaborted(const ffagent::notice_requestaborted_t& notice)
{
    aborted = notice;
    note("onrequestaborted");
    if (during_slot)
        during_slot();
}

void recording_link_t::onhvagentversion(const ffagent::notice_version_t& notice)
{
    version = notice;
    note("onhvagentversion");
    if (during_slot)
        during_slot();
}

void recording_link_t::onhighlight(const ffagent::notice_highlight_t& notice)
{
    highlight = notice;
    note("onhighlight");
    if (during_slot)
        during_slot();
}

void recording_link_t::onsenddata(ffagent::notice_senddata_t& notice)
{
    senddata = notice;
    note("onsenddata");
    if (during_slot)
        during_slot();
}

void recording_link_t::onchecklogon(ffagent::checklogon_reply_t& reply)
{
    checklogon = reply;
    note("onchecklogon");
    if (during_slot)
        during_slot();
}

}  // namespace agent_test
