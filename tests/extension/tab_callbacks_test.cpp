// The agent's other requests and the icon menu's commands, end to end: the logon check with its
// three answers, training and profile changes, the manifest cache update, the prompts switched
// off, the icon settings, help and the management tool.
#include "tests/extension/tab_fixture.h"

#include "agent/ie8comm.h"
#include "agent/message_keys.h"
#include "agent/registered_messages.h"
#include "agent/requests.h"
#include "support/com/module_globals.h"
#include "support/settings.h"
#include "support/settings_names.h"
#include "support/text.h"
#include "tests/support/settings_test_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace tabtest;
namespace keys = ffagent::keys;

namespace {



std::wstring training_prompts()
{
    std::wstring value;
    return SUCCEEDED(settings_query(settings_names::show_training_prompt, value)) ? value : L"<none>";
}

// Whether this run of the program plays personal mode (HV_TEST_PERSONAL_MODE=1): the setting is
// read once per process, so the two modes run in two processes.
bool personal_mode_run()
{
    const char* value = std::getenv("HV_TEST_PERSONAL_MODE");
    return value && value[0] == '1';
}

class personal_mode_environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!personal_mode_run())
            return;
        ASSERT_NE(settings_api().library, nullptr);
        hvtest::standin_store(settings_names::is_personalmode, L"1");
        ASSERT_TRUE(settings_is_personalmode());
    }
};
const auto* const s_personal_mode = ::testing::AddGlobalTestEnvironment(new personal_mode_environment);

class AgentRequests : public TabTest {
protected:
    // The window messages the agent's main window was asked to deliver to itself.
    std::vector<agent_standin::window_record_t> agent_messages_of(UINT message)
    {
        std::vector<agent_standin::window_record_t> found;
        for (int attempt = 0; attempt < 100 && found.empty(); ++attempt, Sleep(20))
            for (const auto& m : agent_->window_messages())
                if (m.role == "agent" && m.message == message)
                    found.push_back(m);
        return found;
    }
};

} // namespace

TEST_F(AgentRequests, TheLogonCheckTellsTrainedLogonAndOtherPagesApart)
{
    add_manifest("bank.xml", "bank.example", { bank_form });
    const struct {
        const char* label;
        const char* html;
        const wchar_t* url;
        uint32_t reply;
    } cases[] = {
        { "a trained page", login_page, L"https://bank.example/login", 62 },
        { "an untrained logon form", login_page, L"https://shop.example/login", 60 },
        { "a lone text field counts", "<input name=q>", L"https://shop.example/search", 60 },
        { "no controls", "<p>Welcome</p>", L"https://shop.example/", 61 },
        { "only a check box", "<input type=checkbox name=c>", L"https://shop.example/", 61 },
    };
    for (const auto& c : cases) {
        open(c.html, c.url);
        checklogin();
        EXPECT_EQ(std::vector<uint32_t>{ c.reply }, checklogon_replies()) << c.label;
        close();
    }

    // An inactive tab has no logon form to offer.
    open(login_page, L"https://bank.example/login");
    windows_->show_tab(false);
    browser_->window_state_changed(0, OLECMDIDF_WINDOWSTATE_USERVISIBLE);
    checklogin();
    EXPECT_EQ(std::vector<uint32_t>{ 61 }, checklogon_replies());
}

TEST_F(AgentRequests, StartTrainingChangesTheProfileOfARecognisedPage)
{
    const std::wstring manifest = add_manifest("bank.xml", "bank.example", { bank_form });
    open(login_page, L"https://bank.example/login");
    received_blocks();

    action(3);   // "starttraining"
    std::vector<received_block> blocks = received_blocks();
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(static_cast<uint32_t>(ffagent::block_modifyprof), blocks[0].kind);
    EXPECT_EQ(1, blocks[0].get_int(nullptr, keys::operation));
    EXPECT_EQ(manifest, blocks[0].get_wstring(keys::manifestprofileID, keys::manifestfilename));
    EXPECT_EQ(-1, blocks[0].get_int(keys::manifestprofileID, keys::profileindex));
    EXPECT_EQ(static_cast<int32_t>(document_id()), blocks[0].get_int(keys::callheader, keys::requestID));
    EXPECT_TRUE(ext_->training_requests.empty());
    EXPECT_TRUE(checklogon_replies().empty() && fillin_replies().empty()) << "no reply for this action";

    // The menu's profile edit asks for operation 3; the request still pending makes it busy.
    ext_->windowproc(ffagent_window::cmd_editprofile);
    EXPECT_TRUE(received_blocks().empty());
    EXPECT_TRUE(traced('U', L"busy modifyprof"));
    aborted_notice(document_id());
    ext_->windowproc(ffagent_window::cmd_editprofile);
    blocks = received_blocks();
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(3, blocks[0].get_int(nullptr, keys::operation));

    // An untrained page is trained, without requiring a password field; so from the menu.
    open(login_page, L"https://shop.example/login");
    action(3);
    ext_->windowproc(ffagent_window::cmd_addprofile);
    EXPECT_EQ((std::vector<bool>{ false, false }), ext_->training_requests);
    EXPECT_TRUE(traced('E', L"page is not recognized anymore"));
    ext_->windowproc(ffagent_window::cmd_editprofile);
    EXPECT_TRUE(received_blocks().empty());
}

