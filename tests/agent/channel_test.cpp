// The channel to the agent against the stand-in agent in a second process: the command
// records and per-message sections byte for byte, the senders' answers, and agents that are
// missing, incomplete, stalled or dying.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

#include "agent/agent_link.h"
#include "agent/channel.h"
#include "agent/registered_messages.h"
#include "agent/requests.h"
#include "serialization/in_mem_storage.h"
#include "tests/agent/agent_fixture.h"
#include "tests/standins/agent/agent_standin_client.h"

using namespace ffagent;
using agent_standin::bytes_t;
using agent_standin::standin_agent_t;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

class Channel : public agent_test::AgentTest {
protected:
    // A window of this process that stands for a tab.
    HWND tab_window()
    {
        if (!tab_)
            tab_ = CreateWindowExW(0, L"STATIC", L"tab", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        return tab_;
    }
    void TearDown() override
    {
        if (tab_)
            DestroyWindow(tab_);
        AgentTest::TearDown();
    }
    const agent_messages_t& messages() { return agent_messages(); }

    // Takes the channel mutex from another thread: true when nobody holds it.
    static bool mutex_is_free()
    {
        bool free = false;
        std::thread([&] {
            HANDLE mutex = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, channel_names.mutex);
            if (!mutex) {
                free = true;  // nobody holds a mutex that does not exist
                return;
            }
            const DWORD waited = WaitForSingleObject(mutex, 0);
            free = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
            if (free)
                ReleaseMutex(mutex);
            CloseHandle(mutex);
        }).join();
        return free;
    }

    HWND tab_ = nullptr;
};

bytes_t u32_bytes(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

// A command record as the agent reads it: 32-bit little-endian words.
bytes_t words(std::initializer_list<uint32_t> values)
{
    bytes_t bytes;
    for (const uint32_t value : values)
        for (const uint8_t b : u32_bytes(value))
            bytes.push_back(b);
    return bytes;
}

// The first bytes of the command's section (the system shows sections rounded up to pages).
bytes_t section_prefix(const agent_standin::command_record_t& command, size_t length)
{
    return bytes_t(command.section.begin(), command.section.begin() + std::min(length, command.section.size()));
}

// Nothing was written into the section beyond its first bytes.
bool zero_after(const agent_standin::command_record_t& command, size_t length)
{
    return std::all_of(command.section.begin() + std::min(length, command.section.size()), command.section.end(),
                       [](uint8_t b) { return b == 0; });
}

uint32_t pid()
{
    return static_cast<uint32_t>(GetCurrentProcessId());
}

uint32_t word(HWND window)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
}

TEST_F(Channel, TheFingersQueryWithoutAnAgentAnswersTrue)
{
    ASSERT_EQ(nullptr, find_agent_window());
    EXPECT_TRUE(agent_hasfingers());
}

TEST_F(Channel, TheFingersQueryCarriesTheAgentsAnswer)
{
    for (const uint32_t answer : {0u, 1u, 3u}) {
        standin_agent_t agent;
        ASSERT_TRUE(agent.running());
        agent.set_answer(messages().hasfingers, answer);
        EXPECT_EQ(answer != 0, agent_hasfingers()) << answer;
        const auto commands = agent.commands();
        ASSERT_THAT(commands, SizeIs(1));
        EXPECT_THAT(commands[0].bytes,
                    ElementsAreArray(words({1, pid(), 1, word(agent.agent_window()), messages().hasfingers, 0, 0, 0})));
    }
}

TEST_F(Channel, WithoutItsChannelSectionTheAgentAnswersNoFingers)
{
    standin_agent_t agent({L"--omit", L"channel", L"--answer", L"WM_HV_AGENT_HASFINGERS=1"});
    ASSERT_TRUE(agent.running());
    EXPECT_FALSE(agent_hasfingers());
    EXPECT_THAT(agent.commands(), IsEmpty());
    EXPECT_TRUE(mutex_is_free());
}

