// Candidates per second of hvHMatch.dll's identification, single thread: a probe of a finger that
// is not among 100, 1,000 and 10,000 one-view candidates, every candidate compared (all-wanted 1).
// Not a test.
//
//   identify_benchmark [minutiae per finger]
//
// The candidates are one-view templates of synthetic fingers (about 45 minutiae seen per view
// with the default of 64 per finger), enciphered as the library packs them, and the same plain. The program writes the matcher's default
// configuration into HKLM of the Wine prefix it runs in and removes it at the end.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "benchmark_clock.h"
#include "hvhmatch_dll.h"
#include "matcher_registry.h"
#include "verify_fingers.h"

namespace {

capture window(unsigned seed)
{
    capture c;
    c.window_x = 30;
    c.window_y = 35;
    c.seed = seed;
    return c;
}

}  // namespace

int run(int argc, char** argv)
{
    const int per_finger = argc > 1 ? std::atoi(argv[1]) : 64;
    if (per_finger < 4 || per_finger > 200) {
        std::fprintf(stderr, "usage: identify_benchmark [minutiae per finger, 4 to 200]\n");
        return 2;
    }
    matcher_registry registry;
    registry.install_defaults();
    const hvhmatch_dll& dll = hvhmatch_dll::get();
    HVMC_HANDLE handle = 0;
    if (dll.HVMC_init() != 0 || dll.HVMC_createContext(&handle) != 0) {
        std::fprintf(stderr, "cannot start hvHMatch\n");
        return 1;
    }

    constexpr int kLargest = 10000;
    std::vector<bytes> enciphered, plain;
    double minutiae = 0;
    for (int k = 0; k < kLargest; ++k) {
        feature_options o;
        o.purpose = 1;
        const feature_builder b = capture_features(make_finger(100000 + k, per_finger, 460, 320), window(k + 1), o);
        minutiae += static_cast<double>(b.minutiae().size());
        enciphered.push_back(b.tea_item());
        plain.push_back(b.plain_item());
    }
    feature_options po;
    po.purpose = 2;
    capture pc = window(7);
    pc.rotation_deg = 6;
    pc.dx = 8;
    pc.dy = -5;
    pc.jitter_px = 1.5;
    pc.jitter_deg = 4;
    pc.drop = 0.15;
    const feature_builder probe_builder = capture_features(make_finger(99, per_finger, 460, 320), pc, po);
    const bytes probe = probe_builder.plain_item();

    std::printf("hvHMatch identification, single thread, all candidates compared, non-mated probe\n");
    std::printf("candidate views of %.1f minutiae on average, probe of %u\n", minutiae / kLargest,
                static_cast<unsigned>(probe_builder.minutiae().size()));
    std::printf("templates    candidates   runs   candidates/s   us per candidate   hits\n");
    for (const std::vector<bytes>* templates : {&enciphered, &plain}) {
        std::vector<int32_t> lengths;
        std::vector<const uint8_t*> pointers;
        for (const bytes& t : *templates) {
            lengths.push_back(static_cast<int32_t>(t.size()));
            pointers.push_back(t.data());
        }
        for (int count : {100, 1000, 10000}) {
            const int runs = count == 10000 ? 3 : count == 1000 ? 5 : 20;
            double best = 1e30;
            int32_t hits = -1;
            for (int r = 0; r < runs; ++r) {
                MC_CandidateResult results[1];
                const double start = benchmark_seconds();
                const HVMC_RESULT result = dll.MC_identifyFeaturesCandidates(
                    handle, 1, count, count, lengths.data(), pointers.data(), static_cast<int32_t>(probe.size()),
                    probe.data(), 1, &hits, results);
                const double elapsed = benchmark_seconds() - start;
                if (result != 0) {
                    std::fprintf(stderr, "identification failed: 0x%08X\n", static_cast<unsigned>(result));
                    return 1;
                }
                if (elapsed < best)
                    best = elapsed;
            }
            std::printf("%-10s  %10d  %5d  %13.0f  %17.1f   %d\n", templates == &plain ? "plain" : "enciphered",
                        count, runs, count / best, 1e6 * best / count, hits);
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
        std::fprintf(stderr, "identify_benchmark: %s\n", e.what());
        return 1;
    }
}
