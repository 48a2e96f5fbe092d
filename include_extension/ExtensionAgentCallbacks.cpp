// The agent's callbacks of the browser helper object: the agent's action requests ("dofillin",
// "checklogin", "starttraining", "cacheupdated"), its notices (the answers to the requests the
// tab sent, its version) and the icon menu's commands. The communication window calls them on
// the tab's thread and catches what they raise.
//
// A fill-in runs in two steps: "dofillin" sends the agent a request for the values of the
// recognised form and remembers it as the document's pending request; the agent's "senddata"
// notice, which carries the document's identifier, then fills and submits the page, but only
// while the tab still shows the document that asked.
#define HV_TRACE_SOURCE "include_extension/ExtensionImpl"
#include "include_extension/ExtensionImpl.h"

#include "agent/agent_link.h"
#include "agent/call_hvagent.h"
#include "agent/requests.h"
#include "include_extension/Controls.h"
#include "include_extension/document_ids.h"
#include "include_extension/document_url.h"
#include "manifest/control_groups.h"
#include "manifest/recognition.h"
#include "manifest/loading.h"
#include "support/settings.h"
#include "support/settings_names.h"
#include "support/text.h"
#include "trace/trace.h"

#include <cstdio>

namespace {

const int32_t agent_version_needed = 0x4300;

// modifyprof operations: a profile for a page that was to be trained, and the user's edit.
const int32_t modifyprof_add = 1;
const int32_t modifyprof_edit = 3;

// Help topics.
const int32_t help_trained_page = 8;
const int32_t help_general = 1;

// The icon-settings dialog's choices.
const int32_t iconsetting_prompts_on = 0;
const int32_t iconsetting_not_this_page = 1;
const int32_t iconsetting_prompts_off = 2;

const wchar_t* const training_prompt_setting = settings_names::show_training_prompt;

// The field whose saved identifier the agent names, searched form by form; null for none.
const field_t* field_by_accid(const manifest_t& manifest, int32_t accid, const form_t*& form)
{
    // A field that was never given an identifier carries -1, which names nothing.
    if (accid == -1)
        return nullptr;
    for (const form_t& f : manifest.forms)
        for (const field_t& field : f.fields)
            if (field.savedid == accid) {
                form = &f;
                return &field;
            }
    return nullptr;
}

// Erases the pending request of an identifier when it goes out of scope, however the scope ends.
class erase_on_exit {
public:
    erase_on_exit(pendingrequests_t& table, uint32_t id) : table_(table), id_(id) {}
    ~erase_on_exit() { ErasePendingRequest(table_, id_); }
    erase_on_exit(const erase_on_exit&) = delete;
    erase_on_exit& operator=(const erase_on_exit&) = delete;

private:
    pendingrequests_t& table_;
    uint32_t id_;
};

} // namespace

LRESULT CExtensionImpl::ffwinproc(UINT message, WPARAM wparam, LPARAM lparam)
{
    hvcom::com_ptr<IObjectWithSite> keep_alive(this);
    return ie8comm_t::ffwinproc(message, wparam, lparam);
}

manifest_t* CExtensionImpl::choose_manifest(recognition_t& record)
{
    recognizePage(record);
    return choosemanifest(record);
}

bool CExtensionImpl::send_fillin_request(IHTMLDocument2* document, const manifest_t& manifest, int32_t profile_index)
{
    ffagent::preparefillindata_request_t request;
    request.header.requestID = static_cast<int32_t>(tick_stamp());
    request.header.targetwnd = target_window();
    request.header.activewnd = target_window();
    request.manifestfilename = manifest.fullpath();
    request.currentformindex = manifest.selectedform;
    request.profileindex = profile_index;
    pendingrequest_t pending;
    pending.kind = REQUEST_PREPAREFILLINDATA;
    pending.manifest = manifest;
    return ffagent::call_HVAgent(request, document, pending, m_pendingRequests);
}

bool CExtensionImpl::send_modifyprof_request(IHTMLDocument2* document, const manifest_t& manifest, int32_t operation)
{
    ffagent::modifyprof_request_t request;
    request.header.requestID = static_cast<int32_t>(tick_stamp());
    request.header.targetwnd = target_window();
    request.header.activewnd = target_window();
    request.operation = operation;
    request.manifestfilename = manifest.fullpath();
    request.currentformindex = manifest.selectedform;
    request.profileindex = -1;
    pendingrequest_t pending;
    pending.kind = REQUEST_MODIFYPROF;
    pending.manifest = manifest;
    return ffagent::call_HVAgent(request, document, pending, m_pendingRequests);
}

bool CExtensionImpl::modify_recognized_profile(IHTMLDocument2* document, int32_t operation)
{
    recognition_t record;
    recognizePage(record);
    if (record.found.empty()) {
        trace_error("page is not recognized anymore", 0);
        return false;
    }
    // A cancelled choice sends nothing, but the page was handled.
    if (manifest_t* manifest = choosemanifest(record))
        send_modifyprof_request(document, *manifest, operation);
    return true;
}