TEST_F(Channel, AMissingEventEndsTheExchangeBeforeAnythingIsWritten)
{
    struct omit_case {
        const wchar_t* object;
        const wchar_t* trace;
    };
    const omit_case cases[] = {{L"buffer_ready", L"no AckEvent"}, {L"data_ready", L"no ReadyEvent"}};
    for (const omit_case& c : cases) {
        tracetest::clear_recorded();
        standin_agent_t agent({L"--omit", c.object, L"--answer", L"WM_HV_AGENT_HASFINGERS=1"});
        ASSERT_TRUE(agent.running());
        uint32_t result = 77;
        EXPECT_EQ(exchange_result_t::not_delivered,
                  post_through_agent_ex(agent.agent_window(), messages().hasfingers, 0, 0, true, result));
        EXPECT_EQ(0u, result);
        EXPECT_TRUE(traced('E', c.trace)) << c.object;
        EXPECT_TRUE(mutex_is_free()) << c.object;
    }
}

TEST_F(Channel, AFillInReplyRecordReadsAsTheAgentExpects)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    fillin_reply_t reply{tab_window(), agent.reply_window(), fillin_unanswered, 4};
    reply_fillin(reply, fillin_accepted);
    const auto commands = agent.commands();
    ASSERT_THAT(commands, SizeIs(1));
    EXPECT_THAT(commands[0].bytes, ElementsAreArray(words({1, pid(), 0, word(agent.reply_window()),
                                                           messages().fillin_reply, word(tab_window()), 50, 0})));
    EXPECT_EQ(nullptr, reply.tab_window);
    EXPECT_EQ(nullptr, reply.reply_window);
    EXPECT_EQ(49, reply.code);
    EXPECT_EQ(-1, reply.profile_index);
    // The agent delivered it to the requester's window.
    bool delivered = false;
    for (int i = 0; i < 50 && !delivered; ++i, Sleep(20))
        for (const auto& m : agent.window_messages())
            delivered |= m.role == "reply" && m.message == messages().fillin_reply && m.wparam == word(tab_window()) &&
                         m.lparam == 50;
    EXPECT_TRUE(delivered);
}

TEST_F(Channel, RepliesGoOnlyToAWindowThatStillExists)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    fillin_reply_t fillin{tab_window(), gone, fillin_unanswered, -1};
    reply_fillin(fillin, fillin_refused);
    checklogon_reply_t checklogon{tab_window(), gone, checklogon_unanswered};
    reply_checklogon(checklogon, checklogon_logon_form);
    EXPECT_THAT(agent.commands(), IsEmpty());
    EXPECT_TRUE(traced('U', L"checklogonrequest: reply window [") && traced('U', L"] does not exist."));
    EXPECT_EQ(nullptr, checklogon.reply_window);
    EXPECT_EQ(59, checklogon.code);
}

TEST_F(Channel, ALogonCheckReplyCarriesTheForwardedFromWindow)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    checklogon_reply_t reply{agent.agent_window(), agent.reply_window(), checklogon_unanswered};
    reply_checklogon(reply, checklogon_trained);
    const auto commands = agent.commands();
    ASSERT_THAT(commands, SizeIs(1));
    EXPECT_THAT(commands[0].bytes, ElementsAreArray(words({1, pid(), 0, word(agent.reply_window()),
                                                           messages().checklogon_reply, word(agent.agent_window()), 62, 0})));
}

TEST_F(Channel, DashboardAndHelpAreWindowMessagesToTheAgent)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    spawn_dashboard(tab_window());
    spawn_help(tab_window(), 8);
    const auto commands = agent.commands();
    ASSERT_THAT(commands, SizeIs(2));
    EXPECT_THAT(commands[0].bytes, ElementsAreArray(words({1, pid(), 0, word(agent.agent_window()),
                                                           messages().spawn_dashboard, word(tab_window()), 0, 0})));
    EXPECT_THAT(commands[1].bytes, ElementsAreArray(words({1, pid(), 0, word(agent.agent_window()),
                                                           messages().spawn_help, word(tab_window()), 8, 0})));
}

