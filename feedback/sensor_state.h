#pragma once
// The fingerprint sensor's state as the agent reports it with finger activity, and the icon's
// own idle state.
#include <cstdint>

enum sensorstate_t : int32_t {
    sensor_uninit = 0,
    sensor_waiting_for_finger = 1,
    sensor_processing = 2,
    sensor_good_result = 3,
    sensor_bad_result = 4,
    sensor_bad_quality = 5,
    sensor_disconnected = 6,
    sensor_idle = 10,   // the icon's own state, never sent by the agent
};

// The trace name of a state ("uninit" ... "sensorDisconnected", "idle"); "oo" for others.
const wchar_t* sensorstate_name(int32_t state) noexcept;

// The bits of the icon's state that choose a frame.
enum frame_state_bits : uint32_t {
    frame_bit_button_down = 0x1,   // a mouse button is down (not used by the choice)
    frame_bit_hover = 0x2,         // the mouse is over the badge
    frame_bit_active = 0x4,        // the icon is shown for the active tab
};

// The filmstrip frame (0-13) for a sensor state, by whether the page is trained and the state
// bits.
int32_t frame_index(bool trained, int32_t sensor_state, uint32_t state_bits) noexcept;
