// Speed of the matcher core, built natively: one-view verifications of 20, 40 and 60 minutiae,
// mated and non-mated, from windows of real prints or from synthetic fingers. A comparison is
// what HVMC_verifyFeaturesEx does for a one-view template apart from the registry: both items
// unpacked, the probe compared with the view, the decision.
//
//   matcher_speed [--prints DIR] [--rounds N] [--seconds S]
//       comparisons per second per cell: the median of N rounds (default 7), the cells taken in
//       turn in each round, each for S seconds (default 0.2).
//   matcher_speed --count MINUTIAE mated|non-mated [--prints DIR] [--repeat R]
//       runs the cell's pairs R times (default 1) inside hv_measured_comparisons and prints how
//       many comparisons that made: run it under callgrind, collecting that function only
//       (tools/matcher_speed.sh does), for the instructions per comparison.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchmark_pairs.h"
#include "matcher/codec/codec.h"
#include "matcher/configuration/context_settings.h"
#include "matcher/verification/verify.h"

namespace {

struct cell {
    int minutiae;
    bool mated;
    pair_set pairs;
};

struct outcome {
    int verified = 0;
    int failed = 0;
};

MC_Context* g_context = nullptr;

// One comparison of a one-view template with a probe.
void compare(const bytes& templ, const bytes& probeItem, outcome& o)
{
    MC_Context& context = *g_context;
    MC_MatchWorkspace& ws = context.work;
    PF_FeatureRecord probe;
    PF_LearnedValue learned{};
    if (mc_failed(PF_unpackFeaturesEx(probeItem.data(), probeItem.size(), nullptr, nullptr, &probe, nullptr,
                                      nullptr)) ||
        mc_failed(PF_unpackMultiTemplateFeatures(templ.data(), templ.size(), nullptr, 0, nullptr, &ws.views[0],
                                                 &learned, nullptr))) {
        ++o.failed;
        return;
    }
    ws.learned[0] = learned.present ? learned.value : ws.views[0].set_value;
    MA_Decision decision;
    if (mc_failed(MA_intMultiviewVerify(context, 1, probe, MA_KIND_VERIFY, 0, 1, nullptr, nullptr, &decision)))
        ++o.failed;
    o.verified += decision.verified;
}

void run_pairs(const pair_set& set, outcome& o)
{
    for (size_t i = 0; i < set.probes.size(); ++i)
        compare(set.templates[i], set.probes[i], o);
}

}  // namespace

// The only function that callgrind collects: every instruction of the comparisons, none of the
// set-up.
extern "C" __attribute__((noinline)) long hv_measured_comparisons(const pair_set* set, int repeat, outcome* o)
{
    for (int r = 0; r < repeat; ++r)
        run_pairs(*set, *o);
    return static_cast<long>(set->probes.size()) * repeat;
}

namespace {

double seconds_now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int usage()
{
    std::fprintf(stderr,
                 "usage: matcher_speed [--prints DIR] [--rounds N] [--seconds S]\n"
                 "       matcher_speed --count MINUTIAE mated|non-mated [--prints DIR] [--repeat R]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string prints_folder;
    int rounds = 7, repeat = 1, count_minutiae = 0;
    double seconds = 0.2;
    bool count_mated = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--prints" && more)
            prints_folder = argv[++i];
        else if (a == "--rounds" && more)
            rounds = std::atoi(argv[++i]);
        else if (a == "--seconds" && more)
            seconds = std::atof(argv[++i]);
        else if (a == "--repeat" && more)
            repeat = std::atoi(argv[++i]);
        else if (a == "--count" && i + 2 < argc) {
            count_minutiae = std::atoi(argv[++i]);
            const std::string m = argv[++i];
            if (m != "mated" && m != "non-mated")
                return usage();
            count_mated = m == "mated";
        } else
            return usage();
    }
    if (rounds < 1 || repeat < 1 || !(seconds > 0))
        return usage();
    const std::vector<benchmark_print> prints =
        prints_folder.empty() ? std::vector<benchmark_print>{} : read_benchmark_prints(prints_folder);
    if (!prints_folder.empty() && prints.empty()) {
        std::fprintf(stderr, "no readable .xyt prints in %s\n", prints_folder.c_str());
        return 2;
    }

    static MC_Context context;
    if (mc_failed(MA_intInitContext(context))) {
        std::fprintf(stderr, "cannot make a matching context\n");
        return 1;
    }
    g_context = &context;
    auto pairs_of = [&](int minutiae, bool mated) {
        return prints.empty() ? synthetic_pairs(1, minutiae, mated) : real_pairs(prints, 1, minutiae, mated);
    };

    if (count_minutiae > 0) {
        const pair_set set = pairs_of(count_minutiae, count_mated);
        outcome o;
        const long n = hv_measured_comparisons(&set, repeat, &o);
        std::printf("comparisons %ld verified %d failed %d minutiae %.1f\n", n, o.verified, o.failed, set.minutiae);
        return o.failed ? 1 : 0;
    }

    std::vector<cell> cells;
    for (int minutiae : {20, 40, 60})
        for (bool mated : {true, false})
            cells.push_back({minutiae, mated, pairs_of(minutiae, mated)});
    std::vector<std::vector<double>> rates(cells.size());
    std::vector<outcome> decisions(cells.size());
    for (size_t c = 0; c < cells.size(); ++c)
        run_pairs(cells[c].pairs, decisions[c]);  // warm-up, and the decisions
    for (int r = 0; r < rounds; ++r) {
        for (size_t c = 0; c < cells.size(); ++c) {
            outcome o;
            long done = 0;
            const double start = seconds_now();
            double elapsed = 0;
            do {
                run_pairs(cells[c].pairs, o);
                done += static_cast<long>(cells[c].pairs.probes.size());
                elapsed = seconds_now() - start;
            } while (elapsed < seconds);
            rates[c].push_back(done / elapsed);
        }
    }
    std::printf("matcher core (native), one view, single thread, %s; median of %d rounds\n",
                prints.empty() ? "synthetic fingers" : ("prints of " + prints_folder).c_str(), rounds);
    std::printf("minutiae  probes      comparisons/s   us each   verified\n");
    int failed = 0;
    for (size_t c = 0; c < cells.size(); ++c) {
        std::vector<double>& v = rates[c];
        std::sort(v.begin(), v.end());
        const double median = v[v.size() / 2];
        std::printf("%4d (%4.1f)  %-10s %12.0f  %9.1f   %d of %zu\n", cells[c].minutiae, cells[c].pairs.minutiae,
                    cells[c].mated ? "mated" : "non-mated", median, 1e6 / median, decisions[c].verified,
                    cells[c].pairs.probes.size());
        failed += decisions[c].failed;
    }
    return failed ? 1 : 0;
}
