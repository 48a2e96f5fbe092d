// The control protocol between the stand-in agent (agent_standin.exe) and the tests that drive
// it (agent_standin_client). Tests use the client; this header only fixes the wire format.
//
// The stand-in's control window has the class "HV_AgentStandinControl" and the title given with
// --control. Requests are WM_COPYDATA messages sent to it: dwData is the request, lpData its
// payload (32-bit little-endian words, then bytes). SendMessage returns the request's result.
#pragma once

#include <cstdint>

namespace agent_standin {

inline constexpr const wchar_t* control_window_class = L"HV_AgentStandinControl";
inline constexpr const wchar_t* reply_window_class = L"HV_AgentStandinReply";

enum request_t : uint32_t {
    // {tab window, notice kind, flags, raw section bytes...}: writes the raw bytes as the section
    // "BLOCK_TO_FF" (none when flags has no_section) and forwards "WM_HV_AGENT_REQUEST" with the
    // kind as the hook does. Result: the communication window's answer, or -1 without a window.
    request_notice = 1,
    // {tab window, action kind, wParam, from window}: forwards "WM_HV_ACTIONREQUEST_FRHOOK";
    // wParam 0 means the stand-in's reply window, from 0 the stand-in's main window.
    request_action = 2,
    // {tab window, message, wParam, lParam, from window}: forwards one of the tab window's own
    // messages (WM_ACTIVATE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGED).
    request_forward = 3,
    // {message, result}: the result word the stand-in's windows answer for that message.
    request_answer = 4,
    // {1 stall, 0 resume}: a stalled stand-in takes commands but does not acknowledge them;
    // resuming acknowledges the one it holds (late).
    request_stall = 5,
    // {image bytes...}: publishes the bytes as the section "HV_TAV_LOOKUP_CACHE"; no bytes
    // removes it.
    request_lookup_cache = 6,
    // {}: empties the recording file.
    request_clear_records = 7,
    // {}: ends the stand-in (it answers first).
    request_quit = 8,
    // {n}: the n-th command from now makes the stand-in exit (code 7) without acknowledging.
    request_die_on_command = 9,
};

enum notice_flags_t : uint32_t {
    notice_no_section = 1,
};

// Exit codes.
inline constexpr int exit_ok = 0;
inline constexpr int exit_bad_arguments = 2;
inline constexpr int exit_setup_failed = 3;
inline constexpr int exit_died_on_command = 7;

}  // namespace agent_standin
