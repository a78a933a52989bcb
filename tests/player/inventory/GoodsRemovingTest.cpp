/*
 * Takes goods out of the inventory by name or by definition file, and checks what a change sets
 * off. The removing calls walk the slots, reduce or empty the matching ones, and then update the
 * menus and the player's attributes; where nothing matched, that second step is expected to be
 * skipped. The fixture's menus and player count the calls they receive, which is how the tests see
 * it. The last tests look at the refresh itself, which first sorts out stacked equipment and then
 * adjusts life, thew and mana to their new maxima.
 */
#include "InventoryFixture.h"

#include <climits>

namespace InventoryTest {
namespace {

// Tests here start in the ordinary layout, so 81 to 83 are quick-use slots and 84 to 90 equipment.
class GoodsRemovingTest : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        writeStandardGoods();
        startWorld();
    }
};

TEST_F(GoodsRemovingTest, RemoveByNameTakesWholeStacksThenPartOfOne)
{
    GoodsManager& goods = inventory();
    put(2, "potion.ini", 2);
    put(5, "herb.ini", 9);
    put(82, "potion.ini", 5);
    // Of the 3 potions, 2 come from slot 2, which is emptied, and 1 from slot 82, leaving 4. The
    // name is matched without regard to case.
    goods.removeByName("POTION", 3);
    EXPECT_TRUE(goods.slots()[2].isEmpty());
    EXPECT_EQ(countAt(82), 4);
    EXPECT_EQ(countAt(5), 9);
    // Two slots changed, but each menu is told once for the whole removal.
    EXPECT_EQ(menus->count("goods"), 1);
    EXPECT_EQ(menus->count("bottom"), 1);
    EXPECT_EQ(menus->count("equip"), 1);

    // 0 or below: every matching slot.
    put(84, "sword.ini", 1);
    put(9, "sword.ini", 2);
    goods.removeByName("Sword", 0);
    EXPECT_EQ(goods.countByName("sword"), 0);
    // An empty name removes nothing, even with a count that otherwise means every matching slot.
    goods.removeByName("", 0);
    EXPECT_EQ(countAt(82), 4);
}

TEST_F(GoodsRemovingTest, RemoveByNameMeetingAStackExactly)
{
    // Potions: 3 in slot 2, an empty stack in slot 4 (a herb between) and 5
    // in slot 8. The count met, the walk stops: the empty stack stays until
    // pieces are still owed past it. -1 stands for an emptied slot.
    struct Taking {
        std::int32_t count;
        std::int32_t first;
        std::int32_t between;
        std::int32_t last;
    };
    // Taking 4 uses up the 3 in slot 2, clears the empty stack on the way and leaves 5 - 1 = 4 in
    // slot 8. Asking for 9 when only 8 exist takes them all.
    const Taking takings[] = {{2, 1, 0, 5}, {3, -1, 0, 5}, {4, -1, -1, 4}, {7, -1, -1, 1}, {8, -1, -1, -1},
                              {9, -1, -1, -1}};
    // An emptied slot and a stack of 0 pieces would both show a count of 0, so the emptied one is
    // given -1.
    const auto countOrEmptied = [&](std::int32_t index) {
        return inventory().slots()[static_cast<std::size_t>(index)].isEmpty() ? -1 : countAt(index);
    };
    for (const Taking& t : takings) {
        SCOPED_TRACE(t.count);
        put(2, "potion.ini", 3);
        put(3, "herb.ini", 9);
        put(4, "potion.ini", 0);
        put(8, "potion.ini", 5);
        inventory().removeByName("Potion", t.count);
        EXPECT_EQ(countOrEmptied(2), t.first);
        EXPECT_EQ(countOrEmptied(4), t.between);
        EXPECT_EQ(countOrEmptied(8), t.last);
        EXPECT_EQ(countAt(3), 9);
    }
}

TEST_F(GoodsRemovingTest, SetCountTakesCarriedPiecesBeforeWornOnes)
{
    GoodsManager& goods = inventory();
    put(84, "sword.ini", 1);
    put(10, "sword.ini", 2);
    put(82, "SWORD.ini", 1);
    // Four swords are held, so 3 must go: 2 from slot 10 and 1 from slot 82. That meets the target
    // before the worn one is touched.
    goods.setCountByFile("sword.ini", 1);
    EXPECT_EQ(countAt(84), 1);
    EXPECT_TRUE(goods.slots()[10].isEmpty());
    EXPECT_TRUE(goods.slots()[82].isEmpty());

    put(10, "sword.ini", 2);
    // A target of 0 leaves no choice, so the worn piece goes too.
    goods.setCountByFile("sword.ini", 0);
    EXPECT_EQ(goods.countByFile("sword.ini"), 0);
    EXPECT_TRUE(goods.slots()[84].isEmpty());

    // A target above the total adds the difference.
    put(12, "potion.ini", 2);
    goods.setCountByFile("potion.ini", 7);
    EXPECT_EQ(countAt(12), 7);
    // A slot of the file holding no pieces is emptied on the way; the walk
    // ends once the surplus is gone.
    put(11, "potion.ini", 0);
    put(13, "potion.ini", 0);
    // One potion is surplus. Slot 12 supplies it, 7 - 1 = 6, and slot 13 is not reached.
    goods.setCountByFile("potion.ini", 6);
    EXPECT_TRUE(goods.slots()[11].isEmpty());
    EXPECT_EQ(countAt(12), 6);
    EXPECT_FALSE(goods.slots()[13].isEmpty());
}

