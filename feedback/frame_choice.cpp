#include "feedback/sensor_state.h"

const wchar_t* sensorstate_name(int32_t state) noexcept
{
    switch (state) {
    case sensor_uninit:
        return L"uninit";
    case sensor_waiting_for_finger:
        return L"waitingForFinger";
    case sensor_processing:
        return L"processing";
    case sensor_good_result:
        return L"goodResult";
    case sensor_bad_result:
        return L"badResult";
    case sensor_bad_quality:
        return L"badQuality";
    case sensor_disconnected:
        return L"sensorDisconnected";
    case sensor_idle:
        return L"idle";
    default:
        return L"oo";
    }
}

int32_t frame_index(bool trained, int32_t sensor_state, uint32_t state_bits) noexcept
{
    // Frames 7-13 repeat frames 0-6 with the mark of a page that is not trained yet.
    const int32_t untrained = trained ? 0 : 7;
    const bool active = (state_bits & frame_bit_active) != 0;
    const bool hover = (state_bits & frame_bit_hover) != 0;
    switch (sensor_state) {
    case sensor_processing:
        return 5 + untrained;
    case sensor_good_result:
        return (active ? 4 : 2) + untrained;
    case sensor_bad_result:
    case sensor_bad_quality:
    case sensor_disconnected:
    case 9:
        return (active ? 3 : 1) + untrained;
    case 7:
    case 8:
        return 6 + untrained;
    case sensor_idle:
        if (!active)
            return 0 + untrained;
        return (hover ? 5 : 6) + untrained;
    default:
        return 6 + untrained;
    }
}
