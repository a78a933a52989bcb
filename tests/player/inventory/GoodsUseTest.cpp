// Who may use or wear goods, and using the goods of a slot: scripts,
// consumables with their cooldown and sharing, and equipment.
#include "InventoryFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "player/inventory/GoodsEffects.h"

#include <climits>
#include <functional>

namespace InventoryTest {
namespace {

// Builds goods in memory, so a rule can be checked without an ini file. The part is kept as text,
// and the tests set further fields on the returned object.
std::shared_ptr<Goods> makeItem(std::int32_t kind, std::string part = "")
{
    auto goods = std::make_shared<Goods>();
    goods->valid = true;
    goods->kind = kind;
    goods->part = std::move(part);
    return goods;
}

// Sets only Name and ShowName. The lower-case name is a separate field, which the user list test
// assigns itself.
std::shared_ptr<NPC> makeCharacter(std::string name, std::string showName = "")
{
    auto character = std::make_shared<NPC>();
    character->Name = std::move(name);
    character->ShowName = std::move(showName);
    return character;
}

// Starts no world of its own, so inventory() gives the fixture's scratch manager until a test
// calls startWorld(). Rules that depend on the player or the global settings need that call first.
class GoodsUseRulesTest : public InventoryFixture {};

TEST_F(GoodsUseRulesTest, UserListMatchesAnyNameOfTheCharacter)
{
    const auto item = makeItem(0);
    const auto character = makeCharacter("npc7", "Hero");
    std::string message = "before";
    EXPECT_TRUE(Goods::checkUser(item, character, false, &message));
    // The empty list above admitted everybody. Now only ShowName can match, since Name is "npc7",
    // and a pass must leave the caller's message untouched.
    item->users = {"Hero"};
    EXPECT_TRUE(Goods::checkUser(item, character, false, &message));
    EXPECT_EQ(message, "before");
    // With ShowName cleared and Name still "npc7", only the lower-case name can match "Sage". This
    // keeps the three name fields tested apart from each other.
    character->name = "Sage";
    character->ShowName.clear();
    item->users = {"Sage", "Monk"};
    EXPECT_TRUE(Goods::checkUser(item, character, true, &message));
    // No name is left that matches, and the refusal lists the allowed users in their order.
    character->name = "npc7";
    EXPECT_FALSE(Goods::checkUser(item, character, false, &message));
    EXPECT_EQ(message, "使用者：Sage，Monk");
    // No character: nobody to refuse.
    EXPECT_TRUE(Goods::checkUser(item, nullptr, false, nullptr));
    // Missing goods are refused, unlike a missing character.
    EXPECT_FALSE(Goods::checkUser(nullptr, character, false, &message));
}

// A consumable asks the level of the game's player whoever is passed; a
// wearer is asked its own.
TEST_F(GoodsUseRulesTest, LevelRuleAsksTheRightCharacter)
{
    const auto item = makeItem(0);
    item->minUserLevel = 10;
    const auto strong = makeCharacter("strong");
    strong->Level = 50;
    EXPECT_TRUE(Goods::checkUser(item, strong, false, nullptr)) << "no game: the player's level is not asked";

    startWorld();
    player->Level = 9;
    std::string message;
    // The strong character's level 50 does not help: the third argument is false, so the player's
    // 9 is held against the required 10.
    EXPECT_FALSE(Goods::checkUser(item, strong, false, &message));
    EXPECT_EQ(message, "需要等级10");
    EXPECT_TRUE(Goods::checkUser(item, strong, true, &message));
    // Now the wearer itself falls short, while the player's level plays no part in the answer.
    strong->Level = 9;
    EXPECT_FALSE(Goods::checkUser(item, strong, true, &message));
    // The minimum is inclusive: 10 satisfies 10. The character passed still has level 9, which
    // shows again that it is not asked for a consumable.
    player->Level = 10;
    EXPECT_TRUE(Goods::checkUser(item, strong, false, &message));
}

TEST_F(GoodsUseRulesTest, SexRuleCountsZeroAsOne)
{
    startWorld();
    const auto item = makeItem(1, "Hand");
    item->sex = 1;
    const auto wearer = makeCharacter("w");
    wearer->Sex = 2;
    EXPECT_TRUE(Goods::checkUser(item, wearer, true, nullptr)) << "the rule is off";
    // The restriction is a global setting, so the same item and wearer that passed just above are
    // refused from here on.
    world->manager->global()->equipmentSexRestriction = true;
    std::string message;
    EXPECT_FALSE(Goods::checkUser(item, wearer, true, &message));
    EXPECT_EQ(message, "无法装备该物品");
    EXPECT_TRUE(Goods::checkUser(item, wearer, false, nullptr)) << "only wearing is restricted";
    // Sex 0 is treated as 1, so it passes goods meant for 1 and is refused those meant for 2.
    wearer->Sex = 0;
    EXPECT_TRUE(Goods::checkUser(item, wearer, true, nullptr));
    item->sex = 2;
    EXPECT_FALSE(Goods::checkUser(item, wearer, true, nullptr));
}

TEST_F(GoodsUseRulesTest, EquipChecksInOrder)
{
    // One call of canEquipGoodsAt. An empty message stands for success, so the expected result is
    // derived from it and not stored apart.
    struct Case {
        std::int32_t kind;
        std::int32_t noNeed;
        std::string part;
        std::int32_t askedPart;
        std::string message;
    };
    // The rows break several rules at once to fix which notice wins. The first has the wrong kind
    // and needs no equipping, and the kind is reported; the second needs no equipping and has the
    // wrong part, and the part is not reported. "hand" shows that letter case is ignored, and
    // "Hat" that an unknown part does not pass as part 0.
    const std::vector<Case> cases = {
        {0, 1, "Hand", 4, "只能装备武器防具"},
        {1, 1, "Head", 4, "无需装备"},
        {1, 0, "Head", 4, "装备位置不符"},
        {1, 0, "hand", 4, ""},
        {1, 0, "Hat", 0, "装备位置不符"},
    };
    for (const Case& c : cases) {
        const auto item = makeItem(c.kind, c.part);
        item->noNeedToEquip = c.noNeed;
        std::string message;
        // The null character passes the user check, which leaves the result to the kind, the equip
        // flag and the part.
        EXPECT_EQ(GoodsManager::canEquipGoodsAt(item, c.askedPart, nullptr, &message), c.message.empty()) << c.part;
        EXPECT_EQ(message, c.message) << c.part;
    }
    // The user check comes first.
    const auto item = makeItem(0);
    // Kind 0 would fail the kind check too, so getting the user notice proves the order.
    item->users = {"Hero"};
    std::string message;
    EXPECT_FALSE(GoodsManager::canEquipGoodsAt(item, 4, makeCharacter("x"), &message));
    EXPECT_EQ(message, "使用者：Hero");
}

TEST_F(GoodsUseRulesTest, SlotChecksNeedGoodsInTheSlot)
{
    writeStandardGoods();
    GoodsManager& goods = inventory();
    put(0, "sword.ini", 1);
    put(1, "potion.ini", 1);
    // canUseSlot must answer false for these indexes and for the empty slot 2 without touching any
    // goods.
    EXPECT_FALSE(goods.canUseSlot(-1, nullptr));
    EXPECT_FALSE(goods.canUseSlot(91, nullptr));
    EXPECT_FALSE(goods.canUseSlot(2, nullptr));
    EXPECT_TRUE(goods.canUseSlot(0, nullptr));
    std::string message;
    EXPECT_TRUE(goods.canEquipSlotAt(0, 4, nullptr, &message));
    EXPECT_FALSE(goods.canEquipSlotAt(1, 4, nullptr, &message));
    EXPECT_EQ(message, "只能装备武器防具");
    // The file name and goods stay in the slot; a count of 0 alone makes it unfit to equip from.
    goods.slots()[0].count = 0;
    EXPECT_FALSE(goods.canEquipSlotAt(0, 4, nullptr, &message));
}

// Runs useGoods against a live world. The player starts with Life 50, Mana 80 and LifeMax 100,
// figures that the expected sums below build on, and the partner manager is replaced by one whose
// list the tests write. That replacement needs the world's manager, so it comes after
// startWorld().
class GoodsUseTest : public InventoryFixture {
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        writeStandardGoods();
        // The drain of 500 is far more than the 80 Mana the player has, which makes the lower
        // bound visible.
        writeGoods("elixir.ini", {{"Name", "Elixir"}, {"Kind", "0"}, {"Life", "30"}, {"LifeMax", "5"},
                                  {"Mana", "-500"}, {"ColdMilliSeconds", "1000"}});
        writeGoods("scroll.ini", {{"Name", "Scroll"}, {"Kind", "0"}, {"Script", "scroll.txt"}, {"Life", "30"},
                                  {"ColdMilliSeconds", "1000"}});
        // Wine and tea raise LifeMax by 2 besides restoring 10 Life. A partner served in full
        // gains both, one served with restore values gains only Life, so LifeMax tells the two
        // ways of sharing apart.
        writeGoods("wine.ini", {{"Name", "Wine"}, {"Kind", "0"}, {"Life", "10"}, {"LifeMax", "2"},
                                {"FighterFriendHasDrugEffect", "1"}, {"FollowPartnerHasDrugEffect", "1"}});
        writeGoods("tea.ini", {{"Name", "Tea"}, {"Kind", "0"}, {"Life", "10"}, {"LifeMax", "2"},
                               {"FollowPartnerHasDrugEffect", "1"}});
        writeGoods("amulet.ini", {{"Name", "Amulet"}, {"Kind", "1"}, {"Part", "Neck"}, {"NoNeedToEquip", "1"}});
        writeGoods("charm.ini", {{"Name", "Charm"}, {"Kind", "2"}});
        startWorld();
        player->Life = 50;
        player->Mana = 80;
        player->LifeMax = 100;
        partners = std::make_shared<ListedPartners>();
        world->manager->setPartnerManager(partners);
    }
    void TearDown() override
    {
        partners.reset();
        InventoryFixture::TearDown();
    }

