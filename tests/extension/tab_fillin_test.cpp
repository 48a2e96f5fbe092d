// A fill-in end to end, across the page model and the stand-in agent in its own process: the
// agent's "dofillin" on a recognised page, the request the agent receives, its "senddata" with
// the values, and the filled and submitted form the page saw; the refusals, and the notices that
// come too late.
#include "tests/extension/tab_fixture.h"

#include "agent/message_keys.h"
#include "agent/requests.h"
#include "include_extension/document_ids.h"
#include "manifest/loading.h"
#include "manifest/recognition.h"
#include "manifest/xmlwriter.h"
#include "support/text.h"
#include "support/com/module_globals.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tabtest;
namespace keys = ffagent::keys;

namespace {



const std::vector<std::pair<std::string, std::wstring>> bank_values = { { "uid", L"j.doe" }, { "pwd", L"s3cret" } };

// The form chooser of recognition, scripted: which of several forms the user picks.
int g_pick = -1;
const candidate_t* pick(const std::vector<candidate_t>& found)
{
    return g_pick >= 0 && static_cast<size_t>(g_pick) < found.size() ? &found[static_cast<size_t>(g_pick)] : nullptr;
}

class FillIn : public TabTest {
protected:
    void SetUp() override
    {
        TabTest::SetUp();
        previous_chooser_ = set_form_chooser(&pick);
        g_pick = -1;
    }
    void TearDown() override
    {
        set_form_chooser(previous_chooser_);
        TabTest::TearDown();
    }
    form_chooser_t previous_chooser_ = nullptr;
};

} // namespace

TEST_F(FillIn, ARecognisedPageIsFilledWithTheAgentsValuesAndSubmitted)
{
    const std::wstring manifest = add_manifest("bank.xml", "bank.example", { bank_form });
    open(login_page);
    const uint32_t id = document_id();
    ASSERT_NE(0u, id);
    received_blocks();

    dofillin();
    EXPECT_EQ(std::vector<uint32_t>{ 50 }, fillin_replies());
    const std::vector<received_block> blocks = received_blocks();
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(static_cast<uint32_t>(ffagent::block_preparefillindata), blocks[0].kind);
    EXPECT_EQ(static_cast<int32_t>(id), blocks[0].get_int(keys::callheader, keys::requestID));
    EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(tab())), blocks[0].get_int(keys::callheader, keys::targetwnd));
    EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(tab())), blocks[0].get_int(keys::callheader, keys::activewnd));
    EXPECT_EQ(manifest, blocks[0].get_wstring(keys::manifestprofileID, keys::manifestfilename));
    EXPECT_EQ(0, blocks[0].get_int(keys::manifestprofileID, keys::currentformindex));
    EXPECT_EQ(-1, blocks[0].get_int(keys::manifestprofileID, keys::profileindex));
    EXPECT_TRUE(ext_->pending().contains(id));
    page_->log().clear();

    senddata(id, bank_values, 1);
    const std::vector<std::wstring> expected = {
        L"focus INPUT id=u name=user", L"value INPUT id=u name=user = j.doe",
        L"focus INPUT id=p name=pass", L"value INPUT id=p name=pass = s3cret",
        L"focus INPUT id=go name=go", L"click INPUT id=go name=go",
        L"submit FORM id=f name=f = INPUT id=go name=go",
    };
    EXPECT_EQ(expected, page_lines(*page_));
    EXPECT_FALSE(ext_->pending().contains(id));
    EXPECT_TRUE(fillin_replies().empty());   // the notice is not answered

    // No value reached the trace on the way.
    for (const auto& r : tracetest::recorded()) {
        EXPECT_EQ(std::wstring::npos, r.text.find(L"j.doe")) << wide_to_utf8(r.text);
        EXPECT_EQ(std::wstring::npos, r.text.find(L"s3cret")) << wide_to_utf8(r.text);
    }
}

TEST_F(FillIn, FillInIsRefusedOnAnInactiveTabAndABusyDocument)
{
    add_manifest("bank.xml", "bank.example", { bank_form });
    open(login_page);
    received_blocks();

    dofillin();
    dofillin();   // the first request still waits for its answer
    EXPECT_EQ((std::vector<uint32_t>{ 50, 51 }), fillin_replies());
    EXPECT_EQ(1u, received_blocks().size());
    EXPECT_TRUE(traced('U', L"busy preparefillindata"));

    // Another tab is selected: this one is no longer active.
    windows_->show_tab(false);
    browser_->window_state_changed(0, OLECMDIDF_WINDOWSTATE_USERVISIBLE);
    ASSERT_FALSE(ext_->active());
    dofillin();
    EXPECT_EQ(std::vector<uint32_t>{ 51 }, fillin_replies());
    EXPECT_TRUE(received_blocks().empty());
}

