#include "tests/extension/tab_fixture.h"

#include "agent/message_keys.h"
#include "agent/registered_messages.h"
#include "feedback/fficon.h"
#include "include_extension/control_paths.h"
#include "include_extension/document_ids.h"
#include "agent/requests.h"
#include "manifest/xmlwriter.h"
#include "support/com/module_globals.h"
#include "support/settings.h"
#include "support/settings_names.h"
#include "support/text.h"
#include "tests/extension/fill_data.h"
#include "tests/standins/agent/lookup_cache_image.h"
#include "tests/support/settings_test_fixture.h"
#include "tests/trace/recording_storage.h"

#include <gtest/gtest.h>

#include <cstring>

namespace ims = serialization::StorageNamed::InMemStorageSpace;

namespace tabtest {

namespace {

// Posted to the agent's reply window behind the replies: once the agent has recorded it, every
// reply posted before it has been recorded too.
const UINT reply_marker = WM_APP + 0x77;

agent_standin::bytes_t saved(const ims::CInMemStorage& storage)
{
    serialization::memoryblock block;
    ims::CInMemStorage::save(storage, block);
    uint32_t length = 0;
    const uint8_t* bytes = block.data(&length);
    return agent_standin::bytes_t(bytes, bytes + length);
}

} // namespace

const char login_page[] = "<form id=f name=f><input id=u name=user><input type=password id=p name=pass>"
                          "<input type=submit id=go name=go value='Log on'></form>";
const manifest_form bank_form = { "Bank", "https://bank.example/login", { { "f.u.user", "uid" }, { "f.p.pass", "pwd" } } };

void recording_icon_t::show_if_target_shown(int prompt)
{
    calls.push_back("show " + std::to_string(prompt));
    inner_->show_if_target_shown(prompt);
}

void recording_icon_t::hide()
{
    calls.push_back("hide");
    inner_->hide();
}

void recording_icon_t::set_site_name(const std::wstring& name)
{
    site_name = name;
    inner_->set_site_name(name);
}

tab_extension::tab_extension()
{
    auto icon = std::make_unique<recording_icon_t>(std::make_unique<fficon_t>());
    icon_ = icon.get();
    set_feedback_icon(std::move(icon));
}

bool tab_extension::startTraining(bool password_required)
{
    training_requests.push_back(password_required);
    return built_parts ? CExtensionImpl::startTraining(password_required) : training_answer;
}

bool tab_extension::is_dontprompt_listed(const std::wstring& url)
{
    return built_parts ? CExtensionImpl::is_dontprompt_listed(url) : listed.count(url) != 0;
}

void tab_extension::add_dontprompt(const std::wstring& url)
{
    added.push_back(url);
    if (built_parts)
        CExtensionImpl::add_dontprompt(url);
}

void tab_extension::show_iconsetting(int32_t& choice)
{
    iconsetting_shown.push_back(choice);
    if (iconsetting_answer != -1)
        choice = iconsetting_answer;
}

std::vector<std::wstring> page_lines(const ie_standin::document& page)
{
    std::vector<std::wstring> lines = wsplit_to_vector(page.log().text(), L"\n");
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

void TabTest::SetUp()
{
    TracingOn::SetUp();
    ASSERT_NE(settings_api().library, nullptr) << "the stand-in Hvtset.dll was not bound";
    hvtest::standin_function<hvtset_standin::reset_t>("standin_reset")();
    g_fIsIE8 = true;
    standins_before_ = ie_standin::live_objects();
    // A user with enrolled fingers: the icon is shown to no one else.
    agent_ = std::make_unique<agent_standin::standin_agent_t>(
        std::initializer_list<std::wstring>{ L"--answer", L"WM_HV_AGENT_HASFINGERS=1" });
    ASSERT_TRUE(agent_->running());
    folder_ = std::make_unique<hvtest::temp_folder_t>(L"tab");
}

void TabTest::TearDown()
{
    close();
    pump();
    if (quicklinks_)
        settings_set(settings_names::quicklink_filename, L"");
    quicklinks_.reset();
    if (agent_)
        agent_->write_lookup_cache({});
    agent_.reset();
    folder_.reset();
    EXPECT_EQ(standins_before_, ie_standin::live_objects()) << "a stand-in object outlived the test";
    g_fIsIE8 = false;
    TracingOn::TearDown();
}

std::wstring TabTest::add_manifest(const std::string& file, const std::string& domain,
                                   const std::vector<manifest_form>& forms, bool alien)
{
    manifest_t manifest;
    for (size_t i = 0; i < forms.size(); ++i) {
        form_t form;
        form.fcontext.name = static_cast<int32_t>(i);
        form.options.choosename = forms[i].choosename;
        form.detection.web_murl = forms[i].url;
        form.detection.web_checkurl = true;
        nametable_t table;
        for (const auto& f : forms[i].fields) {
            sid_t sid;
            sid.scheme = sid_t::page_scheme;
            sid.fullname = f.first;
            field_t field;
            field.type = f.second.empty() ? fieldtype_button : fieldtype_edit;
            field.useit = true;
            field.dbname = f.second;
            field.displayname = f.second.empty() ? f.first : f.second;
            field.path_ext = sid_path(sid, table);
            form.fields.push_back(field);
        }
        form.detection.names = join(table.entries(), ":");
        manifest.forms.push_back(form);
    }
    return add_manifest_text(file, domain, manifest_to_xml(manifest), alien);
}

std::wstring TabTest::add_manifest_text(const std::string& file, const std::string& domain, const std::string& xml,
                                        bool alien)
{
    const std::wstring path = folder_->path() + utf8_to_wide(file);
    EXPECT_TRUE(hvtest::write_file(path, xml));

    cache_.push_back({ domain, wide_to_utf8(folder_->path()), file, alien });
    agent_standin::lookup_cache_image_t image(cache_);
    EXPECT_TRUE(agent_->write_lookup_cache(image.bytes()));
    return path;
}

void TabTest::open(const std::string& html, const std::wstring& url)
{
    close();
    browser_ = ie_standin::browser::create();
    page_ = ie_standin::parse_page(html, { url });
    browser_->show(page_.get());
    windows_ = &browser_->create_windows(L"Bank");
    hvcom::com_object<tab_extension>* raw = nullptr;
    ASSERT_EQ(S_OK, hvcom::com_object<tab_extension>::create_instance(&raw));
    ext_ = raw;
    ext_->built_parts = built_parts_;
    ASSERT_EQ(S_OK, static_cast<IObjectWithSite*>(ext_.get())->SetSite(static_cast<IWebBrowser2*>(browser_.get())));
    browser_->document_complete(browser_->dispatch(), url);
    page_event(L"load");
}

void TabTest::navigate(const std::string& html, const std::wstring& url)
{
    page_event(L"beforeunload");
    page_ = ie_standin::parse_page(html, { url });
    browser_->show(page_.get());
    browser_->document_complete(browser_->dispatch(), url);
    page_event(L"load");
}

void TabTest::use_quicklink(const std::wstring& url, int32_t profile)
{
    quicklinks_ = std::make_unique<temp_file>("[shortcutrecord]\r\nname=Link\r\nurl=" + wide_to_utf8(url)
                                              + "\r\nmanifest=C:\\own\\link.xml\r\nprofile=" + std::to_string(profile)
                                              + "\r\n");
    ASSERT_EQ(S_OK, settings_set(settings_names::quicklink_filename, quicklinks_->path()));
}

bool TabTest::follow_quicklink()
{
    return browser_->before_navigate2(browser_->dispatch(), L"file:///C:/Halvorn/qlinkload.htm#id=2");
}

std::vector<uint8_t> TabTest::block_bytes(const received_block& block)
{
    serialization::memoryblock saved_block;
    ims::CInMemStorage::save(*block.storage, saved_block);
    uint32_t length = 0;
    const uint8_t* bytes = saved_block.data(&length);
    return std::vector<uint8_t>(bytes, bytes + length);
}

std::vector<uint8_t> TabTest::highlight_bytes(const ffagent::highlight_answer_t& answer)
{
    serialization::memoryblock block;
    EXPECT_TRUE(ffagent::storage_highlight(answer, block));
    uint32_t length = 0;
    const uint8_t* bytes = block.data(&length);
    return std::vector<uint8_t>(bytes, bytes + length);
}

void TabTest::page_event(const wchar_t* type)
{
    if (page_ && page_->page_window())
        page_->page_window()->fire(type);
}

void TabTest::close()
{
    if (!ext_)
        return;
    page_event(L"beforeunload");
    browser_->quit();
    static_cast<IObjectWithSite*>(ext_.get())->SetSite(nullptr);
    ext_ = nullptr;
    windows_ = nullptr;
    page_ = nullptr;
    browser_ = nullptr;
}

uint32_t TabTest::document_id() const { return get_assoc(document(), false); }

std::vector<uint32_t> replies_of(agent_standin::standin_agent_t& agent, size_t& seen, UINT message)
{
    PostMessageW(agent.reply_window(), reply_marker, 0, 0);
    std::vector<agent_standin::window_record_t> records;
    for (int attempt = 0; attempt < 250; ++attempt, Sleep(20)) {
        records = agent.window_messages();
        bool marked = false;
        for (size_t i = seen; i < records.size(); ++i)
            marked = marked || records[i].message == reply_marker;
        if (marked)
            break;
    }
    std::vector<uint32_t> codes;
    for (size_t i = seen; i < records.size(); ++i)
        if (records[i].role == "reply" && records[i].message == message)
            codes.push_back(records[i].lparam);
    seen = records.size();
    return codes;
}

std::vector<uint32_t> TabTest::fillin_replies()
{
    return replies_of(*agent_, seen_window_messages_, ffagent::agent_messages().fillin_reply);
}

std::vector<uint32_t> TabTest::checklogon_replies()
{
    return replies_of(*agent_, seen_window_messages_, ffagent::agent_messages().checklogon_reply);
}

void TabTest::senddata(uint32_t request_id, const std::vector<std::pair<std::string, std::wstring>>& items,
                       int32_t submit, const std::wstring& manifest_text)
{
    ims::CInMemStorage storage;
    storage.write_int_value(nullptr, ffagent::keys::requestID, static_cast<int32_t>(request_id));
    if (!manifest_text.empty())
        storage.write_wstring_value(nullptr, ffagent::keys::manifestasstring, manifest_text);
    ffagent::datatofillin_t data = fill_data(items, submit);
    data.serialize(storage, storage.top_section(ffagent::keys::datatofillin, true), ffagent::serialize_t::write);
    agent_->notice(tab(), 4, saved(storage));
}

void TabTest::version_notice(int32_t version)
{
    ims::CInMemStorage storage;
    storage.write_int_value(nullptr, ffagent::keys::version, version);
    agent_->notice(tab(), 2, saved(storage));
}

void TabTest::aborted_notice(uint32_t request_id)
{
    ims::CInMemStorage storage;
    storage.write_int_value(nullptr, ffagent::keys::requestID, static_cast<int32_t>(request_id));
    agent_->notice(tab(), 1, saved(storage));
}

void TabTest::highlight_notice(uint32_t request_id, int32_t accid, int32_t highlightagent)
{
    ims::CInMemStorage storage;
    storage.write_int_value(nullptr, ffagent::keys::requestID, static_cast<int32_t>(request_id));
    storage.write_int_value(nullptr, ffagent::keys::accID, accid);
    storage.write_int_value(nullptr, ffagent::keys::highlightagent, highlightagent);
    agent_->notice(tab(), 3, saved(storage));
}

int32_t TabTest::received_block::get_int(const char* section, const char* key) const
{
    int32_t value = 0x55555555;
    storage->read_int_value(section ? storage->top_section(section, false) : nullptr, key, value);
    return value;
}

std::wstring TabTest::received_block::get_wstring(const char* section, const char* key) const
{
    std::wstring value = L"<none>";
    storage->read_wstring_value(section ? storage->top_section(section, false) : nullptr, key, value);
    return value;
}

std::vector<TabTest::received_block> TabTest::received_blocks()
{
    const std::vector<agent_standin::command_record_t> commands = agent_->commands();
    std::vector<received_block> blocks;
    for (size_t i = seen_commands_; i < commands.size(); ++i) {
        const auto& command = commands[i];
        if (command.command != 3 || command.section.size() < 4)
            continue;
        uint32_t length = 0;
        std::memcpy(&length, command.section.data(), 4);
        if (length + 4 > command.section.size())
            continue;
        received_block block;
        block.kind = command.word(4);
        block.storage = std::make_shared<ims::CInMemStorage>();
        serialization::memoryblock bytes;
        bytes.assign(command.section.data() + 4, length);
        ims::CInMemStorage::load(*block.storage, bytes);
        // The registration of a tab's communication window is not a request.
        if (block.kind != 5)
            blocks.push_back(block);
    }
    seen_commands_ = commands.size();
    return blocks;
}

void TabTest::pump() { ie_standin::pump_messages(); }

bool TabTest::traced(char type, const std::wstring& fragment) const
{
    for (const auto& r : tracetest::recorded())
        if (r.type == type && r.text.find(fragment) != std::wstring::npos)
            return true;
    return false;
}

} // namespace tabtest