    // A partner of the player's side, listed by the NPC manager too.
    std::shared_ptr<NPC> addPartner(std::int32_t kind = 3)
    {
        // Adds the NPC to the world only; a test must also put it in partners->listed for it to
        // count as a following partner. Life 10 of 100 leaves room for several drinks before the
        // maximum could hide a gain.
        auto npc = world->addNpc({3, 3}, kind);
        npc->Relation = 0;
        npc->Life = 10;
        npc->LifeMax = 100;
        return npc;
    }

    // Shared with the world's manager, so changing `listed` during a test takes effect at the next
    // use.
    std::shared_ptr<ListedPartners> partners;
};

TEST_F(GoodsUseTest, ScriptedGoodsRunTheirScriptOnly)
{
    // The scroll also has Life 30 and a cooldown of 1000, so the unchanged Life, count and
    // cooldown below show that the script replaces the ordinary effects.
    put(0, "scroll.ini", 2);
    ASSERT_TRUE(inventory().useGoods(0));
    ASSERT_EQ(game->goodsScripts.size(), 1u);
    // The game must receive the very object held in the slot, since shared pointers compare by
    // address.
    EXPECT_EQ(game->goodsScripts[0], inventory().slots()[0].goods);
    EXPECT_EQ(countAt(0), 2);
    EXPECT_EQ(inventory().slots()[0].cooldown, 0u);
    EXPECT_EQ(player->Life, 50);
}

TEST_F(GoodsUseTest, ConsumableCoolsDownAndAppliesOnce)
{
    put(0, "elixir.ini", 2);
    ASSERT_TRUE(inventory().useGoods(0));
    // LifeMax goes from 100 to 105 and Life from 50 to 80. Mana would be 80 - 500 = -420 and is
    // held at 0.
    EXPECT_EQ(player->LifeMax, 105);
    EXPECT_EQ(player->Life, 80);
    EXPECT_EQ(player->Mana, 0) << "a drain stops at 0";
    EXPECT_EQ(countAt(0), 1);
    EXPECT_EQ(inventory().slots()[0].cooldown, 1000u);
    EXPECT_GE(menus->count("goods"), 1);

    // A second piece is there, but the slot is still cooling: the use is refused, no piece is
    // spent and the player is told why.
    EXPECT_FALSE(inventory().useGoods(0));
    EXPECT_EQ(player->Life, 80);
    EXPECT_EQ(countAt(0), 1);
    EXPECT_EQ(messages().back(), "该物品尚未冷却");

    // Ticking the full 1000 ends the wait. This use takes the last piece, and the emptied slot
    // must not keep a cooldown for whatever is placed there next.
    inventory().tickCooldowns(1000);
    ASSERT_TRUE(inventory().useGoods(0));
    EXPECT_TRUE(inventory().slots()[0].isEmpty());
    EXPECT_EQ(inventory().slots()[0].cooldown, 0u);
}

TEST_F(GoodsUseTest, RefusalsAreNotices)
{
    put(0, "charm.ini", 1);
    // Kind 2 is refused without a notice, which is why the level notice is the only message
    // expected below.
    EXPECT_FALSE(inventory().useGoods(0));
    put(1, "potion.ini", 1);
    inventory().slots()[1].goods->minUserLevel = 10;
    player->Level = 9;
    EXPECT_FALSE(inventory().useGoods(1));
    EXPECT_EQ(messages(), std::vector<std::string>{"需要等级10"});
    // A slot with a name but no pieces is emptied.
    inventory().slots()[2].iniFile = "potion.ini";
    EXPECT_FALSE(inventory().useGoods(2));
    EXPECT_TRUE(inventory().slots()[2].isEmpty());
    EXPECT_FALSE(inventory().useGoods(-1));
    EXPECT_FALSE(inventory().useGoods(91));
}

TEST_F(GoodsUseTest, EffectTypesEndStatusStates)
{
    const std::vector<std::pair<std::int32_t, std::string>> cases = {{1, "frozen"}, {2, "poisoned"}, {3, "petrified"}};
    for (const auto& [type, state] : cases) {
        auto npc = makeCharacter("n");
        npc->frozenRemaining = 500;
        npc->poisonRemaining = 500;
        npc->petrifiedRemaining = 500;
        auto item = makeItem(0);
        item->effectType = type;
        applyGoodsEffects(npc, item, false);
        // Both sides are booleans, so one line checks that the matching state ends and that the
        // others keep their 500.
        EXPECT_EQ(npc->frozenRemaining == 0, type == 1) << state;
        EXPECT_EQ(npc->poisonRemaining == 0, type == 2) << state;
        EXPECT_EQ(npc->petrifiedRemaining == 0, type == 3) << state;
    }
}

TEST_F(GoodsUseTest, EffectSumsSaturate)
{
    auto npc = makeCharacter("n");
    npc->LifeMax = INT_MAX - 1;
    npc->Life = INT_MAX - 1;
    npc->Mana = INT_MIN + 1;
    auto item = makeItem(0);
    item->lifeMax = 100;
    item->life = 100;
    item->mana = -100;
    // Each sum would leave the 32-bit range. LifeMax stops at INT_MAX, Life at lifeMax(), and
    // Mana, already far below zero, ends at 0.
    applyGoodsEffects(npc, item, true);
    EXPECT_EQ(npc->LifeMax, INT_MAX);
    EXPECT_EQ(npc->Life, npc->lifeMax());
    EXPECT_EQ(npc->Mana, 0);
    // A missing character or missing goods must be harmless; reaching the end of the test is the
    // check.
    applyGoodsEffects(nullptr, item, true);
    applyGoodsEffects(npc, nullptr, true);
}

// The item's fighter sharing wins over its partner sharing; the pack's
// partner sharing then serves the rest with restore values only.
TEST_F(GoodsUseTest, FighterFriendsWinOverPartners)
{
    // The fighter is not in the partner list, so whatever it gains comes from fighter sharing. The
    // hostile NPC differs from it only in Relation.
    auto fighter = addPartner(1);
    auto partner = addPartner(3);
    auto hostile = addPartner(1);
    hostile->Relation = 1;
    partners->listed = {partner};
    put(0, "wine.ini", 3);
    ASSERT_TRUE(inventory().useGoods(0));
    // 10 + 10 Life and 100 + 2 LifeMax. The partner is both an allied fighter and listed, yet it
    // also ends at 20 and not 30, so it was served once.
    EXPECT_EQ(fighter->Life, 20);
    EXPECT_EQ(fighter->LifeMax, 102);
    EXPECT_EQ(partner->Life, 20) << "a Kind 3 friend is an allied fighter too";
    EXPECT_EQ(hostile->Life, 10);

    // Partners only with FollowPartnerHasDrugEffect alone.
    put(1, "tea.ini", 1);
    // The unlisted fighter keeps its 20, while the partner goes from 20 to 30 and its maximum from
    // 102 to 104.
    ASSERT_TRUE(inventory().useGoods(1));
    EXPECT_EQ(fighter->Life, 20);
    EXPECT_EQ(partner->Life, 30);
    EXPECT_EQ(partner->LifeMax, 104);
}

TEST_F(GoodsUseTest, PackSharingServesPartnersNotServedYet)
{
    // Turns on the pack's sharing while the tea has its own. Serving a partner by both would give
    // 30 Life instead of 20.
    world->manager->global()->sharePartnerDrugEffects = true;
    auto first = addPartner(3);
    auto second = addPartner(3);
    auto neutral = addPartner(3);
    neutral->Relation = 2;
    partners->listed = {first, second, neutral};
    // The item's own sharing serves them with its maxima, and nobody twice.
    put(0, "tea.ini", 1);
    ASSERT_TRUE(inventory().useGoods(0));
    EXPECT_EQ(first->Life, 20);
    EXPECT_EQ(first->LifeMax, 102);
    EXPECT_EQ(second->Life, 20);
    EXPECT_EQ(neutral->Life, 20) << "a following partner need not be allied";

    // Without the item's sharing the pack gives restore values only, to
    // allied active partners.
    put(1, "tea.ini", 1);
    // Clearing the flag on this slot's goods leaves the pack's sharing as the only way to reach
    // the partners.
    inventory().slots()[1].goods->followPartnerHasDrugEffect = 0;
    ASSERT_TRUE(inventory().useGoods(1));
    // Life rises by 10 again while LifeMax stays at 102. The neutral partner is left out this
    // time, and the player, who drank both teas, has 100 + 2 + 2.
    EXPECT_EQ(first->Life, 30);
    EXPECT_EQ(first->LifeMax, 102);
    EXPECT_EQ(second->Life, 30);
    EXPECT_EQ(neutral->Life, 20);
    EXPECT_EQ(player->LifeMax, 104);
}

TEST_F(GoodsUseTest, OnlyEligiblePartnersShare)
{
    auto magic = std::make_shared<Magic>();
    magic->loaded = true;
    // Every level gets the transport move kind, so the effect reports it whichever level it reads.
    // The assertion below guards the setup: without it the transport case could fail for an
    // unrelated reason.
    for (MagicLevelData& level : magic->levels)
        level.MoveKind = Effect::kTransportMoveKind;
    const auto transport = std::make_shared<Effect>();
    transport->Level = 1;
    transport->setMagic(magic, nullptr);
    ASSERT_EQ(transport->moveKind(), Effect::kTransportMoveKind);
    struct Case {
        std::string name;
        // Changes one property of a partner that would otherwise be served, so a failure points at
        // a single condition.
        std::function<void(NPC&)> spoil;
    };
    const std::vector<Case> cases = {
        {"dead", [](NPC& npc) { npc.Life = 0; }},
        {"dying", [](NPC& npc) { npc.actionKind = NPCActionKind::Death; }},
        {"hidden", [](NPC& npc) { npc.actionKind = NPCActionKind::Hide; }},
        {"withdrawn", [](NPC& npc) { npc.isWithdrawn = true; }},
        {"absent", [](NPC& npc) { npc.isPresent = false; }},
        {"invisible", [](NPC& npc) { npc.specialStateRemaining = 100; }},
        {"in transport", [&transport](NPC& npc) { npc.holderEffect = transport; }},
    };
    for (const Case& c : cases) {
        auto partner = addPartner(3);
        c.spoil(*partner);
        // Read after the change, because the "dead" case sets Life to 0 itself.
        const std::int32_t life = partner->Life;
        // Replacing the list drops the partner of the previous case, which stays in the world but
        // is no longer listed.
        partners->listed = {partner};
        put(0, "tea.ini", 1);
        ASSERT_TRUE(inventory().useGoods(0)) << c.name;
        EXPECT_EQ(partner->Life, life) << c.name;
        EXPECT_EQ(partner->LifeMax, 100) << c.name;
    }
    // A null entry in the list must be skipped, and the use still succeeds.
    partners->listed = {nullptr};
    put(0, "tea.ini", 1);
    EXPECT_TRUE(inventory().useGoods(0));
}

TEST_F(GoodsUseTest, EquipmentIsPutOnAtItsPart)
{
    // The sword names the part "Hand", which is worn in slot 88. Putting it on empties the bag
    // slot and clamps the vitals to the new maxima.
    put(0, "sword.ini", 1);
    ASSERT_TRUE(inventory().useGoods(0));
    EXPECT_EQ(fileAt(88), "sword.ini");
    EXPECT_TRUE(inventory().slots()[0].isEmpty());
    EXPECT_GE(player->vitalClamps, 1);

    // Worn from the bag: the player is refreshed and the amulet stays.
    put(1, "amulet.ini", 1);
    // Equipping the sword may have refreshed the attributes already, so only a rise from this
    // point counts.
    const int refreshes = player->attributeRefreshes;
    ASSERT_TRUE(inventory().useGoods(1));
    EXPECT_EQ(fileAt(1), "amulet.ini");
    EXPECT_TRUE(inventory().slots()[85].isEmpty());
    EXPECT_GT(player->attributeRefreshes, refreshes);

    // A part name that names no part.
    put(2, "ring.ini", 1);
    // The ring is otherwise wearable equipment, so the refusal comes from the part name alone.
    inventory().slots()[2].goods->part = "Tail";
    EXPECT_FALSE(inventory().useGoods(2));
}

}  // namespace
}  // namespace InventoryTest
