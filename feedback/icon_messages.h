#pragma once
// Registered window messages and window-property atoms of the feedback icon, each made once per
// process on first use.
#include <windows.h>

// "HV_ICM_REQUEST": between the icon window, its control and the communication window (owner).
UINT icm_request_message() noexcept;
// "WM_HV_ACTIONREQUEST_FRHOOK": the agent's action requests (lParam 5: finger activity).
UINT action_request_message() noexcept;
// "WM_HV_AGENT_GAVATAR_ACTIVATION": to the agent's global avatar window.
UINT gavatar_activation_message() noexcept;

// "HVRAL_This" (the object of a window) and "HVRAL_MDIType" (7 marks an MDI child target).
const wchar_t* this_property() noexcept;
const wchar_t* mdi_type_property() noexcept;

// lParam codes of "HV_ICM_REQUEST".
enum icm_request_t : LPARAM {
    icm_redraw = 1,       // to the icon window: redraw in the idle state
    icm_dragged = 2,      // to the icon window: the icon was moved, store the placement
    icm_menu_flags = 3,   // to the owner: the menu flags
    icm_is_trained = 4,   // to the owner: is the page trained (1 or 0)
    icm_command = 5,      // posted to the owner: run menu command wParam
};

// The action request kind of finger activity; wParam holds the sensor state in bits 8-15 and
// the scan quality in bits 0-7.
inline constexpr LPARAM action_finger_activity = 5;
