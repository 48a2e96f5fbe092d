#pragma once
// The feedback icon's window properties and the codes of "HV_ICM_REQUEST" (the registered
// message between the icon window, its control and the communication window, which the agent
// link registers with its other messages).
#include <windows.h>

// "HVRAL_This" (the object of a window) and "HVRAL_MDIType" (7 marks an MDI child target).
const wchar_t* this_property() noexcept;
const wchar_t* mdi_type_property() noexcept;

// "HV_ICM_REQUEST", "WM_HV_ACTIONREQUEST_FRHOOK" and "WM_HV_AGENT_GAVATAR_ACTIVATION".
UINT icm_request_message() noexcept;
UINT action_request_message() noexcept;
UINT gavatar_activation_message() noexcept;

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
