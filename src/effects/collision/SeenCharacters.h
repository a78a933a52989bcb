#pragma once

// The characters one search has already tested. A search runs for every
// moving effect every frame, so the set keeps its slots between searches
// and forgets them by a generation count instead of freeing and clearing:
// a node-based set would allocate once per character looked at.

#include <cstddef>
#include <cstdint>
#include <vector>

class NPC;

class SeenCharacters {
public:
    // Forgets every character.
    void clear()
    {
        count_ = 0;
        if (++generation_ != 0)
            return;
        // The count wrapped: old stamps could read as current.
        for (Slot& slot : slots_)
            slot.generation = 0;
        generation_ = 1;
    }

    // True when the character was not in the set yet.
    bool insert(const NPC* character)
    {
        if ((count_ + 1) * 2 > slots_.size())
            grow();
        std::size_t at = slotOf(character);
        while (slots_[at].generation == generation_) {
            if (slots_[at].character == character)
                return false;
            at = (at + 1) & (slots_.size() - 1);
        }
        slots_[at] = {character, generation_};
        ++count_;
        return true;
    }

private:
    struct Slot {
        const NPC* character = nullptr;
        std::uint32_t generation = 0;
    };

    std::size_t slotOf(const NPC* character) const
    {
        // Fibonacci hashing: the high bits of the product, spread well even
        // for aligned addresses.
        const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(character));
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }

    void grow()
    {
        std::vector<const NPC*> kept;
        kept.reserve(count_);
        for (const Slot& slot : slots_)
            if (slot.generation == generation_)
                kept.push_back(slot.character);
        bits_ = slots_.empty() ? 6 : bits_ + 1;
        slots_.assign(std::size_t{1} << bits_, Slot{});
        count_ = 0;
        for (const NPC* character : kept)
            insert(character);
    }

    std::vector<Slot> slots_;
    std::uint32_t generation_ = 1;
    std::size_t count_ = 0;
    unsigned bits_ = 0;
};
