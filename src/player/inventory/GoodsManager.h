#pragma once

#include "GoodsSlot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Goods;
class INIReader;
class NPC;

// The player's inventory: one vector of slots cut by the pack's layout into
// the bag, the quick-use bar (the goods buttons of the bottom bar) and the
// seven equipment parts. The game manager owns the live one for the life of
// the world; short-lived copies serve as scratch inventories.
//
// Every change ends by refreshing the player (equipment bonuses, vitals) and
// the windows that show the changed slots. Counts saturate at 2147483647;
// sums and prices are formed in 64 bits.
//
// Without a world the fixed layout applies (bag 0..80, quick-use 81..83,
// equipment 84..90) and pieces always stack.
//
// The implementation is split by concern:
//   GoodsManager.cpp          layout, index queries, placing, equipment stacks, refreshes
//   GoodsManagerAdding.cpp    adding
//   GoodsManagerRemoving.cpp  counting and removing
//   GoodsManagerTrading.cpp   buying and selling for the player's money
//   GoodsListFile.cpp         the inventory file of a save and list documents
//   GoodsUseRules.cpp         who may use or wear an item
//   GoodsUse.cpp              using the goods of a slot
//   GoodsExchange.cpp         moving, swapping, equipping and taking off
class GoodsManager {
public:
    // The slot count without a world (and for a layout that yields none).
    static constexpr std::int32_t kDefaultSlotCount = 91;

    GoodsManager();
    GoodsManager(const GoodsManager&) = default;
    GoodsManager& operator=(const GoodsManager&) = default;
    virtual ~GoodsManager();

    // Sizes the vector for the current layout, keeping the contents of the
    // slots that remain. The world calls it again once the layout is read.
    void resizeSlots();
    // Empties every slot, refreshing nothing (teardown and scratch copies).
    void clearSlots();
    // Empties every slot, then refreshes the player and the windows.
    void clearAll(bool shiftVitals);

    // ---- Slots and the layout ----

    std::vector<GoodsSlot>& slots() { return slots_; }
    const std::vector<GoodsSlot>& slots() const { return slots_; }
    std::int32_t slotCount() const;
    // Whether slot `index` exists and holds goods. An index outside the
    // vector, negative ones included, holds none.
    bool isGoodsAt(std::int32_t index) const;
    bool hasGoodsAt(std::int32_t index) const;

    std::int32_t storeIndexBegin() const;
    std::int32_t storeIndexEnd() const;
    std::int32_t bottomIndexBegin() const;
    std::int32_t bottomIndexEnd() const;
    std::int32_t equipIndexBegin() const;
    std::int32_t equipIndexEnd() const;
    bool isStoreIndex(std::int32_t index) const;
    bool isBottomIndex(std::int32_t index) const;
    bool isEquipIndex(std::int32_t index) const;
    std::int32_t bottomSlotCount() const;
    // Bottom bar button `position` to its slot index and back.
    std::int32_t bottomIndexOfSlot(std::int32_t position) const;
    std::int32_t bottomSlotOfIndex(std::int32_t index) const;
    // Equipment part (0 head ... 6 foot) to its slot index and back.
    std::int32_t equipIndexOfPart(std::int32_t part) const;
    std::int32_t equipPartOfIndex(std::int32_t index) const;
    // The pack keeps one piece per slot (never stacks).
    bool isGoodsListTypeOne() const;
    // Empty bag and quick-use slots; the first of them in index order (the
    // bag before the quick-use bar), -1 when there is none.
    std::int32_t freeSlotCount() const;
    std::int32_t firstFreeSlot() const;

    // ---- Changing the inventory ----

    // Puts `count` pieces of the goods of `iniFile` into the inventory:
    // onto the first stack of that file outside the equipment, else into
    // free slots. All or nothing; false (with a notice when the inventory
    // is full) when nothing was added. Virtual so that tests can record.
    virtual bool addGoods(const std::string& iniFile, std::int32_t count);
    // Adds the pieces and charges the player for them at the shown shop's
    // buy percentage; nothing is charged when they do not fit.
    bool buyGoods(const std::string& iniFile, std::int32_t count);
    // One piece from the first slot of the file, in any range.
    void removeOneByFile(const std::string& iniFile);
    // `count` pieces (0 or below: all) of the goods whose Name matches.
    void removeByName(const std::string& name, std::int32_t count);
    // Adds or removes pieces until the file's total is `target`; removal
    // takes bag and quick-use pieces before equipped ones.
    void setCountByFile(const std::string& iniFile, std::int32_t target);
    // Sells one piece of the file at the shown shop's recycle percentage.
    void sellOneByFile(const std::string& iniFile);
    void removeAllByFile(const std::string& iniFile);

    // Places `count` pieces of `source` in the bag: onto bag stacks of the
    // same file first, then into `preferred` (a bag or quick-use slot, -1
    // for none) when it is empty, then into empty bag slots. Answers the
    // pieces placed; the rest stays with the caller.
    std::int32_t placeGoods(const GoodsSlot& source, std::int32_t count, std::int32_t preferred);
    // Moves all but one piece of every equipment slot into the bag. True
    // when no equipment slot holds more than one piece afterwards; `moved`
    // (may be null) is set when pieces moved.
    bool normalizeEquipmentStacks(bool* moved = nullptr);