TEST_F(FillIn, AChoiceAmongSeveralFormsIsTheUsers)
{
    // Two forms of the same score for the page: the user chooses, or cancels.
    manifest_form other = bank_form;
    other.choosename = "Bank (second account)";
    const std::wstring manifest = add_manifest("bank.xml", "bank.example", { bank_form, other });
    open(login_page);
    received_blocks();

    g_pick = -1;
    dofillin();
    EXPECT_TRUE(fillin_replies().empty()) << "a cancelled choice gets no answer";
    EXPECT_TRUE(received_blocks().empty());
    EXPECT_FALSE(ext_->pending().contains(document_id()));

    g_pick = 1;
    dofillin();
    EXPECT_EQ(std::vector<uint32_t>{ 50 }, fillin_replies());
    const std::vector<received_block> blocks = received_blocks();
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(1, blocks[0].get_int(keys::manifestprofileID, keys::currentformindex));
}

TEST_F(FillIn, AnUnrecognisedPageAsksForTrainingWithAPasswordRequired)
{
    open(login_page);   // no manifest names the page
    for (bool started : { false, true }) {
        ext_->training_answer = started;
        dofillin();
        EXPECT_EQ(std::vector<uint32_t>{ started ? 50u : 51u }, fillin_replies());
    }
    EXPECT_EQ((std::vector<bool>{ true, true }), ext_->training_requests);
    EXPECT_TRUE(traced('U', L"This is not our page yet"));
    EXPECT_TRUE(received_blocks().empty());
}

TEST_F(FillIn, TheAgentsOwnManifestFillsTheFormTheRequestWasFor)
{
    manifest_form other = bank_form;
    other.choosename = "Bank (second account)";
    add_manifest("bank.xml", "bank.example", { bank_form, other });
    open(login_page);
    g_pick = 1;
    dofillin();
    ASSERT_EQ(std::vector<uint32_t>{ 50 }, fillin_replies());

    // The agent's copy of the manifest: its second form names the page's fields by other
    // database names.
    manifest_t agents;
    manifest_form renamed = bank_form;
    renamed.fields = { { "f.u.user", "login" }, { "f.p.pass", "secret" } };
    ASSERT_TRUE(load_manifest_file(add_manifest("copy.xml", "other.example", { bank_form, renamed }), agents));
    const std::string text = manifest_to_xml(agents);
    page_->log().clear();
    senddata(document_id(), { { "login", L"x.user" }, { "secret", L"x-pw" } }, 0, utf8_to_wide(text));
    EXPECT_EQ((std::vector<std::wstring>{ L"value INPUT id=u name=user = x.user", L"value INPUT id=p name=pass = x-pw" }),
              page_->log().lines(ie_standin::page_event::set_value));
    EXPECT_FALSE(ext_->pending().contains(document_id()));
}

TEST_F(FillIn, AnswersThatDoNotFitTheirRequestFillNothing)
{
    add_manifest("bank.xml", "bank.example", { bank_form });
    open(login_page);
    const uint32_t id = document_id();
    dofillin();
    ASSERT_EQ(std::vector<uint32_t>{ 50 }, fillin_replies());
    page_->log().clear();

    // Another document's identifier: nothing filled, the pending request stays.
    senddata(id + 1, bank_values, 1);
    EXPECT_TRUE(page_->log().events().empty());
    EXPECT_TRUE(ext_->pending().contains(id));
    EXPECT_TRUE(traced('U', L"'`I04`'This is different document."));

    // A manifest text that does not load: nothing filled, the request is over.
    senddata(id, bank_values, 1, L"<manifest");
    EXPECT_TRUE(page_->log().events().empty());
    EXPECT_FALSE(ext_->pending().contains(id));

    // Nothing pending any more: a repeated answer fills nothing.
    senddata(id, bank_values, 1);
    EXPECT_TRUE(page_->log().events().empty());
    EXPECT_TRUE(traced('E', L"We have nothing for this requestID."));
}

TEST_F(FillIn, AnAbortedRequestEndsAndTheNextOneIsAccepted)
{
    add_manifest("bank.xml", "bank.example", { bank_form });
    open(login_page);
    const uint32_t id = document_id();
    dofillin();
    aborted_notice(id);
    EXPECT_FALSE(ext_->pending().contains(id));
    dofillin();
    EXPECT_EQ((std::vector<uint32_t>{ 50, 50 }), fillin_replies());
}