bool CExtensionImpl::ModifyProfileIfRecognized()
{
    hvcom::com_ptr<IHTMLDocument2> document = active_document();
    return document && modify_recognized_profile(document.get(), modifyprof_add);
}

void CExtensionImpl::onfillin(ffagent::fillin_reply_t& reply)
{
    TRACE_FUNCTION("CExtensionImpl::onfillin");
    hvcom::com_ptr<IHTMLDocument2> document = active_document();
    if (!document) {
        ffagent::reply_fillin(reply, ffagent::fillin_refused);
        return;
    }
    trace_document("Fill-in for ", document.get());
    if (getURL(document.get()).empty()) {
        trace_error("empty url", 0);
        ffagent::reply_fillin(reply, ffagent::fillin_refused);
        return;
    }
    if (!recognizePage()) {
        trace_text("This is not our page yet");
        ffagent::reply_fillin(reply, startTraining(true) ? ffagent::fillin_accepted : ffagent::fillin_refused);
        return;
    }
    // No form after all, or the user cancelled the choice: the agent gets no answer.
    recognition_t record;
    manifest_t* manifest = choose_manifest(record);
    if (!manifest)
        return;
    if (!send_fillin_request(document.get(), *manifest, reply.profile_index)) {
        ffagent::reply_fillin(reply, ffagent::fillin_refused);
        return;
    }
    ffagent::reply_fillin(reply, ffagent::fillin_accepted);
    trace_text("done");
}

void CExtensionImpl::onrequestaborted(const ffagent::notice_requestaborted_t& notice)
{
    TRACE_FUNCTION("CExtensionImpl::onrequestaborted");
    trace_printf("v_.requestID = %08x", static_cast<unsigned>(notice.requestID));
    ErasePendingRequest(m_pendingRequests, static_cast<uint32_t>(notice.requestID));
}

void CExtensionImpl::onhvagentversion(const ffagent::notice_version_t& notice)
{
    // Every notice decides anew: a later acceptable version opens the gate again.
    m_fAgentValid = notice.version >= agent_version_needed;
    if (m_fAgentValid) {
        trace_text("'`I09`'CExtensionImpl::onhvagentversion version is OK");
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text, "'`I04`'Invalid version. current version = %x, agent version = %x",
                  static_cast<unsigned>(agent_version_needed), static_cast<unsigned>(notice.version));
    trace_error(text, 0);
}

void CExtensionImpl::onhighlight(const ffagent::notice_highlight_t& notice)
{
    TRACE_FUNCTION("CExtensionImpl::onhighlight");
    hvcom::com_ptr<IHTMLDocument2> document = active_document();
    if (!document)
        return;
    pendingrequest_t pending;
    if (!TakePendingRequest(document.get(), m_pendingRequests, static_cast<uint32_t>(notice.requestID), pending))
        return;
    const form_t* form = nullptr;
    const field_t* field = field_by_accid(pending.manifest, notice.accID, form);
    if (!field) {
        trace_error("field not found by accid", 0);
        return;
    }
    const iecontrols page(document.get());
    if (page.controls.empty()) {
        trace_error("no field in doc", 0);
        return;
    }
    RECT rect = {};
    if (FAILED(page.controlrect(*field, split_path(form->detection.names), rect)))
        rect = RECT{};
    ffagent::highlight_answer_t answer;
    answer.left = rect.left;
    answer.top = rect.top;
    answer.right = rect.right;
    answer.bottom = rect.bottom;
    answer.highlightagent = notice.highlightagent;
    ffagent::send_block_highlight(answer);
    trace_text("done");
}

void CExtensionImpl::onsenddata(ffagent::notice_senddata_t& notice)
{
    TRACE_FUNCTION("CExtensionImpl::onsenddata");
    const uint32_t id = static_cast<uint32_t>(notice.requestID);
    hvcom::com_ptr<IHTMLDocument2> document = m_fActive ? getCurrentDocument() : nullptr;
    if (!document) {
        ErasePendingRequest(m_pendingRequests, id);
        trace_error("null document", 0);
        return;
    }
    trace_printf("pcurrentdocument = %p, v_.requestID = %x", static_cast<void*>(document.get()),
                 static_cast<unsigned>(id));
    // An answer for another document, or for nothing pending, leaves the table alone.
    pendingrequest_t pending;
    if (!TakePendingRequest(document.get(), m_pendingRequests, id, pending))
        return;
    const erase_on_exit erase(m_pendingRequests, id);

    manifest_t loaded;
    const manifest_t* manifest = &pending.manifest;
    if (!notice.manifestasstring.empty()) {
        if (!load_manifest_string(wide_to_utf8(notice.manifestasstring), L"senddata", loaded))
            return;
        // The agent's copy fills the form that the request was made for.
        loaded.selectedform = pending.manifest.selectedform;
        manifest = &loaded;
    }
    const iecontrols page(document.get());
    if (!page.controls.empty())
        page.send(*manifest, notice.datatofillin);
}

