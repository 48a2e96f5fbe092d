// The tab's communication window in this process: its class, window and properties, the hook's
// forwarded record, the routing of notices, actions, tab messages and icon requests, and the
// window procedure's boundary.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "agent/channel_names.h"
#include "agent/ie8comm.h"
#include "agent/message_keys.h"
#include "agent/registered_messages.h"
#include "agent/shared_section.h"
#include "agent/window_description.h"
#include "serialization/in_mem_storage.h"
#include "support/com/com_error.h"
#include "support/text.h"
#include "tests/agent/agent_fixture.h"
#include "tests/agent/recording_link.h"

using namespace ffagent_window;
using agent_test::recording_link_t;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

namespace ims = serialization::StorageNamed::InMemStorageSpace;

HWND make_tab()
{
    return CreateWindowExW(0, L"STATIC", L"tab", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

HANDLE prop(HWND window, const wchar_t* name)
{
    return GetPropW(window, name);
}

// "BLOCK_TO_FF" as the agent leaves it for one notice: the length word, then the block.
class notice_section_t {
public:
    explicit notice_section_t(const ims::CInMemStorage& storage)
    {
        serialization::memoryblock block;
        ims::CInMemStorage::save(storage, block);
        uint32_t length = 0;
        const uint8_t* bytes = block.data(&length);
        write(length, bytes, length);
    }
    notice_section_t(uint32_t claimed_length, const uint8_t* bytes, uint32_t length)
    {
        write(claimed_length, bytes, length);
    }
    ~notice_section_t()
    {
        if (section_)
            CloseHandle(section_);
    }

private:
    void write(uint32_t claimed_length, const uint8_t* bytes, uint32_t length)
    {
        section_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, length + 4,
                                      ffagent::channel_names.block_from_agent);
        void* view = MapViewOfFile(section_, FILE_MAP_WRITE, 0, 0, 0);
        std::memcpy(view, &claimed_length, 4);
        if (length)
            std::memcpy(static_cast<uint8_t*>(view) + 4, bytes, length);
        UnmapViewOfFile(view);
    }
    HANDLE section_ = nullptr;
};

class CommWindow : public agent_test::AgentTest {
protected:
    void SetUp() override
    {
        AgentTest::SetUp();
        tab_ = make_tab();
        ASSERT_TRUE(link_.createwindow(tab_, tab_));
        comm_ = link_.comm_window();
        ASSERT_NE(nullptr, comm_);
        tracetest::clear_recorded();
    }
    void TearDown() override
    {
        link_.destroy_window();
        DestroyWindow(tab_);
        AgentTest::TearDown();
    }

    const ffagent::agent_messages_t& messages() { return ffagent::agent_messages(); }

    // What the agent's hook does with a pointer to its record.
    LRESULT hook(UINT message, WPARAM wparam, LPARAM lparam, HWND from = nullptr)
    {
        forwarded_message_t record{from, message, wparam, lparam};
        return SendMessageW(comm_, messages().hook_ffwm, 0, reinterpret_cast<LPARAM>(&record));
    }
    LRESULT notice(uint32_t kind) { return hook(messages().agent_request, kind, 0); }
    LRESULT action(uint32_t kind, WPARAM wparam = 0, HWND from = nullptr)
    {
        return hook(messages().actionrequest, wparam, kind, from);
    }
    LRESULT icm(WPARAM wparam, LPARAM lparam) { return SendMessageW(comm_, messages().icm_request, wparam, lparam); }

    recording_link_t link_;
    HWND tab_ = nullptr;
    HWND comm_ = nullptr;
};

TEST_F(CommWindow, IsAHiddenToolWindowOfItsClassBoundToItsObject)
{
    wchar_t class_name[64] = {};
    GetClassNameW(comm_, class_name, 64);
    EXPECT_STREQ(L"HV_LocalAgentClass", class_name);
    wchar_t title[64] = {};
    GetWindowTextW(comm_, title, 64);
    EXPECT_STREQ(L"HV_LocalAgent", title);
    EXPECT_TRUE(GetWindowLongW(comm_, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(GetWindowLongW(comm_, GWL_STYLE) & WS_POPUP);
    EXPECT_FALSE(IsWindowVisible(comm_));
    EXPECT_EQ(nullptr, GetParent(comm_));
    EXPECT_EQ(static_cast<ie8comm_t*>(&link_), prop(comm_, L"HVRAL_This"));
    EXPECT_EQ(tab_, link_.target_window());
}

TEST_F(CommWindow, MarksTheTabWindowAndCreatesTheIconOnce)
{
    EXPECT_EQ(reinterpret_cast<HANDLE>(2), prop(tab_, L"HVRAL_TAVProcess"));
    EXPECT_EQ(comm_, prop(tab_, L"HVRAL_FFClient"));
    EXPECT_EQ(1, link_.icon().creations);
    EXPECT_EQ(comm_, link_.icon().owner);
    EXPECT_EQ(tab_, link_.icon().target);

    // A second link over a tab whose icon window exists makes no second icon window.
    link_.destroy_window();
    link_.icon().createwindow(nullptr, tab_);
    const int before = link_.icon().creations;
    ASSERT_TRUE(link_.createwindow(tab_, tab_));
    EXPECT_EQ(before, link_.icon().creations);
    comm_ = link_.comm_window();
}

TEST_F(CommWindow, DestroyingRemovesTheTabMarksEvenWhenTheWindowIsGone)
{
    DestroyWindow(comm_);
    EXPECT_EQ(nullptr, link_.comm_window());
    EXPECT_EQ(nullptr, prop(comm_, L"HVRAL_This"));
    link_.destroy_window();
    EXPECT_EQ(nullptr, prop(tab_, L"HVRAL_TAVProcess"));
    EXPECT_EQ(nullptr, prop(tab_, L"HVRAL_FFClient"));
    EXPECT_EQ(1, link_.icon().destructions);
}

// Any process on the desktop can send the window a WM_CREATE (its CREATESTRUCT is copied
// across) or post it a WM_DESTROY; neither may unbind the window from its object.
TEST_F(CommWindow, ForgedCreateAndDestroyLeaveTheWindowBoundToItsObject)
{
    recording_link_t other;
    CREATESTRUCTW forged{};
    forged.lpCreateParams = static_cast<ie8comm_t*>(&other);
    SendMessageW(comm_, WM_CREATE, 0, reinterpret_cast<LPARAM>(&forged));
    forged.lpCreateParams = nullptr;
    SendMessageW(comm_, WM_CREATE, 0, reinterpret_cast<LPARAM>(&forged));
    SendMessageW(comm_, WM_CREATE, 0, 0);
    EXPECT_EQ(static_cast<ie8comm_t*>(&link_), prop(comm_, L"HVRAL_This"));
    EXPECT_EQ(nullptr, other.comm_window());

    PostMessageW(comm_, WM_DESTROY, 0, 0);
    MSG message;
    while (PeekMessageW(&message, comm_, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
    EXPECT_EQ(comm_, link_.comm_window());
    EXPECT_EQ(static_cast<ie8comm_t*>(&link_), prop(comm_, L"HVRAL_This"));
    // The agent still reaches the tab.
    action(action_cacheupdated);
    EXPECT_THAT(link_.calls, ElementsAre("oncacheupdated"));
    // Its own teardown takes the window away.
    link_.destroy_window();
    EXPECT_FALSE(IsWindow(comm_));
    EXPECT_EQ(nullptr, link_.comm_window());
}

TEST_F(CommWindow, TheForwardedRecordComesFromThePointerOrFromTheWindowProperties)
{
    const forwarded_message_t record{tab_, WM_SHOWWINDOW, 1, 7};
    forwarded_message_t read = read_forwarded_message(comm_, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(tab_, read.hFrom);
    EXPECT_EQ(static_cast<UINT>(WM_SHOWWINDOW), read.uMsg);
    EXPECT_EQ(1u, read.wParam);
    EXPECT_EQ(7, read.lParam);

    SetPropW(comm_, L"HVRAL_IE8hFrom", tab_);
    SetPropW(comm_, L"HVRAL_IE8uMsg", reinterpret_cast<HANDLE>(WM_ACTIVATE));
    SetPropW(comm_, L"HVRAL_IE8wParam", reinterpret_cast<HANDLE>(2));
    SetPropW(comm_, L"HVRAL_IE8lParam", reinterpret_cast<HANDLE>(0x1234));
    SendMessageW(comm_, messages().hook_ffwm, 0, 0);
    ASSERT_THAT(link_.icon().calls, SizeIs(1));
    EXPECT_EQ(static_cast<UINT>(WM_ACTIVATE), link_.icon().calls[0].message);
    EXPECT_EQ(2u, link_.icon().calls[0].wparam);
    EXPECT_EQ(0x1234, link_.icon().calls[0].lparam);
}

TEST_F(CommWindow, ARecordThatCannotBeReadIsTracedAndDispatchesNothing)
{
    // Two reserved pages, only the first committed: a record that starts 8 bytes before its end
    // is half readable.
    uint8_t* pages = static_cast<uint8_t*>(VirtualAlloc(nullptr, 0x2000, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(nullptr, pages);
    ASSERT_NE(nullptr, VirtualAlloc(pages, 0x1000, MEM_COMMIT, PAGE_READWRITE));
    const LPARAM bad_pointers[] = {0x10, reinterpret_cast<LPARAM>(pages + 0x1000),
                                   reinterpret_cast<LPARAM>(pages + 0x1000 - 8)};
    for (const LPARAM bad : bad_pointers) {
        tracetest::clear_recorded();
        EXPECT_EQ(0, SendMessageW(comm_, messages().hook_ffwm, 0, bad));
        EXPECT_TRUE(traced('E', L"ff recievemessage oo"));
    }
    VirtualFree(pages, 0, MEM_RELEASE);
    EXPECT_THAT(link_.calls, IsEmpty());
    EXPECT_THAT(link_.icon().calls, IsEmpty());
}

TEST_F(CommWindow, TabMessagesGoToTheIconAndThePositionArrivesWithoutItsPointer)
{
    WINDOWPOS position{};
    hook(WM_ACTIVATE, WA_ACTIVE, 0x55);
    hook(WM_SHOWWINDOW, TRUE, 3);
    hook(WM_WINDOWPOSCHANGED, 9, reinterpret_cast<LPARAM>(&position));
    hook(WM_SIZE, 0, 0);
    ASSERT_THAT(link_.icon().calls, SizeIs(3));
    EXPECT_EQ(static_cast<UINT>(WM_ACTIVATE), link_.icon().calls[0].message);
    EXPECT_EQ(0x55, link_.icon().calls[0].lparam);
    EXPECT_EQ(static_cast<UINT>(WM_SHOWWINDOW), link_.icon().calls[1].message);
    EXPECT_EQ(3, link_.icon().calls[1].lparam);
    EXPECT_EQ(static_cast<UINT>(WM_WINDOWPOSCHANGED), link_.icon().calls[2].message);
    EXPECT_EQ(9u, link_.icon().calls[2].wparam);
    EXPECT_EQ(0, link_.icon().calls[2].lparam);
    EXPECT_THAT(link_.calls, IsEmpty());
}

TEST_F(CommWindow, EachNoticeKindReachesItsSlotWithItsRecord)
{
    ims::CInMemStorage storage;
    storage.write_int_value(nullptr, ffagent::keys::requestID, 0x0BADF00D);
    storage.write_int_value(nullptr, ffagent::keys::version, 0x4300);
    storage.write_int_value(nullptr, ffagent::keys::accID, 17);
    storage.write_int_value(nullptr, ffagent::keys::highlightagent, 1);
    storage.write_wstring_value(nullptr, ffagent::keys::manifestasstring, L"<m/>");
    storage.write_int_value(storage.top_section(ffagent::keys::datatofillin, true), ffagent::keys::submitprofile, 1);
    notice_section_t section(storage);

    for (uint32_t kind = 1; kind <= 4; ++kind)
        notice(kind);
    EXPECT_THAT(link_.calls, ElementsAre("onrequestaborted", "onhvagentversion", "onhighlight", "onsenddata"));
    EXPECT_EQ(0x0BADF00D, link_.aborted.requestID);
    EXPECT_EQ(0x4300, link_.version.version);
    EXPECT_EQ(0x0BADF00D, link_.highlight.requestID);
    EXPECT_EQ(17, link_.highlight.accID);
    EXPECT_EQ(1, link_.highlight.highlightagent);
    EXPECT_EQ(0x0BADF00D, link_.senddata.requestID);
    EXPECT_EQ(L"<m/>", link_.senddata.manifestasstring);
    EXPECT_EQ(1, link_.senddata.datatofillin.submitprofile);
    EXPECT_TRUE(traced('U', L"'`I06`'NOTICE::requestaborted"));
    EXPECT_TRUE(traced('U', L"'`I06`'NOTICE::senddata"));
}

TEST_F(CommWindow, NoticeKindsOutsideOneToFourCallNoSlot)
{
    ims::CInMemStorage storage;
    notice_section_t section(storage);
    notice(0);
    EXPECT_TRUE(traced('U', L"'`I06`'NOTICE::uninitialized"));
    notice(5);
    EXPECT_TRUE(traced('E', L"unknown NOTICE"));
    EXPECT_THAT(link_.calls, IsEmpty());
}

TEST_F(CommWindow, ANoticeWithoutItsSectionIsDispatchedWithTheDefaults)
{
    notice(3);
    ASSERT_THAT(link_.calls, ElementsAre("onhighlight"));
    EXPECT_EQ(0, link_.highlight.requestID);
    EXPECT_EQ(-1, link_.highlight.accID);
    EXPECT_TRUE(traced('E', L"MMF: HVAgent not running") || traced('U', L"MMF: HVAgent not running"));
}

TEST_F(CommWindow, ANoticeLengthBeyondItsSectionGivesTheDefaults)
{
    ims::CInMemStorage storage;
    storage.write_int_value(nullptr, ffagent::keys::requestID, 5);
    serialization::memoryblock block;
    ims::CInMemStorage::save(storage, block);
    uint32_t length = 0;
    const uint8_t* bytes = block.data(&length);
    notice_section_t section(0x7FFFFFF0, bytes, length);
    notice(1);
    ASSERT_THAT(link_.calls, ElementsAre("onrequestaborted"));
    EXPECT_EQ(0, link_.aborted.requestID);
    EXPECT_TRUE(traced('E', L"notice block is longer than its section"));
}

TEST_F(CommWindow, EachActionKindReachesItsSlot)
{
    HWND requester = make_tab();
    HWND hook_source = make_tab();
    action(1, reinterpret_cast<WPARAM>(requester), hook_source);
    action(2, reinterpret_cast<WPARAM>(requester), hook_source);
    action(3);
    action(4);
    EXPECT_THAT(link_.calls, ElementsAre("onfillin", "onchecklogon", "onstarttraining", "oncacheupdated"));
    // The fill-in reply carries the link's tab window, the logon check the hook's source window.
    EXPECT_EQ(tab_, link_.fillin.tab_window);
    EXPECT_EQ(requester, link_.fillin.reply_window);
    EXPECT_EQ(49, link_.fillin.code);
    EXPECT_EQ(-1, link_.fillin.profile_index);
    EXPECT_EQ(hook_source, link_.checklogon.forwarded_from);
    EXPECT_EQ(requester, link_.checklogon.reply_window);
    EXPECT_EQ(59, link_.checklogon.code);
    EXPECT_TRUE(traced('U', L"'`I06`'TAVMESSAGE::dofillin()"));
    EXPECT_TRUE(traced('U', L"'`I06`'TAVMESSAGE::cacheupdated()"));
    DestroyWindow(requester);
    DestroyWindow(hook_source);
}

TEST_F(CommWindow, FingerActivityGoesToTheIconUntraced)
{
    action(5, 0x0350);
    ASSERT_THAT(link_.icon().calls, SizeIs(1));
    EXPECT_EQ(messages().actionrequest, link_.icon().calls[0].message);
    EXPECT_EQ(0x0350u, link_.icon().calls[0].wparam);
    EXPECT_EQ(5, link_.icon().calls[0].lparam);
    EXPECT_FALSE(traced('U', L"TAVMESSAGE::fingeractivity"));
    EXPECT_THAT(link_.calls, IsEmpty());
}

TEST_F(CommWindow, ActionKindsZeroAndSixCallNoSlot)
{
    action(0);
    action(6);
    EXPECT_THAT(link_.calls, IsEmpty());
    EXPECT_THAT(link_.icon().calls, IsEmpty());
}

TEST_F(CommWindow, IconRequestsAnswerTheMenuFlagsAndTheTrainedPage)
{
    EXPECT_EQ(0x30, icm(0, 3));
    link_.trained = true;
    link_.icon().set_agent_has_fingers(true);
    EXPECT_EQ(0x33, icm(0, 3));
    EXPECT_EQ(1, icm(0, 4));
    link_.trained = false;
    EXPECT_EQ(0, icm(0, 4));
    link_.calls.clear();
    EXPECT_EQ(0, icm(cmd_addprofile, 5));
    EXPECT_EQ(0, icm(cmd_addprofile, 1));
    EXPECT_EQ(0, icm(cmd_addprofile, 2));
    EXPECT_EQ(0, icm(cmd_addprofile, 9));
    EXPECT_THAT(link_.calls, ElementsAre("onaddprofile"));
}

TEST_F(CommWindow, ExceptionsInASlotStopAtTheWindowProcedure)
{
    struct throw_case {
        std::function<void()> raise;
        const wchar_t* trace;
    };
    const throw_case cases[] = {
        {[] { throw std::runtime_error("boom"); }, L"--1-- ff::wndproc:"},
        {[] { throw com_error(E_FAIL); }, L"--2-- ff::wndproc"},
        {[] { throw 42; }, L"--3-- ff::wndproc"},
    };
    for (const throw_case& c : cases) {
        tracetest::clear_recorded();
        link_.during_slot = c.raise;
        EXPECT_EQ(0, action(1));
        EXPECT_TRUE(traced('E', c.trace)) << c.trace;
    }
    link_.during_slot = nullptr;
    EXPECT_TRUE(IsWindow(comm_));
}

TEST_F(CommWindow, ShowingFeedbackSetsTheIconsFlagsFirst)
{
    link_.feedback_icon().set_agent_has_fingers(false);
    link_.show_feedback(L"", 1);
    EXPECT_TRUE(link_.icon().agent_has_fingers());  // no agent: counts as having fingers
    EXPECT_TRUE(link_.icon().show_requested());
    EXPECT_THAT(link_.icon().shows, ElementsAre(1));
    EXPECT_EQ(L"", link_.icon().site_name());
    link_.show_feedback(L"bank.example", 0);
    EXPECT_EQ(L"bank.example", link_.icon().site_name());
    link_.show_feedback(L"", 0);
    EXPECT_EQ(L"bank.example", link_.icon().site_name());
}

TEST_F(CommWindow, OtherMessagesAreTracedByName)
{
    const UINT registered = RegisterWindowMessageW(L"HV_COMM_WINDOW_TRACE_TEST");
    tracecore::trace_category_mask = 1;   // every message, registered ones by their name
    SendMessageW(comm_, registered, 0, 0);
    SendMessageW(comm_, WM_SETCURSOR, 0, 0);
    EXPECT_TRUE(traced('U', L"HV_COMM_WINDOW_TRACE_TEST"));
    EXPECT_TRUE(traced('U', L"WM_SETCURSOR"));
    tracetest::clear_recorded();
    tracecore::trace_category_mask = 2;   // the table's names only, and no cursor messages
    SendMessageW(comm_, registered, 0, 0);
    SendMessageW(comm_, WM_SETCURSOR, 0, 0);
    SendMessageW(comm_, WM_USER + 5, 0, 0);
    wchar_t number[16];
    _snwprintf(number, 16, L"%04x", registered);
    number[15] = 0;
    std::vector<std::wstring> lines;
    for (const tracetest::record_t& record : tracetest::recorded())
        if (record.type == 'U' && record.function == "agntproc")
            lines.push_back(record.text);
    EXPECT_THAT(lines, ElementsAre(number, L"0405"));
    tracecore::trace_category_mask = 0;
}

TEST(WindowForTrace, CutsTheDescriptionAfter45Characters)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"a title long enough to be cut", WS_POPUP, 0, 0, 0, 0, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    wchar_t handle[16];
    _snwprintf(handle, 16, L"%p", static_cast<void*>(window));
    handle[15] = 0;
    const std::string full = wide_to_utf8(std::wstring(handle) + L" 'a title long enough to be cut' Static");
    ASSERT_GT(full.size(), 45u);
    EXPECT_EQ(full.substr(0, 45) + " ...", ffagent::window_for_trace(window));
    SetWindowTextW(window, L"t");
    EXPECT_EQ(wide_to_utf8(std::wstring(handle) + L" 't' Static"), ffagent::window_for_trace(window));
    DestroyWindow(window);
    EXPECT_EQ("INVALID_WINDOW", ffagent::window_for_trace(window));
    EXPECT_EQ("INVALID_WINDOW", ffagent::window_for_trace(nullptr));
}

TEST(MenuCommands, EachCommandReachesItsSlot)
{
    struct command_case {
        UINT command;
        bool personal;
        bool trained;
        std::vector<std::string> calls;
    };
    const command_case cases[] = {
        {29001, false, false, {"onaddprofile"}},
        {29002, false, false, {"oneditprofile"}},
        {29003, false, false, {"onstartVKR"}},
        {29004, false, false, {}},
        {29005, false, false, {"ondontprompttrainG"}},
        {29006, false, false, {"ondontprompttrainL"}},
        {29007, false, false, {"onhelp"}},
        {29008, false, false, {}},
        {29009, false, false, {"onshowiconsettings"}},
        {29010, false, false, {"onrequestfillin"}},
        {29011, false, true, {}},
        {29011, true, true, {"thepage_is_trained", "onrequestfillin"}},
        {29011, true, false, {"thepage_is_trained", "onstarttraining"}},
        {29000, true, true, {}},
        {29012, true, true, {}},
        {0, true, true, {}},
    };
    for (const command_case& c : cases) {
        recording_link_t link;
        link.trained = c.trained;
        run_menu_command(link, c.command, c.personal, nullptr);
        EXPECT_EQ(c.calls, link.calls) << c.command << (c.personal ? " personal" : "");
    }
}

TEST(MenuCommands, MenuFlags)
{
    struct flags_case {
        bool trained, fingers, personal;
        uint32_t flags;
    };
    const flags_case cases[] = {
        {true, true, true, 0x37},   {false, false, false, 0x30}, {true, false, false, 0x31},
        {false, true, false, 0x32}, {false, false, true, 0x34},  {true, false, true, 0x35},
    };
    for (const flags_case& c : cases)
        EXPECT_EQ(c.flags, icm_menu_flags(c.trained, c.fingers, c.personal));
}

TEST(MenuCommands, ActionNames)
{
    const char* names[] = {"uninit", "dofillin", "checklogin", "starttraining", "cacheupdated", "fingeractivity"};
    for (uint32_t kind = 0; kind < 6; ++kind)
        EXPECT_STREQ(names[kind], actionrequest_name(kind));
    EXPECT_STREQ("oo", actionrequest_name(6));
    EXPECT_STREQ("oo", actionrequest_name(0xFFFFFFFF));
}

}  // namespace