TEST_F(AgentRequests, AFillInFromTheMenuIsNotAnswered)
{
    const std::wstring manifest = add_manifest("bank.xml", "bank.example", { bank_form });
    open(login_page, L"https://bank.example/login");
    received_blocks();
    ext_->windowproc(ffagent_window::cmd_requestfillin);
    const std::vector<received_block> blocks = received_blocks();
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(static_cast<uint32_t>(ffagent::block_preparefillindata), blocks[0].kind);
    EXPECT_EQ(-1, blocks[0].get_int(keys::manifestprofileID, keys::profileindex));
    EXPECT_TRUE(fillin_replies().empty());
    EXPECT_TRUE(traced('U', L"Fill-in SentOut "));
}

TEST_F(AgentRequests, ACacheUpdateDecidesAboutTheIconAfresh)
{
    open(login_page, L"https://bank.example/login");
    EXPECT_EQ("show 1", ext_->icon().calls.back());   // a password field, not yet trained
    ext_->icon().calls.clear();

    // The agent has learnt the page meanwhile.
    add_manifest("bank.xml", "bank.example", { bank_form });
    action(4);   // "cacheupdated"
    EXPECT_EQ(std::vector<std::string>{ "show 0" }, ext_->icon().calls);
    EXPECT_EQ(L"bank.example", ext_->icon().site_name);
    EXPECT_TRUE(ext_->thepage_is_trained());

    // On an inactive tab nothing happens.
    windows_->show_tab(false);
    browser_->window_state_changed(0, OLECMDIDF_WINDOWSTATE_USERVISIBLE);
    ext_->icon().calls.clear();
    action(4);
    EXPECT_TRUE(ext_->icon().calls.empty());
}

TEST_F(AgentRequests, TrainingPromptsGoOffEverywhereOrForOnePage)
{
    open(login_page, L"https://shop.example/login");
    ext_->icon().calls.clear();
    ext_->windowproc(ffagent_window::cmd_dontprompt_local);
    EXPECT_EQ(std::vector<std::wstring>{ L"https://shop.example/login" }, ext_->added);
    EXPECT_EQ(std::vector<std::string>{ "hide" }, ext_->icon().calls);
    EXPECT_FALSE(ext_->icon().show_requested());
    EXPECT_EQ(L"<none>", training_prompts());

    ext_->windowproc(ffagent_window::cmd_dontprompt_global);
    EXPECT_EQ(L"-1", training_prompts());
    ext_->OnActivate();   // an unrecognised page is offered no more
    EXPECT_EQ("hide", ext_->icon().calls.back());
}

TEST_F(AgentRequests, TheIconSettingsDialogActsOnTheUsersChoice)
{
    const struct {
        const char* label;
        const wchar_t* prompts;   // the setting before
        int32_t answer;           // the user's choice; -1 cancels
        int32_t shown;            // the choice the dialog opens with
        const wchar_t* after;
        bool added;
        bool hidden;
    } cases[] = {
        { "not on this page", nullptr, 1, 0, L"<none>", true, true },
        { "prompts off", nullptr, 2, 0, L"-1", false, true },
        { "prompts on keeps them on", L"1", 0, 0, L"1", false, false },
        { "prompts on does not switch them back on", L"-1", 0, 2, L"-1", false, false },
        { "cancelled with prompts on", nullptr, -1, 0, L"<none>", false, false },
        // The dialog leaves the choice as it opened: prompts off once more.
        { "cancelled with prompts off", L"-1", -1, 2, L"-1", false, true },
    };
    for (const auto& c : cases) {
        hvtest::standin_store(settings_names::show_training_prompt, c.prompts);
        open(login_page, L"https://shop.example/login");
        ext_->iconsetting_answer = c.answer;
        ext_->icon().calls.clear();
        ext_->windowproc(ffagent_window::cmd_iconsettings);
        EXPECT_EQ(std::vector<int32_t>{ c.shown }, ext_->iconsetting_shown) << c.label;
        EXPECT_EQ(c.after, training_prompts()) << c.label;
        EXPECT_EQ(c.added, !ext_->added.empty()) << c.label;
        EXPECT_EQ(c.hidden ? std::vector<std::string>{ "hide" } : std::vector<std::string>{}, ext_->icon().calls)
            << c.label;
        close();
    }
}

