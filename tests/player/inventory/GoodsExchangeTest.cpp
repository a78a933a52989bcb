// Moving goods between slots, equipping with the old piece going back into
// the bag, and taking equipment off: each either happens completely or
// leaves every slot as it was.
#include "InventoryFixture.h"

#include <climits>

namespace InventoryTest {
namespace {

// These indices hold for the ordinary 91-slot layout, where equipment runs from 84 to 90. The
// extended layout begins its equipment at 200, so a test using it could not rely on them.
constexpr std::int32_t kHandSlot = 88;
constexpr std::int32_t kHeadSlot = 84;

// The definition is compared by address, so a before and after comparison also notices a
// definition replaced by an equal copy. The pointer does not own the goods.
struct SlotPicture {
    std::string file;
    std::int32_t count = 0;
    const Goods* goods = nullptr;
    bool operator==(const SlotPicture&) const = default;
};

class GoodsExchangeTest : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        writeStandardGoods();
        writeGoods("blade.ini", {{"Name", "Blade"}, {"Kind", "1"}, {"Part", "Hand"}});
        writeGoods("helmet.ini", {{"Name", "Helmet"}, {"Kind", "1"}, {"Part", "Head"}});
        startWorld();
    }

    // Slots are copied in index order, so goods that merely changed places make two pictures
    // differ. Cooldowns are not part of the picture.
    std::vector<SlotPicture> picture()
    {
        std::vector<SlotPicture> slots;
        for (const GoodsSlot& slot : inventory().slots())
            slots.push_back({slot.iniFile, slot.count, slot.goods.get()});
        return slots;
    }
};

// One row of the equip table: the first numbers set up the bag, while oldSwordAt and oldSwordCount
// say where the replaced sword must end up and how many pieces that slot then holds.
struct EquipCase {
    std::string name;
    std::int32_t bladePieces;
    std::int32_t swordStackAt;  // -1: no stack of the old sword in the bag
    std::int32_t oldSwordAt;
    std::int32_t oldSwordCount;
};

TEST_F(GoodsExchangeTest, EquippingPutsTheOldPieceBack)
{
    // Only one blade is worn. From a stack of 3, two stay in slot 5, so the old sword needs
    // another place: the stack in slot 9 (1 + 1 = 2) or else the first free slot, 0. A single
    // blade vacates slot 5 and the sword goes there, unless a sword stack exists, which is
    // preferred.
    const std::vector<EquipCase> cases = {
        {"stack of 3, sword stack", 3, 9, 9, 2},
        {"stack of 3, no sword stack", 3, -1, 0, 1},
        {"single piece takes its place", 1, -1, 5, 1},
        {"single piece, sword stack wins", 1, 9, 9, 2},
    };
    for (const EquipCase& c : cases) {
        // Each row needs an empty inventory, because swords left by the row before would spoil the
        // totals by file.
        inventory().clearSlots();
        put(kHandSlot, "sword.ini", 1);
        put(5, "blade.ini", c.bladePieces);
        if (c.swordStackAt >= 0)
            put(c.swordStackAt, "sword.ini", 1);
        menus->forget();
        // The text is filled beforehand so that the check below proves a successful exchange
        // clears it.
        std::string message = "before";
        ASSERT_TRUE(inventory().exchangeGoods(5, kHandSlot, &message)) << c.name;
        EXPECT_EQ(message, "") << c.name;
        EXPECT_EQ(fileAt(kHandSlot), "blade.ini") << c.name;
        EXPECT_EQ(countAt(kHandSlot), 1) << c.name;
        // The total includes the worn piece, for example 1 worn + 2 left = 3, so a lost or doubled
        // blade would show here.
        EXPECT_EQ(inventory().countByFile("blade.ini"), c.bladePieces) << c.name;
        EXPECT_EQ(fileAt(c.oldSwordAt), "sword.ini") << c.name;
        EXPECT_EQ(countAt(c.oldSwordAt), c.oldSwordCount) << c.name;
        EXPECT_EQ(inventory().countByFile("sword.ini"), c.oldSwordCount) << c.name;
        EXPECT_GE(menus->count("equip"), 1) << c.name;
    }
}

