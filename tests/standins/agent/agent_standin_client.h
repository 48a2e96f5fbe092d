// Drives the stand-in agent (agent_standin.exe) from a test: starts it with its switches, sends
// it control requests and reads back what it recorded.
//
//   agent_standin::standin_agent_t agent({L"--answer", L"WM_HV_AGENT_HASFINGERS=1"});
//   ASSERT_TRUE(agent.running());
//   ... the plug-in's side sends ...
//   for (const auto& command : agent.commands()) ...      // the exact bytes received
//   agent.notice(tab, 4, block);                          // the hook delivers a notice
//
// The stand-in uses the agent's real object and window names, so at most one runs at a time:
// give every test that starts one the ctest resource lock hv_agent_standin (the CMake function
// hv_uses_agent_standin does that). The program is looked for beside the test, then one folder up.
// Requests are synchronous: notice, action and forward return after the communication window
// handled the message (the calling thread handles it inside the call when the window is its own).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <windows.h>

#include "support/win_handles.h"

namespace agent_standin {

using bytes_t = std::vector<uint8_t>;

// One command the stand-in took from the channel.
struct command_record_t {
    uint32_t command = 0;
    uint32_t sender_pid = 0;
    bytes_t bytes;             // the record as written (command 2: through its inline text's 0 byte)
    bytes_t section;           // the message's section, as far as its view reaches (whole pages)

    uint32_t word(size_t index) const;  // the record's 32-bit word at 4 * index
    std::string inline_text() const;    // command 2: the inline text
};

// One message that a window of the stand-in received.
struct window_record_t {
    std::string role;  // "agent", "avatar" or "reply"
    UINT message = 0;
    uint32_t wparam = 0;
    uint32_t lparam = 0;
};

class standin_agent_t {
public:
    explicit standin_agent_t(std::initializer_list<std::wstring> switches = {});
    explicit standin_agent_t(const std::vector<std::wstring>& switches);
    // Asks it to quit and waits; ends it when it does not.
    ~standin_agent_t();
    standin_agent_t(const standin_agent_t&) = delete;
    standin_agent_t& operator=(const standin_agent_t&) = delete;

    bool running() const;
    DWORD pid() const { return process_id_; }
    HWND control_window() const { return control_; }
    HWND agent_window() const;
    HWND avatar_window() const;
    HWND reply_window() const;

    // The hook's deliveries to a tab's communication window (through its "HVRAL_FFClient").
    // Each answers what the window answered, -1 when the tab has no communication window.
    LRESULT notice(HWND tab, uint32_t kind, const bytes_t& block);
    // The notice section holds exactly `section` (length word included); none with null.
    LRESULT notice_raw(HWND tab, uint32_t kind, const bytes_t* section);
    // wParam 0: the stand-in's reply window; from null: the stand-in's main window.
    LRESULT action(HWND tab, uint32_t kind, WPARAM wparam = 0, HWND from = nullptr);
    LRESULT forward(HWND tab, UINT message, WPARAM wparam, LPARAM lparam, HWND from = nullptr);

    // The result its windows answer for a message.
    void set_answer(UINT message, uint32_t result);
    // Stalled, it takes commands without acknowledging them; resuming acknowledges late.
    void set_stall(bool stall);
    // The n-th command from now ends it (exit code 7) without an acknowledgement.
    void die_on_command(uint32_t n);
    // Publishes the bytes as "HV_TAV_LOOKUP_CACHE" (empty removes it).
    bool write_lookup_cache(const bytes_t& image);

    // What it recorded; by default only what this process sent.
    std::vector<command_record_t> commands(bool all_senders = false) const;
    std::vector<window_record_t> window_messages() const;
    void clear_records();

    // Waits for it to end; its exit code, or STILL_ACTIVE after the wait.
    DWORD wait_for_exit(DWORD milliseconds);

private:
    LRESULT request(uint32_t code, const bytes_t& payload);
    std::vector<std::string> recorded_lines() const;

    std::wstring control_name_;
    std::wstring record_path_;
    win::unique_handle process_;
    DWORD process_id_ = 0;
    HWND control_ = nullptr;
};

// Starts "agent_standin --abandon-mutex": a process that takes the channel mutex and ends
// holding it. True once it has ended.
bool abandon_channel_mutex();

// The folder of the running test program, with its trailing separator.
std::wstring program_folder();

}  // namespace agent_standin
