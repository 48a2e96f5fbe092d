// The template/probe pairs of the verification benchmarks (hvHMatch.dll under Wine and the
// native build of the matcher core): per cell of views, minutiae and mated or not, a few pairs
// cut from windows of real prints, or from synthetic fingers when no prints are given.
#pragma once

#include <string>
#include <vector>

#include "verify_fingers.h"

struct pair_set {
    std::vector<bytes> templates;
    std::vector<bytes> probes;
    double minutiae = 0;  // average per probe
};

struct benchmark_print {
    finger original, mate;
};

// The prints of a folder of "<name>.xyt" files and their "<name>_mate.xyt"; empty when none reads.
std::vector<benchmark_print> read_benchmark_prints(const std::string& folder);

// Eight pairs of synthetic fingers, or two windows of each print.
pair_set synthetic_pairs(int views, int minutiae, bool mated);
pair_set real_pairs(const std::vector<benchmark_print>& prints, int views, int minutiae, bool mated);
