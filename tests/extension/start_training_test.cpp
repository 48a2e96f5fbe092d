// Training a tab's page: the manifest built from the page reaches the stand-in agent as a
// "createmani" block for the page's document, and every refusal leaves the agent without one.
#include "include_extension/ExtensionImpl.h"

#include "include_extension/Controls.h"
#include "agent/message_keys.h"
#include "include_extension/document_ids.h"
#include "manifest/loading.h"
#include "manifest/recognition.h"
#include "serialization/in_mem_storage.h"
#include "support/com/object.h"
#include "support/text.h"
#include "tests/extension/page_fixture.h"
#include "tests/extension/stored_manifest.h"
#include "tests/standins/agent/agent_standin_client.h"
#include "tests/standins/agent/received_block.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using agent_standin::load_received;
using agent_standin::received_int;
using agent_standin::standin_agent_t;
using namespace ie_standin;
using ::testing::IsEmpty;
using ::testing::SizeIs;

namespace {

namespace ims = serialization::StorageNamed::InMemStorageSpace;

// The browser helper object with the state the lifecycle would have given it.
class training_extension : public CExtensionImpl {
public:
    using CExtensionImpl::startTraining;
    void set_active(bool active) { m_fActive = active; }
    void set_tab(HWND tab) { target_window_ = tab; }
    bool pending_for(uint32_t id, pendingrequest_t& out) const { return m_pendingRequests.copy(id, out); }
    // The agent answered the document's request.
    void answered(uint32_t id) { ErasePendingRequest(m_pendingRequests, id); }
};

std::string received_manifest(const agent_standin::command_record_t& command)
{
    ims::CInMemStorage storage;
    load_received(command, storage);
    std::string xml;
    storage.read_string_value(nullptr, ffagent::keys::newmanifestasstring, xml);
    return xml;
}

std::vector<agent_standin::command_record_t> blocks(const standin_agent_t& agent)
{
    std::vector<agent_standin::command_record_t> out;
    for (const auto& command : agent.commands())
        if (command.command == 3)
            out.push_back(command);
    return out;
}

} // namespace

class StartTraining : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        hvcom::com_object<training_extension>* raw = nullptr;
        ASSERT_EQ(S_OK, hvcom::com_object<training_extension>::create_instance(&raw));
        ext_ = raw;   // created without references
        tab_ = browser::create();
        show(L"login_plain.html");
        tab_->create_windows();
        ASSERT_EQ(S_OK, ext_->SetWebBrowser(static_cast<IWebBrowser2*>(tab_.get())));
        ext_->set_tab(tab_->windows()->tab());
        ext_->set_active(true);
    }
    void TearDown() override
    {
        ext_ = nullptr;
        tab_ = nullptr;
        page_ = nullptr;
        PageTest::TearDown();
    }
    void show(const wchar_t* name)
    {
        page_ = test_page(name);
        tab_->show(page_.get());
        ASSERT_TRUE(ensure_assoc(document()));
    }
    IUnknown* document() { return doc2(page_.get()); }
    uint32_t document_id() { return get_assoc(document(), false); }

    hvcom::com_ptr<hvcom::com_object<training_extension>> ext_;
    standin_ptr<browser> tab_;
    standin_ptr<ie_standin::document> page_;
};

