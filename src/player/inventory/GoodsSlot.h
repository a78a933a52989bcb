#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Goods;

// One place of the player's inventory: the bag, the quick-use bar and the
// equipment parts are all slots of one vector. A slot with an empty file
// name is empty, whatever else it still holds.
struct GoodsSlot {
    std::string iniFile;          // the definition's file name; empty: the slot is empty
    std::int32_t count = 0;       // pieces; never above 2147483647
    std::shared_ptr<Goods> goods;  // the slot's own definition; moved pieces share it
    std::uint64_t cooldown = 0;   // remaining cooldown in milliseconds; 0 is ready

    // Partner equipment exchange: an empty slot, or one fresh piece of
    // `file` with a definition of its own (loaded whether or not it is
    // valid); an empty name gives an empty slot.
    GoodsSlot() = default;
    explicit GoodsSlot(const std::string& file);
    // The slot is not empty and its file name equals `name` apart from
    // ASCII letter case (hasFile is the same comparison).
    bool matchesIniFile(std::string_view name) const;

    bool isEmpty() const { return iniFile.empty(); }
    // A file name, a definition and at least one piece.
    bool holdsGoods() const { return !iniFile.empty() && goods && count > 0; }
    // The slot is not empty and its file name equals `name` apart from
    // ASCII letter case.
    bool hasFile(std::string_view name) const;
    void clear();

    // Fills the slot with `count` pieces of a definition of its own: a copy
    // of `source` when that was read from `file` (byte comparison), else
    // `file` read afresh. A definition that does not load leaves the slot
    // as it was; the result says whether the slot was filled.
    bool assignGoods(const std::string& file, const Goods& source, std::int32_t count);
};
