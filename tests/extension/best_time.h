#pragma once
// The benchmarks' timing: the best of several rounds of a piece of work repeated.
#include <algorithm>
#include <chrono>

// The work's time in microseconds per repeat, in the fastest of the rounds.
template <class Work>
double best_microseconds(int rounds, int repeats, Work&& work)
{
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeats; ++i)
            work();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / repeats);
    }
    return best;
}