TEST_F(GoodsRemovingTest, RemoveOneAndRemoveAll)
{
    GoodsManager& goods = inventory();
    put(85, "potion.ini", 1);
    put(3, "potion.ini", 2);
    goods.removeOneByFile("Potion.ini");
    EXPECT_EQ(countAt(3), 1);
    EXPECT_EQ(menus->count("goods"), 1);
    // The bag piece goes first; the one in equipment slot 85 is taken only when no other is left.
    goods.removeOneByFile("potion.ini");
    EXPECT_TRUE(goods.slots()[3].isEmpty());
    goods.removeOneByFile("potion.ini");
    EXPECT_TRUE(goods.slots()[85].isEmpty());
    EXPECT_EQ(menus->count("equip"), 1);
    menus->forget();
    // With no potion left, or with an empty name, not even a menu is told.
    goods.removeOneByFile("potion.ini");
    goods.removeOneByFile("");
    EXPECT_TRUE(menus->calls.empty());

    put(3, "herb.ini", 2);
    put(81, "herb.ini", 2);
    goods.removeAllByFile("HERB.ini");
    EXPECT_EQ(goods.countByFile("herb.ini"), 0);
    EXPECT_EQ(menus->count("goods"), 1);
    // The counter is noted after the real removal, so the second call must prove that finding
    // nothing triggers no refresh.
    const int refreshes = player->attributeRefreshes;
    goods.removeAllByFile("herb.ini");
    EXPECT_EQ(player->attributeRefreshes, refreshes);
}

TEST_F(GoodsRemovingTest, CountsCapAndLookupsIgnoreCase)
{
    GoodsManager& goods = inventory();
    // The two stacks together exceed 32 bits, so the total must stop at the cap. The -5 in slot 3
    // must not pull it down again.
    put(1, "potion.ini", INT_MAX - 1);
    put(2, "POTION.INI", INT_MAX - 1);
    put(3, "potion.ini", -5);
    EXPECT_EQ(goods.countByFile("Potion.ini"), INT_MAX);
    EXPECT_EQ(goods.countByName("potion"), INT_MAX);
    ASSERT_NE(goods.findSlotByFile("potion.INI"), nullptr);
    // The first matching slot by index is returned, and the pointer refers to the slot itself, not
    // a copy.
    EXPECT_EQ(goods.findSlotByFile("potion.INI"), &goods.slots()[1]);
    EXPECT_EQ(goods.findSlotByFile("herb.ini"), nullptr);
    EXPECT_EQ(goods.findSlotByFile(""), nullptr);
}

TEST_F(GoodsRemovingTest, EquipmentStacksKeepOnePieceAndMoveTheRest)
{
    GoodsManager& goods = inventory();
    put(86, "sword.ini", 3);
    put(20, "sword.ini", 1);
    goods.removeOneByFile("potion.ini");  // no change, no refresh
    EXPECT_EQ(countAt(86), 3);
    // One sword stays in slot 86 and the other 2 join the stack in slot 20, 1 + 2 = 3.
    goods.refreshPlayerAttributes(true);
    EXPECT_EQ(countAt(86), 1);
    EXPECT_EQ(countAt(20), 3);
    EXPECT_EQ(menus->count("goods"), 1);
    EXPECT_EQ(menus->count("equip"), 1);

    // A full bag keeps the surplus on the equipment slot.
    fillBag("herb.ini");
    goods.slots()[86].count = 3;
    bool moved = false;
    // The herbs replaced the sword stack in slot 20, so nothing can take the surplus. The result
    // says that surplus remains, the flag that no slot changed.
    EXPECT_FALSE(goods.normalizeEquipmentStacks(&moved));
    EXPECT_FALSE(moved);
    EXPECT_EQ(countAt(86), 3);
}

TEST_F(GoodsRemovingTest, RefreshMovesOrClampsTheVitals)
{
    GoodsManager& goods = inventory();
    player->Life = 80;
    player->Thew = 100;
    player->Mana = 5;
    player->nextMaxima = {150, 60, 100};
    // With true, life follows the rise of its maximum by 50, 80 + 50 = 130. Thew falls to its new
    // maximum of 60, and mana stays because its maximum did not change.
    goods.refreshPlayerAttributes(true);
    EXPECT_EQ(player->Life, 130);
    EXPECT_EQ(player->Thew, 60);
    EXPECT_EQ(player->Mana, 5);

    player->nextMaxima = {90, 60, 3};
    // With false the values are only clamped: life falls from 130 to 90 and mana from 5 to 3. The
    // clamp count of 1 shows that the earlier call did not go through that path.
    goods.refreshPlayerAttributes(false);
    EXPECT_EQ(player->vitalClamps, 1);
    EXPECT_EQ(player->Life, 90);
    EXPECT_EQ(player->Mana, 3);

    goods.clearAll(false);
    EXPECT_EQ(player->vitalClamps, 2);
    EXPECT_EQ(menus->count("goods"), 1);
}

}  // namespace
}  // namespace InventoryTest
