// What the plug-in says to the agent: window messages the agent delivers on its behalf
// (command 1), texts (command 2) and named-storage blocks (command 3), and the senders built on
// them. Every sender looks for the agent's main window first and does nothing without it.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

#include "agent/channel.h"
#include "agent/reply_records.h"
#include "serialization/memory_block.h"

namespace ffagent {

// The agent's main window, searched at every call; null when the agent is not running
// (traced "HVAgent not running": an error the first time in the process, a plain line later).
HWND find_agent_window() noexcept;

// One command-1 exchange: the agent delivers the message to the window and hands back its
// result word (0 when the exchange did not run). The flag asks for the result.
uint32_t post_through_agent(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool wants_result) noexcept;
exchange_result_t post_through_agent_ex(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool wants_result,
                                        uint32_t& result) noexcept;

// A saved block handed over in "BLOCK_TO_HV" (its length word, then the block) with command 3.
// The section lives only while the channel mutex is held. An empty block traces "invalid data
// to pass"; a section that cannot be made or is too small "cannot create mapping to pass".
exchange_result_t pass_block_to_agent(const serialization::memoryblock& block, HWND agent_window, UINT message,
                                      uint32_t kind) noexcept;

// A text handed over in "HVTEMPLATE" (the text and a 0 byte) with command 2 and its inline
// text. Both texts empty trace "invalid data to send"; an inline text longer than the command
// record holds is refused, never cut.
exchange_result_t send_text_to_agent(const std::string& section_text, HWND agent_window, UINT message,
                                     const std::string& inline_text) noexcept;

// True when the agent reports enrolled fingers, and also when the agent is not running.
bool agent_hasfingers() noexcept;
void spawn_dashboard(HWND tab_window) noexcept;
void spawn_help(HWND tab_window, int32_t topic) noexcept;
// The management tool for the tab with the recognised manifest's name (empty when none);
// false when the agent is not running or the text did not go.
bool spawn_vkr(HWND tab_window, const std::wstring& manifest_name) noexcept;

// The replies go to the record's reply window only while it is still a window; then the record
// is reset ({0, none, 49, -1} and {0, none, 59}).
void reply_fillin(fillin_reply_t& reply, int32_t code) noexcept;
void reply_checklogon(checklogon_reply_t& reply, int32_t code) noexcept;

}  // namespace ffagent
