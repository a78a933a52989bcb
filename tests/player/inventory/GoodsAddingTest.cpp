#include "InventoryFixture.h"

#include "platform/files/writing/AtomicReplace.h"

#include <climits>
#include <filesystem>

namespace InventoryTest {
namespace {

class GoodsAddingTest : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        writeStandardGoods();
    }
    void TearDown() override
    {
        setAtomicReplaceHookForTesting({});
        InventoryFixture::TearDown();
    }

    // Every slot's file and count, to see that nothing changed.
    std::vector<std::pair<std::string, std::int32_t>> contents()
    {
        std::vector<std::pair<std::string, std::int32_t>> all;
        for (const GoodsSlot& slot : inventory().slots())
            all.emplace_back(slot.iniFile, slot.count);
        return all;
    }
};

TEST_F(GoodsAddingTest, PlacingMergesIntoBagStacksThenPreferredThenFirstEmpty)
{
    GoodsManager& goods = inventory();
    GoodsSlot source;
    ASSERT_TRUE(source.assignGoods("potion.ini", Goods{}, 1));
    source.cooldown = 77;

    // Bag stacks of the same file (any case) take the pieces first.
    put(4, "POTION.ini", INT_MAX - 2);
    put(6, "potion.ini", 1);
    EXPECT_EQ(goods.placeGoods(source, 5, 82), 5);
    EXPECT_EQ(countAt(4), INT_MAX);
    EXPECT_EQ(countAt(6), 4);
    EXPECT_TRUE(goods.slots()[82].isEmpty());

    // With no stack the preferred quick-use slot takes them, as a copy.
    goods.slots()[4].clear();
    goods.slots()[6].clear();
    EXPECT_EQ(goods.placeGoods(source, 3, 82), 3);
    EXPECT_EQ(countAt(82), 3);
    EXPECT_EQ(goods.slots()[82].goods, source.goods);
    EXPECT_EQ(goods.slots()[82].cooldown, 77u);

    // Quick-use slots are reached only as the preferred slot; an occupied
    // or equipment preferred slot leads to the first empty bag slot.
    goods.slots()[82].clear();
    put(0, "herb.ini", 1);
    EXPECT_EQ(goods.placeGoods(source, 2, 86), 2);
    EXPECT_EQ(fileAt(1), "potion.ini");
    EXPECT_EQ(countAt(1), 2);
    EXPECT_TRUE(goods.slots()[86].isEmpty());
}

TEST_F(GoodsAddingTest, PlacingAnswersWhatFitAndListTypeOneNeverMerges)
{
    startWorld(false, true);
    GoodsManager& goods = inventory();
    GoodsSlot source;
    ASSERT_TRUE(source.assignGoods("potion.ini", Goods{}, 1));
    fillBag("herb.ini");
    goods.slots()[10].clear();
    goods.slots()[20].clear();
    put(31, "potion.ini", 5);

    // Two empty bag slots and the preferred quick-use slot, one piece each;
    // the stack of the same file takes nothing.
    EXPECT_EQ(goods.placeGoods(source, 5, 81), 3);
    EXPECT_EQ(countAt(81), 1);
    EXPECT_EQ(countAt(10), 1);
    EXPECT_EQ(countAt(20), 1);
    EXPECT_EQ(countAt(31), 5);
}

TEST_F(GoodsAddingTest, AddingPrefersTheFirstStackQuickUseIncluded)
{
    startWorld();
    GoodsManager& goods = inventory();
    put(82, "potion.ini", 1);
    ASSERT_TRUE(goods.addGoods("potion.ini", 5));
    EXPECT_EQ(countAt(82), 6);
    EXPECT_TRUE(goods.slots()[0].isEmpty());
    EXPECT_EQ(menus->count("bottom"), 1);
    EXPECT_EQ(menus->count("goods"), 0);
    EXPECT_EQ(messages(), std::vector<std::string>{"得到Potion!"});

    // A bag stack has the lower index and takes them.
    put(40, "Potion.INI", 2);
    ASSERT_TRUE(goods.addGoods("potion.ini", 5));
    EXPECT_EQ(countAt(40), 7);
    EXPECT_EQ(countAt(82), 6);

    // An equipped piece of the file never stacks.
    put(84, "sword.ini", 1);
    ASSERT_TRUE(goods.addGoods("sword.ini", 2));
    EXPECT_EQ(countAt(84), 1);
    EXPECT_EQ(fileAt(0), "sword.ini");
    EXPECT_EQ(countAt(0), 2);
    EXPECT_EQ(player->attributeRefreshes, 3);
}

TEST_F(GoodsAddingTest, AddingFillsFreeSlotsBagFirst)
{
    startWorld();
    GoodsManager& goods = inventory();
    fillBag("herb.ini");
    goods.slots()[50].clear();
    ASSERT_TRUE(goods.addGoods("potion.ini", 5));
    EXPECT_EQ(countAt(50), 5);
    ASSERT_TRUE(goods.addGoods("sword.ini", 1));
    EXPECT_EQ(fileAt(81), "sword.ini");
    EXPECT_EQ(menus->count("goods"), 1);
    EXPECT_EQ(menus->count("bottom"), 1);
}

