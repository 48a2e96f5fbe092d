#pragma once
// One browser tab, end to end: a page of the page model in a browser with its windows, the
// browser helper object sited in it as the browser sites it, the stand-in agent in a second
// process, logon manifests written to a folder of their own and the agent's lookup cache naming
// them. The test talks to the tab as the agent does (actions and notices through the hook) and
// reads back what the agent received and what the page saw.
#include "agent/feedback_icon.h"
#include "agent/fillin_data.h"
#include "include_extension/ExtensionImpl.h"
#include "manifest/manifest.h"
#include "serialization/in_mem_storage.h"
#include "tests/extension/temp_file.h"
#include "tests/ie_standin/page_model.h"
#include "agent/requests.h"
#include "tests/standins/agent/agent_standin_client.h"
#include "tests/standins/agent/lookup_cache_image.h"
#include "tests/support/test_files.h"
#include "tests/trace/trace_fixture.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tabtest {

// Forwards to the tab's real icon and notes the decisions: "show <prompt>" and "hide".
class recording_icon_t : public ffagent_window::feedback_icon_t {
public:
    explicit recording_icon_t(std::unique_ptr<ffagent_window::feedback_icon_t> inner) : inner_(std::move(inner)) {}

    std::vector<std::string> calls;

    HWND window() const noexcept override { return inner_->window(); }
    bool createwindow(HWND owner, HWND target) override { return inner_->createwindow(owner, target); }
    void destroy_window() override { inner_->destroy_window(); }
    void show_if_target_shown(int prompt) override;
    void targetmsg(UINT message, WPARAM wparam, LPARAM lparam) override { inner_->targetmsg(message, wparam, lparam); }
    void hide() override;
    void show_as_active(bool active) override { inner_->show_as_active(active); }
    void redraw() override { inner_->redraw(); }
    bool agent_has_fingers() const noexcept override { return inner_->agent_has_fingers(); }
    void set_agent_has_fingers(bool has_fingers) override { inner_->set_agent_has_fingers(has_fingers); }
    bool show_requested() const noexcept override { return inner_->show_requested(); }
    void set_show_requested(bool requested) override { inner_->set_show_requested(requested); }
    void set_site_name(const std::wstring& site_name) override;
    void set_lifetime_owner(IUnknown* owner) noexcept override { inner_->set_lifetime_owner(owner); }

    std::wstring site_name;

private:
    std::unique_ptr<ffagent_window::feedback_icon_t> inner_;
};

// The browser helper object with the parts built beside it scripted by the test: training, the
// don't-prompt list and the icon-settings dialog. With built_parts, training and the don't-prompt
// list are the real ones (still noted).
class tab_extension : public CExtensionImpl {
public:
    tab_extension();

    bool built_parts = false;

    bool training_answer = false;          // what startTraining answers
    std::vector<bool> training_requests;   // its password-required arguments
    std::set<std::wstring> listed;         // URLs on the don't-prompt list
    std::vector<std::wstring> added;       // URLs added to it
    int32_t iconsetting_answer = -1;       // the user's choice in the dialog; -1 cancels
    std::vector<int32_t> iconsetting_shown;   // the choices the dialog opened with

    recording_icon_t& icon() { return *icon_; }
    bool active() const { return m_fActive; }
    bool agent_valid() const { return m_fAgentValid; }
    pendingrequests_t& pending() { return m_pendingRequests; }
    pagestatecache_t& page_states() { return m_pageStateCache; }

protected:
    bool startTraining(bool password_required) override;
    bool is_dontprompt_listed(const std::wstring& url) override;
    void add_dontprompt(const std::wstring& url) override;
    void show_iconsetting(int32_t& choice) override;

private:
    recording_icon_t* icon_ = nullptr;
};

// A form of a manifest, its fields naming page controls by full name.
struct manifest_form {
    std::string choosename;
    std::string url;   // web_murl, compared with the page's URL
    std::vector<std::pair<std::string, std::string>> fields;   // full name, dbname ("" for a button)
};