TEST_F(Channel, ABlockTravelsInASectionOfItsLengthPlusFour)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    serialization::StorageNamed::InMemStorageSpace::CInMemStorage storage;
    serialization::StorageNamed::InMemStorageSpace::CMemoryObjectEx block;
    ASSERT_EQ(11u, decltype(storage)::save(storage, block));
    EXPECT_EQ(exchange_result_t::delivered, pass_block_to_agent(block, agent.agent_window(), messages().ffmemblock, 4));
    const auto commands = agent.commands();
    ASSERT_THAT(commands, SizeIs(1));
    EXPECT_THAT(commands[0].bytes,
                ElementsAreArray(words({3, pid(), word(agent.agent_window()), messages().ffmemblock, 4})));
    EXPECT_THAT(section_prefix(commands[0], 15), ElementsAre(0x0B, 0x00, 0x00, 0x00, 0xA2, 0x49, 0x4D, 0xF3, 0xD9,
                                                             0x1E, 0x9F, 0x88, 0x01, 0x01, 0x00));
    EXPECT_TRUE(zero_after(commands[0], 15));
}

TEST_F(Channel, ABlockOfSeveralPagesArrivesWhole)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    bytes_t bytes(10000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    serialization::memoryblock block;
    block.assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(exchange_result_t::delivered, pass_block_to_agent(block, agent.agent_window(), messages().ffmemblock, 1));
    const auto commands = agent.commands();
    ASSERT_THAT(commands, SizeIs(1));
    ASSERT_GE(commands[0].section.size(), 10004u);
    EXPECT_THAT(section_prefix(commands[0], 4), ElementsAre(0x10, 0x27, 0x00, 0x00));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), commands[0].section.begin() + 4));
    EXPECT_TRUE(zero_after(commands[0], 10004));
}

TEST_F(Channel, AnEmptyBlockIsNotPassed)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    serialization::memoryblock empty;
    EXPECT_EQ(exchange_result_t::not_delivered, pass_block_to_agent(empty, agent.agent_window(), messages().ffmemblock, 1));
    EXPECT_TRUE(traced('E', L"invalid data to pass"));
    EXPECT_THAT(agent.commands(), IsEmpty());
}

TEST_F(Channel, ABlockSectionThatSomeoneElseHoldsIsWrittenOnlyWhereItCanTakeTheBlock)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    struct {
        const char* name;
        DWORD protection;
        DWORD section_size;
        size_t block_size;
    } cases[] = {
        // One page: a block of two pages does not fit in it.
        {"too small", PAGE_READWRITE, 100, 8000},
        // Large, but its pages are only reserved, not committed: writing into them would fault.
        {"reserved pages", PAGE_READWRITE | SEC_RESERVE, 65536, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tracetest::clear_recorded();
        win::unique_handle squatter(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, c.protection, 0, c.section_size,
                                                       channel_names.block_to_agent));
        ASSERT_TRUE(squatter);
        bytes_t bytes(c.block_size, 0x11);
        serialization::memoryblock block;
        block.assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
        EXPECT_EQ(exchange_result_t::not_delivered,
                  pass_block_to_agent(block, agent.agent_window(), messages().ffmemblock, 1));
        EXPECT_TRUE(traced('E', L"cannot create mapping to pass"));
        EXPECT_THAT(agent.commands(), IsEmpty());
        EXPECT_TRUE(mutex_is_free());
    }
}

TEST_F(Channel, OnlyTheCommittedPagesOfASectionCount)
{
    win::unique_handle reserved(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_RESERVE, 0,
                                                   65536, L"hv_test_reserved_section"));
    ASSERT_TRUE(reserved);
    EXPECT_EQ(0u, open_shared_section(L"hv_test_reserved_section", FILE_MAP_READ, FILE_MAP_READ).view_size());
    // The first page committed through a view: only that page may be read.
    void* view = MapViewOfFile(reserved.get(), FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(nullptr, view);
    ASSERT_NE(nullptr, VirtualAlloc(view, 4096, MEM_COMMIT, PAGE_READWRITE));
    EXPECT_EQ(4096u, open_shared_section(L"hv_test_reserved_section", FILE_MAP_READ, FILE_MAP_READ).view_size());
    UnmapViewOfFile(view);
}