// The stack takes what it can hold; the rest goes into a free slot of its
// own instead of being dropped, and without one nothing is added.
TEST_F(GoodsAddingTest, SurplusBeyondTheCountLimitGetsASlotOfItsOwn)
{
    startWorld();
    GoodsManager& goods = inventory();
    put(3, "potion.ini", INT_MAX - 100);
    ASSERT_TRUE(goods.addGoods("potion.ini", 1000));
    EXPECT_EQ(countAt(3), INT_MAX);
    EXPECT_EQ(fileAt(0), "potion.ini");
    EXPECT_EQ(countAt(0), 900);
    EXPECT_EQ(goods.countByFile("potion.ini"), INT_MAX);

    // A full bag and bar: nothing changes.
    fillBag("herb.ini");
    goods.slots()[3].clear();
    put(3, "potion.ini", INT_MAX - 100);
    for (const std::int32_t index : {81, 82, 83})
        put(index, "herb.ini", 1);
    menus->forget();
    const auto before = contents();
    EXPECT_FALSE(goods.addGoods("potion.ini", 1000));
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(messages(), std::vector<std::string>{"物品栏已满！！"});
}

TEST_F(GoodsAddingTest, ListTypeOneAddsAllPiecesOrNone)
{
    startWorld(false, true);
    GoodsManager& goods = inventory();
    fillBag("herb.ini");
    goods.slots()[7].clear();
    put(81, "herb.ini", 1);
    put(82, "herb.ini", 1);
    put(83, "potion.ini", 1);
    goods.slots()[83].clear();

    const auto before = contents();
    EXPECT_FALSE(goods.addGoods("potion.ini", 3));
    EXPECT_EQ(contents(), before);
    EXPECT_EQ(messages(), std::vector<std::string>{"物品栏已满！！"});

    menus->forget();
    ASSERT_TRUE(goods.addGoods("potion.ini", 2));
    EXPECT_EQ(countAt(7), 1);
    EXPECT_EQ(countAt(83), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{"得到Potion!"});
}

TEST_F(GoodsAddingTest, RefusedAddsChangeNothing)
{
    startWorld();
    GoodsManager& goods = inventory();
    const auto before = contents();
    EXPECT_FALSE(goods.addGoods("", 1));
    EXPECT_FALSE(goods.addGoods("potion.ini", 0));
    EXPECT_FALSE(goods.addGoods("potion.ini", -3));
    const std::string log = capturedLog([&] { EXPECT_FALSE(goods.addGoods("missing.ini", 1)); });
    EXPECT_NE(log.find("GoodsManager: cannot add invalid goods missing.ini\n"), std::string::npos) << log;
    EXPECT_EQ(contents(), before);
    EXPECT_TRUE(messages().empty());
}

TEST_F(GoodsAddingTest, RandomEquipmentGetsOneRolledItemPerSlot)
{
    startWorld();
    GoodsManager& goods = inventory();
    ASSERT_TRUE(goods.addGoods("ring.ini", 2));
    EXPECT_EQ(fileAt(0), "ringAttack7.ini");
    EXPECT_EQ(fileAt(1), "ringAttack7.ini");
    EXPECT_EQ(countAt(0), 1);
    EXPECT_EQ(goods.slots()[0].goods->attack, 7);
    EXPECT_FALSE(goods.slots()[0].goods->hasRandomAttributes());
    EXPECT_TRUE(saveExists("game/ringattack7.ini"));
    EXPECT_EQ(messages(), std::vector<std::string>{"得到Ring!"});

    // More than the free slots is refused before an instance is written.
    std::filesystem::remove(savePath("game/ringattack7.ini"));
    fillBag("herb.ini");
    menus->forget();
    EXPECT_FALSE(goods.addGoods("ring.ini", 4));
    EXPECT_FALSE(saveExists("game/ringattack7.ini"));
    EXPECT_EQ(messages(), std::vector<std::string>{"物品栏已满！！"});
}

// A write that fails after others succeeded takes back what the add did:
// its slots and the files it created, never a file that was there before.
TEST_F(GoodsAddingTest, RandomAddFailingMidwayIsUndone)
{
    startWorld();
    GoodsManager& goods = inventory();
    int writes = 0;
    setAtomicReplaceHookForTesting([&] { return ++writes < 2; });
    EXPECT_FALSE(goods.addGoods("ring.ini", 2));
    EXPECT_FALSE(saveExists("game/ringattack7.ini"));
    EXPECT_EQ(goods.freeSlotCount(), 84);

    // Saved names are lower-cased on disk. The same roll held already: its
    // file stays.
    setAtomicReplaceHookForTesting({});
    ASSERT_TRUE(goods.addGoods("ring.ini", 1));
    const std::string heldBytes = readSave("game/ringattack7.ini");
    writes = 0;
    setAtomicReplaceHookForTesting([&] { return ++writes < 2; });
    EXPECT_FALSE(goods.addGoods("ring.ini", 2));
    EXPECT_EQ(readSave("game/ringattack7.ini"), heldBytes);
    EXPECT_EQ(goods.freeSlotCount(), 83);
    EXPECT_EQ(fileAt(0), "ringAttack7.ini");
    EXPECT_TRUE(goods.slots()[1].isEmpty());
}

TEST_F(GoodsAddingTest, WithoutAWorldPiecesStackAndNothingIsShown)
{
    GoodsManager& goods = inventory();
    ASSERT_TRUE(goods.addGoods("potion.ini", 2));
    ASSERT_TRUE(goods.addGoods("potion.ini", 3));
    EXPECT_EQ(countAt(0), 5);
}

}  // namespace
}  // namespace InventoryTest