void CExtensionImpl::onchecklogon(ffagent::checklogon_reply_t& reply)
{
    TRACE_FUNCTION("CExtensionImpl::onchecklogon");
    hvcom::com_ptr<IHTMLDocument2> document = active_document();
    if (!document) {
        ffagent::reply_checklogon(reply, ffagent::checklogon_no_logon_form);
        return;
    }
    const bool trained = recognizePage();
    bool logon = trained;
    if (!trained) {
        iecontrols page(document.get());
        if (!page.controls.empty()) {
            const controllist_t list(page, std::string());
            logon = !list.controls.empty() && islogonf(list);
        }
    }
    ffagent::reply_checklogon(reply, trained ? ffagent::checklogon_trained
                                     : logon ? ffagent::checklogon_logon_form
                                             : ffagent::checklogon_no_logon_form);
    trace_printf("done: isalreadytrained = %d, islogon = %d", trained ? 1 : 0, logon ? 1 : 0);
}

void CExtensionImpl::onstarttraining()
{
    TRACE_FUNCTION("CExtensionImpl::onstarttraining");
    hvcom::com_ptr<IHTMLDocument2> document = active_document();
    if (!document)
        return;
    if (!modify_recognized_profile(document.get(), modifyprof_add))
        startTraining(false);
    trace_text("done");
}

void CExtensionImpl::oncacheupdated()
{
    TRACE_FUNCTION("CExtensionImpl::oncacheupdated");
    hvcom::com_ptr<IHTMLDocument2> document = active_document(false);
    if (!document)
        return;
    // The agent's manifests changed: the page's standing is worked out afresh.
    m_pageStateCache.erase(document.get());
    refresh_feedback();
    trace_text("done");
}

void CExtensionImpl::onaddprofile()
{
    TRACE_FUNCTION("CExtensionImpl::onaddprofile");
    onstarttraining();
    trace_text("done");
}

void CExtensionImpl::oneditprofile()
{
    TRACE_FUNCTION("CExtensionImpl::oneditprofile");
    hvcom::com_ptr<IHTMLDocument2> document = active_document();
    if (document && modify_recognized_profile(document.get(), modifyprof_edit))
        trace_text("done");
}

void CExtensionImpl::onstartVKR()
{
    TRACE_FUNCTION("CExtensionImpl::onstartVKR");
    recognition_t record;
    recognizePage(record);
    const std::wstring name = record.found.empty() ? std::wstring() : record.found.front().manifest->fullpath();
    ffagent::spawn_vkr(target_window(), name);
    trace_text("done");
}

void CExtensionImpl::ondontprompttrainG()
{
    TRACE_FUNCTION("CExtensionImpl::ondontprompttrainG");
    settings_reset_flag(training_prompt_setting);
    hide_feedback();
    trace_text("done");
}

void CExtensionImpl::ondontprompttrainL()
{
    TRACE_FUNCTION("CExtensionImpl::ondontprompttrainL");
    std::wstring url;
    if (!active_document_url(url, "documenturl is empty"))
        return;
    add_dontprompt(url);
    hide_feedback();
    trace_text("done");
}

void CExtensionImpl::onshowiconsettings()
{
    TRACE_FUNCTION("CExtensionImpl::onshowiconsettings");
    std::wstring url;
    if (!active_document_url(url, "documenturl is empty"))
        return;
    int32_t choice = settings_flag(training_prompt_setting, true) ? iconsetting_prompts_on : iconsetting_prompts_off;
    show_iconsetting(choice);
    if (choice == iconsetting_not_this_page) {
        add_dontprompt(url);
        hide_feedback();
    } else if (choice == iconsetting_prompts_off) {
        settings_reset_flag(training_prompt_setting);
        hide_feedback();
    }
    // Prompts on: nothing is switched back on.
    trace_text("done");
}

void CExtensionImpl::onrequestfillin()
{
    TRACE_FUNCTION("CExtensionImpl::onrequestfillin");
    hvcom::com_ptr<IHTMLDocument2> document = active_document();
    if (!document)
        return;
    recognition_t record;
    manifest_t* manifest = choose_manifest(record);
    if (!manifest)
        return;
    send_fillin_request(document.get(), *manifest, -1);
    trace_document("Fill-in SentOut ", document.get());
}

void CExtensionImpl::onhelp()
{
    TRACE_FUNCTION("CExtensionImpl::onhelp");
    const bool trained_page = settings_is_personalmode() && thepage_is_trained();
    ffagent::spawn_help(target_window(), trained_page ? help_trained_page : help_general);
    trace_text("done");
}

bool CExtensionImpl::thepage_is_trained()
{
    TRACE_FUNCTION("CExtensionImpl :: thepage_is_trained");
    return recognizePage();
}