TEST_F(StartTraining, TheTrainedManifestReachesTheAgentForThePagesDocument)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    ASSERT_TRUE(ext_->startTraining(true));
    EXPECT_TRUE(traced('U', L"is psw required = 1"));
    EXPECT_TRUE(traced('U', L"done"));

    const auto sent = blocks(agent);
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(2u, sent[0].word(4));   // block kind createmani
    ims::CInMemStorage storage;
    load_received(sent[0], storage);
    const HWND tab = tab_->windows()->tab();
    EXPECT_EQ(static_cast<int32_t>(document_id()), received_int(storage, ffagent::keys::callheader, ffagent::keys::requestID));
    EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(tab)), received_int(storage, ffagent::keys::callheader, ffagent::keys::targetwnd));
    EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(tab)), received_int(storage, ffagent::keys::callheader, ffagent::keys::activewnd));
    std::string xml;
    ASSERT_TRUE(storage.read_string_value(nullptr, ffagent::keys::newmanifestasstring, xml));

    manifest_t received;
    ASSERT_TRUE(load_manifest_string(xml, L"received", received)) << xml;
    ASSERT_EQ(1u, received.forms.size());
    const form_t& form = received.forms[0];
    EXPECT_EQ("Sign in - Northwind Mail", form.detection.caption);
    EXPECT_EQ("https://www.example.com/login_plain.html", form.detection.web_murl);
    ASSERT_EQ(3u, form.fields.size());
    EXPECT_TRUE(form.fields[0].useit);
    EXPECT_TRUE(form.fields[1].password);
    EXPECT_TRUE(form.fields[1].submit);
    iecontrols controls(doc2(page_.get()));
    EXPECT_TRUE(controls.hasform(form));

    // The document waits for the agent's answer with a copy of the manifest.
    pendingrequest_t pending;
    ASSERT_TRUE(ext_->pending_for(document_id(), pending));
    EXPECT_EQ(REQUEST_CREATEMANI, pending.kind);
    ASSERT_EQ(1u, pending.manifest.forms.size());
    EXPECT_EQ(received.descriptor.id, pending.manifest.descriptor.id);

    // One request per document: a second training waits for the first.
    EXPECT_FALSE(ext_->startTraining(false));
    EXPECT_TRUE(traced('U', L"busy createmani"));
    EXPECT_THAT(blocks(agent), SizeIs(1));
}

TEST_F(StartTraining, EveryRefusalLeavesTheAgentWithoutRequest)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());

    ext_->set_active(false);
    EXPECT_FALSE(ext_->startTraining(false));
    EXPECT_TRUE(traced('E', L"null document"));
    ext_->set_active(true);

    page_->set_ready_state(L"loading");
    tracetest::clear_recorded();
    EXPECT_FALSE(ext_->startTraining(false));
    EXPECT_TRUE(traced('E', L"null document"));
    page_->set_ready_state(L"complete");

    // A password is asked for, the page has none.
    show(L"parcel_tracking.html");
    EXPECT_FALSE(ext_->startTraining(true));
    EXPECT_TRUE(traced('E', L"no valid controls for training"));

    // Nothing of the page can be filled in.
    show(L"checks_radios_lists.html");
    EXPECT_FALSE(ext_->startTraining(false));
    EXPECT_TRUE(traced('E', L"handle_fillin InitManifest: Form has no editable controls."));
    pendingrequest_t pending;
    EXPECT_FALSE(ext_->pending_for(document_id(), pending));

    // The page's address cannot be read.
    page_ = parse_page("<html data-standin-document-fail=\"get_URL\"><form><input name=u>"
                       "<input type=password name=p></form></html>",
                       page_options{ L"https://bank.example/" });
    tab_->show(page_.get());
    ASSERT_TRUE(ensure_assoc(document()));
    EXPECT_FALSE(ext_->startTraining(false));
    EXPECT_TRUE(traced('E', L"url is empty"));

    EXPECT_THAT(blocks(agent), IsEmpty());
}

TEST_F(StartTraining, WithoutTheAgentNothingIsLeftPending)
{
    EXPECT_FALSE(ext_->startTraining(true));
    pendingrequest_t pending;
    EXPECT_FALSE(ext_->pending_for(document_id(), pending));
}

TEST_F(StartTraining, NoTypedPasswordReachesTheAgentOrTheTrace)
{
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    page_ = parse_page("<title>Bank</title><form name=logon>"
                       "<input type=text name=user data-standin-typed=alice>"
                       "<input type=password name=pin data-standin-typed=s3cret-pin-77>"
                       "</form>",
                       page_options{ L"https://bank.example/logon" });
    tab_->show(page_.get());
    ASSERT_TRUE(ensure_assoc(document()));
    ASSERT_TRUE(ext_->startTraining(true));

    const auto sent = blocks(agent);
    ASSERT_THAT(sent, SizeIs(1));
    const std::string bytes(sent[0].section.begin(), sent[0].section.end());
    EXPECT_NE(std::string::npos, bytes.find("alice"));
    EXPECT_EQ(std::string::npos, bytes.find("s3cret-pin-77"));
    for (const auto& r : tracetest::recorded())
        EXPECT_EQ(std::wstring::npos, r.text.find(L"s3cret-pin-77")) << narrow(r.text);
}