TEST_F(GoodsExchangeTest, NoRoomForTheOldPieceChangesNothing)
{
    fillBag("herb.ini");
    put(kHandSlot, "sword.ini", 1);
    // The blades overwrite one herb stack. With 3 of them, two remain after equipping and slot 5
    // is not freed; a single blade would have made room for the sword.
    put(5, "blade.ini", 3);
    // The quick-use slots are filled too, so that neither they nor the bag offer the old sword a
    // place.
    for (std::int32_t i = 81; i <= 83; ++i)
        put(i, "potion.ini", 1);
    const auto before = picture();
    std::string message;
    EXPECT_FALSE(inventory().exchangeGoods(5, kHandSlot, &message));
    EXPECT_EQ(message, "包裹没有足够空间放回原装备");
    EXPECT_TRUE(picture() == before);
    // A caller that passes a string gets the reason there and no notice is shown as well.
    EXPECT_TRUE(messages().empty());
    // Without a place for the message it becomes a notice.
    EXPECT_FALSE(inventory().exchangeGoods(5, kHandSlot));
    EXPECT_EQ(messages(), std::vector<std::string>{"包裹没有足够空间放回原装备"});
}

TEST_F(GoodsExchangeTest, WornPieceJoinsItsBagStack)
{
    put(kHandSlot, "sword.ini", 1);
    // The different spelling shows that files are matched without regard to case.
    put(3, "SWORD.ini", 2);
    EXPECT_TRUE(inventory().exchangeGoods(3, kHandSlot));
    EXPECT_EQ(countAt(3), 2) << "bag goods dropped onto the same worn piece change nothing";
    // The direction matters: dragging the worn sword onto the stack merges them, 2 + 1 = 3, and
    // empties the hand slot.
    ASSERT_TRUE(inventory().exchangeGoods(kHandSlot, 3));
    EXPECT_EQ(countAt(3), 3);
    EXPECT_TRUE(inventory().slots()[kHandSlot].isEmpty());

    put(kHandSlot, "sword.ini", 1);
    // A stack already at the largest 32-bit count cannot take one more piece, so the exchange must
    // refuse instead of overflowing, and the sword stays worn.
    inventory().slots()[3].count = INT_MAX;
    std::string message;
    EXPECT_FALSE(inventory().exchangeGoods(kHandSlot, 3, &message));
    EXPECT_EQ(message, "该物品数量已达到上限");
    EXPECT_EQ(countAt(kHandSlot), 1);
}

TEST_F(GoodsExchangeTest, OnePiecePerSlotPacksKeepTheWornPiece)
{
    startWorld(false, true);
    put(kHandSlot, "sword.ini", 1);
    put(3, "sword.ini", 1);
    // The call reports success although nothing moves: with one piece to a slot the two swords
    // cannot merge into a stack of 2.
    EXPECT_TRUE(inventory().exchangeGoods(kHandSlot, 3));
    EXPECT_EQ(countAt(kHandSlot), 1);
    EXPECT_EQ(countAt(3), 1);
}

TEST_F(GoodsExchangeTest, BagSlotsSwapAndNeverMerge)
{
    put(0, "potion.ini", 2);
    put(1, "potion.ini", 3);
    inventory().slots()[1].cooldown = 70;
    // Whole slots trade places, so the counts 2 and 3 become 3 and 2 instead of one stack of 5,
    // and the cooldown of 70 travels with its goods.
    ASSERT_TRUE(inventory().exchangeGoods(0, 1));
    EXPECT_EQ(countAt(0), 3);
    EXPECT_EQ(countAt(1), 2);
    EXPECT_EQ(inventory().slots()[0].cooldown, 70u);
    // A quick-use slot behaves like a bag slot here, and an empty target simply receives
    // everything.
    ASSERT_TRUE(inventory().exchangeGoods(0, 82));
    EXPECT_EQ(countAt(82), 3);
    EXPECT_TRUE(inventory().slots()[0].isEmpty());
    // Exchanging a slot with itself succeeds, even when it is empty.
    EXPECT_TRUE(inventory().exchangeGoods(4, 4));
}

