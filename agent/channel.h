// One exchange with the agent over its channel: the named mutex that serialises every sender
// of the logon session, the 4096-byte command section and the two events.
//
//   channel_t channel;
//   if (!channel.open()) return exchange_result_t::not_delivered;   // mutex held, objects open
//   ... create and fill the per-message section while the mutex is held ...
//   const exchange_result_t sent = channel.send(&record, sizeof record, nullptr);
//
// Every wait is bounded and pumps no messages; whatever happens, close() (or the destructor)
// closes the handles and releases the mutex. A mutex abandoned by a sender that died counts as
// acquired and is released like any other.
#pragma once

#include <cstdint>

#include <windows.h>

#include "agent/channel_names.h"
#include "agent/shared_section.h"
#include "support/win_handles.h"

namespace ffagent {

// How long one exchange waits for the mutex and for the agent's acknowledgement. A sender that
// holds the mutex gives up after ack_wait_ms, so the mutex wait covers one stalled exchange.
inline constexpr DWORD channel_mutex_wait_ms = 6000;
inline constexpr DWORD channel_ack_wait_ms = 4000;

enum class exchange_result_t {
    not_delivered,   // certainly did not reach the agent: no mutex, no channel object, no section
    delivered,       // the agent acknowledged the command
    unacknowledged,  // written and signalled, but the agent did not acknowledge in time
};

class channel_t {
public:
    explicit channel_t(const channel_names_t& names = channel_names) noexcept : names_(names) {}
    ~channel_t() { close(); }
    channel_t(const channel_t&) = delete;
    channel_t& operator=(const channel_t&) = delete;

    // Takes the mutex (creating it when it does not exist yet) and opens the channel section
    // and both events. False when any of them is missing: nothing may be written then.
    bool open() noexcept;
    // Writes the record at offset 0, signals it and waits for the acknowledgement. With
    // result_word, the word at offset 28 is read back (also after a failed wait).
    exchange_result_t send(const void* record, uint32_t size, uint32_t* result_word) noexcept;
    // Closes the events and the section, releases the mutex when held, closes it.
    void close() noexcept;

    bool mutex_held() const noexcept { return mutex_held_; }

private:
    bool create_channel_mutex() noexcept;

    const channel_names_t& names_;
    win::unique_handle mutex_;
    bool mutex_held_ = false;
    shared_section_t channel_;
    win::unique_handle buffer_ready_;
    win::unique_handle data_ready_;
};

// The command records, as the agent reads them at offset 0 (32-bit little-endian words).
struct command1_record_t {
    uint32_t command;  // 1
    uint32_t process_id;
    uint32_t wants_result;
    uint32_t window;
    uint32_t message;
    uint32_t wparam;
    uint32_t lparam;
    uint32_t result;  // written 0; the agent writes the message's result
};
static_assert(sizeof(command1_record_t) == 32, "command 1 is eight words");

struct command3_record_t {
    uint32_t command;  // 3
    uint32_t process_id;
    uint32_t agent_window;
    uint32_t message;
    uint32_t block_kind;
};
static_assert(sizeof(command3_record_t) == 20, "command 3 is five words");

// Window handles and message parameters travel as 32-bit words.
inline uint32_t word_of(HWND window) noexcept
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
}

}  // namespace ffagent