// The manifest that training handed to the agent, stored by it and named in its lookup cache,
// recognises the page it was trained on; training the page again asks to modify its profile.
class TrainedManifest : public StartTraining {
protected:
    void SetUp() override
    {
        StartTraining::SetUp();
        agent_ = std::make_unique<standin_agent_t>();
        ASSERT_TRUE(agent_->running());
        ASSERT_TRUE(ext_->startTraining(true));
        const auto sent = blocks(*agent_);
        ASSERT_THAT(sent, SizeIs(1));
        xml_ = received_manifest(sent[0]);
        ext_->answered(document_id());
        agent_->clear_records();
    }
    void TearDown() override
    {
        agent_->write_lookup_cache({});
        agent_.reset();
        StartTraining::TearDown();
    }
    void publish(const std::vector<const stored_manifest_t*>& files)
    {
        std::vector<agent_standin::cache_entry_t> entries;
        for (const stored_manifest_t* f : files)
            entries.push_back(f->entry);
        ASSERT_TRUE(agent_->write_lookup_cache(agent_standin::lookup_cache_image_t(entries).bytes()));
    }

    std::unique_ptr<standin_agent_t> agent_;
    std::string xml_;
};

TEST_F(TrainedManifest, RecognisesThePageItWasTrainedOn)
{
    const stored_manifest_t stored(xml_, "example.com", false);
    publish({ &stored });
    recognition_t record;
    ASSERT_EQ(1u, ext_->recognizePage(record));
    EXPECT_EQ(urllevel_exact, record.found[0].match.urllevel);
    EXPECT_EQ(2, record.found[0].useitcount);   // the user and the password field
    EXPECT_EQ(0, record.manifests[0].selectedform);
}

TEST_F(TrainedManifest, TrainingARecognisedPageAsksToModifyTheChosenManifestsProfile)
{
    const stored_manifest_t own(xml_, "example.com", false);
    const stored_manifest_t alien(xml_, "example.com", true);   // outranks the own one
    publish({ &own, &alien });
    ASSERT_TRUE(ext_->ModifyProfileIfRecognized());

    const auto sent = blocks(*agent_);
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(3u, sent[0].word(4));   // block kind modifyprof
    ims::CInMemStorage storage;
    load_received(sent[0], storage);
    const HWND tab = tab_->windows()->tab();
    EXPECT_EQ(static_cast<int32_t>(document_id()), received_int(storage, ffagent::keys::callheader, ffagent::keys::requestID));
    EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(tab)),
              received_int(storage, ffagent::keys::callheader, ffagent::keys::targetwnd));
    EXPECT_EQ(static_cast<int32_t>(reinterpret_cast<uintptr_t>(tab)),
              received_int(storage, ffagent::keys::callheader, ffagent::keys::activewnd));
    EXPECT_EQ(1, received_int(storage, nullptr, ffagent::keys::operation));
    EXPECT_EQ(0, received_int(storage, ffagent::keys::manifestprofileID, ffagent::keys::currentformindex));
    EXPECT_EQ(-1, received_int(storage, ffagent::keys::manifestprofileID, ffagent::keys::profileindex));
    std::wstring file;
    storage.read_wstring_value(storage.top_section(ffagent::keys::manifestprofileID, false),
                               ffagent::keys::manifestfilename, file);
    EXPECT_EQ(L"alien|" + alien.file.path(), file);

    pendingrequest_t pending;
    ASSERT_TRUE(ext_->pending_for(document_id(), pending));
    EXPECT_EQ(REQUEST_MODIFYPROF, pending.kind);
    EXPECT_TRUE(pending.manifest.alien);
}

const candidate_t* choose_second(const std::vector<candidate_t>& found)
{
    return found.size() > 1 ? &found[1] : nullptr;
}

