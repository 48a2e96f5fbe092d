#include "verify_fingers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSensorCentreX = 200, kSensorCentreY = 125;

// Small deterministic generator (xorshift), the same on every platform.
class draws {
public:
    explicit draws(unsigned seed) : s_(seed * 2654435761u + 0x9E3779B9u) { next(); }
    uint32_t next()
    {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }
    double uniform(double a, double b) { return a + (b - a) * uniform(); }

private:
    uint32_t s_;
};

uint8_t angle_byte(double radians)
{
    double turns = radians / (2 * kPi);
    turns -= std::floor(turns);
    return static_cast<uint8_t>(static_cast<int>(std::lround(turns * 256)) & 0xFF);
}

struct placement {
    double c, s, dx, dy, wx, wy;
};

placement place(const capture& k)
{
    const double r = k.rotation_deg * kPi / 180;
    return {std::cos(r), std::sin(r), k.dx, k.dy, k.window_x, k.window_y};
}

// Finger plane -> sensor.
void to_sensor(const placement& p, double x, double y, double& sx, double& sy)
{
    const double qx = x - p.wx - kSensorCentreX, qy = y - p.wy - kSensorCentreY;
    sx = p.c * qx - p.s * qy + kSensorCentreX + p.dx;
    sy = p.s * qx + p.c * qy + kSensorCentreY + p.dy;
}

// Sensor -> finger plane.
void to_finger(const placement& p, double sx, double sy, double& x, double& y)
{
    const double qx = sx - p.dx - kSensorCentreX, qy = sy - p.dy - kSensorCentreY;
    x = p.c * qx + p.s * qy + kSensorCentreX + p.wx;
    y = -p.s * qx + p.c * qy + kSensorCentreY + p.wy;
}

}  // namespace

finger make_finger(unsigned seed, int count, double width, double height)
{
    draws d(seed);
    finger f;
    f.width = width;
    f.height = height;
    // A smooth ridge-flow field, as in real prints; minutiae follow it up to a few degrees,
    // endings and bifurcations in either direction along it.
    const double p1 = d.uniform(0, 2 * kPi), p2 = d.uniform(0, 2 * kPi), p3 = d.uniform(0, 2 * kPi);
    for (int attempt = 0; attempt < 20000 && static_cast<int>(f.minutiae.size()) < count; ++attempt) {
        const double x = d.uniform(4, width - 4), y = d.uniform(4, height - 4);
        bool crowded = false;
        for (const finger_minutia& m : f.minutiae)
            if ((m.x - x) * (m.x - x) + (m.y - y) * (m.y - y) < 12.0 * 12.0) {
                crowded = true;
                break;
            }
        if (crowded)
            continue;
        const double flow = 0.9 * std::sin(x / 85 + p1) + 0.7 * std::cos(y / 60 + p2) + p3;
        const double angle = flow + (d.uniform() < 0.5 ? 0 : kPi) + d.uniform(-0.15, 0.15);
        const uint8_t type = d.uniform() < 0.5 ? 0x40 : 0x20;
        const uint8_t quality = static_cast<uint8_t>(40 + d.next() % 211);
        f.minutiae.push_back({x, y, angle, type, quality});
    }
    return f;
}

finger read_xyt_finger(const std::string& path)
{
    finger f;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return f;
    int x, y, theta, quality;
    while (std::fscanf(file, "%d %d %d %d", &x, &y, &theta, &quality) == 4) {
        f.minutiae.push_back({static_cast<double>(x), static_cast<double>(y), theta * kPi / 180,
                              static_cast<uint8_t>(f.minutiae.size() % 2 ? 0x40 : 0x20),
                              static_cast<uint8_t>(std::min(255, quality * 255 / 100))});
        f.width = std::max(f.width, static_cast<double>(x) + 1);
        f.height = std::max(f.height, static_cast<double>(y) + 1);
    }
    std::fclose(file);
    return f;
}