TEST_F(Channel, TheManagementToolRequestWithoutAManifestStillSends)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    EXPECT_TRUE(spawn_vkr(tab_window(), L""));
    const auto commands = agent.commands();
    ASSERT_THAT(commands, SizeIs(1));
    bytes_t expected = words({2, pid(), word(agent.agent_window()), messages().spawn_vkr});
    expected.push_back(0);
    EXPECT_THAT(commands[0].bytes, ElementsAreArray(expected));
    const std::string handle_text = std::to_string(static_cast<int32_t>(word(tab_window())));
    bytes_t section(handle_text.begin(), handle_text.end());
    section.push_back(0);
    EXPECT_THAT(section_prefix(commands[0], section.size()), ElementsAreArray(section));
    EXPECT_TRUE(zero_after(commands[0], section.size()));
}

TEST_F(Channel, TheManagementToolRequestCarriesTheManifestNameAsUtf8)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    EXPECT_TRUE(spawn_vkr(tab_window(), L"B\u00E4nk"));
    const auto commands = agent.commands();
    ASSERT_THAT(commands, SizeIs(1));
    EXPECT_EQ("B\xC3\xA4nk", commands[0].inline_text());
}

TEST_F(Channel, ManagementToolWithoutAnAgentAnswersFalse)
{
    EXPECT_FALSE(spawn_vkr(tab_window(), L"name"));
}

TEST_F(Channel, TwoEmptyTextsAreNotSent)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    EXPECT_EQ(exchange_result_t::not_delivered, send_text_to_agent("", agent.agent_window(), messages().manifest, ""));
    EXPECT_TRUE(traced('E', L"invalid data to send"));
    EXPECT_THAT(agent.commands(), IsEmpty());
}

TEST_F(Channel, AnEmptySectionTextGivesAOneByteSection)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    EXPECT_EQ(exchange_result_t::delivered, send_text_to_agent("", agent.agent_window(), messages().manifest, "usr::x"));
    const auto commands = agent.commands();
    ASSERT_THAT(commands, SizeIs(1));
    EXPECT_THAT(section_prefix(commands[0], 1), ElementsAre(0));
    EXPECT_EQ("usr::x", commands[0].inline_text());
}

TEST_F(Channel, AnInlineTextOf4079BytesEndsOnTheSectionsLastByte)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    const std::string longest(4079, 'x');
    EXPECT_EQ(exchange_result_t::delivered, send_text_to_agent("t", agent.agent_window(), messages().manifest, longest));
    const auto commands = agent.commands();
    ASSERT_THAT(commands, SizeIs(1));
    ASSERT_THAT(commands[0].bytes, SizeIs(4096));
    EXPECT_EQ(0, commands[0].bytes[4095]);
    EXPECT_EQ(longest, commands[0].inline_text());

    const std::string too_long(4080, 'y');
    EXPECT_EQ(exchange_result_t::not_delivered,
              send_text_to_agent("t", agent.agent_window(), messages().manifest, too_long));
    EXPECT_THAT(agent.commands(), SizeIs(1));
}

TEST_F(Channel, AStalledAgentTimesOutAndALateAcknowledgementDoesNotAnswerTheNextExchange)
{
    standin_agent_t agent({L"--stall"});
    ASSERT_TRUE(agent.running());
    uint32_t result = 5;
    EXPECT_EQ(exchange_result_t::unacknowledged,
              post_through_agent_ex(agent.agent_window(), messages().hasfingers, 0, 0, true, result));
    EXPECT_EQ(0u, result);
    EXPECT_TRUE(traced('E', L"cannot transfer the rest from client"));
    EXPECT_TRUE(mutex_is_free());

    // Resuming acknowledges the old command late; the next exchange must wait for its own.
    agent.set_answer(messages().hasfingers, 9);
    agent.set_stall(false);
    EXPECT_EQ(exchange_result_t::delivered,
              post_through_agent_ex(agent.agent_window(), messages().hasfingers, 0, 0, true, result));
    EXPECT_EQ(9u, result);
}

