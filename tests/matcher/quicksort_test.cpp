// The library's quicksort decides the order of equal minutiae and seeds, which stored templates
// and match results depend on: its order of ties against the algorithm as it reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "matcher/pairing/quicksort.h"

namespace {

struct item {
    int key;
    int id;
};

int ascending(const item& a, const item& b) { return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0); }

// The algorithm as it reads, recursively: a range of more than 8 swaps its middle element
// (index count / 2) to the front as pivot; a left scan moves forward past elements not greater
// than the pivot, a right scan back from the end past elements not less than it, the elements
// where they stop are swapped until the scans cross; the pivot goes where the right scan
// stopped, and the parts below that place and from where the left scan stopped are sorted the
// same way (the elements between equal the pivot). Eight or fewer: the first of the largest
// elements is swapped with the last place, and the range shrinks by one.
void plain_sort(std::vector<item>& a, int lo, int hi)
{
    const int n = hi - lo + 1;
    if (n < 2)
        return;
    if (n <= 8) {
        for (int last = hi; last > lo; --last) {
            int largest = lo;
            for (int p = lo + 1; p <= last; ++p)
                if (ascending(a[p], a[largest]) > 0)
                    largest = p;
            std::swap(a[largest], a[last]);
        }
        return;
    }
    std::swap(a[lo + n / 2], a[lo]);
    int left = lo, right = hi + 1;
    for (;;) {
        do
            ++left;
        while (left <= hi && ascending(a[left], a[lo]) <= 0);
        do
            --right;
        while (right > lo && ascending(a[right], a[lo]) >= 0);
        if (right < left)
            break;
        std::swap(a[left], a[right]);
    }
    std::swap(a[lo], a[right]);
    plain_sort(a, lo, right - 1);
    plain_sort(a, left, hi);
}

TEST(Quicksort, SelectionOrderOfTiesWorkedByHand)
{
    // (1 a) (2 b) (1 c) (2 d): b, the first of the largest, goes last; then d; then a.
    std::vector<item> v = {{1, 'a'}, {2, 'b'}, {1, 'c'}, {2, 'd'}};
    MC_quicksort(v.data(), v.size(), ascending);
    const int expected[] = {'c', 'a', 'd', 'b'};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v[i].id, expected[i]) << i;
}

TEST(Quicksort, OrderOfTiesAsTheAlgorithmReads)
{
    uint32_t state = 17;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xFFFF;
    };
    int differentFromStable = 0;
    for (int round = 0; round < 400; ++round) {
        const int n = static_cast<int>(next() % 80);
        const int keys = 1 + static_cast<int>(next() % (round % 2 ? 4 : 40));  // many ties, or few
        std::vector<item> v;
        for (int i = 0; i < n; ++i)
            v.push_back({static_cast<int>(next() % keys), i});
        std::vector<item> expected = v;
        plain_sort(expected, 0, n - 1);
        MC_quicksort(v.data(), v.size(), ascending);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(v[i].id, expected[i].id) << "round " << round << ", place " << i;
            if (i > 0 && v[i].key == v[i - 1].key && v[i].id < v[i - 1].id)
                ++differentFromStable;
        }
    }
    EXPECT_GT(differentFromStable, 100);  // ties really were reordered, so their order was compared
}

}  // namespace
