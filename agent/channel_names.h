// Names of the agent's windows and of the channel objects, all in the logon session's own
// namespace. They are the contract with the agent process and must not change.
#pragma once

#include <cstdint>

namespace ffagent {

// The objects of the channel, in the order of the agent's own names record.
struct channel_names_t {
    const wchar_t* mutex;         // serialises all senders; made by whichever party needs it first
    const wchar_t* buffer_ready;  // the agent's acknowledgement (the agent creates it)
    const wchar_t* data_ready;    // the sender's signal (the agent creates it)
    const wchar_t* channel;       // the command section (the agent creates it)
    uint32_t channel_size;
    const wchar_t* text_section;      // a text for the agent, made per message by the sender
    const wchar_t* block_to_agent;    // a named-storage block for the agent, per message
    const wchar_t* block_from_agent;  // the body of the agent's notice, made by the agent
};

inline constexpr channel_names_t channel_names = {
    L"HVRAL_NIPC_MUTEX",
    L"HVRAL_NIPC_BUFFER_READY",
    L"HVRAL_NIPC_DATA_READY",
    L"HVRAL_NIPC_BUFFER",
    0x1000,
    L"HVTEMPLATE",
    L"BLOCK_TO_HV",
    L"BLOCK_TO_FF",
};

// The agent's main window: class name and title are the same text.
inline constexpr const wchar_t* agent_window_name = L"Halvorn Quent Agent";
// The agent's global avatar window.
inline constexpr const wchar_t* avatar_window_class = L"HV_GlobalAvatarClass";
inline constexpr const wchar_t* avatar_window_title = L"HV_GlobalAvatar";
// The agent's URL lookup cache.
inline constexpr const wchar_t* lookup_cache_name = L"HV_TAV_LOOKUP_CACHE";

// The communication window of a tab and the properties through which the agent's hook finds it.
inline constexpr const wchar_t* comm_window_class = L"HV_LocalAgentClass";
inline constexpr const wchar_t* comm_window_title = L"HV_LocalAgent";
inline constexpr const wchar_t* prop_tav_process = L"HVRAL_TAVProcess";  // on the tab window: 2
inline constexpr const wchar_t* prop_ff_client = L"HVRAL_FFClient";      // on the tab window: the window
inline constexpr const wchar_t* prop_this = L"HVRAL_This";               // on the window: its object
// The forwarded record, set on the communication window by the hook (lParam 0).
inline constexpr const wchar_t* prop_forwarded_from = L"HVRAL_IE8hFrom";
inline constexpr const wchar_t* prop_forwarded_message = L"HVRAL_IE8uMsg";
inline constexpr const wchar_t* prop_forwarded_wparam = L"HVRAL_IE8wParam";
inline constexpr const wchar_t* prop_forwarded_lparam = L"HVRAL_IE8lParam";

// Command records written at offset 0 of the channel section.
enum command_t : uint32_t {
    command_window_message = 1,  // deliver a window message, hand back its result
    command_text = 2,            // a text in "HVTEMPLATE" and a short inline text
    command_block = 3,           // a named-storage block in "BLOCK_TO_HV"
};
// Byte offsets inside the channel section.
inline constexpr uint32_t command1_result_offset = 28;
inline constexpr uint32_t command2_text_offset = 16;
// Inline text bytes of command 2, so that its 0 byte is the section's last byte.
inline constexpr uint32_t inline_text_limit = 0x1000 - command2_text_offset - 1;

}  // namespace ffagent
