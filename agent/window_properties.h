#pragma once
// The window properties of the agent link, by global atoms added once per process.
#include <windows.h>

namespace ffagent {

struct link_atoms_t {
    ATOM tav_process;         // "HVRAL_TAVProcess" on the tab window
    ATOM ff_client;           // "HVRAL_FFClient" on the tab window
    ATOM this_object;         // "HVRAL_This" on the communication window
    ATOM forwarded_from;      // "HVRAL_IE8hFrom"
    ATOM forwarded_message;   // "HVRAL_IE8uMsg"
    ATOM forwarded_wparam;    // "HVRAL_IE8wParam"
    ATOM forwarded_lparam;    // "HVRAL_IE8lParam"
};

const link_atoms_t& link_atoms() noexcept;

inline LPCWSTR property(ATOM atom) noexcept
{
    return MAKEINTATOM(atom);
}

}  // namespace ffagent
