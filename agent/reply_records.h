// The replies the plug-in owes the agent for its action requests "dofillin" and "checklogin".
#pragma once

#include <cstdint>

#include <windows.h>

namespace ffagent {

enum fillin_code_t : int32_t {
    fillin_unanswered = 49,
    fillin_accepted = 50,
    fillin_refused = 51,
};

enum checklogon_code_t : int32_t {
    checklogon_unanswered = 59,
    checklogon_logon_form = 60,
    checklogon_no_logon_form = 61,
    checklogon_trained = 62,
};

struct fillin_reply_t {
    HWND tab_window = nullptr;    // sent back as wParam
    HWND reply_window = nullptr;  // the requester's window (the action's wParam)
    int32_t code = fillin_unanswered;
    int32_t profile_index = -1;  // -1: none; copied into the fill-in request
};

struct checklogon_reply_t {
    HWND forwarded_from = nullptr;  // sent back as wParam
    HWND reply_window = nullptr;    // the requester's window (the action's wParam)
    int32_t code = checklogon_unanswered;
};

}  // namespace ffagent
