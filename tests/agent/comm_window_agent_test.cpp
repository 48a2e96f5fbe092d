// The communication window against the stand-in agent in a second process: the tab's
// registration, and notices, actions and tab messages delivered the way the agent's hook does,
// with the replies they produce.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "agent/agent_link.h"
#include "agent/message_keys.h"
#include "agent/registered_messages.h"
#include "agent/requests.h"
#include "serialization/in_mem_storage.h"
#include "tests/agent/agent_fixture.h"
#include "tests/agent/recording_link.h"
#include "tests/standins/agent/agent_standin_client.h"

using agent_standin::bytes_t;
using agent_standin::standin_agent_t;
using agent_test::recording_link_t;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::SizeIs;

namespace {

namespace ims = serialization::StorageNamed::InMemStorageSpace;

bytes_t saved(const ims::CInMemStorage& storage)
{
    serialization::memoryblock block;
    ims::CInMemStorage::save(storage, block);
    uint32_t length = 0;
    const uint8_t* bytes = block.data(&length);
    return bytes_t(bytes, bytes + length);
}

uint32_t word(HWND window)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
}

class LinkWithAgent : public agent_test::AgentTest {
protected:
    void SetUp() override
    {
        AgentTest::SetUp();
        ASSERT_TRUE(agent_.running());
        tab_ = CreateWindowExW(0, L"STATIC", L"tab", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(link_.createwindow(tab_, tab_));
    }
    void TearDown() override
    {
        link_.destroy_window();
        DestroyWindow(tab_);
        AgentTest::TearDown();
    }

    // The agent's windows receive replies as posted messages: wait until one arrives.
    bool agent_window_received(const std::string& role, UINT message, uint32_t wparam, uint32_t lparam)
    {
        for (int attempt = 0; attempt < 100; ++attempt, Sleep(20))
            for (const auto& m : agent_.window_messages())
                if (m.role == role && m.message == message && m.wparam == wparam && m.lparam == lparam)
                    return true;
        return false;
    }

    const ffagent::agent_messages_t& messages() { return ffagent::agent_messages(); }

    standin_agent_t agent_;
    recording_link_t link_;
    HWND tab_ = nullptr;
};

TEST_F(LinkWithAgent, CreatingTheLinkRegistersTheTab)
{
    const auto commands = agent_.commands();
    ASSERT_THAT(commands, SizeIs(1));
    EXPECT_EQ(3u, commands[0].command);
    EXPECT_EQ(5u, commands[0].word(4));
    serialization::memoryblock expected;
    ASSERT_TRUE(ffagent::storage_replytowindow(tab_, expected));
    uint32_t length = 0;
    const uint8_t* bytes = expected.data(&length);
    ASSERT_GE(commands[0].section.size(), length + 4);
    EXPECT_EQ(length, commands[0].section[0]);
    EXPECT_TRUE(std::equal(bytes, bytes + length, commands[0].section.begin() + 4));
}

TEST_F(LinkWithAgent, ASendDataNoticeReachesItsSlotWithTheFillInData)
{
    ims::CInMemStorage storage;
    storage.write_int_value(nullptr, ffagent::keys::requestID, 77);
    ffagent::datatofillin_t data;
    data.submitprofile = 1;
    data.profileitems.resize(2);
    data.profileitems[0].dbname = "username";
    data.profileitems[0].value = L"j.doe";
    data.profileitems[1].dbname = "password";
    data.profileitems[1].value = L"pw";
    data.serialize(storage, storage.top_section(ffagent::keys::datatofillin, true), ffagent::serialize_t::write);

    EXPECT_EQ(0, agent_.notice(tab_, 4, saved(storage)));
    ASSERT_THAT(link_.calls, ElementsAre("onsenddata"));
    EXPECT_EQ(77, link_.senddata.requestID);
    EXPECT_EQ(1, link_.senddata.datatofillin.submitprofile);
    ASSERT_THAT(link_.senddata.datatofillin.profileitems, SizeIs(2));
    EXPECT_EQ("password", link_.senddata.datatofillin.profileitems[1].dbname);
    EXPECT_EQ(L"j.doe", link_.senddata.datatofillin.profileitems[0].value);
}

TEST_F(LinkWithAgent, EveryNoticeKindArrivesFromTheAgentProcess)
{
    ims::CInMemStorage aborted;
    aborted.write_int_value(nullptr, ffagent::keys::requestID, 41);
    ims::CInMemStorage version;
    version.write_int_value(nullptr, ffagent::keys::version, 0x42FF);
    ims::CInMemStorage highlight;
    highlight.write_int_value(nullptr, ffagent::keys::requestID, 43);
    highlight.write_int_value(nullptr, ffagent::keys::accID, 12);
    highlight.write_int_value(nullptr, ffagent::keys::highlightagent, 2);
    ims::CInMemStorage senddata;
    senddata.write_int_value(nullptr, ffagent::keys::requestID, 44);
    senddata.write_wstring_value(nullptr, ffagent::keys::manifestasstring, L"<manifest/>");

    agent_.notice(tab_, 1, saved(aborted));
    agent_.notice(tab_, 2, saved(version));
    agent_.notice(tab_, 3, saved(highlight));
    agent_.notice(tab_, 4, saved(senddata));
    EXPECT_THAT(link_.calls, ElementsAre("onrequestaborted", "onhvagentversion", "onhighlight", "onsenddata"));
    EXPECT_EQ(41, link_.aborted.requestID);
    EXPECT_EQ(0x42FF, link_.version.version);
    EXPECT_EQ(43, link_.highlight.requestID);
    EXPECT_EQ(12, link_.highlight.accID);
    EXPECT_EQ(2, link_.highlight.highlightagent);
    EXPECT_EQ(44, link_.senddata.requestID);
    EXPECT_EQ(L"<manifest/>", link_.senddata.manifestasstring);
}

TEST_F(LinkWithAgent, HostileOrMissingNoticeSectionsGiveTheDefaults)
{
    ims::CInMemStorage storage;
    storage.write_int_value(nullptr, ffagent::keys::requestID, 9);
    const bytes_t block = saved(storage);
    bytes_t too_long = block;
    const uint8_t huge_length[4] = {0xF0, 0xFF, 0xFF, 0x7F};
    too_long.insert(too_long.begin(), huge_length, huge_length + 4);
    const bytes_t empty;

    agent_.notice_raw(tab_, 1, &too_long);
    EXPECT_EQ(0, link_.aborted.requestID);
    agent_.notice_raw(tab_, 1, nullptr);
    EXPECT_EQ(0, link_.aborted.requestID);
    agent_.notice_raw(tab_, 1, &empty);
    EXPECT_EQ(0, link_.aborted.requestID);
    agent_.notice(tab_, 1, block);
    EXPECT_EQ(9, link_.aborted.requestID);
    EXPECT_THAT(link_.calls, SizeIs(4));
}

TEST_F(LinkWithAgent, AFillInRequestIsAnsweredToTheRequestersWindow)
{
    HWND reply_window = nullptr;
    link_.during_slot = [&] {
        reply_window = link_.fillin.reply_window;
        ffagent::reply_fillin(link_.fillin, ffagent::fillin_accepted);
    };
    agent_.action(tab_, 1);
    ASSERT_THAT(link_.calls, ElementsAre("onfillin"));
    EXPECT_EQ(agent_.reply_window(), reply_window);
    EXPECT_TRUE(agent_window_received("reply", messages().fillin_reply, word(tab_), 50));
}

TEST_F(LinkWithAgent, ALogonCheckIsAnsweredWithTheWindowTheHookTookItFrom)
{
    HWND forwarded_from = nullptr;
    link_.during_slot = [&] {
        forwarded_from = link_.checklogon.forwarded_from;
        ffagent::reply_checklogon(link_.checklogon, ffagent::checklogon_no_logon_form);
    };
    agent_.action(tab_, 2);
    ASSERT_THAT(link_.calls, ElementsAre("onchecklogon"));
    EXPECT_EQ(agent_.agent_window(), forwarded_from);
    EXPECT_TRUE(agent_window_received("reply", messages().checklogon_reply, word(agent_.agent_window()), 61));
}

TEST_F(LinkWithAgent, TabMessagesAndFingerActivityReachTheIcon)
{
    agent_.forward(tab_, WM_WINDOWPOSCHANGED, 1, 0x1234);
    agent_.forward(tab_, WM_ACTIVATE, WA_INACTIVE, 0x99);
    agent_.action(tab_, 5, 0x0203);
    ASSERT_THAT(link_.icon().calls, SizeIs(3));
    EXPECT_EQ(0, link_.icon().calls[0].lparam);
    EXPECT_EQ(0x99, link_.icon().calls[1].lparam);
    EXPECT_EQ(messages().actionrequest, link_.icon().calls[2].message);
    EXPECT_EQ(0x0203u, link_.icon().calls[2].wparam);
    EXPECT_EQ(5, link_.icon().calls[2].lparam);
}

TEST_F(LinkWithAgent, ATabWithoutALinkIsNotReached)
{
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(-1, agent_.action(other, 3));
    link_.destroy_window();
    EXPECT_EQ(-1, agent_.action(tab_, 3));
    EXPECT_TRUE(link_.calls.empty());
    DestroyWindow(other);
}

}  // namespace