TEST_F(AgentRequests, HelpAndTheManagementToolAreTheAgents)
{
    const std::wstring manifest = add_manifest("bank.xml", "bank.example", { bank_form });
    open(login_page, L"https://bank.example/login");
    ext_->windowproc(ffagent_window::cmd_help);
    const auto help = agent_messages_of(ffagent::agent_messages().spawn_help);
    ASSERT_EQ(1u, help.size());
    EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tab())), help[0].wparam);
    EXPECT_EQ(1u, help[0].lparam);   // outside personal mode

    // The management tool gets the recognised manifest's name in the text it is sent.
    agent_->clear_records();
    ext_->windowproc(ffagent_window::cmd_startvkr);
    std::vector<std::string> names;
    for (const auto& command : agent_->commands())
        if (command.command == 2)
            names.push_back(command.inline_text());
    EXPECT_EQ(std::vector<std::string>{ wide_to_utf8(manifest) }, names);
}

class PersonalMode : public AgentRequests {
protected:
    void SetUp() override
    {
        if (personal_mode_run())
            AgentRequests::SetUp();
        else
            GTEST_SKIP() << "runs in the personal-mode process";
    }
};

TEST_F(PersonalMode, HelpAndTheDoubleClickFollowWhetherThePageIsTrained)
{
    add_manifest("bank.xml", "bank.example", { bank_form });
    const struct {
        const wchar_t* url;
        uint32_t topic;
        bool fillin;   // the double click asks for a fill-in; else it starts training
    } cases[] = {
        { L"https://bank.example/login", 8, true },
        { L"https://shop.example/login", 1, false },
    };
    for (const auto& c : cases) {
        open(login_page, c.url);
        agent_->clear_records();
        received_blocks();
        ext_->windowproc(ffagent_window::cmd_help);
        const auto help = agent_messages_of(ffagent::agent_messages().spawn_help);
        ASSERT_EQ(1u, help.size());
        EXPECT_EQ(c.topic, help[0].lparam);

        ext_->windowproc(ffagent_window::cmd_double_click);
        const std::vector<received_block> blocks = received_blocks();
        EXPECT_EQ(c.fillin ? 1u : 0u, blocks.size());
        if (c.fillin && !blocks.empty()) {
            EXPECT_EQ(static_cast<uint32_t>(ffagent::block_preparefillindata), blocks[0].kind);
        }
        EXPECT_EQ(c.fillin ? std::vector<bool>{} : std::vector<bool>{ false }, ext_->training_requests);
        close();
    }
}

namespace {
// Runs once inside the next menu loop of the thread, then ends the menu.
std::function<void()> g_inside_menu;
LRESULT CALLBACK run_inside_menu(int code, WPARAM wparam, LPARAM lparam)
{
    if (code == MSGF_MENU && g_inside_menu) {
        const std::function<void()> step = std::move(g_inside_menu);
        g_inside_menu = nullptr;
        step();
        EndMenu();
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}
} // namespace

// The icon's menu runs its own message loop inside the icon window's procedure, and that loop
// runs the page's scripts, which may close the tab: the tab's object (which owns the icon) must
// stay until the click is handled.
TEST_F(AgentRequests, ATabClosedWhileItsIconMenuIsOpenLivesUntilTheClickIsHandled)
{
    open(login_page, L"https://shop.example/login");
    ext_->icon().show_as_active(true);
    const HWND icon = ext_->icon().window();
    ASSERT_NE(nullptr, icon);
    const LONG before = g_lObjects;
    LONG alive_inside_menu = -1;
    g_inside_menu = [&] {
        close();
        alive_inside_menu = g_lObjects;
    };
    HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, &run_inside_menu, nullptr, GetCurrentThreadId());
    ASSERT_NE(nullptr, hook);
    PostMessageW(icon, WM_NULL, 0, 0);   // the menu loop's first message
    SendMessageW(icon, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, 40));   // on the badge
    UnhookWindowsHookEx(hook);
    g_inside_menu = nullptr;
    EXPECT_EQ(before, alive_inside_menu) << "the object went inside the icon's menu loop";
    EXPECT_EQ(before - 1, g_lObjects);
    EXPECT_FALSE(IsWindow(icon));
}
