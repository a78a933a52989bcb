#pragma once

#include <cstdint>

// Where the goods and magic lists keep their slots. Both lists are one
// vector each; a layout cuts it into ranges (the bag, the quick-use bar, the
// equipment, the practised magic, the talents). The pack's ui_settings.ini
// can move the ranges, so every index here comes from a file and is checked
// before a list is sized by it.

// One inclusive {begin, end} pair.
struct IndexRange {
    std::int32_t begin = 0;
    std::int32_t end = 0;

    // end - begin + 1, or 0 for an empty range.
    std::int32_t count() const;
    bool contains(std::int32_t index) const { return begin <= index && index <= end; }
    // Neither range reaches into the other.
    bool isDisjointFrom(const IndexRange& other) const { return begin > other.end || end < other.begin; }
    bool operator==(const IndexRange&) const = default;
};

// The goods list: all indices 0-based.
struct GoodsSlotLayout {
    std::int32_t goodsListType = 0;
    std::int32_t storeBegin = 0;  // the bag
    std::int32_t storeEnd = 80;
    std::int32_t bottomBegin = 81;  // the quick-use bar
    std::int32_t bottomEnd = 83;
    std::int32_t equipBegin = 84;  // the equipment slots
    std::int32_t equipEnd = 90;

    // The ordinary layout, or the wider one of the extended inventory.
    static GoodsSlotLayout defaults(bool extendedInventory);

    IndexRange store() const { return {storeBegin, storeEnd}; }
    IndexRange bottom() const { return {bottomBegin, bottomEnd}; }
    IndexRange equip() const { return {equipBegin, equipEnd}; }
    std::int32_t storeCount() const { return store().count(); }
    std::int32_t bottomCount() const { return bottom().count(); }
    std::int32_t equipCount() const { return equip().count(); }
    // The size of the inventory vector: one past the highest range end.
    std::int32_t slotCount() const;
    bool isStoreIndex(std::int32_t index) const { return store().contains(index); }
    bool isBottomIndex(std::int32_t index) const { return bottom().contains(index); }
    bool isEquipIndex(std::int32_t index) const { return equip().contains(index); }
    std::int32_t bottomSlotToIndex(std::int32_t slot) const { return slot + bottomBegin; }
    std::int32_t equipSlotToIndex(std::int32_t slot) const { return slot + equipBegin; }
    std::int32_t indexToBottomSlot(std::int32_t index) const { return index - bottomBegin; }
    std::int32_t indexToEquipSlot(std::int32_t index) const { return index - equipBegin; }
    bool operator==(const GoodsSlotLayout&) const = default;
};

// The magic list: 0-based indices, except hideStartIndex, which keeps the
// number as the file gives it.
struct MagicSlotLayout {
    std::int32_t storeBegin = 0;
    std::int32_t storeEnd = 35;
    std::int32_t bottomBegin = 36;
    std::int32_t bottomEnd = 40;
    std::int32_t practiceIndex = 41;  // the magic being practised ("XiuLianIndex")
    std::int32_t hideStartIndex = 1000;
    std::int32_t talentBegin = -1;  // -1 to -1: no talent slots
    std::int32_t talentEnd = -1;

    // The ordinary or extended layout; with separate talent slots the talents
    // take 415 to 444.
    static MagicSlotLayout defaults(bool extendedInventory, bool separateTalentSlots);

    IndexRange store() const { return {storeBegin, storeEnd}; }
    IndexRange bottom() const { return {bottomBegin, bottomEnd}; }
    IndexRange talent() const { return {talentBegin, talentEnd}; }
    std::int32_t bottomCount() const { return bottom().count(); }
    // One past the highest used index; the hide start does not count.
    std::int32_t slotCount() const;
    bool isBottomIndex(std::int32_t index) const { return bottom().contains(index); }
    bool isPracticeIndex(std::int32_t index) const { return index == practiceIndex; }
    std::int32_t bottomSlotToIndex(std::int32_t slot) const { return slot + bottomBegin; }
    std::int32_t indexToBottomSlot(std::int32_t index) const { return index - bottomBegin; }
    bool operator==(const MagicSlotLayout&) const = default;
};

// A file may place no slot at this index or beyond: the lists are sized by
// the highest index, and a few thousand slots is far more than any menu
// shows.
inline constexpr std::int32_t kSlotIndexLimit = 4096;

// The ranges are well formed (begin >= 0, end >= begin, end below the
// limit) and pairwise disjoint.
bool isValidGoodsLayout(const GoodsSlotLayout& layout);
// Store and bottom well formed and disjoint; the practice index valid and in
// neither.
bool isValidMagicLayout(const MagicSlotLayout& layout);
// The talent range clear of the store, the bottom and the practice index,
// and its end + 1 below the hide start.
bool talentRangeFits(const MagicSlotLayout& layout);
// The hide start lies above every slot and the hidden entries' section
// numbers (hide start + 1 + entry) stay below 2^31, so the magic list
// file's visible and hidden sections never collide or wrap.
bool hiddenNumberingFits(const MagicSlotLayout& layout);
