/*
 * Checks how slot indices divide into bag, quick-use and equipment ranges, in the ordinary layout
 * of 91 slots and the extended one of 223. The layout is read from the world's global settings,
 * and a test that changes it there calls resizeSlots afterwards to bring the slot list in line. A
 * manager without a world falls back to the ordinary layout. The later tests work on single slots:
 * when one counts as holding goods, how a definition gets into it, and how its cooldown runs down.
 */
#include "InventoryFixture.h"

#include <climits>

namespace InventoryTest {
namespace {

// There is no shared set-up beyond the fixture's, because the tests differ in which layout they
// start with and whether they start a world at all.
class GoodsLayoutTest : public InventoryFixture {};

TEST_F(GoodsLayoutTest, WithoutAWorldTheFixedLayoutApplies)
{
    GoodsManager goods;
    EXPECT_EQ(goods.slotCount(), 91);
    struct Case {
        const char* what;
        std::int32_t got;
        std::int32_t expected;
    };
    // The end indices are inclusive, so the bag has 81 slots (0 to 80). Parts and quick-use places
    // count from 0: place 2 is 81 + 2 = 83, and index 86 is part 86 - 84 = 2. Free slots are 81 +
    // 3 = 84 because equipment is left out.
    const Case cases[] = {
        {"storeIndexBegin", goods.storeIndexBegin(), 0},
        {"storeIndexEnd", goods.storeIndexEnd(), 80},
        {"bottomIndexBegin", goods.bottomIndexBegin(), 81},
        {"bottomIndexEnd", goods.bottomIndexEnd(), 83},
        {"equipIndexBegin", goods.equipIndexBegin(), 84},
        {"equipIndexEnd", goods.equipIndexEnd(), 90},
        {"bottomSlotCount", goods.bottomSlotCount(), 3},
        {"bottomIndexOfSlot(2)", goods.bottomIndexOfSlot(2), 83},
        {"bottomSlotOfIndex(81)", goods.bottomSlotOfIndex(81), 0},
        {"equipIndexOfPart(6)", goods.equipIndexOfPart(6), 90},
        {"equipPartOfIndex(86)", goods.equipPartOfIndex(86), 2},
        {"freeSlotCount", goods.freeSlotCount(), 84},
        {"firstFreeSlot", goods.firstFreeSlot(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;

    // Both ends of each range are probed, plus one index outside on either side, where a wrong
    // comparison would show.
    const std::pair<std::int32_t, const char*> ranges[] = {
        {-1, "---"}, {0, "S--"}, {80, "S--"}, {81, "-B-"}, {83, "-B-"}, {84, "--E"}, {90, "--E"}, {91, "---"},
    };
    for (const auto& [index, expected] : ranges) {
        // The three answers are joined into one text, so an index claimed by two ranges fails just
        // like one claimed by none.
        const std::string got = std::string(goods.isStoreIndex(index) ? "S" : "-") +
                                (goods.isBottomIndex(index) ? "B" : "-") + (goods.isEquipIndex(index) ? "E" : "-");
        EXPECT_EQ(got, expected) << index;
    }
}

TEST_F(GoodsLayoutTest, ExtendedLayoutResizesAndKeepsContents)
{
    writeStandardGoods();
    startWorld();
    EXPECT_EQ(inventory().slotCount(), 91);
    put(5, "potion.ini", 3);
    put(90, "sword.ini", 1);

    // The new layout is set first, since resizeSlots takes the slot count from it.
    world->manager->global()->goodsLayout = GoodsSlotLayout::defaults(true);
    inventory().resizeSlots();
    EXPECT_EQ(inventory().slotCount(), 223);
    EXPECT_EQ(fileAt(5), "potion.ini");
    EXPECT_EQ(countAt(5), 3);
    // Contents keep their index, not their role: slot 90 was equipment before, but equipment now
    // starts at 200.
    EXPECT_EQ(fileAt(90), "sword.ini");
    EXPECT_EQ(inventory().equipIndexOfPart(0), 200);
    EXPECT_EQ(inventory().bottomIndexOfSlot(0), 220);

    // Back to the ordinary layout: the first 91 slots survive.
    world->manager->global()->goodsLayout = GoodsSlotLayout::defaults(false);
    inventory().resizeSlots();
    EXPECT_EQ(inventory().slotCount(), 91);
    EXPECT_EQ(countAt(5), 3);
}

// The extended equipment range lies between the bag and the quick-use bar;
// free slots are bag and quick-use slots only, the bag first.
TEST_F(GoodsLayoutTest, FreeSlotsSkipTheEquipmentBetweenBagAndQuickUse)
{
    writeStandardGoods();
    startWorld(true);
    EXPECT_EQ(inventory().freeSlotCount(), 198 + 3);
    fillBag("herb.ini");
    EXPECT_EQ(inventory().freeSlotCount(), 3);
    // The first free slot jumps to 220, past the equipment that begins at 200.
    EXPECT_EQ(inventory().firstFreeSlot(), 220);
    // The seven equipment slots are still empty, so they were passed over for their range and not
    // for being occupied.
    for (std::int32_t part = 0; part < 7; ++part)
        EXPECT_TRUE(inventory().slots()[static_cast<std::size_t>(inventory().equipIndexOfPart(part))].isEmpty());
    put(220, "potion.ini", 1);
    put(221, "potion.ini", 1);
    put(222, "potion.ini", 1);
    EXPECT_EQ(inventory().freeSlotCount(), 0);
    EXPECT_EQ(inventory().firstFreeSlot(), -1);
}

TEST_F(GoodsLayoutTest, GoodsAtAnIndexNeedsAFileADefinitionAndPieces)
{
    writeStandardGoods();
    GoodsManager& goods = inventory();
    put(3, "potion.ini", 2);
    EXPECT_TRUE(goods.isGoodsAt(3));
    EXPECT_TRUE(goods.hasGoodsAt(3));
    goods.slots()[3].count = 0;
    EXPECT_FALSE(goods.isGoodsAt(3));
    // The count is restored so that the next check fails for the missing definition alone.
    goods.slots()[3].count = 1;
    goods.slots()[3].goods.reset();
    EXPECT_FALSE(goods.isGoodsAt(3));
    // The extreme values would go wrong if an index were used or shifted before its bounds were
    // checked.
    for (const std::int32_t index : {-1, INT_MIN, 91, INT_MAX}) {
        EXPECT_FALSE(goods.isGoodsAt(index)) << index;
        EXPECT_FALSE(goods.hasGoodsAt(index)) << index;
    }
}

TEST_F(GoodsLayoutTest, FillingASlotCopiesOrLoadsTheDefinition)
{
    writeStandardGoods();
    GoodsSlot slot;
    Goods source;
    source.loadFromIni("potion.ini");
    // A name that differs from the one on disk tells a copy of the source from a fresh read of the
    // file.
    source.name = "Changed in memory";
    ASSERT_TRUE(slot.assignGoods("potion.ini", source, 4));
    EXPECT_EQ(slot.goods->name, "Changed in memory");
    // The slot owns its own copy, so later changes to the source do not reach it.
    EXPECT_NE(slot.goods.get(), &source);
    EXPECT_EQ(slot.count, 4);

    // Another file than the source's is read afresh.
    slot.cooldown = 500;
    ASSERT_TRUE(slot.assignGoods("herb.ini", source, 2));
    EXPECT_EQ(slot.goods->name, "Herb");
    // Filling a slot also drops the cooldown of 500 left from its earlier contents.
    EXPECT_EQ(slot.cooldown, 0u);

    // A definition that does not load leaves the slot as it was.
    EXPECT_FALSE(slot.assignGoods("missing.ini", source, 9));
    EXPECT_EQ(slot.iniFile, "herb.ini");
    EXPECT_EQ(slot.count, 2);

    EXPECT_TRUE(slot.hasFile("HERB.INI"));
    slot.clear();
    EXPECT_TRUE(slot.isEmpty());
    EXPECT_FALSE(slot.goods);
    // An empty name matches no slot, not even a cleared one.
    EXPECT_FALSE(slot.hasFile(""));
}

TEST_F(GoodsLayoutTest, CooldownsCountDownWithoutWrapping)
{
    GoodsManager& goods = inventory();
    // Neither slot holds goods, which shows that cooldowns run on empty slots too.
    goods.slots()[0].cooldown = 100;
    goods.slots()[1].cooldown = 30;
    goods.tickCooldowns(0);
    EXPECT_EQ(goods.slots()[0].cooldown, 100u);
    // 100 - 40 leaves 60, while 30 is less than the elapsed 40 and stops at 0.
    goods.tickCooldowns(40);
    EXPECT_EQ(goods.slots()[0].cooldown, 60u);
    EXPECT_EQ(goods.slots()[1].cooldown, 0u);
    // The elapsed time is wider than 32 bits; cutting it down or subtracting it unchecked would
    // give a wrong remainder.
    goods.tickCooldowns(UINT64_MAX);
    EXPECT_EQ(goods.slots()[0].cooldown, 0u);
}

}  // namespace
}  // namespace InventoryTest
