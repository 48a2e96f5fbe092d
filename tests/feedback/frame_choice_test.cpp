// The frame of the filmstrip for each sensor state and icon state.
#include "feedback/sensor_state.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameChoice, TableOfStates)
{
    // Per sensor state: the frame with the page trained and not, for (active and hover),
    // (active, no hover), (inactive).
    struct row {
        int32_t state;
        int trained[3];
        int untrained[3];
    };
    const row table[] = {
        { 2, { 5, 5, 5 }, { 12, 12, 12 } },
        { 3, { 4, 4, 2 }, { 11, 11, 9 } },
        { 4, { 3, 3, 1 }, { 10, 10, 8 } },
        { 5, { 3, 3, 1 }, { 10, 10, 8 } },
        { 6, { 3, 3, 1 }, { 10, 10, 8 } },
        { 9, { 3, 3, 1 }, { 10, 10, 8 } },
        { 7, { 6, 6, 6 }, { 13, 13, 13 } },
        { 8, { 6, 6, 6 }, { 13, 13, 13 } },
        { 10, { 5, 6, 0 }, { 12, 13, 7 } },
        { 0, { 6, 6, 6 }, { 13, 13, 13 } },
        { 1, { 6, 6, 6 }, { 13, 13, 13 } },
        { 11, { 6, 6, 6 }, { 13, 13, 13 } },
        { 255, { 6, 6, 6 }, { 13, 13, 13 } },
        { -1, { 6, 6, 6 }, { 13, 13, 13 } },
    };
    const uint32_t bits[3] = { frame_bit_active | frame_bit_hover, frame_bit_active, 0 };
    for (const row& r : table) {
        for (int i = 0; i < 3; ++i) {
            // A button held down changes nothing.
            for (uint32_t button : { 0u, static_cast<uint32_t>(frame_bit_button_down) }) {
                EXPECT_EQ(r.trained[i], frame_index(true, r.state, bits[i] | button)) << r.state << " case " << i;
                EXPECT_EQ(r.untrained[i], frame_index(false, r.state, bits[i] | button)) << r.state << " case " << i;
            }
        }
        // Hover over an inactive icon counts as inactive.
        EXPECT_EQ(r.trained[2], frame_index(true, r.state, frame_bit_hover)) << r.state;
    }
}

TEST(FrameChoice, SensorStateNames)
{
    struct { int32_t state; const wchar_t* name; } cases[] = {
        { 0, L"uninit" },     { 1, L"waitingForFinger" }, { 2, L"processing" },         { 3, L"goodResult" },
        { 4, L"badResult" },  { 5, L"badQuality" },       { 6, L"sensorDisconnected" }, { 10, L"idle" },
        { 7, L"oo" },         { 9, L"oo" },               { -1, L"oo" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, sensorstate_name(c.state)) << c.state;
}

}  // namespace
