#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Character address -> list position, filled again on every build of the
// combat scan index (once a frame over every character): open addressing
// in one flat array whose storage and slots are kept from fill to fill, so
// a fill allocates nothing and clears nothing but a counter.
class ListPositionTable {
public:
    static constexpr std::uint32_t kMissing = 0xFFFFFFFFu;

    // Empties the table for up to `count` entries.
    void reset(std::size_t count);
    // False when `key` is already held (the first position stays).
    bool insert(const void* key, std::uint32_t position);
    // The position of `key`, or kMissing.
    std::uint32_t find(const void* key) const;
    std::size_t size() const { return size_; }

private:
    struct Slot {
        const void* key = nullptr;
        std::uint32_t position = 0;
        std::uint32_t fill = 0;  // the fill that wrote it; older slots are empty
    };
    std::size_t home(const void* key) const;
    // More entries than the reset made room for: twice the room.
    void grow();

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::uint32_t fill_ = 0;
    std::size_t size_ = 0;
};