TEST_F(FillIn, AnAnswerAfterTheTabMovedOnIsIgnored)
{
    add_manifest("bank.xml", "bank.example", { bank_form });
    open(login_page);
    const uint32_t old_id = document_id();
    dofillin();
    ASSERT_EQ(std::vector<uint32_t>{ 50 }, fillin_replies());

    // Deactivated and activated again: the document starts afresh with a new identifier.
    windows_->show_tab(false);
    browser_->window_state_changed(0, OLECMDIDF_WINDOWSTATE_USERVISIBLE);
    EXPECT_EQ(0u, document_id());
    EXPECT_FALSE(ext_->pending().contains(old_id));
    windows_->show_tab(true);
    browser_->window_state_changed(OLECMDIDF_WINDOWSTATE_USERVISIBLE, OLECMDIDF_WINDOWSTATE_USERVISIBLE);
    ASSERT_NE(0u, document_id());
    ASSERT_NE(old_id, document_id());
    page_->log().clear();

    senddata(old_id, bank_values, 1);
    EXPECT_TRUE(page_->log().events().empty());
    EXPECT_TRUE(traced('U', L"'`I04`'This is different document."));

    // While the tab is inactive an answer is dropped at once.
    dofillin();
    ASSERT_EQ(std::vector<uint32_t>{ 50 }, fillin_replies());
    const uint32_t id = document_id();
    ext_->OnDeactivate();   // the request goes with the identifier...
    ASSERT_TRUE(ext_->pending().store(id, REQUEST_PREPAREFILLINDATA, manifest_t()));   // ...put back by hand
    senddata(id, bank_values, 1);
    EXPECT_FALSE(ext_->pending().contains(id));
    EXPECT_TRUE(page_->log().events().empty());
}

TEST_F(FillIn, TheHighlightAnswerLocatesTheFieldTheAgentNames)
{
    add_manifest("bank.xml", "bank.example", { bank_form });
    open("<form id=f name=f><input id=u name=user data-standin-box='30 40 150 21'>"
         "<input type=password id=p name=pass></form>");
    const uint32_t id = document_id();
    dofillin();
    ASSERT_EQ(std::vector<uint32_t>{ 50 }, fillin_replies());
    pendingrequest_t pending;
    ASSERT_TRUE(ext_->pending().copy(id, pending));
    const int32_t user_accid = pending.manifest.forms[0].fields[0].savedid;
    received_blocks();

    const struct {
        const char* label;
        uint32_t request;
        int32_t accid;
        bool answered;
        ffagent::highlight_answer_t answer;
    } cases[] = {
        { "the user field", id, user_accid, true, { 30, 40, 180, 61, 3 } },
        { "a field no one carries", id, 0x7FFF0000, false, {} },
        { "no accID", id, -1, false, {} },
        { "another document", id + 1, user_accid, false, {} },
    };
    for (const auto& c : cases) {
        highlight_notice(c.request, c.accid, 3);
        const std::vector<received_block> blocks = received_blocks();
        ASSERT_EQ(c.answered ? 1u : 0u, blocks.size()) << c.label;
        if (!c.answered)
            continue;
        EXPECT_EQ(static_cast<uint32_t>(ffagent::block_highlight_answer), blocks[0].kind);
        EXPECT_EQ(highlight_bytes(c.answer), block_bytes(blocks[0])) << c.label;
    }
    EXPECT_TRUE(ext_->pending().contains(id));   // a highlight leaves the request waiting

    // The field's control is gone from the page: the answer comes with an empty rectangle.
    page_->element_by_id(L"u")->set(L"id", L"renamed");
    highlight_notice(id, user_accid, 0);
    const std::vector<received_block> blocks = received_blocks();
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(highlight_bytes({ 0, 0, 0, 0, 0 }), block_bytes(blocks[0]));
}

namespace {
// What happens while the user chooses among the recognised forms (the dialog's message loop runs
// the page's scripts, which may close the window); the first form is chosen afterwards.
std::function<void()> g_while_choosing;
const candidate_t* choose_after(const std::vector<candidate_t>& found)
{
    if (g_while_choosing)
        g_while_choosing();
    return &found[0];
}
} // namespace

TEST_F(FillIn, ATabClosedDuringTheFormChoiceLivesUntilTheRequestIsHandled)
{
    manifest_form other = bank_form;
    other.choosename = "Bank (second account)";
    add_manifest("bank.xml", "bank.example", { bank_form, other });
    open(login_page);
    received_blocks();
    const LONG before = g_lObjects;
    LONG alive_after_close = -1;
    g_while_choosing = [&] {
        close();
        alive_after_close = g_lObjects;
    };
    set_form_chooser(&choose_after);
    dofillin();
    g_while_choosing = nullptr;
    EXPECT_EQ(before, alive_after_close) << "the object went while the agent's request was being handled";
    EXPECT_EQ(before - 1, g_lObjects);
    // The closed page asks the agent for nothing.
    EXPECT_EQ(std::vector<uint32_t>{ 51 }, fillin_replies());
    EXPECT_TRUE(received_blocks().empty());
}
