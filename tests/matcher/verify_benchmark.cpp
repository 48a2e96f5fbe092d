// Verifications per second of hvHMatch.dll, single thread: one-view and four-view templates of
// 20, 40 and 60 minutiae, mated and non-mated probes. Not a test.
//
//   verify_benchmark [folder of .xyt minutiae files]
//
// With a folder (files "<name>.xyt" and their second impressions "<name>_mate.xyt") the sets are
// windows of those prints; without one, synthetic fingers. The program writes the matcher's
// default configuration into HKLM of the Wine prefix it runs in and removes it at the end.
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "benchmark_clock.h"
#include "hvhmatch_dll.h"
#include "matcher_registry.h"
#include "verify_fingers.h"

namespace {

struct pair_set {
    std::vector<bytes> templates;
    std::vector<bytes> probes;
    double minutiae = 0;  // average per probe
};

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

struct print {
    finger original, mate;
};

std::vector<print> read_prints(const std::string& folder)
{
    static const char* const kNames[] = {"card0001_01", "card0001_03", "card0002_01", "card0004_02"};
    std::vector<print> prints;
    for (const char* name : kNames) {
        print p{read_xyt_finger(folder + "/" + name + ".xyt"), read_xyt_finger(folder + "/" + name + "_mate.xyt")};
        if (!p.original.minutiae.empty() && !p.mate.minutiae.empty())
            prints.push_back(p);
    }
    return prints;
}

pair_set real_pairs(const std::vector<print>& prints, int views, int minutiae, bool mated)
{
    pair_set set;
    for (size_t i = 0; i < prints.size(); ++i) {
        const print& t = prints[i];
        const print& p = mated ? prints[i] : prints[(i + 1) % prints.size()];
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

}  // namespace

int run(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "";
    const std::vector<print> prints = folder.empty() ? std::vector<print>{} : read_prints(folder);
    if (!folder.empty() && prints.empty()) {
        std::fprintf(stderr, "no readable .xyt prints in %s\n", folder.c_str());
        return 2;
    }

    matcher_registry registry;
    registry.install_defaults();
    const hvhmatch_dll& dll = hvhmatch_dll::get();
    auto verify = reinterpret_cast<decltype(&::HVMC_verifyFeaturesEx)>(
        reinterpret_cast<void*>(dll.find("HVMC_verifyFeaturesEx")));
    HVMC_HANDLE handle = 0;
    if (!verify || dll.HVMC_init() != 0 || dll.HVMC_createContext(&handle) != 0) {
        std::fprintf(stderr, "cannot start hvHMatch\n");
        return 1;
    }

    std::printf("hvHMatch verification, single thread, %s\n",
                prints.empty() ? "synthetic fingers" : ("prints of " + folder).c_str());
    std::printf("views  minutiae  probes     verifications/s   us each   verified\n");
    for (int views : {1, 4}) {
        for (int minutiae : {20, 40, 60}) {
            for (bool mated : {true, false}) {
                pair_set set = prints.empty() ? synthetic_pairs(views, minutiae, mated)
                                              : real_pairs(prints, views, minutiae, mated);
                const size_t n = set.probes.size();
                int verified_count = 0;
                for (size_t i = 0; i < n; ++i) {  // warm-up, and the decisions
                    int32_t verified = 0;
                    verify(handle, static_cast<int32_t>(set.templates[i].size()), set.templates[i].data(),
                           static_cast<int32_t>(set.probes[i].size()), set.probes[i].data(), 0, nullptr, nullptr,
                           nullptr, nullptr, &verified);
                    verified_count += verified;
                }
                long runs = 0;
                const double start = benchmark_seconds();
                double elapsed = 0;
                do {
                    for (size_t i = 0; i < n; ++i, ++runs) {
                        int32_t verified = 0;
                        verify(handle, static_cast<int32_t>(set.templates[i].size()), set.templates[i].data(),
                               static_cast<int32_t>(set.probes[i].size()), set.probes[i].data(), 0, nullptr,
                               nullptr, nullptr, nullptr, &verified);
                    }
                    elapsed = benchmark_seconds() - start;
                } while (elapsed < 1.0);
                std::printf("%5d  %5d (%4.1f)  %-10s %12.0f  %10.1f   %d of %u\n", views, minutiae, set.minutiae,
                            mated ? "mated" : "non-mated", runs / elapsed, 1e6 * elapsed / runs, verified_count,
                            static_cast<unsigned>(n));
            }
        }
    }
    dll.HVMC_closeContext(handle);
    dll.HVMC_terminate();
    return 0;
}

int main(int argc, char** argv)
{
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "verify_benchmark: %s\n", e.what());
        return 1;
    }
}
