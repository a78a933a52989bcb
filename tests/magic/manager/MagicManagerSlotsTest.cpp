/*
 * Covers the slot lists of a MagicManager: the layout that sizes them, the lookups over them, and
 * the operations that change them. Slots live in activeSlots and hiddenSlots; while a replacement
 * is in use the player's own list moves to stashedPrimarySlots, and lookups by file follow it
 * there. Lookups by file name serve callers that know a name, while lookups by owner compare the
 * definition object itself, which is how an earlier effect finds its slot. The current magic is
 * tied to the bottom bar, so swapping, removing and selecting must keep it in step.
 */
#include "MagicManagerFixture.h"

#include "world/global/Global.h"

namespace MagicTest {
namespace {

using MagicSlotsTest = MagicManagerFixture;

TEST_F(MagicSlotsTest, LayoutWithoutAGameIsFixed)
{
    MagicManager magics;
    EXPECT_EQ(magics.slotCount(), 42);
    EXPECT_EQ(magics.hiddenSlots.size(), 42u);
    EXPECT_EQ(magics.storeIndexBegin(), 0);
    EXPECT_EQ(magics.storeIndexEnd(), 35);
    EXPECT_EQ(magics.bottomIndexBegin(), 36);
    EXPECT_EQ(magics.bottomIndexEnd(), 40);
    // Both ends of a range are inclusive: 40 - 36 + 1 = 5 slots, and bottom slot 2 is index 36 + 2
    // = 38.
    EXPECT_EQ(magics.bottomSlotCount(), 5);
    EXPECT_EQ(magics.bottomSlotToIndex(2), 38);
    EXPECT_EQ(magics.indexToBottomSlot(40), 4);
    EXPECT_EQ(magics.xiuLianIndex(), 41);
    EXPECT_EQ(magics.hideStartIndex(), 1000);
    EXPECT_TRUE(magics.isStoreIndex(0) && magics.isStoreIndex(35) && !magics.isStoreIndex(36));
    EXPECT_TRUE(magics.isBottomIndex(36) && magics.isBottomIndex(40) && !magics.isBottomIndex(41));
    EXPECT_TRUE(magics.isXiuLianIndex(41) && !magics.isXiuLianIndex(40));
}

TEST_F(MagicSlotsTest, LayoutWithAGameIsTheWorlds)
{
    startWorld(false);
    MagicSlotLayout& layout = world->manager->global()->magicLayout;
    // The slot count is the highest slot index plus one, here 24 + 1 = 25; the hide start of 500
    // does not enlarge it. The bottom range 12 to 10 would give -1 slots and is held at 0, but
    // index conversion still counts from its begin, so slot 1 is 13.
    layout = MagicSlotLayout{2, 9, 12, 10, 15, 500, 20, 24};  // a reversed bottom range counts 0
    MagicManager magics;
    EXPECT_EQ(magics.slotCount(), 25);
    EXPECT_EQ(magics.storeIndexBegin(), 2);
    EXPECT_EQ(magics.storeIndexEnd(), 9);
    EXPECT_EQ(magics.bottomSlotCount(), 0);
    EXPECT_EQ(magics.bottomSlotToIndex(1), 13);
    EXPECT_EQ(magics.indexToBottomSlot(13), 1);
    EXPECT_EQ(magics.xiuLianIndex(), 15);
    EXPECT_EQ(magics.hideStartIndex(), 500);
    EXPECT_FALSE(magics.isStoreIndex(1));
    EXPECT_TRUE(magics.isXiuLianIndex(15));

    // A layout that sizes no slot keeps the default count.
    layout = MagicSlotLayout{0, -1, 0, -1, -1, 1000, -1, -1};
    // The list is sized when slots are initialized, so a changed layout needs this call. No range
    // here reaches index 0, which would leave an empty list.
    magics.initializeSlots();
    EXPECT_EQ(magics.slotCount(), 42);
}

TEST_F(MagicSlotsTest, OnlyUsableSlotsCount)
{
    MagicManager magics;
    Builder build(magics);
    // The last argument is the level. Usable levels run from 1 to 10, so 0 and 11 fall just
    // outside and 10 just inside.
    build.active(1, "zero.ini", 0);
    build.active(2, "eleven.ini", 11);
    build.active(3, "ten.ini", 10);
    // A file name and a valid level are not enough: without a definition the slot does not count
    // as holding a magic.
    magics.activeSlots[4].IniFile = "nodefinition.ini";
    magics.activeSlots[4].Level = 1;
    for (const std::int32_t index : {1, 2, 4}) {
        EXPECT_FALSE(magics.hasMagicAt(index)) << index;
        EXPECT_FALSE(magics.isUsableSlot(index)) << index;
    }
    EXPECT_TRUE(magics.hasMagicAt(3));
    EXPECT_FALSE(magics.hasMagicAt(-1));
    EXPECT_FALSE(magics.hasMagicAt(42));
    EXPECT_FALSE(magics.hasPrimaryMagicAt(-1));
    EXPECT_EQ(magics.findSlotByFile("zero.ini"), nullptr);
    EXPECT_EQ(magics.findSlotByFile("eleven.ini"), nullptr);
    EXPECT_EQ(magics.findSlotByFile("nodefinition.ini"), nullptr);
    EXPECT_EQ(magics.findSlotByFile("ten.ini"), &magics.activeSlots[3]);
}

TEST_F(MagicSlotsTest, FileLookupsFoldOnlyAsciiCaseAndTakeTheFirst)
{
    MagicManager magics;
    Builder build(magics);
    build.active(7, "Fire\xC3\xA9.ini");
    // Placed second but at the lower index, so finding it shows that the first match goes by slot
    // order, not by order of insertion.
    build.active(3, "fire\xC3\xA9.INI");
    EXPECT_EQ(magics.findSlotByFile("FIRE\xC3\xA9.ini"), &magics.activeSlots[3]);
    // "É" is not "é": non-ASCII bytes compare exactly.
    EXPECT_EQ(magics.findSlotByFile("fire\xC3\x89.ini"), nullptr);
    EXPECT_EQ(MagicManager::indexOfFile(magics.activeSlots, "fire\xC3\xA9.ini"), 3);
    EXPECT_EQ(MagicManager::indexOfFile(magics.activeSlots, "fire.ini"), -1);
    EXPECT_FALSE(equalsIgnoreCase("a.ini", "a.ini "));
}

TEST_F(MagicSlotsTest, OwnedLookupFallsBackToHiddenAndReplacementUsesTheStash)
{
    MagicManager magics;
    Builder build(magics);
    build.active(0, "shown.ini");
    // A hidden record is reached by findOwnedSlotByFile, not by findSlotByFile, so callers must
    // pick the lookup that suits them.
    build.hidden(0, definition("veiled.ini"), 5);
    EXPECT_EQ(magics.findSlotByFile("veiled.ini"), nullptr);
    EXPECT_EQ(magics.findOwnedSlotByFile("VEILED.ini"), &magics.hiddenSlots[0]);
    EXPECT_TRUE(magics.isHiddenMagic("veiled.ini"));
    EXPECT_FALSE(magics.isHiddenMagic("shown.ini"));

    // This moves the own list into the stash, so shown.ini keeps index 0 there while borrowed.ini
    // takes index 0 of the active list.
    build.activateReplacement("hero_storm");
    build.active(0, "borrowed.ini");
    EXPECT_EQ(magics.findSlotByFile("shown.ini"), &magics.stashedPrimarySlots[0]);
    EXPECT_EQ(magics.findSlotByFile("borrowed.ini"), nullptr);
    // findActiveSlotByFile reads the list in use, whereas findSlotByFile and hasPrimaryMagicAt
    // stay with the player's own list.
    EXPECT_EQ(magics.findActiveSlotByFile("borrowed.ini"), &magics.activeSlots[0]);
    EXPECT_TRUE(magics.hasPrimaryMagicAt(0));
    EXPECT_EQ(&magics.primaryList(), &magics.stashedPrimarySlots);
}

TEST_F(MagicSlotsTest, OwnerLookupByIdentityOverEveryList)
{
    MagicManager magics;
    Builder build(magics);
    // Two definitions with the same file name. A lookup by name would stop at the first, so twinB
    // is found in its own slot only if the objects are compared.
    const auto twinA = definition("twin.ini");
    const auto twinB = definition("twin.ini");
    build.active(2, twinA);
    build.active(4, twinB);
    const auto veiled = definition("veiled.ini");
    build.hidden(1, veiled);
    const auto remembered = definition("old.ini");
    build.replacement("a_key", 6, remembered);

    struct Case {
        std::shared_ptr<Magic> magic;
        std::string label;
        std::int32_t number;
    };
    const auto check = [&](const Case& c) {
        std::string label;
        std::int32_t number = 0;
        // The reported number is the index plus one: twinA in slot 2 gives 3. Label and number are
        // optional outputs, left out in the calls further down.
        const MagicSlot* slot = magics.findSlotByOwner({true, c.magic}, &label, &number);
        ASSERT_NE(slot, nullptr) << c.label;
        EXPECT_EQ(slot->magic, c.magic);
        EXPECT_EQ(label, c.label);
        EXPECT_EQ(number, c.number);
    };
    for (const Case& c : {Case{twinA, "primary", 3}, Case{twinB, "primary", 5}, Case{veiled, "hidden", 2},
                          Case{remembered, "replacement:a_key", 7}})
        check(c);

    // While a replacement is in use: the active list carries its key, the
    // own list is "primary" again, and the active key's stored list is skipped.
    build.activateReplacement("b_key");
    const auto borrowed = definition("borrowed.ini");
    build.active(0, borrowed);
    const auto staleCopy = definition("stale.ini");
    build.replacement("b_key", 3, staleCopy);
    for (const Case& c : {Case{borrowed, "replacement:b_key", 1}, Case{twinB, "primary", 5}})
        check(c);
    EXPECT_EQ(magics.findSlotByOwner({true, staleCopy}), nullptr);

    // An owner that is not marked known matches nothing, even when its definition is held in a
    // slot.
    EXPECT_EQ(magics.findSlotByOwner({false, twinA}), nullptr);
    EXPECT_EQ(magics.findSlotByOwner({true, definition("twin.ini")}), nullptr);
    std::weak_ptr<Magic> gone;
    {
        // Nothing keeps this definition, so the weak pointer expires. Locking it gives null, which
        // must not be taken as a match for slots that have no definition.
        gone = definition("gone.ini");
    }
    EXPECT_EQ(magics.findSlotByOwner({true, gone}), nullptr);
    EXPECT_EQ(MagicManager::indexOfMagic(magics.stashedPrimarySlots, twinB), 4);
    EXPECT_EQ(MagicManager::indexOfMagic(magics.stashedPrimarySlots, gone), -1);
}

TEST_F(MagicSlotsTest, SwapTable)
{
    struct Case {
        std::int32_t a;
        std::int32_t b;
        bool currentKept;
        bool swapped;
    };
    // The current magic sits in bottom slot 36; 5 is a list slot.
    const Case cases[] = {
        {36, 5, false, true},    // off the bottom bar
        {5, 36, false, true},    // the same the other way round
        {36, 38, true, true},    // two bottom slots
        {5, 6, true, true},      // two list slots
        {36, 36, true, false},   // a = b
        {5, 42, true, false},    // b equal to the slot count
        {-1, 36, true, false},   // negative
    };
    for (const Case& c : cases) {
        MagicManager magics;
        Builder build(magics);
        const auto current = definition("current.ini");
        build.active(36, current, 3);
        build.active(5, "list.ini", 2);
        // Makes the magic in 36 current. A swap that moves it to list slot 5 clears the selection,
        // while moving it to 38 keeps it, as it is still on the bottom bar.
        magics.selectBottomMagic(36);
        ASSERT_EQ(magics.currentMagicDefinition(), current);
        // The copied slots point to the same definitions, so pointer comparison after the swap
        // shows which slot each one came from.
        const MagicSlotList before = magics.activeSlots;
        magics.swapSlots(c.a, c.b);
        EXPECT_EQ(magics.currentMagicDefinition() == current, c.currentKept) << c.a << " " << c.b;
        if (c.swapped) {
            EXPECT_EQ(magics.activeSlots[c.a].magic, before[c.b].magic);
            EXPECT_EQ(magics.activeSlots[c.b].Level, before[c.a].Level);
        } else {
            for (std::size_t i = 0; i < before.size(); ++i)
                EXPECT_EQ(magics.activeSlots[i].magic, before[i].magic);
        }
    }
}

TEST_F(MagicSlotsTest, SwapNeverRefreshes)
{
    startRecordingWorld();
    Builder build(playerMagics());
    build.active(36, "a.ini");
    menus->forget();
    playerMagics().swapSlots(36, 3);
    // Slot 36 is on the bottom bar, yet no window is told; code that swaps slots has to ask for
    // the menu refresh itself.
    EXPECT_TRUE(menus->calls.empty());
}

TEST_F(MagicSlotsTest, MarkMagicUsedReachesEveryListAndOnlyHeldDefinitions)
{
    MagicManager magics;
    Builder build(magics);
    // One definition object is put in four lists, so a single use must start the cooldown in the
    // active, hidden, replacement and stashed slots alike.
    const auto shared = definition("shared.ini");
    build.active(3, shared);
    build.hidden(0, shared);
    build.replacement("k", 2, shared);
    build.stashed(1, shared);
    const auto other = definition("other.ini");
    build.active(4, other);

    // The flag asks to make this magic current, but no slot holds the definition, so neither the
    // selection nor a cooldown may change.
    magics.markMagicUsed(definition("unheld.ini"), 900, true);
    EXPECT_EQ(magics.currentMagicDefinition(), nullptr);
    EXPECT_EQ(magics.activeSlots[3].cooldownMs, 0u);

    magics.markMagicUsed(shared, 1500, true);
    EXPECT_EQ(magics.currentMagicDefinition(), shared);
    for (const MagicSlot* slot : {&magics.activeSlots[3], &magics.hiddenSlots[0], &magics.replacementLists["k"][2],
                                  &magics.stashedPrimarySlots[1]})
        EXPECT_EQ(slot->cooldownMs, 1500u);
    EXPECT_EQ(magics.activeSlots[4].cooldownMs, 0u);

    // Not made current without the flag; a DisableUse magic clears it.
    magics.markMagicUsed(other, 10, false);
    EXPECT_EQ(magics.currentMagicDefinition(), shared);
    other->DisableUse = 1;
    magics.markMagicUsed(other, 10, true);
    EXPECT_EQ(magics.currentMagicDefinition(), nullptr);
    // A null definition must be accepted and ignored, and the call simply has to return.
    magics.markMagicUsed(nullptr, 10, true);
}

TEST_F(MagicSlotsTest, CooldownsTickAndBottomSelection)
{
    MagicManager magics;
    Builder build(magics);
    build.active(36, "quick.ini").cooldownMs = 100;
    build.active(2, "list.ini").cooldownMs = 30;
    magics.tickCooldowns(0);
    EXPECT_EQ(magics.activeSlots[36].cooldownMs, 100u);
    // 100 - 40 leaves 60, while 30 - 40 must stop at 0: the counter is unsigned and would
    // otherwise wrap to a huge cooldown.
    magics.tickCooldowns(40);
    EXPECT_EQ(magics.activeSlots[36].cooldownMs, 60u);
    EXPECT_EQ(magics.activeSlots[2].cooldownMs, 0u);

    // Slot 2 holds a usable magic, so it is the index outside the bottom range that makes the
    // selection fail.
    magics.selectBottomMagic(2);  // not a bottom index
    EXPECT_EQ(magics.currentMagicDefinition(), nullptr);
    magics.selectBottomMagic(37);  // empty
    EXPECT_EQ(magics.currentMagicDefinition(), nullptr);
    magics.selectBottomMagic(36);
    EXPECT_EQ(magics.currentMagicDefinition(), magics.activeSlots[36].magic);
    // Any non-zero DisableUse blocks selection (1 in the test above, 2 here), and selecting such a
    // magic clears the earlier choice instead of leaving it.
    magics.activeSlots[36].magic->DisableUse = 2;
    magics.selectBottomMagic(36);
    EXPECT_EQ(magics.currentMagicDefinition(), nullptr);
}

TEST_F(MagicSlotsTest, RemoveAndClearRefreshAndForgetTheCurrentMagic)
{
    startRecordingWorld();
    MagicManager& magics = playerMagics();
    Builder build(magics);
    build.active(36, "Bolt.ini");
    build.active(3, "keep.ini");
    build.hidden(0, definition("veiled.ini"));
    magics.selectBottomMagic(36);
    menus->forget();

    // An empty or unknown name changes nothing, so it must not cost a menu or attribute refresh
    // either.
    magics.removeMagic("");
    magics.removeMagic("absent.ini");
    EXPECT_TRUE(menus->calls.empty());
    EXPECT_EQ(player->attributeRefreshes, 0);

    // The removed magic was the current one, so the selection has to go with it. Although the slot
    // lies on the bottom bar, every magic window is refreshed once.
    magics.removeMagic("BOLT.ini");
    EXPECT_TRUE(magics.activeSlots[36].isEmpty());
    EXPECT_EQ(magics.currentMagicDefinition(), nullptr);
    EXPECT_EQ(player->attributeRefreshes, 1);
    EXPECT_EQ(player->vitalClamps, 1);
    for (const char* window : {"magic", "bottom", "practice", "equip"})
        EXPECT_EQ(menus->count(window), 1) << window;

    // Replacement state stays through ClearMagic.
    build.replacement("k", 1, definition("r.ini"));
    magics.clearAllMagic();
    EXPECT_TRUE(magics.activeSlots[3].isEmpty());
    EXPECT_TRUE(magics.hiddenSlots[0].isEmpty());
    EXPECT_TRUE(magics.replacementLists["k"][1].isUsable());
    EXPECT_EQ(player->attributeRefreshes, 2);
}

TEST_F(MagicSlotsTest, MenuRefreshByIndex)
{
    startRecordingWorld();
    struct Case {
        std::int32_t index;
        const char* window;
    };
    // One refresh makes two calls: the window that shows the index, and the equip window. Index
    // 500 lies outside the 42 slots and falls through to the practice window.
    for (const Case& c : {Case{0, "magic"}, Case{40, "bottom"}, Case{41, "practice"}, Case{500, "practice"}}) {
        menus->forget();
        playerMagics().refreshMenuForIndex(c.index);
        EXPECT_EQ(menus->count(c.window), 1) << c.index;
        EXPECT_EQ(menus->count("equip"), 1);
        EXPECT_EQ(menus->calls.size(), 2u);
    }
}

TEST_F(MagicSlotsTest, ResetAndWorldClearing)
{
    startRecordingWorld();
    MagicManager& magics = playerMagics();
    Builder build(magics);
    build.active(1, "own.ini");
    build.hidden(0, definition("veiled.ini"));
    build.activateReplacement("k");
    build.active(0, "borrowed.ini");
    // No cached.ini is written in this test, but a failed load is cached too, which is the single
    // entry counted below.
    magics.getCachedMagic("cached.ini");
    magics.skillTreeState.nodes.resize(2);
    magics.hitMagicExp = 7;
    magics.experienceRulesLoaded = true;

    MagicManager copy = magics;
    // Clearing for a world load drops the slots and the replacement state but keeps the definition
    // cache and the skill tree; reset drops those two as well.
    copy.clearForWorldLoad();
    EXPECT_FALSE(copy.replacementActive);
    EXPECT_TRUE(copy.replacementKey.empty());
    EXPECT_TRUE(copy.activeSlots[1].isEmpty());
    EXPECT_EQ(copy.activeSlots.size(), 42u);
    EXPECT_EQ(copy.magicCache.size(), 1u);
    EXPECT_EQ(copy.skillTreeState.nodes.size(), 2u);

    // The copy shares the definitions: clearing it left the original intact.
    EXPECT_TRUE(magics.stashedPrimarySlots[1].isUsable());

    magics.reset();
    EXPECT_FALSE(magics.replacementActive);
    EXPECT_TRUE(magics.stashedPrimarySlots.empty());
    EXPECT_EQ(magics.activeSlots.size(), 42u);
    EXPECT_TRUE(magics.activeSlots[1].isEmpty());  // the own list came back, then was cleared
    EXPECT_TRUE(magics.magicCache.empty());
    EXPECT_TRUE(magics.skillTreeState.nodes.empty());
    // hitMagicExp and the loaded experience rules outlast a reset, so code that needs them fresh
    // must set them itself.
    EXPECT_EQ(magics.hitMagicExp, 7);
    EXPECT_TRUE(magics.experienceRulesLoaded);
}

TEST_F(MagicSlotsTest, ACopyFindsTheSlotsOfEarlierEffects)
{
    MagicManager magics;
    Builder build(magics);
    const auto bolt = definition("bolt.ini");
    build.active(5, bolt, 2);
    // An effect keeps such a copy of the owner link, which names a definition and not a slot or a
    // manager.
    const MagicExperienceOwner owner = bolt->experienceOwner;
    MagicManager restored = magics;
    magics.reset();
    // The copied manager shares its definitions with the first one, so the old link still matches
    // and leads to slot 5 of the copy, even after the first manager was reset.
    const MagicSlot* slot = restored.findSlotByOwner(owner);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot, &restored.activeSlots[5]);
}

}  // namespace
}  // namespace MagicTest
