#include "agent/agent_link.h"

#include <cstring>

#include "agent/registered_messages.h"
#include "support/text.h"
#include "trace/trace.h"

namespace ffagent {
namespace {

// Set until the first "HVAgent not running" error of the process has been traced.
volatile LONG first_missing_agent = 1;

void put_u32(uint8_t* target, uint32_t value) noexcept
{
    std::memcpy(target, &value, sizeof value);  // the platform is little-endian
}

}  // namespace

HWND find_agent_window() noexcept
{
    SetLastError(ERROR_SUCCESS);
    HWND window = FindWindowExW(nullptr, nullptr, agent_window_name, agent_window_name);
    if (window)
        return window;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) {
        if (InterlockedExchange(&first_missing_agent, 0))
            trace_error("HVAgent not running", 0);
        else
            trace_text("'`I04`'HVAgent not running");
    } else if (error != ERROR_SUCCESS) {
        trace_lasterror("HvAgent window not found");
    }
    return nullptr;
}

exchange_result_t post_through_agent_ex(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool wants_result,
                                        uint32_t& result) noexcept
{
    result = 0;
    channel_t channel;
    if (!channel.open())
        return exchange_result_t::not_delivered;
    const command1_record_t record = {
        command_window_message,
        GetCurrentProcessId(),
        wants_result ? 1u : 0u,
        word_of(window),
        message,
        static_cast<uint32_t>(wparam),
        static_cast<uint32_t>(lparam),
        0,
    };
    return channel.send(&record, sizeof record, &result);
}

uint32_t post_through_agent(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool wants_result) noexcept
{
    uint32_t result = 0;
    post_through_agent_ex(window, message, wparam, lparam, wants_result, result);
    return result;
}

exchange_result_t pass_block_to_agent(const serialization::memoryblock& block, HWND agent_window, UINT message,
                                      uint32_t kind) noexcept
{
    uint32_t length = 0;
    const uint8_t* bytes = block.data(&length);
    if (!bytes || length == 0) {
        trace_error("invalid data to pass", 0);
        return exchange_result_t::not_delivered;
    }
    if (length > UINT32_MAX - 4) {
        trace_error("cannot create mapping to pass", 0);
        return exchange_result_t::not_delivered;
    }
    // The section's name is shared by every sender: it lives only while the mutex is held.
    channel_t channel;
    if (!channel.open())
        return exchange_result_t::not_delivered;
    shared_section_t section = create_shared_section(channel_names.block_to_agent, length + 4);
    if (!section || section.view_size() < length + 4) {
        trace_error("cannot create mapping to pass", 0);
        return exchange_result_t::not_delivered;
    }
    put_u32(section.bytes(), length);
    std::memcpy(section.bytes() + 4, bytes, length);
    const command3_record_t record = {command_block, GetCurrentProcessId(), word_of(agent_window), message, kind};
    return channel.send(&record, sizeof record, nullptr);
}

exchange_result_t send_text_to_agent(const std::string& section_text, HWND agent_window, UINT message,
                                     const std::string& inline_text) noexcept
{
    if (section_text.empty() && inline_text.empty()) {
        trace_error("invalid data to send", 0);
        return exchange_result_t::not_delivered;
    }
    if (inline_text.size() > inline_text_limit) {
        trace_error("inline text too long to send", static_cast<int32_t>(inline_text.size()));
        return exchange_result_t::not_delivered;
    }
    const uint32_t size = static_cast<uint32_t>(section_text.size()) + 1;
    channel_t channel;
    if (!channel.open())
        return exchange_result_t::not_delivered;
    shared_section_t section = create_shared_section(channel_names.text_section, size);
    if (!section || section.view_size() < size) {
        trace_error("cannot create mapping to send", 0);
        return exchange_result_t::not_delivered;
    }
    std::memcpy(section.bytes(), section_text.c_str(), size);

    uint8_t record[command2_text_offset + inline_text_limit + 1] = {};
    put_u32(record, command_text);
    put_u32(record + 4, GetCurrentProcessId());
    put_u32(record + 8, word_of(agent_window));
    put_u32(record + 12, message);
    std::memcpy(record + command2_text_offset, inline_text.c_str(), inline_text.size() + 1);
    return channel.send(record, static_cast<uint32_t>(command2_text_offset + inline_text.size() + 1), nullptr);
}

bool agent_hasfingers() noexcept
{
    HWND agent = find_agent_window();
    if (!agent)
        return true;
    return post_through_agent(agent, agent_messages().hasfingers, 0, 0, true) != 0;
}

void spawn_dashboard(HWND tab_window) noexcept
{
    if (HWND agent = find_agent_window())
        post_through_agent(agent, agent_messages().spawn_dashboard, reinterpret_cast<WPARAM>(tab_window), 0, false);
}

void spawn_help(HWND tab_window, int32_t topic) noexcept
{
    if (HWND agent = find_agent_window())
        post_through_agent(agent, agent_messages().spawn_help, reinterpret_cast<WPARAM>(tab_window), topic, false);
}

bool spawn_vkr(HWND tab_window, const std::wstring& manifest_name) noexcept
{
    HWND agent = find_agent_window();
    if (!agent)
        return false;
    try {
        const std::string window_text = std::to_string(static_cast<int32_t>(word_of(tab_window)));
        return send_text_to_agent(window_text, agent, agent_messages().spawn_vkr, wide_to_utf8(manifest_name)) !=
               exchange_result_t::not_delivered;
    } catch (...) {
        trace_error("spawn_vkr oo", 0);
        return false;
    }
}

void reply_fillin(fillin_reply_t& reply, int32_t code) noexcept
{
    if (find_agent_window() && IsWindow(reply.reply_window))
        post_through_agent(reply.reply_window, agent_messages().fillin_reply,
                           reinterpret_cast<WPARAM>(reply.tab_window), code, false);
    reply = fillin_reply_t{};
}

void reply_checklogon(checklogon_reply_t& reply, int32_t code) noexcept
{
    if (find_agent_window()) {
        if (IsWindow(reply.reply_window))
            post_through_agent(reply.reply_window, agent_messages().checklogon_reply,
                               reinterpret_cast<WPARAM>(reply.forwarded_from), code, false);
        else
            trace_printf("checklogonrequest: reply window [%p] does not exist.", reply.reply_window);
    }
    reply = checklogon_reply_t{};
}

}  // namespace ffagent
