// The library's quicksort, used for every sort of minutiae, seeds and candidates. Its order of
// equal elements is part of the stored formats and the matcher's results, so it is kept as is:
// middle element as pivot, selection sort for 8 or fewer, smaller part first.
#pragma once

#include <cstddef>
#include <utility>

// compare(a, b) < 0 when a goes before b.
template <typename T, typename Compare>
void MC_quicksort(T* base, size_t count, Compare compare)
{
    if (count < 2)
        return;
    struct range { size_t lo, hi; };  // inclusive
    range stack[64];
    int depth = 0;
    size_t lo = 0, hi = count - 1;
    for (;;) {
        const size_t size = hi - lo + 1;
        if (size <= 8) {
            // Selection: the first of the largest elements goes to the last place.
            for (size_t last = hi; last > lo; --last) {
                size_t max = lo;
                for (size_t p = lo + 1; p <= last; ++p)
                    if (compare(base[p], base[max]) > 0)
                        max = p;
                std::swap(base[max], base[last]);
            }
        } else {
            std::swap(base[lo + size / 2], base[lo]);
            size_t left = lo, right = hi + 1;
            for (;;) {
                do
                    ++left;
                while (left <= hi && compare(base[left], base[lo]) <= 0);
                do
                    --right;
                while (right > lo && compare(base[right], base[lo]) >= 0);
                if (right < left)
                    break;
                std::swap(base[left], base[right]);
            }
            std::swap(base[lo], base[right]);
            // [lo, right - 1] and [left, hi] remain; the smaller first, the larger kept for later.
            const bool low_part = lo + 1 < right;
            const bool high_part = left < hi;
            if (right - lo >= hi - left + 1) {
                if (low_part)
                    stack[depth++] = {lo, right - 1};
                if (high_part) {
                    lo = left;
                    continue;
                }
            } else {
                if (high_part)
                    stack[depth++] = {left, hi};
                if (low_part) {
                    hi = right - 1;
                    continue;
                }
            }
        }
        if (depth == 0)
            return;
        --depth;
        lo = stack[depth].lo;
        hi = stack[depth].hi;
    }
}
