// The tab's lifecycle end to end: its windows set up at the first "load" of a ready document,
// activation giving the document its identifier and deciding about the feedback icon,
// deactivation and unload forgetting both, the agent-version gate, and a quick link from its
// file to the filled page.
#include "tests/extension/tab_fixture.h"

#include "agent/message_keys.h"
#include "agent/window_properties.h"
#include "include_extension/document_ids.h"
#include "support/settings.h"
#include "support/settings_names.h"
#include "tests/support/settings_test_fixture.h"

#include <gtest/gtest.h>

using namespace tabtest;
namespace keys = ffagent::keys;

namespace {

const char search_page[] = "<form id=s><input id=q name=q><input type=submit id=go></form>";


HWND ff_client(HWND tab) { return static_cast<HWND>(GetPropW(tab, ffagent::property(ffagent::link_atoms().ff_client))); }

class TabLifecycle : public TabTest {};

} // namespace

TEST_F(TabLifecycle, TheFirstLoadOfAReadyDocumentSetsTheTabUpOnce)
{
    open("<html data-standin-ready=loading><body><form><input name=user></form></body></html>");
    EXPECT_EQ(nullptr, ext_->comm_window()) << "a document still loading sets nothing up";
    EXPECT_EQ(nullptr, ff_client(tab()));
    EXPECT_EQ(0u, document_id());

    page_->set_ready_state(L"complete");
    page_event(L"load");
    const HWND comm = ext_->comm_window();
    ASSERT_NE(nullptr, comm);
    EXPECT_EQ(tab(), ext_->target_window());
    EXPECT_EQ(comm, ff_client(tab()));
    EXPECT_TRUE(traced('U', L"Plug in topwindow 0x"));
    EXPECT_TRUE(traced('U', L"'`I09`'PID: "));
    EXPECT_NE(0u, document_id());

    page_event(L"load");   // a second "load": the windows stay as they are
    EXPECT_EQ(comm, ext_->comm_window());

    close();   // the browser quits: the tab's windows go
    EXPECT_FALSE(IsWindow(comm));
}

TEST_F(TabLifecycle, ActivationGivesTheDocumentAFreshIdentifierEachTime)
{
    open(login_page);
    const uint32_t first = document_id();
    ASSERT_NE(0u, first);
    EXPECT_TRUE(ext_->active());
    ASSERT_TRUE(ext_->pending().store(first, REQUEST_PREPAREFILLINDATA, manifest_t()));

    // Activating an active tab again starts the document afresh.
    ext_->OnActivate();
    const uint32_t second = document_id();
    EXPECT_NE(0u, second);
    EXPECT_NE(first, second);
    EXPECT_FALSE(ext_->pending().contains(first));

    // Deactivated while its document is not ready: the tab stays marked active.
    page_->set_ready_state(L"loading");
    ext_->OnDeactivate();
    EXPECT_TRUE(ext_->active());
    EXPECT_TRUE(traced('U', L"'`I04`'null entry[startup] document"));
    page_->set_ready_state(L"complete");
    ext_->OnDeactivate();
    EXPECT_FALSE(ext_->active());
    EXPECT_EQ(0u, document_id());

    // An invisible tab is not activated.
    windows_->show_tab(false);
    ext_->OnActivate();
    EXPECT_FALSE(ext_->active());
    EXPECT_EQ(0u, document_id());
}

TEST_F(TabLifecycle, UnloadForgetsTheDocument)
{
    add_manifest("bank.xml", "bank.example", { bank_form });
    open(login_page);
    const uint32_t id = document_id();
    int32_t count = -1;
    ASSERT_TRUE(ext_->page_states().get(document(), count));
    EXPECT_EQ(1, count);
    ASSERT_TRUE(ext_->pending().store(id, REQUEST_PREPAREFILLINDATA, manifest_t()));
    ie_standin::standin_ptr<ie_standin::document> old = page_;

    const size_t states = ext_->page_states().size();
    navigate(search_page, L"https://bank.example/search");
    EXPECT_EQ(states, ext_->page_states().size()) << "the old document's entry went, the new one's came";
    EXPECT_FALSE(ext_->pending().contains(id));
    EXPECT_FALSE(ext_->page_states().get(static_cast<IHTMLDocument2*>(old.get()), count));
    EXPECT_EQ(0u, get_assoc(static_cast<IHTMLDocument2*>(old.get()), false));
    EXPECT_TRUE(traced('U', L"'`I0A`'Unload document["));
    EXPECT_NE(0u, document_id());   // the new page has its own
}

