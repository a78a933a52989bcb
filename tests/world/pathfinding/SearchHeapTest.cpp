// The search heap takes the standard library's steps: after every push and
// pop its array is the one std::push_heap and std::pop_heap leave, so
// entries that tie leave in the same order.
#include "world/pathfinding/SearchHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

struct TiedEntry {
    int key;
    int id;  // not compared: tells tied entries apart

    bool operator==(const TiedEntry&) const = default;
};

struct KeyAfter {
    bool operator()(const TiedEntry& a, const TiedEntry& b) const { return a.key > b.key; }
};

TEST(SearchHeapTest, TakesTheSameStepsAsTheStandardHeap)
{
    std::mt19937 random(313);
    // Few keys make many ties; the push share decides how large it grows.
    for (const int keys : {1, 3, 50}) {
        for (const double pushShare : {0.5, 0.6, 0.9}) {
            std::bernoulli_distribution pushes(pushShare);
            std::uniform_int_distribution<int> key(0, keys - 1);
            std::vector<TiedEntry> ours;
            std::vector<TiedEntry> standard;
            int id = 0;
            for (int step = 0; step < 4000; ++step) {
                if (ours.empty() || pushes(random)) {
                    const TiedEntry entry{key(random), id++};
                    PathFinding::pushEntry(ours, entry, KeyAfter{});
                    standard.push_back(entry);
                    std::push_heap(standard.begin(), standard.end(), KeyAfter{});
                } else {
                    std::pop_heap(standard.begin(), standard.end(), KeyAfter{});
                    const TiedEntry expected = standard.back();
                    standard.pop_back();
                    ASSERT_EQ(PathFinding::popEntry(ours, KeyAfter{}), expected) << keys << " keys, step " << step;
                }
                ASSERT_EQ(ours, standard) << keys << " keys, step " << step;
            }
        }
    }
}

}  // namespace