TEST_F(TrainedManifest, OfSeveralRecognisedFormsTheUsersChoiceIsModifiedAndACancelledChoiceSendsNothing)
{
    const stored_manifest_t first(xml_, "example.com", false);
    const stored_manifest_t second(xml_, "example.com", false);
    publish({ &first, &second });

    const form_chooser_t before =
        set_form_chooser([](const std::vector<candidate_t>&) -> const candidate_t* { return nullptr; });   // cancelled
    EXPECT_TRUE(ext_->ModifyProfileIfRecognized());
    EXPECT_THAT(blocks(*agent_), IsEmpty());

    set_form_chooser(&choose_second);
    EXPECT_TRUE(ext_->ModifyProfileIfRecognized());
    set_form_chooser(before);
    const auto sent = blocks(*agent_);
    ASSERT_THAT(sent, SizeIs(1));
    ims::CInMemStorage storage;
    load_received(sent[0], storage);
    std::wstring file;
    storage.read_wstring_value(storage.top_section(ffagent::keys::manifestprofileID, false),
                               ffagent::keys::manifestfilename, file);
    EXPECT_EQ(second.file.path(), file);
}

TEST_F(TrainedManifest, APageThatIsNotRecognisedIsNotHandled)
{
    EXPECT_FALSE(ext_->ModifyProfileIfRecognized());   // the cache names no manifest
    EXPECT_TRUE(traced('E', L"page is not recognized anymore"));

    const stored_manifest_t stored(xml_, "example.com", false);
    publish({ &stored });
    ext_->set_active(false);
    EXPECT_FALSE(ext_->ModifyProfileIfRecognized());
    EXPECT_TRUE(traced('E', L"null document"));

    // Another page of the site: the trained form's controls are not there.
    ext_->set_active(true);
    show(L"parcel_tracking.html");
    EXPECT_FALSE(ext_->ModifyProfileIfRecognized());
    EXPECT_THAT(blocks(*agent_), IsEmpty());
}

// A page that a login sent by GET led to: the typed password is in its address under the
// password control's name. Neither the trained manifest, nor the "modifyprof" request for it, nor
// any trace record carries it; the address's other parameters stay.
TEST_F(StartTraining, APasswordInThePagesAddressReachesNeitherTheAgentNorTheTrace)
{
    const std::wstring secret = L"s3cret-in-url-41";
    standin_agent_t agent;
    ASSERT_TRUE(agent.running());
    page_ = parse_page("<title>Bank</title><form name=logon>"
                       "<input type=text name=user>"
                       "<input type=password name=pass>"
                       "</form>",
                       page_options{ L"https://bank.example/logon?user=bob&pass=" + secret + L"&next=%2Fhome" });
    tab_->show(page_.get());
    ASSERT_TRUE(ensure_assoc(document()));
    ASSERT_TRUE(ext_->startTraining(true));

    auto sent = blocks(agent);
    ASSERT_THAT(sent, SizeIs(1));
    const std::string xml = received_manifest(sent[0]);
    manifest_t received;
    ASSERT_TRUE(load_manifest_string(xml, L"received", received)) << xml;
    EXPECT_EQ("https://bank.example/logon?user=bob&next=%2Fhome", received.forms[0].detection.web_murl);
    auto leaks = [&](const std::vector<agent_standin::command_record_t>& commands) {
        for (const auto& command : commands) {
            const std::string bytes(command.section.begin(), command.section.end());
            EXPECT_EQ(std::string::npos, bytes.find(narrow(secret)));
        }
        for (const auto& r : tracetest::recorded())
            EXPECT_EQ(std::wstring::npos, r.text.find(secret)) << narrow(r.text);
    };
    leaks(agent.commands());

    // The agent stores the manifest and names it for the domain; training again modifies it.
    ext_->answered(document_id());
    agent.clear_records();
    const stored_manifest_t stored(xml, "bank.example", false);
    ASSERT_TRUE(agent.write_lookup_cache(agent_standin::lookup_cache_image_t({ stored.entry }).bytes()));
    ASSERT_TRUE(ext_->ModifyProfileIfRecognized());
    sent = blocks(agent);
    ASSERT_THAT(sent, SizeIs(1));
    EXPECT_EQ(3u, sent[0].word(4));   // block kind modifyprof
    leaks(agent.commands());
    ASSERT_TRUE(agent.write_lookup_cache({}));
}
