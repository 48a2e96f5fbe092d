// The angle weights of the local-structure votes, by the difference of two angles in hundredths
// of a radian, as constants of the build: the table itself, and the weight of any difference of
// two relative angles folded into [0, 314].
#pragma once

#include <array>
#include <cstdint>

namespace matcher {

constexpr int kAngleWeightCount = 128;  // 0 beyond

inline constexpr float kAngleWeights[kAngleWeightCount] = {
    1, 0.9988007f, 0.9952112f, 0.9892565f, 0.9809781f, 0.9704334f, 0.957695f, 0.94285f,
    0.925999f, 0.9072552f, 0.8867426f, 0.8645953f, 0.8409557f, 0.8159732f, 0.7898025f, 0.7626023f,
    0.7345334f, 0.7057576f, 0.6764357f, 0.6467265f, 0.6167851f, 0.586762f, 0.5568015f, 0.527041f,
    0.4976097f, 0.4686284f, 0.4402081f, 0.4124501f, 0.3854451f, 0.3592736f, 0.3340048f, 0.3096979f,
    0.2864009f, 0.2641519f, 0.2429789f, 0.2229003f, 0.2039254f, 0.1860553f, 0.1692832f, 0.1535949f,
    0.1389701f, 0.1253826f, 0.1128013f, 0.1011907f, 0.09051184f, 0.08072293f, 0.07177991f, 0.06363714f,
    0.05624802f, 0.04956543f, 0.04354233f, 0.03813212f, 0.03328909f, 0.02896868f, 0.02512785f,
    0.02172527f, 0.0187215f, 0.01607919f, 0.01376313f, 0.01174034f, 0.009980081f, 0.008453907f,
    0.00713558f, 0.006001053f,
    0.005028394f, 0.004197695f, 0.003490983f, 0.002892107f, 0.002386626f, 0.00196169f, 0.00160592f,
    0.00130929f, 0.001063005f, 0.00085939f, 0.0006917804f, 0.0005544147f, 0.000442338f,
    0.0003513094f, 0.0002777172f, 0.000218501f,
    0.0001710802f, 0.0001332904f, 0.0001033249f, 7.968414e-05f, 6.112938e-05f, 4.664319e-05f,
    3.539431e-05f, 2.670729e-05f, 2.003638e-05f, 1.494311e-05f, 1.107723e-05f, 8.160635e-06f,
    5.97378e-06f, 4.344446e-06f, 3.13836e-06f, 2.251513e-06f,
    1.603856e-06f, 1.134193e-06f, 7.960614e-07f, 5.544296e-07f, 3.830749e-07f, 2.625125e-07f,
    1.783738e-07f, 1.201452e-07f, 8.019522e-08f, 5.30301e-08f, 3.472847e-08f, 2.251578e-08f,
    1.444661e-08f, 9.169632e-09f, 5.755247e-09f, 3.570336e-09f,
    2.188172e-09f, 1.324225e-09f, 7.908872e-10f, 4.65896e-10f, 2.705299e-10f, 1.547404e-10f,
    8.712497e-11f, 4.824987e-11f, 2.626041e-11f, 1.403349e-11f, 7.356366e-12f, 3.778603e-12f,
    1.899613e-12f, 9.335005e-13f, 4.477915e-13f, 2.093567e-13f,
};

// The weight of a difference d of two relative angles: d folded into [0, 314] (less 628 when
// above 628, then 628 less it when above 314), 0 beyond the table.
constexpr float folded_angle_weight(int32_t d)
{
    int32_t e = d < 0 ? -d : d;
    if (e > 628)
        e -= 628;
    if (e > 314)
        e = 628 - e;
    return (e >= 0 && e < kAngleWeightCount) ? kAngleWeights[e] : 0.0f;
}

// Relative angles of neighbours differ by at most this much when both angles lie within a turn.
constexpr int kFoldedAngleReach = 1256;

// folded_angle_weight(d) at [d + kFoldedAngleReach].
inline constexpr std::array<float, 2 * kFoldedAngleReach + 1> kFoldedAngleWeights = [] {
    std::array<float, 2 * kFoldedAngleReach + 1> t{};
    for (int d = -kFoldedAngleReach; d <= kFoldedAngleReach; ++d)
        t[static_cast<size_t>(d + kFoldedAngleReach)] = folded_angle_weight(d);
    return t;
}();

}  // namespace matcher
