#include "PartnerExchangeFixture.h"

#include <limits>

namespace PartnerExchangeTest {

class PartnerExactExchangeTest : public PartnerExchangeWorld {
protected:
    void SetUp() override
    {
        PartnerExchangeWorld::SetUp();
        scout->CanEquip = 1;
        scout->HandEquip = "axe.ini";
    }
    bool exchange(std::int32_t index, std::int32_t part, bool fromBag, std::string* message = nullptr)
    {
        return manager().exchangeBagSlotWithPartnerEquipment(scout, index, part, fromBag, message);
    }
    void expectRefusedExchange(std::int32_t index, std::int32_t part, bool fromBag, const std::string& text)
    {
        const ExchangeState before = state();
        std::string message = "stale";
        EXPECT_FALSE(exchange(index, part, fromBag, &message));
        EXPECT_EQ(message, text);
        EXPECT_TRUE(state() == before);
    }
    void expectRefusedSwap(std::int32_t first, std::int32_t second, const std::string& text)
    {
        const ExchangeState before = state();
        std::string message = "stale";
        EXPECT_FALSE(manager().swapPartnerEquipmentParts(scout, first, second, &message));
        EXPECT_EQ(message, text);
        EXPECT_TRUE(state() == before);
    }
};

TEST_F(PartnerExactExchangeTest, FromTheBagMovesOnePieceForOnePiece)
{
    expectRefusedExchange(5, 4, true, "拿起的物品已不存在");
    put(5, "sword.ini", 2);
    expectRefusedExchange(5, 4, true, "堆叠物品不能与已装备物品精确交换，请使用 A 装备");

    // Onto an empty part one piece is worn and one stays.
    scout->HandEquip.clear();
    std::string message = "stale";
    EXPECT_TRUE(exchange(5, 4, true, &message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(scout->HandEquip, "sword.ini");
    EXPECT_EQ(slot(5).count, 1);
    EXPECT_EQ(player->attributeRefreshes, 1);
    EXPECT_EQ(player->vitalClamps, 0);

    // One piece onto a worn part: the two trade places.
    put(81, "axe.ini", 1);
    EXPECT_TRUE(exchange(81, 4, true));
    EXPECT_EQ(scout->HandEquip, "axe.ini");
    EXPECT_EQ(slot(81).iniFile, "sword.ini");
    EXPECT_EQ(slot(81).count, 1);

    // The worn item dropped on itself changes nothing.
    put(7, "axe.ini", 2);
    const ExchangeState before = state();
    EXPECT_TRUE(exchange(7, 4, true, &message));
    EXPECT_EQ(message, "");
    EXPECT_TRUE(state() == before);
    // The inventory's text passes through.
    expectRefusedExchange(81, 0, true, "装备位置不符");
}

TEST_F(PartnerExactExchangeTest, FromThePartIntoAnEmptySlot)
{
    scout->HeadEquip.clear();
    expectRefusedExchange(5, 0, false, "拿起的同伴装备已不存在");

    put(10, "Axe.ini", 2);
    // A quick-use place receives exactly there.
    std::string message = "stale";
    EXPECT_TRUE(exchange(82, 4, false, &message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(scout->HandEquip, "");
    EXPECT_EQ(slot(82).iniFile, "axe.ini");
    EXPECT_EQ(slot(82).count, 1);
    EXPECT_EQ(slot(10).count, 2);

    // A free bag place lets the bag stack of the item (any case) take it.
    scout->HandEquip = "axe.ini";
    EXPECT_TRUE(exchange(0, 4, false));
    EXPECT_TRUE(slot(0).isEmpty());
    EXPECT_EQ(slot(10).count, 3);

    // Not with one piece per slot.
    game().global()->goodsLayout.goodsListType = 1;
    scout->HandEquip = "axe.ini";
    EXPECT_TRUE(exchange(0, 4, false));
    EXPECT_EQ(slot(0).iniFile, "axe.ini");
    EXPECT_EQ(slot(10).count, 3);
    EXPECT_EQ(player->attributeRefreshes, 0);
}

TEST_F(PartnerExactExchangeTest, FromThePartOntoAFilledSlot)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    put(3, "axe.ini", kMax);
    expectRefusedExchange(3, 4, false, "该物品数量已达到上限");
    put(3, "axe.ini", 4);
    EXPECT_TRUE(exchange(3, 4, false));
    EXPECT_EQ(slot(3).count, 5);
    EXPECT_EQ(scout->HandEquip, "");

    scout->HandEquip = "axe.ini";
    put(6, "sword.ini", 2);
    expectRefusedExchange(6, 4, false, "堆叠物品不能与同伴装备精确交换，请选择空格");
    // A piece that does not fit the part stays where it is.
    put(8, "ring.ini", 1);
    expectRefusedExchange(8, 4, false, "装备位置不符");

    put(6, "sword.ini", 1);
    std::string message = "stale";
    EXPECT_TRUE(exchange(6, 4, false, &message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(scout->HandEquip, "sword.ini");
    EXPECT_EQ(slot(6).iniFile, "axe.ini");
    EXPECT_EQ(slot(6).count, 1);
    EXPECT_EQ(player->attributeRefreshes, 0);

    // The same item with one piece per slot: nothing to do.
    game().global()->goodsLayout.goodsListType = 1;
    put(9, "sword.ini", 1);
    const ExchangeState before = state();
    EXPECT_TRUE(exchange(9, 4, false));
    EXPECT_TRUE(state() == before);
}

TEST_F(PartnerExactExchangeTest, SwappingPartsChecksBothItems)
{
    const ExchangeState start = state();
    std::string message = "stale";
    EXPECT_TRUE(manager().swapPartnerEquipmentParts(scout, 4, 4, &message));
    EXPECT_EQ(message, "");
    EXPECT_TRUE(state() == start);
    expectRefusedSwap(1, 4, "拿起的同伴装备已不存在");
    // A weapon into the head.
    expectRefusedSwap(4, 0, "装备位置不符");

    // The first item fits the second part, but the second does not fit
    // the first.
    scout->HandEquip = "ring.ini";
    scout->WristEquip = "helm.ini";
    expectRefusedSwap(4, 5, "装备位置不符");
    scout->WristEquip = "sword.ini";
    EXPECT_TRUE(manager().swapPartnerEquipmentParts(scout, 4, 5, &message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(scout->HandEquip, "sword.ini");
    EXPECT_EQ(scout->WristEquip, "ring.ini");
    // Into an empty part, and the inventory is not touched.
    scout->WristEquip.clear();
    scout->NeckEquip = "ring.ini";
    EXPECT_TRUE(manager().swapPartnerEquipmentParts(scout, 1, 5));
    EXPECT_EQ(scout->NeckEquip, "");
    EXPECT_EQ(scout->WristEquip, "ring.ini");
    EXPECT_EQ(state().files, start.files);
}

}  // namespace PartnerExchangeTest