    // ---- Queries ----

    // The pieces of the file (of the goods Name), positive counts only,
    // capped at 2147483647; both compare ignoring ASCII case.
    std::int32_t countByFile(const std::string& iniFile) const;
    std::int32_t countByName(const std::string& name) const;
    // The first slot of the file, or null.
    GoodsSlot* findSlotByFile(const std::string& iniFile);
    const GoodsSlot* findSlotByFile(const std::string& iniFile) const;

    // ---- Refreshes ----

    // Settles equipment stacks, recomputes the player's effective values
    // from the equipment and moves (shiftVitals) or clamps its life, thew
    // and mana by the change of their maxima.
    void refreshPlayerAttributes(bool shiftVitals);
    // Announces a change of the bag, the bottom bar's goods and the worn
    // equipment: the goods window, the bottom bar and the equipment window
    // rebuild, each when it exists.
    void refreshGoodsMenus();
    // Announces the change of slot `index` only: just the window that
    // shows it rebuilds.
    void refreshMenuForSlot(std::int32_t index);
    // Counts every cooldown down by `elapsedMs`, stopping at 0.
    void tickCooldowns(std::uint64_t elapsedMs);

    // ---- The inventory file ----

    // "goods<N>.ini", or "goods.ini" for a negative N.
    static std::string listFileName(std::int32_t characterIndex);
    // Writes the filled slots into the current save folder; false when the
    // write failed (the old file then stays).
    bool saveList(std::int32_t characterIndex);
    // Replaces the whole inventory with the saved one, or changes nothing and
    // answers false with the reason (naming the file) in `message`. A missing
    // file gives an empty inventory.
    bool loadList(std::int32_t characterIndex, std::string* message = nullptr);
    // Moves surplus equipped pieces of a goods list document into its bag
    // sections, loading no definition. True when no equipment section is
    // left with more than one piece.
    static bool normalizeListDocument(INIReader& document);

    // ---- Who may use or wear goods ----

    bool canUseSlot(std::int32_t index, const std::shared_ptr<NPC>& character, std::string* message = nullptr) const;
    // `part` 0 (head) to 6 (foot); the character wears the item there.
    static bool canEquipGoodsAt(const std::shared_ptr<Goods>& goods, std::int32_t part,
                                const std::shared_ptr<NPC>& character, std::string* message = nullptr);
    bool canEquipSlotAt(std::int32_t index, std::int32_t part, const std::shared_ptr<NPC>& character,
                        std::string* message = nullptr) const;

    // ---- Using and moving goods ----

    // Uses the goods of the slot for the player: runs its script, drinks a
    // consumable or wears a piece of equipment. Refusals become notices.
    bool useGoods(std::int32_t index);
    // Moves, swaps or equips between slots `a` (dragged) and `b` (dropped
    // onto). Refusals go to `message`, or become notices without one.
    // Virtual so that tests can refuse.
    virtual bool exchangeGoods(std::int32_t a, std::int32_t b, std::string* message = nullptr);
    // Takes the equipment of slot `index` off into the bag.
    bool unequip(std::int32_t index, std::string* message = nullptr);

private:
    // Pieces always stack unless a world's layout keeps one per slot.
    bool stacksPieces() const;
    // Whether `index` is a slot of the vector.
    bool isSlotIndex(std::int32_t index) const;
    // The Name of slot `index`'s definition in the "got it" notice.
    void announceGoodsAt(std::int32_t index) const;
    // Empties the slots `filled` and removes the files `created` from the
    // save folder: what an add that failed half-way had done.
    void undoPartialAdd(const std::vector<std::int32_t>& filled, const std::vector<std::string>& created);
    bool addRandomEquipment(const Goods& source, std::int32_t count);
    bool addOnePerSlot(const std::string& iniFile, const Goods& source, std::int32_t count);
    bool addToStack(std::int32_t index, const std::string& iniFile, const Goods& source, std::int32_t count);
    bool addToFreeSlot(const std::string& iniFile, const Goods& source, std::int32_t count);
    // Empties the matching slots until `surplus` pieces are gone, in the
    // equipment (`equipment`) or outside it.
    void takeSurplus(const std::string& iniFile, std::int64_t& surplus, bool equipment);

    // Using and moving (GoodsUse.cpp, GoodsExchange.cpp).
    bool useConsumable(std::int32_t index);
    bool useEquipment(std::int32_t index);
    // Both pieces of a swap between two parts fit their new parts.
    bool checkEquipmentSwap(std::int32_t a, std::int32_t b, std::string& refusal) const;
    // Puts the goods of `other` on at `worn` (or only takes the worn piece
    // off when `other` holds none), the old piece back into the bag; all
    // or nothing.
    bool equipOnScratch(std::int32_t worn, std::int32_t other, std::string& refusal);

    std::vector<GoodsSlot> slots_;
};
