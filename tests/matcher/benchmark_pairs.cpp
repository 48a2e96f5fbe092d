#include "benchmark_pairs.h"

namespace {

bytes item_of(const finger& f, const capture& c, int32_t purpose, int* count = nullptr)
{
    feature_options o;
    o.purpose = purpose;
    feature_builder b = capture_features(f, c, o);
    if (count)
        *count = static_cast<int>(b.minutiae().size());
    return b.plain_item();
}

// A template of `views` views around a window, and the same window of the probe finger.
void add_pair(pair_set& set, const finger& templ_finger, const finger& probe_finger, capture window, int views,
              int minutiae, const capture& probe_change)
{
    window.max_minutiae = minutiae;
    std::vector<bytes> items;
    for (int v = 0; v < views; ++v) {
        capture c = window;
        if (views > 1) {
            c.dx = (v % 2 ? 12 : -12);
            c.dy = (v / 2 ? 10 : -10);
            c.rotation_deg = v * 3 - 4.5;
            c.seed = 40 + v;
        }
        items.push_back(item_of(templ_finger, c, 1));
    }
    set.templates.push_back(template_chain(items));
    capture p = window;
    p.rotation_deg = probe_change.rotation_deg;
    p.dx = probe_change.dx;
    p.dy = probe_change.dy;
    p.jitter_px = probe_change.jitter_px;
    p.jitter_deg = probe_change.jitter_deg;
    p.drop = probe_change.drop;
    p.seed = probe_change.seed;
    int count = 0;
    set.probes.push_back(item_of(probe_finger, p, 2, &count));
    set.minutiae += count;
}

}  // namespace

pair_set synthetic_pairs(int views, int minutiae, bool mated)
{
    pair_set set;
    for (unsigned i = 0; i < 8; ++i) {
        const finger f = make_finger(1000 + i, minutiae * 8 / 5, 460, 320);
        const finger g = mated ? f : make_finger(2000 + i, minutiae * 8 / 5, 460, 320);
        capture window;
        window.window_x = 30;
        window.window_y = 35;
        capture change;
        change.rotation_deg = 8;
        change.dx = 10;
        change.dy = -8;
        change.jitter_px = 1.5;
        change.jitter_deg = 4;
        change.drop = 0.15;
        change.seed = i + 1;
        add_pair(set, f, g, window, views, minutiae, change);
    }
    set.minutiae /= static_cast<double>(set.probes.size());
    return set;
}

std::vector<benchmark_print> read_benchmark_prints(const std::string& folder)
{
    static const char* const kNames[] = {"card0001_01", "card0001_03", "card0002_01", "card0004_02"};
    std::vector<benchmark_print> prints;
    for (const char* name : kNames) {
        benchmark_print p{read_xyt_finger(folder + "/" + name + ".xyt"), read_xyt_finger(folder + "/" + name + "_mate.xyt")};
        if (!p.original.minutiae.empty() && !p.mate.minutiae.empty())
            prints.push_back(p);
    }
    return prints;
}

pair_set real_pairs(const std::vector<benchmark_print>& prints, int views, int minutiae, bool mated)
{
    pair_set set;
    for (size_t i = 0; i < prints.size(); ++i) {
        const benchmark_print& t = prints[i];
        const benchmark_print& p = mated ? prints[i] : prints[(i + 1) % prints.size()];
        for (int w = 0; w < 2; ++w) {
            capture window;  // two windows of each print, centred on it
            window.window_x = t.original.width / 2 - 200 + (w ? 40 : -40);
            window.window_y = t.original.height / 2 - 125 + (w ? 30 : -30);
            capture change;
            change.seed = static_cast<unsigned>(i * 2 + w + 1);
            add_pair(set, t.original, p.mate, window, views, minutiae, change);
        }
    }
    set.minutiae /= static_cast<double>(set.probes.size());
    return set;
}

