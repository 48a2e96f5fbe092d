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
#include "benchmark_pairs.h"
#include "hvhmatch_dll.h"
#include "matcher_registry.h"

int run(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "";
    const std::vector<benchmark_print> prints =
        folder.empty() ? std::vector<benchmark_print>{} : read_benchmark_prints(folder);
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