capture impression(int n, unsigned seed_base)
{
    static const struct {
        double rotation, dx, dy;
    } kPlacements[] = {{0, 0, 0}, {6, 10, -8}, {-5, -12, 6}, {3, 6, 10}, {-7, 4, -12}, {8, -8, -4}};
    capture c;
    c.window_x = 30;
    c.window_y = 35;
    c.rotation_deg = kPlacements[n % 6].rotation;
    c.dx = kPlacements[n % 6].dx;
    c.dy = kPlacements[n % 6].dy;
    c.jitter_px = 1.5;
    c.jitter_deg = 4;
    c.drop = 0.1;
    c.seed = seed_base + static_cast<unsigned>(n);
    return c;
}

std::vector<built_minutia> capture_minutiae(const finger& f, const capture& c)
{
    draws d(c.seed);
    const placement p = place(c);
    struct seen {
        built_minutia m;
        int order;
    };
    std::vector<seen> kept;
    for (const finger_minutia& m : f.minutiae) {
        double sx, sy;
        to_sensor(p, m.x, m.y, sx, sy);
        sx += d.uniform(-c.jitter_px, c.jitter_px);
        sy += d.uniform(-c.jitter_px, c.jitter_px);
        const double angle = m.angle + (c.rotation_deg + d.uniform(-c.jitter_deg, c.jitter_deg)) * kPi / 180;
        const bool lost = d.uniform() < c.drop;
        const int x = static_cast<int>(std::lround(sx)), y = static_cast<int>(std::lround(sy));
        if (lost || x < 0 || x >= 400 || y < 0 || y >= 250 || sx >= c.occlude_from_x)
            continue;
        kept.push_back({{x, y, angle_byte(angle), m.type, m.quality}, static_cast<int>(kept.size())});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const seen& a, const seen& b) { return a.m.quality > b.m.quality; });
    if (static_cast<int>(kept.size()) > c.max_minutiae)
        kept.resize(c.max_minutiae);
    std::vector<built_minutia> out;
    for (const seen& s : kept)
        out.push_back(s.m);
    return out;
}

feature_builder capture_features(const finger& f, const capture& c, const feature_options& o)
{
    feature_builder b;
    b.purpose(o.purpose).set_byte(o.set_byte).device(o.device);
    const std::vector<built_minutia> minutiae = capture_minutiae(f, c);
    for (const built_minutia& m : minutiae)
        b.add(m.x, m.y, m.angle, m.type, m.quality);

    // Footprint: the cells whose centre shows the finger and is not occluded.
    const placement p = place(c);
    uint8_t grid[200] = {};
    for (int row = 0; row < 50; ++row)
        for (int col = 0; col < 32; ++col) {
            const double sx = row * 8 + 4, sy = col * 8 + 4;
            double x, y;
            to_finger(p, sx, sy, x, y);
            if (sx < c.occlude_from_x && sy < 250 && x >= 0 && x < f.width && y >= 0 && y < f.height)
                grid[row * 4 + col / 8] = static_cast<uint8_t>(grid[row * 4 + col / 8] | (0x80 >> (col % 8)));
        }
    for (const built_minutia& m : minutiae)
        grid[(m.x / 8) * 4 + (m.y / 8) / 8] =
            static_cast<uint8_t>(grid[(m.x / 8) * 4 + (m.y / 8) / 8] | (0x80 >> ((m.y / 8) % 8)));
    b.raw_map(encode_occupancy_exact(grid));

    if (o.learned) {
        b.learned_block(o.learned_byte);
        b.flags(0xAC00);
    }
    const bool written_by_library = o.learned || o.second_stage;
    if (o.second_stage) {
        if (o.purpose == 1) {
            bytes values(76, 0);
            // One byte per minutia in descending quality: a value that grows with quality.
            std::vector<uint8_t> q;
            for (const built_minutia& m : minutiae)
                q.push_back(m.quality);
            std::sort(q.begin(), q.end(), [](uint8_t a, uint8_t b) { return a > b; });
            for (size_t i = 0; i < q.size() && i < values.size(); ++i)
                values[i] = static_cast<uint8_t>(90 + q[i] / 2);
            b.block(3, values);
            b.block(6, {5});
        }
        b.block(4, {o.block4});
    }
    if (written_by_library)
        b.block(7, {4, 2, 0, 4, 111, 1});
    return b;
}