// A login page of form "f" with user (u), password (p) and submit (go) inputs, and the form of
// a manifest that recognises it at https://bank.example/login.
extern const char login_page[];
extern const manifest_form bank_form;

// What a page model record line says, kind and text ("value INPUT id=u name=user = bob").
std::vector<std::wstring> page_lines(const ie_standin::document& page);

class TabTest : public tracetest::TracingOn {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a manifest of these forms into the manifest folder and names it in the agent's
    // lookup cache for the domain; returns its path.
    std::wstring add_manifest(const std::string& file, const std::string& domain,
                              const std::vector<manifest_form>& forms, bool alien = false);
    // The same with the manifest's text.
    std::wstring add_manifest_text(const std::string& file, const std::string& domain, const std::string& xml,
                                   bool alien = false);

    // A new tab showing the page: sited, the document complete, its "load" raised.
    void open(const std::string& html, const std::wstring& url = L"https://bank.example/login");
    // The browser shows another page in the same tab: "beforeunload" of the old one, then the
    // new one complete and loaded.
    void navigate(const std::string& html, const std::wstring& url);
    void page_event(const wchar_t* type);
    void close();

    HWND tab() const { return windows_ ? windows_->tab() : nullptr; }
    IUnknown* document() const { return static_cast<IHTMLDocument2*>(page_.get()); }
    uint32_t document_id() const;

    // The agent's action requests; the reply codes the agent's reply window received since
    // the last call (fill-in and check-logon replies).
    void dofillin() { agent_->action(tab(), 1); }
    void checklogin() { agent_->action(tab(), 2); }
    void action(uint32_t kind) { agent_->action(tab(), kind); }
    std::vector<uint32_t> fillin_replies();
    std::vector<uint32_t> checklogon_replies();
    // The agent's notices.
    void senddata(uint32_t request_id, const std::vector<std::pair<std::string, std::wstring>>& items,
                  int32_t submit, const std::wstring& manifest_text = L"");
    void version_notice(int32_t version);
    void aborted_notice(uint32_t request_id);
    void highlight_notice(uint32_t request_id, int32_t accid, int32_t highlightagent);

    // The request blocks the agent received since the last call, by block kind, each loaded back.
    struct received_block {
        uint32_t kind = 0;
        std::shared_ptr<serialization::StorageNamed::InMemStorageSpace::CInMemStorage> storage;
        int32_t get_int(const char* section, const char* key) const;
        std::wstring get_wstring(const char* section, const char* key) const;
    };
    std::vector<received_block> received_blocks();

    // A quick-link file whose one record (number 2) opens the URL with the profile.
    void use_quicklink(const std::wstring& url, int32_t profile);
    // The tab's browser is sent to that record's local page; true when the navigation was cancelled.
    bool follow_quicklink();

    // The bytes of a received block, and of the highlight answer with those values.
    static std::vector<uint8_t> block_bytes(const received_block& block);
    static std::vector<uint8_t> highlight_bytes(const ffagent::highlight_answer_t& answer);

    // Handles waiting messages (the posted Enter key of a submit).
    static void pump();
    bool traced(char type, const std::wstring& fragment) const;

    std::unique_ptr<agent_standin::standin_agent_t> agent_;
    std::unique_ptr<hvtest::temp_folder_t> folder_;
    std::unique_ptr<temp_file> quicklinks_;
    std::vector<agent_standin::cache_entry_t> cache_;
    ie_standin::standin_ptr<ie_standin::browser> browser_;
    ie_standin::standin_ptr<ie_standin::document> page_;
    ie_standin::browser_windows* windows_ = nullptr;
    hvcom::com_ptr<hvcom::com_object<tab_extension>> ext_;
    bool built_parts_ = false;   // the tabs opened from now on train and keep their list for real
    size_t seen_window_messages_ = 0;
    size_t seen_commands_ = 0;
    LONG standins_before_ = 0;
};

} // namespace tabtest
