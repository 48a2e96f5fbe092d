// Requests that wait for the agent's answer: one per document, the document's identifier as the
// request identifier, and what happens to the pending entry when the agent is missing or slow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "agent/call_hvagent.h"
#include "agent/message_keys.h"
#include "include_extension/document_ids.h"
#include "serialization/in_mem_storage.h"
#include "tests/agent/agent_fixture.h"
#include "tests/ie_standin/document.h"
#include "tests/standins/agent/agent_standin_client.h"
#include "tests/standins/agent/received_block.h"

using namespace ffagent;
using agent_standin::load_received;
using agent_standin::received_int;
using agent_standin::standin_agent_t;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

namespace ims = serialization::StorageNamed::InMemStorageSpace;

class CallHVAgent : public agent_test::AgentTest {
protected:
    void SetUp() override
    {
        AgentTest::SetUp();
        page_ = ie_standin::document::create(L"https://bank.example/login");
        tab_ = CreateWindowExW(0, L"STATIC", L"tab", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        pending_.kind = REQUEST_PREPAREFILLINDATA;
        pending_.manifest.path = "C:\\m\\bank.xml";
        request_.header = {static_cast<int32_t>(tick_stamp()), tab_, tab_};
        request_.manifestfilename = L"C:\\m\\bank.xml";
        request_.currentformindex = 1;
        request_.profileindex = -1;
    }
    void TearDown() override
    {
        DestroyWindow(tab_);
        AgentTest::TearDown();
    }
    IUnknown* document() { return static_cast<IHTMLDocument2*>(page_.get()); }

    ie_standin::standin_ptr<ie_standin::document> page_;
    HWND tab_ = nullptr;
    pendingrequests_t table_;
    pendingrequest_t pending_;
    preparefillindata_request_t request_;
};

TEST_F(CallHVAgent, ADocumentWithoutIdentifierSendsNothing)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    EXPECT_FALSE(call_HVAgent(request_, document(), pending_, table_));
    EXPECT_TRUE(traced('U', L"Doc has no ID"));
    EXPECT_THAT(agent.commands(), IsEmpty());
}

TEST_F(CallHVAgent, TheFirstRequestGoesWithTheDocumentsIdentifierAndTheSecondIsBusy)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    ASSERT_TRUE(ensure_assoc(document()));
    const uint32_t id = get_assoc(document(), false);
    request_.header.requestID = static_cast<int32_t>(id + 1000);  // provisional

    EXPECT_TRUE(call_HVAgent(request_, document(), pending_, table_));
    EXPECT_EQ(static_cast<int32_t>(id), request_.header.requestID);
    EXPECT_TRUE(table_.contains(id));
    EXPECT_TRUE(traced('U', L"'`I0B`'call_HVAgent for preparefillindata"));

    createmani_request_t second;
    pendingrequest_t second_pending;
    second_pending.kind = REQUEST_CREATEMANI;
    EXPECT_FALSE(call_HVAgent(second, document(), second_pending, table_));
    EXPECT_TRUE(traced('U', L"busy preparefillindata"));

    const auto commands = agent.commands();
    ASSERT_THAT(commands, SizeIs(1));
    EXPECT_EQ(1u, commands[0].word(4));
    ims::CInMemStorage received;
    load_received(commands[0], received);
    EXPECT_EQ(static_cast<int32_t>(id), received_int(received, keys::callheader, keys::requestID));
    EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(tab_)),
              received_int(received, keys::callheader, keys::targetwnd));
    EXPECT_EQ(-1, received_int(received, keys::manifestprofileID, keys::profileindex));
    EXPECT_EQ(1, received_int(received, keys::manifestprofileID, keys::currentformindex));
}

TEST_F(CallHVAgent, EachRequestTravelsAsItsBlockKind)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    ie_standin::standin_ptr<ie_standin::document> pages[2] = {ie_standin::document::create(L"https://a.example/"),
                                                              ie_standin::document::create(L"https://b.example/")};
    IUnknown* first = static_cast<IHTMLDocument2*>(pages[0].get());
    IUnknown* second = static_cast<IHTMLDocument2*>(pages[1].get());
    ASSERT_TRUE(ensure_assoc(first));
    ASSERT_TRUE(ensure_assoc(second));
    ASSERT_NE(get_assoc(first, false), get_assoc(second, false));

    createmani_request_t create;
    create.newmanifestasstring = "<manifest/>";
    pendingrequest_t create_pending;
    create_pending.kind = REQUEST_CREATEMANI;
    EXPECT_TRUE(call_HVAgent(create, first, create_pending, table_));
    modifyprof_request_t modify;
    pendingrequest_t modify_pending;
    modify_pending.kind = REQUEST_MODIFYPROF;
    EXPECT_TRUE(call_HVAgent(modify, second, modify_pending, table_));

    const auto commands = agent.commands();
    ASSERT_THAT(commands, SizeIs(2));
    EXPECT_EQ(2u, commands[0].word(4));
    EXPECT_EQ(3u, commands[1].word(4));
}

TEST_F(CallHVAgent, ARequestThatCannotReachTheAgentIsNotLeftPending)
{
    ASSERT_TRUE(ensure_assoc(document()));
    const uint32_t id = get_assoc(document(), false);
    EXPECT_FALSE(call_HVAgent(request_, document(), pending_, table_));
    EXPECT_FALSE(table_.contains(id));

    // Without its channel the agent's window exists, yet nothing can reach it.
    {
        standin_agent_t agent({L"--omit", L"channel"});
        ASSERT_TRUE(agent.running());
        EXPECT_FALSE(call_HVAgent(request_, document(), pending_, table_));
        EXPECT_FALSE(table_.contains(id));
    }

    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    EXPECT_TRUE(call_HVAgent(request_, document(), pending_, table_));
    EXPECT_TRUE(table_.contains(id));
}

TEST_F(CallHVAgent, ARequestTheAgentDidNotAcknowledgeStaysPending)
{
    standin_agent_t agent({L"--stall"});
    ASSERT_TRUE(agent.running());
    ASSERT_TRUE(ensure_assoc(document()));
    const uint32_t id = get_assoc(document(), false);
    EXPECT_TRUE(call_HVAgent(request_, document(), pending_, table_));
    EXPECT_TRUE(table_.contains(id));
    EXPECT_THAT(agent.commands(), SizeIs(1));
}

}  // namespace