TEST_F(Channel, AnAgentThatDiesMidExchangeLeavesTheChannelUsable)
{
    auto agent = std::make_unique<standin_agent_t>(std::initializer_list<std::wstring>{L"--die-on-command", L"1"});
    ASSERT_TRUE(agent->running());
    HWND agent_window = agent->agent_window();
    uint32_t result = 5;
    EXPECT_EQ(exchange_result_t::unacknowledged,
              post_through_agent_ex(agent_window, messages().hasfingers, 0, 0, true, result));
    EXPECT_EQ(7u, agent->wait_for_exit(10000));
    EXPECT_TRUE(mutex_is_free());
    agent.reset();

    // The next sender finds no agent and no channel, and returns at once.
    EXPECT_TRUE(agent_hasfingers());
    EXPECT_EQ(exchange_result_t::not_delivered,
              post_through_agent_ex(agent_window, messages().hasfingers, 0, 0, true, result));

    standin_agent_t next({L"--answer", L"WM_HV_AGENT_HASFINGERS=1"});
    ASSERT_TRUE(next.running());
    EXPECT_TRUE(agent_hasfingers());
    EXPECT_THAT(next.commands(), SizeIs(1));
}

TEST_F(Channel, AMutexAbandonedByADeadSenderIsTakenAndReleased)
{
    standin_agent_t agent({L"--answer", L"WM_HV_AGENT_HASFINGERS=1"});
    ASSERT_TRUE(agent.running());
    // Held open here, so the abandoned mutex outlives the process that abandoned it.
    win::unique_handle mutex(CreateMutexW(nullptr, FALSE, channel_names.mutex));
    ASSERT_TRUE(agent_standin::abandon_channel_mutex());
    uint32_t result = 0;
    EXPECT_EQ(exchange_result_t::delivered,
              post_through_agent_ex(agent.agent_window(), messages().hasfingers, 0, 0, true, result));
    EXPECT_EQ(1u, result);
    EXPECT_TRUE(mutex_is_free());
}

// Where the platform enforces the agent's DACL, creating it again is refused and the mutex is
// opened with the rights to wait and release instead (Wine grants the access either way).
TEST_F(Channel, AMutexThatTheAgentCreatedServesTheExchange)
{
    standin_agent_t agent({L"--create-restricted-mutex", L"--answer", L"WM_HV_AGENT_HASFINGERS=1"});
    ASSERT_TRUE(agent.running());
    uint32_t result = 0;
    EXPECT_EQ(exchange_result_t::delivered,
              post_through_agent_ex(agent.agent_window(), messages().hasfingers, 0, 0, true, result));
    EXPECT_EQ(1u, result);
    EXPECT_FALSE(traced('E', L"Failed to open mutex. BAD."));
    EXPECT_TRUE(mutex_is_free());
}

TEST_F(Channel, ExchangesOfSeveralThreadsAreSerialised)
{
    standin_agent_t agent({L"--answer", L"WM_HV_AGENT_HASFINGERS=1"});
    ASSERT_TRUE(agent.running());
    HWND agent_window = agent.agent_window();
    std::vector<std::thread> senders;
    std::atomic<int> answered{0};
    for (int i = 0; i < 4; ++i)
        senders.emplace_back([&] {
            for (int j = 0; j < 10; ++j)
                if (post_through_agent(agent_window, messages().hasfingers, 0, 0, true) == 1)
                    ++answered;
        });
    for (std::thread& sender : senders)
        sender.join();
    EXPECT_EQ(40, answered.load());
    EXPECT_THAT(agent.commands(), SizeIs(40));
}