// A piece moved from one part to another must fit its new part.
TEST_F(GoodsExchangeTest, EquipmentSwapsCheckTheNewParts)
{
    put(kHeadSlot, "helmet.ini", 1);
    put(kHandSlot, "sword.ini", 1);
    const auto before = picture();
    std::string message;
    EXPECT_FALSE(inventory().exchangeGoods(kHeadSlot, kHandSlot, &message));
    EXPECT_EQ(message, "装备位置不符");
    // Slot 89 is empty but belongs to another part than Hand, so the check applies to a plain move
    // as well as to a swap.
    EXPECT_FALSE(inventory().exchangeGoods(kHandSlot, 89, &message));
    EXPECT_TRUE(picture() == before);

    // A piece saved on the wrong part may move to its own.
    inventory().clearSlots();
    // Placing the helmet directly in slot 85 imitates a saved inventory, since the exchange itself
    // would refuse that part.
    put(85, "helmet.ini", 1);
    ASSERT_TRUE(inventory().exchangeGoods(85, kHeadSlot, &message));
    EXPECT_EQ(fileAt(kHeadSlot), "helmet.ini");
}

TEST_F(GoodsExchangeTest, RefusalsLeaveTheSlots)
{
    put(0, "potion.ini", 1);
    put(1, "helmet.ini", 1);
    put(kHandSlot, "sword.ini", 1);
    const auto before = picture();
    struct Case {
        std::int32_t a;
        std::int32_t b;
        std::string message;
    };
    // Slot 91 is one past the last. The potion is no equipment at all, whereas the helmet is
    // equipment for another part, and the two get different messages.
    const std::vector<Case> cases = {
        {-1, 0, "物品位置无效"},
        {0, 91, "物品位置无效"},
        {0, kHandSlot, "只能装备武器防具"},
        {1, kHandSlot, "装备位置不符"},
    };
    for (const Case& c : cases) {
        std::string message;
        EXPECT_FALSE(inventory().exchangeGoods(c.a, c.b, &message)) << c.message;
        EXPECT_EQ(message, c.message);
    }
    EXPECT_TRUE(picture() == before);

    player->Level = 1;
    // The helmet fits the head slot, so the level is the only reason left to refuse: 1 is below
    // the required 5, and that number appears in the message.
    inventory().slots()[1].goods->minUserLevel = 5;
    std::string message;
    EXPECT_FALSE(inventory().exchangeGoods(1, kHeadSlot, &message));
    EXPECT_EQ(message, "需要等级5");
}

TEST_F(GoodsExchangeTest, EmptyBagSlotTakesTheWornPieceOff)
{
    put(kHandSlot, "sword.ini", 1);
    ASSERT_TRUE(inventory().exchangeGoods(kHandSlot, 7));
    EXPECT_EQ(fileAt(7), "sword.ini");
    EXPECT_TRUE(inventory().slots()[kHandSlot].isEmpty());
}

TEST_F(GoodsExchangeTest, UnequipJoinsAStackOrRefuses)
{
    std::string message = "before";
    // Slot 0 exists but is no equipment slot, so it gets the same answer as an index outside the
    // inventory. An empty equipment slot has its own message.
    EXPECT_FALSE(inventory().unequip(0, &message));
    EXPECT_EQ(message, "装备位置无效");
    EXPECT_FALSE(inventory().unequip(-1, &message));
    EXPECT_EQ(message, "装备位置无效");
    EXPECT_FALSE(inventory().unequip(kHandSlot, &message));
    EXPECT_EQ(message, "该位置没有装备");

    put(kHandSlot, "sword.ini", 1);
    put(7, "sword.ini", 1);
    // The sword joins the stack in slot 7 (1 + 1 = 2) although slot 0 is free and comes first.
    ASSERT_TRUE(inventory().unequip(kHandSlot, &message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(countAt(7), 2);
    EXPECT_TRUE(inventory().slots()[kHandSlot].isEmpty());

    // The herbs also replace the sword stack in slot 7, leaving the worn sword neither a stack to
    // join nor a free bag slot.
    fillBag("herb.ini");
    put(kHandSlot, "sword.ini", 1);
    const auto before = picture();
    EXPECT_FALSE(inventory().unequip(kHandSlot, &message));
    EXPECT_EQ(message, "包裹没有足够空间");
    EXPECT_TRUE(picture() == before);
    EXPECT_TRUE(messages().empty()) << "unequip shows nothing itself";
}

}  // namespace
}  // namespace InventoryTest
