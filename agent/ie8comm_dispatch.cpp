// The communication window's dispatcher: the hook's forwarded messages, the agent's notices and
// action requests, and the icon's requests.
#include <cstring>

#include "agent/channel_names.h"
#include "agent/ie8comm.h"
#include "agent/registered_messages.h"
#include "agent/shared_section.h"
#include "agent/window_properties.h"
#include "support/name_tables.h"
#include "trace/trace.h"

namespace ffagent_window {
namespace {

using ffagent::link_atoms;
using ffagent::property;

// Every page of the range is committed and readable.
bool readable(const void* address, size_t size) noexcept
{
    const uint8_t* current = static_cast<const uint8_t*>(address);
    const uint8_t* const end = current + size;
    if (end < current)
        return false;
    while (current < end) {
        MEMORY_BASIC_INFORMATION info{};
        if (VirtualQuery(current, &info, sizeof info) != sizeof info || info.State != MEM_COMMIT ||
            (info.Protect & (PAGE_NOACCESS | PAGE_GUARD)) || info.Protect == 0)
            return false;
        current = static_cast<const uint8_t*>(info.BaseAddress) + info.RegionSize;
    }
    return true;
}

uintptr_t property_value(HWND window, ATOM atom) noexcept
{
    return reinterpret_cast<uintptr_t>(GetPropW(window, property(atom)));
}

// The notice's body: the bytes the length word counts, never more than the view holds.
serialization::memoryblock read_notice_block()
{
    serialization::memoryblock block;
    ffagent::shared_section_t section =
        ffagent::open_shared_section(ffagent::channel_names.block_from_agent, FILE_MAP_READ, FILE_MAP_READ);
    if (!section || section.view_size() < 4)
        return block;
    uint32_t length = 0;
    std::memcpy(&length, section.bytes(), sizeof length);
    if (length > section.view_size() - 4) {
        trace_error("notice block is longer than its section", static_cast<int32_t>(length));
        return block;
    }
    block.assign(section.bytes() + 4, length);
    return block;
}

}  // namespace

forwarded_message_t read_forwarded_message(HWND comm_window, LPARAM lparam) noexcept
{
    forwarded_message_t record;
    if (lparam) {
        // The hook's pointer: checked, then read so that a bad one cannot fault.
        const void* source = reinterpret_cast<const void*>(lparam);
        SIZE_T read = 0;
        if (!readable(source, sizeof record) ||
            !ReadProcessMemory(GetCurrentProcess(), source, &record, sizeof record, &read) || read != sizeof record) {
            trace_error("ff recievemessage oo", 0);
            return forwarded_message_t{};
        }
        return record;
    }
    const ffagent::link_atoms_t& atoms = link_atoms();
    record.hFrom = reinterpret_cast<HWND>(property_value(comm_window, atoms.forwarded_from));
    record.uMsg = static_cast<UINT>(property_value(comm_window, atoms.forwarded_message));
    record.wParam = static_cast<WPARAM>(property_value(comm_window, atoms.forwarded_wparam));
    record.lParam = static_cast<LPARAM>(property_value(comm_window, atoms.forwarded_lparam));
    return record;
}

LRESULT ie8comm_t::ffwinproc(UINT message, WPARAM wparam, LPARAM lparam)
{
    const ffagent::agent_messages_t& messages = ffagent::agent_messages();
    if (message == WM_CREATE || message == WM_DESTROY) {
        TRACE_FUNCTION("ffwinproc");
        return 0;
    }
    if (message == messages.hook_ffwm) {
        on_forwarded(read_forwarded_message(comm_window_, lparam));
        return 0;
    }
    if (message == messages.icm_request)
        return on_icm_request(wparam, lparam);
    if (trace_category_on(1)) {
        TRACE_FUNCTION("agntproc");
        trace_wtext(message_name(message).c_str());
    } else if (trace_category_on(2) && message != WM_SETCURSOR && message != WM_NCHITTEST) {
        TRACE_FUNCTION("agntproc");
        trace_wtext(message_name_std(message).c_str());
    }
    return DefWindowProcW(comm_window_, message, wparam, lparam);
}

void ie8comm_t::on_forwarded(const forwarded_message_t& forwarded)
{
    const ffagent::agent_messages_t& messages = ffagent::agent_messages();
    switch (forwarded.uMsg) {
    case WM_ACTIVATE:
    case WM_SHOWWINDOW:
        icon_->targetmsg(forwarded.uMsg, forwarded.wParam, forwarded.lParam);
        return;
    case WM_WINDOWPOSCHANGED:
        icon_->targetmsg(forwarded.uMsg, forwarded.wParam, 0);
        return;
    default:
        break;
    }
    if (forwarded.uMsg == messages.agent_request && forwarded.uMsg != 0)
        on_notice(static_cast<uint32_t>(forwarded.wParam));
    else if (forwarded.uMsg == messages.actionrequest && forwarded.uMsg != 0)
        on_action(forwarded);
}

void ie8comm_t::on_notice(uint32_t kind)
{
    TRACE_FUNCTION("TAVMESSAGE::WM::hvagentrequest");
    const serialization::memoryblock block = read_notice_block();
    if (const char* name = ffagent::notice_name(kind))
        trace_printf("'`I06`'%s", name);
    else
        trace_error("unknown NOTICE", static_cast<int32_t>(kind));
    switch (kind) {
    case ffagent::notice_requestaborted: {
        ffagent::notice_requestaborted_t notice;
        ffagent::read_notice_requestaborted(block, notice);
        onrequestaborted(notice);
        break;
    }
    case ffagent::notice_hvagentversion: {
        ffagent::notice_version_t notice;
        ffagent::read_notice_version(block, notice);
        onhvagentversion(notice);
        break;
    }
    case ffagent::notice_highlightID: {
        ffagent::notice_highlight_t notice;
        ffagent::read_notice_highlight(block, notice);
        onhighlight(notice);
        break;
    }
    case ffagent::notice_senddata: {
        ffagent::notice_senddata_t notice;
        ffagent::read_notice_senddata(block, notice);
        onsenddata(notice);
        break;
    }
    default:
        break;
    }
}

void ie8comm_t::on_action(const forwarded_message_t& forwarded)
{
    TRACE_FUNCTION("ffwinproc::WM::actionrequest");
    const uint32_t kind = static_cast<uint32_t>(forwarded.lParam);
    if (kind >= action_dofillin && kind <= action_cacheupdated)
        trace_printf("'`I06`'TAVMESSAGE::%s()", actionrequest_name(kind));
    switch (kind) {
    case action_dofillin: {
        // The reply carries this link's tab window, not the window the hook took the request from.
        ffagent::fillin_reply_t reply{target_window_, reinterpret_cast<HWND>(forwarded.wParam),
                                      ffagent::fillin_unanswered, -1};
        onfillin(reply);
        break;
    }
    case action_checklogin: {
        ffagent::checklogon_reply_t reply{forwarded.hFrom, reinterpret_cast<HWND>(forwarded.wParam),
                                          ffagent::checklogon_unanswered};
        onchecklogon(reply);
        break;
    }
    case action_starttraining:
        onstarttraining();
        break;
    case action_cacheupdated:
        oncacheupdated();
        break;
    case action_fingeractivity:
        icon_->targetmsg(forwarded.uMsg, forwarded.wParam, action_fingeractivity);
        break;
    default:
        break;
    }
}

LRESULT ie8comm_t::on_icm_request(WPARAM wparam, LPARAM lparam)
{
    switch (lparam) {
    case icm_menu_flags_request:
        return icm_menu_flags(thepage_is_trained(), icon_->agent_has_fingers());
    case icm_page_trained:
        return thepage_is_trained() ? 1 : 0;
    case icm_menu_command:
        windowproc(static_cast<UINT>(wparam));
        return 0;
    default:  // redraw and drag (1 and 2) are the icon window's own
        return 0;
    }
}

}  // namespace ffagent_window