TEST_F(TabLifecycle, TheFeedbackDecision)
{
    add_manifest("bank.xml", "bank.example", { bank_form });
    const struct {
        const char* label;
        const char* html;
        const wchar_t* url;
        const wchar_t* prompts;   // "show_training_prompt"; null: not set
        bool listed;
        std::vector<std::string> icon;   // the icon's calls at activation (the deactivation's hide first)
        const wchar_t* site;
    } cases[] = {
        { "recognised", login_page, L"https://bank.example/login", nullptr, false, { "hide", "show 0" },
          L"bank.example" },
        { "recognised, though listed and prompts off", login_page, L"https://bank.example/login", L"-1", true,
          { "hide", "show 0" }, L"bank.example" },
        { "a password field, prompts on", login_page, L"https://shop.example/login", nullptr, false,
          { "hide", "show 1" }, L"shop.example" },
        { "prompts 0 count as on", login_page, L"https://shop.example/login", L"0", false, { "hide", "show 1" },
          L"shop.example" },
        { "prompts not a number count as on", login_page, L"https://shop.example/login", L"often", false,
          { "hide", "show 1" }, L"shop.example" },
        { "prompts off", login_page, L"https://shop.example/login", L"-1", false, { "hide", "hide" }, nullptr },
        { "a listed page", login_page, L"https://shop.example/login", nullptr, true, { "hide", "hide" }, nullptr },
        { "no password field", search_page, L"https://shop.example/search", nullptr, false, { "hide", "hide" },
          nullptr },
        { "a password field on a page without URL",
          "<html data-standin-document-fail=get_URL><body><form id=f><input type=password id=p name=pass></form>",
          L"https://shop.example/login", nullptr, false, { "hide", "hide" }, nullptr },
    };
    for (const auto& c : cases) {
        hvtest::standin_store(settings_names::show_training_prompt, c.prompts);
        open(c.html, c.url);
        if (c.listed)
            ext_->listed.insert(c.url);
        ext_->icon().calls.clear();
        ext_->icon().site_name.clear();
        ext_->OnActivate();
        EXPECT_EQ(c.icon, ext_->icon().calls) << c.label;
        EXPECT_EQ(c.site ? c.site : L"", ext_->icon().site_name) << c.label;
        if (c.icon.back() != "hide")
            EXPECT_TRUE(IsWindowVisible(ext_->icon().window())) << c.label;
        else
            EXPECT_FALSE(IsWindowVisible(ext_->icon().window())) << c.label;
        close();
    }
}

TEST_F(TabLifecycle, TheAgentVersionGatesTheTab)
{
    add_manifest("bank.xml", "bank.example", { bank_form });
    open(login_page);
    version_notice(0x42FF);
    EXPECT_FALSE(ext_->agent_valid());
    EXPECT_TRUE(traced('E', L"'`I04`'Invalid version. current version = 4300, agent version = 42ff"));

    // The next page: its windows are there, but nothing else happens.
    ext_->icon().calls.clear();
    navigate(login_page, L"https://bank.example/login");
    EXPECT_EQ(0u, document_id());
    EXPECT_TRUE(ext_->icon().calls.empty());
    EXPECT_TRUE(traced('U', L"'`I04`'Invalid HVAgent"));
    EXPECT_NE(nullptr, ext_->comm_window());

    version_notice(0x4300);
    EXPECT_TRUE(ext_->agent_valid());
    EXPECT_TRUE(traced('U', L"'`I09`'CExtensionImpl::onhvagentversion version is OK"));
    page_event(L"load");
    EXPECT_NE(0u, document_id());
    EXPECT_EQ((std::vector<std::string>{ "hide", "show 0" }), ext_->icon().calls);
}

TEST_F(TabLifecycle, AQuickLinkOpensItsSiteAndFillsItWithTheProfile)
{
    const std::wstring manifest = add_manifest("bank.xml", "bank.example", { bank_form });
    use_quicklink(L"https://bank.example/login", 7);
    open("<p>Start</p>", L"https://portal.example/");
    received_blocks();

    EXPECT_TRUE(follow_quicklink());
    ASSERT_EQ(1u, browser_->navigations().size());
    EXPECT_EQ(L"https://bank.example/login", browser_->navigations()[0].url);
    navigate(login_page, L"https://bank.example/login");

    const std::vector<received_block> blocks = received_blocks();
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(7, blocks[0].get_int(keys::manifestprofileID, keys::profileindex));
    EXPECT_EQ(manifest, blocks[0].get_wstring(keys::manifestprofileID, keys::manifestfilename));
    EXPECT_EQ(static_cast<int32_t>(document_id()), blocks[0].get_int(keys::callheader, keys::requestID));
    EXPECT_FALSE(browser_->has_property(COOKIE_HVPROFILEID)) << "the profile is taken once";
    EXPECT_TRUE(traced('U', L"'`I0E`'quicklink_profileID = 7"));

    senddata(document_id(), { { "uid", L"q.user" }, { "pwd", L"q-pw" } }, 1);
    EXPECT_EQ((std::vector<std::wstring>{ L"value INPUT id=u name=user = q.user", L"value INPUT id=p name=pass = q-pw" }),
              page_->log().lines(ie_standin::page_event::set_value));
    EXPECT_EQ(1u, page_->log().lines(ie_standin::page_event::submit).size());
}

TEST_F(TabLifecycle, AQuickLinkProfileWaitsForARecognisedPageOfItsOwnSite)
{
    add_manifest("bank.xml", "bank.example", { bank_form });
    use_quicklink(L"https://bank.example/welcome", 7);
    open("<p>Start</p>", L"https://portal.example/");
    received_blocks();

    // The link's first page holds no known form: the profile stays for the next activation.
    EXPECT_TRUE(follow_quicklink());
    navigate(search_page, L"https://bank.example/welcome");
    EXPECT_TRUE(received_blocks().empty());
    EXPECT_TRUE(browser_->has_property(COOKIE_HVPROFILEID));
    navigate(login_page, L"https://bank.example/login");
    EXPECT_EQ(1u, received_blocks().size());
    EXPECT_FALSE(browser_->has_property(COOKIE_HVPROFILEID));

    // A page of another site never gets the profile: it goes at once.
    EXPECT_TRUE(follow_quicklink());
    ASSERT_TRUE(browser_->has_property(COOKIE_HVPROFILEID));
    add_manifest("evil.xml", "evil.example", { { "Evil", "https://evil.example/login", bank_form.fields } });
    navigate(login_page, L"https://evil.example/login");
    EXPECT_TRUE(received_blocks().empty());
    EXPECT_FALSE(browser_->has_property(COOKIE_HVPROFILEID));
    EXPECT_TRUE(traced('E', L"quick link profile is for another site"));
}
