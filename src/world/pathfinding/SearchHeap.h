#pragma once

#include <cstddef>
#include <vector>

namespace PathFinding {

// The open set of the path searches: a binary heap with the least entry on
// top under the greater-than `later`. It takes the same steps as the
// standard library's push_heap and pop_heap as this project builds them (a
// popped top's hole goes down to a leaf along the lesser children, the last
// entry moves into it and up), so entries that tie exactly leave in the
// order they always did, and with it the paths stay what they were. Only
// the choice between two children is an index sum instead of a jump: the
// search's comparisons go either way at random, and a jump would be
// mispredicted about every other level.

// Puts `entry` into the hole at `hole` or above it, moving down the
// entries above it that come after it. Always compiled in place: a call
// costs a search to a neighbour a tenth of its time.
template <typename Entry, typename Later>
[[gnu::always_inline]] inline void raiseInto(Entry* slots, std::size_t hole, const Entry& entry, const Later& later)
{
    while (hole > 0) {
        const std::size_t parent = (hole - 1) / 2;
        if (!later(slots[parent], entry))
            break;
        slots[hole] = slots[parent];
        hole = parent;
    }
    slots[hole] = entry;
}

template <typename Entry, typename Later>
void pushEntry(std::vector<Entry>& heap, const Entry& entry, const Later& later)
{
    const std::size_t hole = heap.size();
    heap.push_back(entry);
    raiseInto(heap.data(), hole, entry, later);
}

// Removes and returns the top; the heap must not be empty.
template <typename Entry, typename Later>
Entry popEntry(std::vector<Entry>& heap, const Later& later)
{
    Entry* const slots = heap.data();
    const Entry top = slots[0];
    const Entry last = heap.back();
    heap.pop_back();
    const std::size_t size = heap.size();
    if (size == 0)
        return top;
    std::size_t hole = 0;
    std::size_t child = 0;
    while (child < (size - 1) / 2) {
        child = 2 * (child + 1);
        child -= static_cast<std::size_t>(later(slots[child], slots[child - 1]));
        slots[hole] = slots[child];
        hole = child;
    }
    if ((size & 1) == 0 && child == (size - 2) / 2) {
        child = 2 * (child + 1);
        slots[hole] = slots[child - 1];
        hole = child - 1;
    }
    raiseInto(slots, hole, last, later);
    return top;
}

}  // namespace PathFinding
