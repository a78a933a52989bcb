// The goods commands as scripts call them: adding, removing and counting
// goods by file and by name, clearing the inventory, using and equipping a
// slot, the free-space and weapon tests, and the give check that branches a
// script on carried goods.
#include "GoodsCommandFixture.h"

#include "npc/attributes/EquipmentSlots.h"

#include <gtest/gtest.h>

#include <string>

namespace GoodsCommandTest {
namespace {

// Runs goods commands as Lua chunks against the live inventory and reads the result from slots,
// script variables, Lua globals, player values and recorded message boxes. Most tests fill slots
// with `put`, which bypasses the rules of adding, so they can set up split stacks or goods in
// places where they do not belong. Slot numbers in the C++ code start at 0, while equipgoods takes
// the slot number plus one. Tables of cases run in one world, so each row first restores the state
// that the previous row changed.
TEST_F(GoodsCommandsTest, AddGoodsAddsOnePieceForAMissingOrNonPositiveCount)
{
    const struct {
        const char* chunk;
        // Expected pieces of potion.ini in the whole inventory; a count given as a numeric string
        // works like a number, and an unknown file adds nothing.
        std::int32_t pieces;
    } cases[] = {
        {"addgoods('potion.ini')", 1},     {"addgoods('potion.ini', 0)", 1},  {"addgoods('potion.ini', -3)", 1},
        {"addgoods('potion.ini', 4)", 4},  {"addgoods('potion.ini', '2')", 2}, {"addgoods()", 0},
        {"addgoods('missing.ini', 2)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        // Pieces stack, so those of the previous row would be added to this one.
        inventory().clearSlots();
        run(c.chunk);
        EXPECT_EQ(inventory().countByFile("potion.ini"), c.pieces);
    }
    // Further pieces join the stack.
    inventory().clearSlots();
    // The second call has no count and spells the file with a capital letter. It still joins the
    // first stack: 2 + 1 = 3 in slot 0, with slot 1 left empty.
    run("addgoods('potion.ini', 2) addgoods('Potion.ini')");
    EXPECT_EQ(countAt(0), 3);
    EXPECT_TRUE(slot(1).isEmpty());
}

TEST_F(GoodsCommandsTest, DelGoodsTakesOnePieceFromTheFirstMatchingSlot)
{
    // Two separate stacks of the same file show that the lower slot is used up first: slot 4 goes
    // from 2 to 1 to empty while slot 9 keeps its 3.
    put(0, "herb.ini", 2);
    put(4, "potion.ini", 2);
    put(9, "potion.ini", 3);
    run("delgoods('POTION.INI')");
    EXPECT_EQ(countAt(4), 1);
    EXPECT_EQ(countAt(9), 3);
    run("removegoods('potion.ini')");
    EXPECT_TRUE(slot(4).isEmpty());
    EXPECT_EQ(countAt(9), 3);
    // Neither an unknown file nor an empty name falls back to some other goods, so both remaining
    // stacks keep their pieces.
    run("delgoods('nothing.ini') delgoods('')");
    EXPECT_EQ(inventory().countByFile("potion.ini"), 3);
    EXPECT_EQ(countAt(0), 2);
}

TEST_F(GoodsCommandsTest, DelGoodsWithoutAFileTakesThePieceOfTheRunningGoodsScript)
{
    // The script names no file, so the command has to find the piece through the goods whose
    // script is running. The `read` variable counts the runs.
    writePackFile("script/goods/scroll.lua", "delgoods() assign('read', getvar('read') + 1)");
    put(0, "potion.ini", 2);
    put(3, "scroll.ini", 2);
    // Outside a goods script there is nothing to take.
    run("delgoods()");
    EXPECT_EQ(countAt(0), 2);
    EXPECT_EQ(countAt(3), 2);

    // Starts the script directly from the goods in slot 3, without going through equipgoods. The
    // potions in slot 0 must stay, although they come first in the bag.
    world->game().runGoodsScript(slot(3).goods);
    EXPECT_EQ(variables().getInt("read"), 1);
    EXPECT_EQ(countAt(3), 1);
    EXPECT_EQ(countAt(0), 2);

    // Using the item runs its script the same way.
    run("equipgoods(4, 0)");
    // Index 4 is slot 3: the script has now run twice, and the last of the two scrolls is gone.
    EXPECT_EQ(variables().getInt("read"), 2);
    EXPECT_TRUE(slot(3).isEmpty());
}

TEST_F(GoodsCommandsTest, DelGoodByNameRemovesPiecesOfTheDisplayNameInAnyCase)
{
    // A missing, zero or negative count removes all pieces here, whereas addgoods takes it as one.
    // A positive count is used up across slots in order: 2 takes the single piece in slot 2 and
    // one from slot 6, leaving 0 and 4. A count above the 6 carried empties both, and a file name
    // does not match as a display name.
    const struct {
        const char* chunk;
        std::int32_t first;   // pieces left in slot 2 (1 before)
        std::int32_t second;  // pieces left in slot 6 (5 before)
    } cases[] = {
        {"delgoodbyname('potion')", 0, 0},
        {"delgoodbyname('POTION', 0)", 0, 0},
        {"delgoodbyname('Potion', -1)", 0, 0},
        {"delgoodbyname('Potion', 2)", 0, 4},
        {"deletegoodsbyname('potion', 1)", 0, 5},
        {"delgoodbyname('Potion', 9)", 0, 0},
        {"delgoodbyname('potion.ini')", 1, 5},
        {"delgoodbyname()", 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        inventory().clearSlots();
        put(2, "potion.ini", 1);
        // Different goods between the two stacks, which no row may touch.
        put(4, "herb.ini", 3);
        put(6, "potion.ini", 5);
        run(c.chunk);
        EXPECT_EQ(countAt(2), c.first);
        EXPECT_EQ(countAt(6), c.second);
        EXPECT_EQ(countAt(4), 3);
    }
}

TEST_F(GoodsCommandsTest, CountsComeBackByFileAndByNameIgnoringCase)
{
    // Potions lie in three slots, so a full count is 2 + 3 + 1 = 6, while stopping at the first
    // match would give 2.
    put(0, "potion.ini", 2);
    put(5, "potion.ini", 3);
    put(81, "potion.ini", 1);
    put(7, "herb.ini", 4);
    // The getgoodsnum family answers through the GoodsNum variable, so each result is copied to a
    // Lua global before the next call overwrites it. The getgoodscount pair returns its answer
    // directly. A file name without its extension counts as 0.
    run("getgoodsnum('POTION.INI') a = getvar('GoodsNum')"
        " getgoodsmun('herb.ini') b = getvar('GoodsNum')"
        " getgoodsnumbyname('pOTION') c = getvar('GoodsNum')"
        " getgoodsnum('none.ini') d = getvar('GoodsNum')"
        " e = getgoodscountbyfile('Potion.ini') f = getgoodscountbyname('HERB')"
        " g = getgoodscountbyfile() h = getgoodscountbyname() i = getgoodscountbyfile('potion')");
    EXPECT_EQ(integer("a"), 6);
    EXPECT_EQ(integer("b"), 4);
    EXPECT_EQ(integer("c"), 6);
    EXPECT_EQ(integer("d"), 0);
    EXPECT_EQ(integer("e"), 6);
    EXPECT_EQ(integer("f"), 4);
    EXPECT_EQ(integer("g"), 0);
    EXPECT_EQ(integer("h"), 0);
    EXPECT_EQ(integer("i"), 0);
    // The result must be a Lua integer, not merely a number of equal value.
    EXPECT_TRUE(world->isInteger("e"));

    // Without an argument the store is left alone.
    variables().setInt("GoodsNum", 77);
    run("getgoodsnum() getgoodsnumbyname()");
    EXPECT_EQ(variables().getInt("GoodsNum"), 77);
}

TEST_F(GoodsCommandsTest, ClearGoodsEmptiesEverySlotAndDropsWornBonusesAtOnce)
{
    player().LifeMax = 100;
    player().Life = 100;
    const std::int32_t hand = inventory().equipIndexOfPart(equipSlotFromPartName("Hand"));
    put(0, "potion.ini", 3);
    put(inventory().bottomIndexBegin(), "herb.ini", 2);
    put(hand, "sword.ini", 1);
    // `put` only fills the slot; the sword's 50 has to be brought into the player's values on top
    // of the base 100.
    inventory().refreshPlayerAttributes(false);
    // Without the bonus in force beforehand, the drop to 100 checked below would prove nothing.
    ASSERT_EQ(player().lifeMax(), 150);

    run("cleargoods()");
    for (std::int32_t i = 0; i < inventory().slotCount(); ++i)
        EXPECT_TRUE(slot(i).isEmpty()) << "slot " << i;
    // No refresh is called by the test after the clearing, so the command itself must have brought
    // the maximum down.
    EXPECT_EQ(player().lifeMax(), 100);
    EXPECT_LE(player().Life, 100);
}

TEST_F(GoodsCommandsTest, EquipGoodsUsesBagAndQuickUseSlotsOnly)
{
    player().LifeMax = 100;
    player().Life = 40;
    inventory().refreshPlayerAttributes(false);
    const std::int32_t bottom = inventory().bottomIndexBegin();
    const std::int32_t equipFirst = inventory().equipIndexBegin();
    put(0, "potion.ini", 2);
    put(bottom, "herb.ini", 2);
    // A consumable in an equipment slot: if that range were accepted, its count would fall or Life
    // would rise.
    put(equipFirst, "potion.ini", 1);

    // Index 0 and the equipment range do nothing.
    run("equipgoods(0, 0) equipgoods(" + std::to_string(equipFirst + 1) + ", 0) equipgoods(-4, 0) equipgoods(1)");
    // The last call of the chunk names index 1 but no part, and it too leaves the potions alone.
    EXPECT_EQ(countAt(0), 2);
    EXPECT_EQ(countAt(equipFirst), 1);
    EXPECT_EQ(player().Life, 40);

    // Index 1 drinks the potion of the first bag slot; the part is ignored.
    run("equipgoods(1, 3)");
    EXPECT_EQ(countAt(0), 1);
    // 40 plus the potion's 30, which stays below the maximum of 100 and so is not cut.
    EXPECT_EQ(player().Life, 70);

    run("equipgoods(" + std::to_string(bottom + 1) + ", 0)");
    // The herb has no Life value, so only the lower count shows that the quick-use slot was used.
    EXPECT_EQ(countAt(bottom), 1);
    // An empty slot does nothing.
    run("equipgoods(2, 0)");
    EXPECT_TRUE(menus().messages.empty());
}

TEST_F(GoodsCommandsTest, EquipGoodsPutsOnEquipmentThatFitsThePartAndShowsARefusal)
{
    const std::int32_t hand = inventory().equipIndexOfPart(equipSlotFromPartName("Hand"));
    // The command's part numbers are one higher than the equipment slot values, in the same way as
    // its goods index.
    const std::int32_t handPart = equipSlotFromPartName("Hand") + 1;
    put(0, "sword.ini", 1);

    // Part 1 is the head: the sword does not go there.
    run("equipgoods(1, 1)");
    EXPECT_EQ(fileAt(0), "sword.ini");
    EXPECT_TRUE(slot(hand).isEmpty());
    ASSERT_EQ(menus().messages.size(), 1u);
    EXPECT_EQ(menus().messages[0], "装备位置不符");

    // Drops the refusal recorded above, so that the later check for no messages covers only the
    // second attempt.
    menus().forget();
    run("equipgoods(1, " + std::to_string(handPart) + ")");
    EXPECT_TRUE(slot(0).isEmpty());
    EXPECT_EQ(fileAt(hand), "sword.ini");
    EXPECT_TRUE(menus().messages.empty());
}

TEST_F(GoodsCommandsTest, FreeSpaceLooksAtTheBagAndTheQuickUseBar)
{
    const std::int32_t bottomFirst = inventory().bottomIndexBegin();
    const std::int32_t bottomLast = inventory().bottomIndexEnd();
    // Asks both commands in one run: the first stores its answer in the named variable, the second
    // returns it. Each expected pair therefore also requires the two to agree.
    const auto answers = [&] {
        run("checkfreegoodsspace('free') h = hasgoodsfreespace()");
        return std::make_pair(variables().getInt("free"), integer("h"));
    };
    EXPECT_EQ(answers(), std::make_pair(1, std::int64_t{1}));

    fillBag("herb.ini");
    // Stops before the last quick-use slot on purpose; with the bag full, that single slot decides
    // the answer.
    for (std::int32_t i = bottomFirst; i < bottomLast; ++i)
        put(i, "potion.ini", 1);
    // One quick-use slot is still free.
    EXPECT_EQ(answers(), std::make_pair(1, std::int64_t{1}));

    put(bottomLast, "potion.ini", 1);
    // Empty equipment slots are no room for goods.
    EXPECT_EQ(answers(), std::make_pair(0, std::int64_t{0}));

    // A slot that keeps a file name without pieces holds no goods.
    slot(5).count = 0;
    EXPECT_EQ(answers(), std::make_pair(1, std::int64_t{1}));
}

TEST_F(GoodsCommandsTest, IsEquipWeaponWantsHandGoodsInTheHandSlot)
{
    const std::int32_t hand = inventory().equipIndexOfPart(equipSlotFromPartName("Hand"));
    const std::int32_t neck = inventory().equipIndexOfPart(equipSlotFromPartName("Neck"));
    // Starts from a value that is neither answer, so the 0 below must have been written by the
    // command.
    variables().setInt("armed", 9);
    run("isequipweapon('armed')");
    EXPECT_EQ(variables().getInt("armed"), 0);

    put(neck, "amulet.ini", 1);
    run("isequipweapon('armed')");
    EXPECT_EQ(variables().getInt("armed"), 0);

    // A neck item forced into the hand slot is no weapon.
    put(hand, "amulet.ini", 1);
    run("isequipweapon('armed')");
    EXPECT_EQ(variables().getInt("armed"), 0);

    put(hand, "sword.ini", 1);
    run("isequipweapon('armed')");
    EXPECT_EQ(variables().getInt("armed"), 1);
}

TEST_F(GoodsCommandsTest, ShowGiveGoodsWinRunsTheBranchForCarriedGoods)
{
    // The branch script exists twice with different values: 1 shows that the map's own copy ran,
    // while 3 would mean the common copy was taken.
    writePackFile(std::string("script/map/") + kMapName + "/has.lua", "assign('branch', 1)");
    writePackFile("script/common/has.lua", "assign('branch', 3)");
    writePackFile("script/common/hasnot.lua", "assign('branch', 2)");
    put(4, "potion.ini", 1);
    // Unlike the counting commands, this match heeds case: the exact file or display name takes
    // the first branch, and other spellings take the second. A script name that is blank or 0,
    // even with spaces around it, runs nothing. Leaving out the third name also runs nothing, even
    // though the goods are carried.
    const struct {
        const char* chunk;
        std::int32_t branch;  // 0: nothing ran
    } cases[] = {
        {"showgivegoodswin('potion.ini', 'has.lua', 'hasnot.lua')", 1},
        {"showgivegoodswin('Potion', 'has.lua', 'hasnot.lua')", 1},
        {"showgivegoodswin('POTION.INI', 'has.lua', 'hasnot.lua')", 2},
        {"showgivegoodswin('potion', 'has.lua', 'hasnot.lua')", 2},
        {"showgivegoodswin('herb.ini', 'has.lua', 'hasnot.lua')", 2},
        {"showgivegoodswin('', 'has.lua', 'hasnot.lua')", 2},
        {"showgivegoodswin('Potion', '0', 'hasnot.lua')", 0},
        {"showgivegoodswin('Potion', '  ', 'hasnot.lua')", 0},
        {"showgivegoodswin('herb.ini', 'has.lua', ' 0 ')", 0},
        {"showgivegoodswin('Potion', 'has.lua')", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        // Clears the mark of the previous row, so that 0 afterwards can only mean that neither
        // script ran.
        variables().setInt("branch", 0);
        run(c.chunk);
        EXPECT_EQ(variables().getInt("branch"), c.branch);
    }
}

}  // namespace
}  // namespace GoodsCommandTest
