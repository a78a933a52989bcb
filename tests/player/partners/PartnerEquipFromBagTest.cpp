/*
 * Exercises equipping, unequipping and exchanging items between the bag and a partner through
 * PartnerManager, using the world its fixture builds. Each test arranges bag slots and the
 * partner's worn items, makes a call, then looks at slots, counts, equipment and the player's
 * refreshed vitals. Refused calls go through one helper that compares a snapshot taken before with
 * one taken after, so a refusal has to be decided before anything moves. Part 4 is the hand, part
 * 0 the head and part 1 the neck, and slot 5 holds a sword unless a test replaces it.
 */
#include "PartnerExchangeFixture.h"

#include <functional>

namespace PartnerExchangeTest {

using ExchangeCall = std::function<bool(PartnerManager&, const std::shared_ptr<NPC>&, std::string*)>;

class PartnerEquipFromBagTest : public PartnerExchangeWorld {
protected:
    void SetUp() override
    {
        // The base has to run first: it provides the scout and the bag that the next lines change.
        PartnerExchangeWorld::SetUp();
        scout->CanEquip = 1;
        scout->HeadEquip = "helm.ini";
        scout->HandEquip = "axe.ini";
        put(5, "sword.ini", 1);
    }
    // Runs the call, expecting a refusal with `text` that changes nothing.
    void expectRefused(const ExchangeCall& call, const std::shared_ptr<NPC>& partner, const std::string& text)
    {
        const ExchangeState before = state();
        // The stale text proves that the call writes the message itself, on refusal as well as on
        // success, where it must become empty.
        std::string message = "stale";
        EXPECT_FALSE(call(manager(), partner, &message));
        EXPECT_EQ(message, text);
        EXPECT_TRUE(state() == before);
    }
};

TEST_F(PartnerEquipFromBagTest, SharedChecksRefuseBeforeAnyChange)
{
    // The five operations are wrapped in one signature and given valid slots and parts, so that
    // only the partner can be the reason for the refusal.
    const std::pair<const char*, ExchangeCall> operations[] = {
        {"equip", [](PartnerManager& m, const std::shared_ptr<NPC>& p, std::string* s) {
             return m.equipPartnerFromBag(p, 5, 4, s);
         }},
        {"unequip", [](PartnerManager& m, const std::shared_ptr<NPC>& p, std::string* s) {
             return m.unequipPartnerPart(p, 4, s);
         }},
        {"from bag", [](PartnerManager& m, const std::shared_ptr<NPC>& p, std::string* s) {
             return m.exchangeBagSlotWithPartnerEquipment(p, 5, 4, true, s);
         }},
        {"from part", [](PartnerManager& m, const std::shared_ptr<NPC>& p, std::string* s) {
             return m.exchangeBagSlotWithPartnerEquipment(p, 5, 4, false, s);
         }},
        {"swap", [](PartnerManager& m, const std::shared_ptr<NPC>& p, std::string* s) {
             return m.swapPartnerEquipmentParts(p, 4, 0, s);
         }},
    };
    // The stranger copies the scout's name, kind, relation and right to equip. It is still
    // refused, so a partner is recognised by being listed and not by how it looks.
    auto stranger = std::make_shared<NPC>();  // a partner that is not listed
    stranger->Name = "Scout";
    stranger->Kind = NPCKind::Partner;
    stranger->Relation = NPCRelation::Friend;
    stranger->Life = 100;
    stranger->CanEquip = 1;
    const auto wanderer = addPartner("Wanderer");  // no record, CanEquip 0
    for (const auto& [what, call] : operations) {
        SCOPED_TRACE(what);
        expectRefused(call, stranger, "同伴当前不能更换装备");
        expectRefused(call, wanderer, "同伴当前不能更换装备");
        expectRefused(call, nullptr, "同伴当前不能更换装备");
        // A listed partner whose equipment is marked invalid is refused too. The flag is set back
        // at once because the next operation uses the same scout.
        scout->partnerEquipmentValid = false;
        expectRefused(call, scout, "同伴当前不能更换装备");
        scout->partnerEquipmentValid = true;
    }

    // Slots: below the range, an equipment place, one past the vector.
    for (const std::int32_t index : {-1, 84, 91}) {
        SCOPED_TRACE(index);
        expectRefused([index](PartnerManager& m, const std::shared_ptr<NPC>& p,
                              std::string* s) { return m.equipPartnerFromBag(p, index, 4, s); },
                      scout, "包裹位置无效");
        // The exchange checks the bag index in both directions, whether the bag or the worn part
        // is the source.
        for (const bool fromBag : {true, false}) {
            expectRefused([index, fromBag](PartnerManager& m, const std::shared_ptr<NPC>& p, std::string* s) {
                return m.exchangeBagSlotWithPartnerEquipment(p, index, 4, fromBag, s);
            }, scout, "包裹位置无效");
        }
    }
    // An empty slot is no source for equipping.
    expectRefused([](PartnerManager& m, const std::shared_ptr<NPC>& p,
                     std::string* s) { return m.equipPartnerFromBag(p, 6, 4, s); },
                  scout, "包裹位置无效");

    for (const std::int32_t part : {7, -1}) {
        SCOPED_TRACE(part);
        expectRefused([part](PartnerManager& m, const std::shared_ptr<NPC>& p,
                             std::string* s) { return m.equipPartnerFromBag(p, 5, part, s); },
                      scout, "同伴装备位置无效");
        expectRefused([part](PartnerManager& m, const std::shared_ptr<NPC>& p,
                             std::string* s) { return m.unequipPartnerPart(p, part, s); },
                      scout, "同伴装备位置无效");
        expectRefused([part](PartnerManager& m, const std::shared_ptr<NPC>& p, std::string* s) {
            return m.exchangeBagSlotWithPartnerEquipment(p, 5, part, true, s);
        }, scout, "同伴装备位置无效");
        // The first part is valid, so the refusal comes from the second: a swap has to check both.
        expectRefused([part](PartnerManager& m, const std::shared_ptr<NPC>& p,
                             std::string* s) { return m.swapPartnerEquipmentParts(p, 4, part, s); },
                      scout, "同伴装备位置无效");
    }
}

TEST_F(PartnerEquipFromBagTest, AOnePieceSlotTakesTheFormerItemWhenTheInventoryIsFull)
{
    fillInventory();
    // Replaces one filler with a single sword. When it is equipped its slot becomes free, and that
    // is the one place the axe can go in a full bag.
    put(5, "sword.ini", 1);
    std::string message = "stale";
    EXPECT_TRUE(manager().equipPartnerFromBag(scout, 5, 4, &message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(scout->HandEquip, "sword.ini");
    EXPECT_EQ(slot(5).iniFile, "axe.ini");
    EXPECT_EQ(slot(5).count, 1);
    ASSERT_TRUE(slot(5).goods);
    EXPECT_EQ(slot(5).goods->fileName, "axe.ini");
}

TEST_F(PartnerEquipFromBagTest, AStackFindsNoPlaceForTheFormerItemInAFullInventory)
{
    fillInventory();
    // Equipping one of three swords leaves two behind, so slot 5 stays occupied. With no empty
    // slot and no stack of axes the former item has nowhere to go, and the whole exchange is
    // refused.
    put(5, "sword.ini", 3);
    expectRefused([](PartnerManager& m, const std::shared_ptr<NPC>& p,
                     std::string* s) { return m.equipPartnerFromBag(p, 5, 4, s); },
                  scout, "物品栏位置已满！");
}

TEST_F(PartnerEquipFromBagTest, TheWornItemItselfSucceedsWithoutChange)
{
    // The stack holds the same item the scout already wears. Nothing is moved, so the count stays
    // at 3 and the player's attributes are not refreshed.
    put(5, "axe.ini", 3);
    const ExchangeState before = state();
    std::string message = "stale";
    EXPECT_TRUE(manager().equipPartnerFromBag(scout, 5, 4, &message));
    EXPECT_EQ(message, "");
    EXPECT_TRUE(state() == before);
    EXPECT_EQ(player->attributeRefreshes, 0);
}

TEST_F(PartnerEquipFromBagTest, ItemsThatDoNotFitAreRefused)
{
    put(7, "potion.ini", 2);
    expectRefused([](PartnerManager& m, const std::shared_ptr<NPC>& p,
                     std::string* s) { return m.equipPartnerFromBag(p, 7, 4, s); },
                  scout, "只能装备武器防具！");
    // The inventory's own text passes through.
    expectRefused([](PartnerManager& m, const std::shared_ptr<NPC>& p,
                     std::string* s) { return m.equipPartnerFromBag(p, 5, 0, s); },
                  scout, "装备位置不符");
}

TEST_F(PartnerEquipFromBagTest, TheFormerItemJoinsItsStackUnlessEveryPieceHasASlot)
{
    put(5, "sword.ini", 2);
    // File names are compared without regard to letter case, so the axe joins this stack: 4 + 1 =
    // 5. The stack wins over the empty slot 0, and slot 5 goes from two swords to one.
    put(82, "AXE.INI", 4);
    EXPECT_TRUE(manager().equipPartnerFromBag(scout, 5, 4));
    EXPECT_EQ(slot(82).count, 5);
    EXPECT_EQ(slot(5).count, 1);
    EXPECT_TRUE(slot(0).isEmpty());

    // One piece per slot: the first empty place, in index order.
    game().global()->goodsLayout.goodsListType = 1;
    // Puts the axe back in the hand so that the same exchange can be repeated under the other
    // layout.
    scout->HandEquip = "axe.ini";
    // The last sword leaves slot 5 empty, yet the axe goes to slot 0, which comes first, and the
    // stack in slot 82 is left alone.
    EXPECT_TRUE(manager().equipPartnerFromBag(scout, 5, 4));
    EXPECT_EQ(slot(82).count, 5);
    EXPECT_EQ(slot(0).iniFile, "axe.ini");
    EXPECT_EQ(slot(0).count, 1);
    EXPECT_TRUE(slot(5).isEmpty());
}

TEST_F(PartnerEquipFromBagTest, ThePlayerIsRefreshedMovingItsVitalsThenClamped)
{
    player->Life = 80;
    // The next refresh will report these maxima. Life rises from 100 to 150, and with 20 points
    // missing before, 150 - 20 gives 130. The clamp runs once afterwards to keep the values within
    // the new limits.
    player->nextMaxima = std::array<std::int32_t, 3>{150, 100, 100};
    EXPECT_TRUE(manager().equipPartnerFromBag(scout, 5, 4));
    EXPECT_EQ(player->attributeRefreshes, 1);
    EXPECT_EQ(player->vitalClamps, 1);
    EXPECT_EQ(player->Life, 130);  // the missing 20 kept
}

TEST_F(PartnerEquipFromBagTest, UnequipReturnsTheItemOrRefuses)
{
    std::string message = "stale";
    // An empty part, an item whose definition can't be loaded and a bag without room are refused
    // with different texts. The first two concern the neck, so the axe in the hand is still there
    // for the success below.
    scout->NeckEquip.clear();
    expectRefused([](PartnerManager& m, const std::shared_ptr<NPC>& p,
                     std::string* s) { return m.unequipPartnerPart(p, 1, s); },
                  scout, "同伴装备已不存在");
    scout->NeckEquip = "gone.ini";  // its definition no longer loads
    expectRefused([](PartnerManager& m, const std::shared_ptr<NPC>& p,
                     std::string* s) { return m.unequipPartnerPart(p, 1, s); },
                  scout, "同伴装备资源无效");
    fillInventory();
    expectRefused([](PartnerManager& m, const std::shared_ptr<NPC>& p,
                     std::string* s) { return m.unequipPartnerPart(p, 4, s); },
                  scout, "物品栏位置已满！");

    // A stack of the item in another letter case takes it, even in a full
    // inventory.
    put(83, "Axe.Ini", 2);
    player->Life = 80;
    // The maximum now falls to 90, and the same 20 missing points leave 90 - 20 = 70. Unequipping
    // refreshes the player just as equipping does.
    player->nextMaxima = std::array<std::int32_t, 3>{90, 100, 100};
    EXPECT_TRUE(manager().unequipPartnerPart(scout, 4, &message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(scout->HandEquip, "");
    EXPECT_EQ(slot(83).count, 3);
    EXPECT_EQ(player->attributeRefreshes, 1);
    EXPECT_EQ(player->vitalClamps, 1);
    EXPECT_EQ(player->Life, 70);
}

TEST_F(PartnerEquipFromBagTest, UnequipWithOnePiecePerSlotTakesTheFirstEmptySlot)
{
    game().global()->goodsLayout.goodsListType = 1;
    // The helm already in slot 0 would take the second one as a stack in the other layout. With
    // one piece per slot its count stays at 1 and the returned helm goes to slot 1.
    put(0, "helm.ini", 1);
    EXPECT_TRUE(manager().unequipPartnerPart(scout, 0));
    EXPECT_EQ(slot(0).count, 1);
    EXPECT_EQ(slot(1).iniFile, "helm.ini");
    ASSERT_TRUE(slot(1).goods);
    // The slot needs a loaded definition as well as the file name, or the returned item could not
    // be used.
    EXPECT_TRUE(slot(1).goods->valid);
    EXPECT_EQ(scout->HeadEquip, "");
}

}  // namespace PartnerExchangeTest
