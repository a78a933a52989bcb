/*
 * Maps addresses to positions by linear probing in a power-of-two array. Each slot carries the
 * number of the fill that wrote it, so raising the counter empties the table at once. Probing
 * relies on at least half the slots being free.
 */
#include "actors/npcmanager/ListPositionTable.h"

#include <algorithm>
#include <bit>

void ListPositionTable::reset(std::size_t count)
{
    size_ = 0;
    // At most half full, so that a probe stays short.
    const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(16, 2 * count));
    if (wanted > slots_.size()) {
        slots_.assign(wanted, Slot{});
        mask_ = wanted - 1;
        // Fresh slots carry 0, so the current fill must never be 0; the increment below makes it
        // 1.
        fill_ = 0;
    }
    if (++fill_ == 0) {
        // The counter went round: old slots could pass for new ones.
        for (Slot& slot : slots_)
            slot.fill = 0;
        fill_ = 1;
    }
}

std::size_t ListPositionTable::home(const void* key) const
{
    // Heap addresses differ in the high bits of the low word: mix them down.
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key));
    return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
}

void ListPositionTable::grow()
{
    // The live slots are copied out first, because a new size changes the mask and with it every
    // home slot.
    std::vector<Slot> held;
    held.reserve(size_);
    for (const Slot& slot : slots_)
        if (slot.fill == fill_)
            held.push_back(slot);
    slots_.assign(std::max<std::size_t>(16, 2 * slots_.size()), Slot{});
    mask_ = slots_.size() - 1;
    fill_ = 1;
    size_ = 0;
    for (const Slot& slot : held)
        insert(slot.key, slot.position);
}

bool ListPositionTable::insert(const void* key, std::uint32_t position)
{
    // After reset(8) there are 16 slots, so a ninth entry doubles them to 32. This also gives a
    // table that was never reset its first slots, and it guarantees a free slot to end the probe.
    if (2 * (size_ + 1) > slots_.size())
        grow();
    for (std::size_t at = home(key);; at = (at + 1) & mask_) {
        Slot& slot = slots_[at];
        if (slot.fill != fill_) {
            slot = {key, position, fill_};
            ++size_;
            return true;
        }
        if (slot.key == key)
            return false;
    }
}

std::uint32_t ListPositionTable::find(const void* key) const
{
    if (slots_.empty())
        return kMissing;
    for (std::size_t at = home(key);; at = (at + 1) & mask_) {
        const Slot& slot = slots_[at];
        // Nothing is removed singly, so the first slot of an older fill proves the key absent.
        if (slot.fill != fill_)
            return kMissing;
        if (slot.key == key)
            return slot.position;
    }
}