TEST_F(Channel, EveryRequestBlockReachesTheAgentWithItsKind)
{
    preparefillindata_request_t prepare;
    prepare.header = {11, tab_window(), tab_window()};
    prepare.manifestfilename = L"C:\\manifests\\bank.xml";
    createmani_request_t create;
    create.header = {12, tab_window(), tab_window()};
    create.newmanifestasstring = "<manifest/>";
    modifyprof_request_t modify;
    modify.header = {13, tab_window(), tab_window()};
    modify.operation = 2;
    const highlight_answer_t highlight{1, 2, 3, 4, 1};

    struct request_case {
        uint32_t kind;
        exchange_result_t (*send)(const void* record, HWND tab);
        bool (*build)(const void* record, HWND tab, serialization::memoryblock& block);
        const void* record;
    };
    const request_case cases[] = {
        {1, [](const void* r, HWND) { return send_block_preparefillin(*static_cast<const preparefillindata_request_t*>(r)); },
         [](const void* r, HWND, serialization::memoryblock& b) {
             return storage_preparefillin(*static_cast<const preparefillindata_request_t*>(r), b);
         },
         &prepare},
        {2, [](const void* r, HWND) { return send_block_createmani(*static_cast<const createmani_request_t*>(r)); },
         [](const void* r, HWND, serialization::memoryblock& b) {
             return storage_createmani(*static_cast<const createmani_request_t*>(r), b);
         },
         &create},
        {3, [](const void* r, HWND) { return send_block_modifyprof(*static_cast<const modifyprof_request_t*>(r)); },
         [](const void* r, HWND, serialization::memoryblock& b) {
             return storage_modifyprof(*static_cast<const modifyprof_request_t*>(r), b);
         },
         &modify},
        {4, [](const void* r, HWND) { return send_block_highlight(*static_cast<const highlight_answer_t*>(r)); },
         [](const void* r, HWND, serialization::memoryblock& b) {
             return storage_highlight(*static_cast<const highlight_answer_t*>(r), b);
         },
         &highlight},
        {5, [](const void*, HWND tab) { return send_replytowindow(tab); },
         [](const void*, HWND tab, serialization::memoryblock& b) { return storage_replytowindow(tab, b); }, nullptr},
    };

    for (const request_case& c : cases)
        EXPECT_EQ(exchange_result_t::not_delivered, c.send(c.record, tab_window())) << "no agent, kind " << c.kind;

    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    for (const request_case& c : cases) {
        agent.clear_records();
        EXPECT_EQ(exchange_result_t::delivered, c.send(c.record, tab_window())) << "kind " << c.kind;
        serialization::memoryblock block;
        ASSERT_TRUE(c.build(c.record, tab_window(), block));
        uint32_t length = 0;
        const uint8_t* data = block.data(&length);
        bytes_t expected = u32_bytes(length);
        expected.insert(expected.end(), data, data + length);
        const auto commands = agent.commands();
        ASSERT_THAT(commands, SizeIs(1)) << "kind " << c.kind;
        EXPECT_THAT(commands[0].bytes,
                    ElementsAreArray(words({3, pid(), word(agent.agent_window()), messages().ffmemblock, c.kind})));
        EXPECT_THAT(section_prefix(commands[0], expected.size()), ElementsAreArray(expected)) << "kind " << c.kind;
        EXPECT_TRUE(zero_after(commands[0], expected.size())) << "kind " << c.kind;
    }
}

TEST_F(Channel, TheTabRegistrationSectionHoldsThirtySixBytes)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    HWND tab = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x00010203));
    EXPECT_EQ(exchange_result_t::delivered, send_replytowindow(tab));
    const auto commands = agent.commands();
    ASSERT_THAT(commands, SizeIs(1));
    EXPECT_THAT(section_prefix(commands[0], 36),
                ElementsAreArray(bytes_t{0x20, 0x00, 0x00, 0x00, 0xA2, 0x49, 0x4D, 0xF3, 0xD9, 0x1E, 0x9F, 0x88,
                                         0x01, 0x01, 0x04, 'r',  'e',  'p',  'l',  'y',  't',  'o',  'w',  'i',
                                         'n',  'd',  'o',  'w',  0x00, 0x02, 0x01, 0x10, 0x03, 0x02, 0x01, 0x00}));
    EXPECT_TRUE(zero_after(commands[0], 36));
}

}  // namespace
