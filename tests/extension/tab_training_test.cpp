// A tab that trains for real, end to end: the agent asks to fill in or train an unrecognised
// page, the manifest built from it reaches the agent, and once the agent has stored it the page
// counts as trained; the icon menu's "not on this page" hands the don't-prompt list to the agent
// and keeps the training prompt away from that page.
#include "tests/extension/tab_fixture.h"

#include "agent/message_keys.h"
#include "agent/registered_messages.h"
#include "manifest/loading.h"
#include "support/settings.h"
#include "support/settings_names.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace keys = ffagent::keys;

namespace tabtest {
namespace {

const char northwind_page[] = "<title>Sign in</title><form name=signin>"
                              "<label for=user>E-mail</label><input id=user name=user>"
                              "<label for=pass>Password</label><input type=password id=pass name=pass>"
                              "<input type=submit value=Go></form>";
const wchar_t northwind_url[] = L"https://mail.northwind.example/signin";

// The don't-prompt lists the agent was handed: the text of each command 2 with that message.
std::vector<std::string> handed_lists(const agent_standin::standin_agent_t& agent, std::string& path)
{
    std::vector<std::string> lists;
    for (const auto& command : agent.commands()) {
        if (command.command != 2 || command.word(3) != ffagent::agent_messages().manifest)
            continue;
        path = command.inline_text();
        const std::string bytes(command.section.begin(), command.section.end());
        lists.push_back(bytes.substr(0, bytes.find('\0')));
    }
    return lists;
}

} // namespace

class TabTraining : public TabTest {
protected:
    void SetUp() override
    {
        TabTest::SetUp();
        built_parts_ = true;
    }
    // The manifest text of a "createmani" block.
    static std::string manifest_text(const received_block& block)
    {
        std::string xml;
        block.storage->read_string_value(nullptr, keys::newmanifestasstring, xml);
        return xml;
    }
};

TEST_F(TabTraining, AFillInOfAnUnrecognisedPageTrainsItAndTheStoredManifestMakesItTrained)
{
    open(northwind_page, northwind_url);
    received_blocks();
    checklogin();
    EXPECT_EQ(std::vector<uint32_t>{ 60 }, checklogon_replies());   // a logon form, not trained

    dofillin();
    EXPECT_EQ(std::vector<uint32_t>{ 50 }, fillin_replies());
    EXPECT_EQ(std::vector<bool>{ true }, ext_->training_requests);   // a password field required
    const std::vector<received_block> blocks = received_blocks();
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(static_cast<uint32_t>(ffagent::block_createmani), blocks[0].kind);
    EXPECT_EQ(static_cast<int32_t>(document_id()), blocks[0].get_int(keys::callheader, keys::requestID));
    EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(tab())),
              blocks[0].get_int(keys::callheader, keys::targetwnd));
    const std::string xml = manifest_text(blocks[0]);
    manifest_t trained;
    ASSERT_TRUE(load_manifest_string(xml, L"trained", trained)) << xml;
    ASSERT_EQ(1u, trained.forms.size());
    EXPECT_EQ("Bank", trained.forms[0].detection.caption);   // the browser window's title
    EXPECT_EQ(wide_to_utf8(northwind_url), trained.forms[0].detection.web_murl);

    // The agent stores the manifest, names it in its cache and tells the tab.
    aborted_notice(document_id());
    add_manifest_text("trained.xml", "northwind.example", xml);
    action(4);   // "cacheupdated"
    checklogin();
    EXPECT_EQ(std::vector<uint32_t>{ 62 }, checklogon_replies());

    // Trained now: a fill-in asks for the values of the stored manifest.
    dofillin();
    EXPECT_EQ(std::vector<uint32_t>{ 50 }, fillin_replies());
    const std::vector<received_block> fillin = received_blocks();
    ASSERT_EQ(1u, fillin.size());
    EXPECT_EQ(static_cast<uint32_t>(ffagent::block_preparefillindata), fillin[0].kind);
    EXPECT_EQ(1u, ext_->training_requests.size());
}

TEST_F(TabTraining, StartTrainingTrainsAnUnrecognisedPageWithoutAskingForAPassword)
{
    open("<title>Track</title><form name=track><input name=parcel><input name=postcode></form>",
         L"https://parcels.example/track");
    received_blocks();
    dofillin();   // a fill-in needs a password field
    EXPECT_EQ(std::vector<uint32_t>{ 51 }, fillin_replies());
    EXPECT_TRUE(received_blocks().empty());
    EXPECT_TRUE(traced('E', L"no valid controls for training"));

    action(3);   // "starttraining"
    const std::vector<received_block> blocks = received_blocks();
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(static_cast<uint32_t>(ffagent::block_createmani), blocks[0].kind);
    EXPECT_TRUE(fillin_replies().empty() && checklogon_replies().empty()) << "no reply for this action";
    EXPECT_EQ((std::vector<bool>{ true, false }), ext_->training_requests);
}

TEST_F(TabTraining, NotOnThisPageHandsTheListToTheAgentAndKeepsThePromptAway)
{
    temp_file list("web=https://other.example/\r\nvis=1:0\r\n");
    ASSERT_EQ(S_OK, settings_set(settings_names::dontpromptlist_filename, list.path()));
    open(northwind_page, std::wstring(northwind_url) + L"?lang=en");
    ASSERT_FALSE(ext_->icon().calls.empty());
    EXPECT_EQ("show 1", ext_->icon().calls.back());   // the training prompt

    ext_->windowproc(ffagent_window::cmd_dontprompt_local);
    EXPECT_EQ("hide", ext_->icon().calls.back());
    std::string path;
    const std::vector<std::string> lists = handed_lists(*agent_, path);
    ASSERT_EQ(1u, lists.size());
    EXPECT_EQ(wide_to_utf8(list.path()), path);
    EXPECT_EQ("web=https://mail.northwind.example/signin\r\nvis=1:0\r\nweb=https://other.example/\r\nvis=1:0\r\n",
              lists[0]);

    // The agent stores the list; the page is not offered for training again, in this tab or
    // in a new one.
    ASSERT_TRUE(hvtest::write_file(list.path(), lists[0]));
    navigate(northwind_page, northwind_url);
    EXPECT_EQ("hide", ext_->icon().calls.back());
    open(northwind_page, northwind_url);
    EXPECT_EQ("hide", ext_->icon().calls.back());
    open(northwind_page, L"https://mail.northwind.example/other");
    EXPECT_EQ("show 1", ext_->icon().calls.back());
    settings_set(settings_names::dontpromptlist_filename, L"");
}

} // namespace tabtest
