// The three transfer policies over the live inventory, magic list and
// partners, with the sample pack's herb, blade, fire ball and scout.
#include "control/slots/InventoryTransferWorld.h"

#include "WorldFixture.h"

#include "game/GameManager.h"
#include "menus/control/slots/ControllerTransferPolicies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace InventoryTransferTest {

using Domain = ControllerSlotDomain;
using Result = ControllerTransferResult;

constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

struct GoodsCase {
    const char* what;
    std::function<void(InventoryTransferWorld&)> arrange;
    ControllerSlotAddress source;
    ControllerSlotAddress target;
    Result result;
    std::string message;
    std::vector<std::string> after;  // the filled slots afterwards
};

TEST(GoodsTransferPolicy, MovesAndRefusalsOnTheInventory)
{
    const GoodsCase cases[] = {
        {"the picked slot itself", [](auto& w) { w.put(0, kHerb, 3); }, goodsAt(Domain::GoodsStore, 0),
         goodsAt(Domain::GoodsStore, 0), Result::TransferDone, "", {"0 sample-herb.ini#3"}},
        {"a bag item into the quick-use bar", [](auto& w) { w.put(0, kHerb, 3); }, goodsAt(Domain::GoodsStore, 0),
         goodsAt(Domain::GoodsBottom, 81), Result::TransferDone, "", {"81 sample-herb.ini#3"}},
        {"a bag item onto its part", [](auto& w) { w.put(0, kBlade, 1); }, goodsAt(Domain::GoodsStore, 0),
         goodsAt(Domain::GoodsEquip, 84 + kHandPart), Result::TransferDone, "", {"88 sample-blade.ini#1"}},
        {"a bag item onto a part it does not fit", [](auto& w) { w.put(0, kBlade, 1); },
         goodsAt(Domain::GoodsStore, 0), goodsAt(Domain::GoodsEquip, 84 + kHeadPart), Result::TransferRejected,
         "装备位置不符", {"0 sample-blade.ini#1"}},
        {"a worn item onto a bag item that cannot be worn there",
         [](auto& w) {
             w.put(0, kHerb, 3);
             w.put(88, kBlade, 1);
         },
         goodsAt(Domain::GoodsEquip, 88), goodsAt(Domain::GoodsStore, 0), Result::TransferRejected,
         "只能装备武器防具", {"0 sample-herb.ini#3", "88 sample-blade.ini#1"}},
        {"a worn item out into an empty bag slot", [](auto& w) { w.put(88, kBlade, 1); },
         goodsAt(Domain::GoodsEquip, 88), goodsAt(Domain::GoodsStore, 0), Result::TransferDone, "",
         {"0 sample-blade.ini#1"}},
        {"a worn item out into an empty quick-use slot", [](auto& w) { w.put(88, kBlade, 1); },
         goodsAt(Domain::GoodsEquip, 88), goodsAt(Domain::GoodsBottom, 83), Result::TransferDone, "",
         {"83 sample-blade.ini#1"}},
        {"an emptied source", [](auto& w) { w.put(1, kHerb, 3); }, goodsAt(Domain::GoodsStore, 0),
         goodsAt(Domain::GoodsStore, 1), Result::TransferLost, "拿起的物品已不存在", {"1 sample-herb.ini#3"}},
        {"a target outside its area", [](auto& w) { w.put(0, kHerb, 3); }, goodsAt(Domain::GoodsStore, 0),
         goodsAt(Domain::GoodsStore, 81), Result::TransferRejected, "物品位置无效", {"0 sample-herb.ini#3"}},
        {"a target past the inventory", [](auto& w) { w.put(0, kHerb, 3); }, goodsAt(Domain::GoodsStore, 0),
         goodsAt(Domain::GoodsBottom, 500), Result::TransferRejected, "物品位置无效", {"0 sample-herb.ini#3"}},
        {"a source of another kind", [](auto& w) { w.put(0, kHerb, 3); }, magicAt(Domain::GoodsStore, 0),
         goodsAt(Domain::GoodsStore, 1), Result::TransferLost, "拿起的物品已不存在", {"0 sample-herb.ini#3"}},
        {"the inventory's refusal passes through",
         [](auto& w) {
             w.put(0, kBlade, kMaxCount);
             w.put(88, kBlade, 1);
         },
         goodsAt(Domain::GoodsEquip, 88), goodsAt(Domain::GoodsStore, 0), Result::TransferRejected,
         "该物品数量已达到上限", {"0 sample-blade.ini#2147483647", "88 sample-blade.ini#1"}},
    };
    for (const GoodsCase& c : cases) {
        SCOPED_TRACE(c.what);
        InventoryTransferWorld world;
        c.arrange(world);
        const ControllerTransferPolicy policy = createGoodsControllerTransferPolicy(&world.game());
        std::string message;  // the transfer empties it before asking
        EXPECT_EQ(policy.transfer(c.source, c.target, message), c.result);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(world.layout(), c.after);
        // Only a completed exchange refreshes the windows.
        const bool moved = c.result == Result::TransferDone && c.source.slot != c.target.slot;
        EXPECT_EQ(world.world.log.count("goods.refresh") > 0, moved);
    }
}

TEST(GoodsTransferPolicy, ContentNamesTheDefinitionAndTheCount)
{
    InventoryTransferWorld world;
    world.put(0, kHerb, 3);
    const ControllerTransferPolicy policy = createGoodsControllerTransferPolicy(&world.game());
    EXPECT_EQ(policy.domains,
              (std::vector<Domain>{Domain::GoodsStore, Domain::GoodsBottom, Domain::GoodsEquip}));

    const ControllerSlotContent herb = policy.content(goodsAt(Domain::GoodsStore, 0));
    EXPECT_EQ(herb.content, world.slot(0).goods);
    EXPECT_EQ(herb.signature, "sample-herb.ini#3");
    // One piece used: the same object, another signature.
    world.slot(0).count = 2;
    EXPECT_NE(policy.content(goodsAt(Domain::GoodsStore, 0)), herb);

    for (const ControllerSlotAddress& address :
         {goodsAt(Domain::GoodsStore, 1), goodsAt(Domain::GoodsBottom, 0), goodsAt(Domain::GoodsStore, -1),
          goodsAt(Domain::MagicStore, 0)})
        EXPECT_FALSE(policy.content(address).isValid()) << address.slot;

    // Without a game manager nothing is a slot.
    const ControllerTransferPolicy detached = createGoodsControllerTransferPolicy(nullptr);
    EXPECT_FALSE(detached.content(goodsAt(Domain::GoodsStore, 0)).isValid());
    std::string message;
    EXPECT_EQ(detached.transfer(goodsAt(Domain::GoodsStore, 0), goodsAt(Domain::GoodsStore, 1), message),
              Result::TransferLost);
}

TEST(GoodsTransferPolicy, WithoutAPlayerNothingGoesOntoTheEquipment)
{
    Element::resetGlobals();
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.player = nullptr;
    factories.menuController = nullptr;
    auto game = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, factories);
    GoodsManager& inventory = *game->goodsManager();
    GoodsSlot& bag = inventory.slots().at(0);
    bag.iniFile = "plate.ini";
    bag.goods = std::make_shared<Goods>();
    bag.count = 1;

    const ControllerTransferPolicy policy = createGoodsControllerTransferPolicy(game.get());
    std::string message;
    EXPECT_EQ(policy.transfer(goodsAt(Domain::GoodsStore, 0), goodsAt(Domain::GoodsEquip, 84 + kHandPart), message),
              Result::TransferRejected);
    EXPECT_EQ(message, "角色数据不可用");
    EXPECT_EQ(inventory.slots().at(0).iniFile, "plate.ini");
    // Between bag slots no one has to wear it.
    EXPECT_EQ(policy.transfer(goodsAt(Domain::GoodsStore, 0), goodsAt(Domain::GoodsStore, 5), message),
              Result::TransferDone);
    EXPECT_EQ(inventory.slots().at(5).iniFile, "plate.ini");
    game.reset();
    Element::resetGlobals();
}

TEST(GoodsTransferPolicy, WhileTheEquipmentWindowShowsAPartnerTheEquipmentIsThePartners)
{
    InventoryTransferWorld world;
    const std::shared_ptr<NPC> scout = world.addPartner();
    world.world.equip()->visible = 1;
    world.world.equip()->partner = scout;
    const ControllerTransferPolicy policy = createGoodsControllerTransferPolicy(&world.game());
    const ControllerSlotAddress hand = goodsAt(Domain::GoodsEquip, 88, scout);

    // The blade is the hero's: the partner's refusal passes through.
    world.put(0, kBlade, 1);
    std::string message;
    EXPECT_EQ(policy.transfer(goodsAt(Domain::GoodsStore, 0), hand, message), Result::TransferRejected);
    EXPECT_EQ(message, std::string("使用者：") + SampleGen::kSamplePlayerName);
    EXPECT_EQ(scout->equipmentInSlot(kHandPart), "");

    // A blade anyone may use goes onto the scout's hand, not the player's.
    world.putFreeBlade(0);
    world.world.log.clear();
    EXPECT_EQ(policy.transfer(goodsAt(Domain::GoodsStore, 0), hand, message), Result::TransferDone);
    EXPECT_EQ(message, "");
    EXPECT_EQ(scout->equipmentInSlot(kHandPart), kBlade);
    EXPECT_EQ(world.layout(), std::vector<std::string>{});
    EXPECT_GT(world.world.log.count("goods.refresh"), 0);
    // The part's content is the partner's, named by file and part.
    const ControllerSlotContent worn = policy.content(hand);
    EXPECT_EQ(worn.content, scout);
    EXPECT_EQ(worn.signature, "sample-blade.ini#4");

    // Back into the bag: the goods window's slot takes the shown partner.
    EXPECT_EQ(policy.transfer(hand, goodsAt(Domain::GoodsStore, 6), message), Result::TransferDone) << message;
    EXPECT_EQ(scout->equipmentInSlot(kHandPart), "");
    EXPECT_EQ(world.layout(), std::vector<std::string>{"6 sample-blade.ini#1"});

    // The window closed, a bag-to-equipment move is the player's again.
    world.world.equip()->visible = 0;
    EXPECT_EQ(policy.transfer(goodsAt(Domain::GoodsStore, 6), goodsAt(Domain::GoodsEquip, 88), message),
              Result::TransferDone)
        << message;
    EXPECT_EQ(world.layout(), std::vector<std::string>{"88 sample-blade.ini#1"});
    EXPECT_EQ(scout->equipmentInSlot(kHandPart), "");
}

TEST(MagicTransferPolicy, SwapsSlotsAndRefusesWhatIsNotThere)
{
    InventoryTransferWorld world({.configure = [](Global& global) { global.practiceMenuDisabled = true; }});
    world.putFireball(0);
    const ControllerTransferPolicy policy = createMagicControllerTransferPolicy(&world.game());
    EXPECT_EQ(policy.domains,
              (std::vector<Domain>{Domain::MagicStore, Domain::MagicBottom, Domain::MagicPractice}));
    const std::shared_ptr<Magic> fireball = world.magics().activeSlots[0].magic;
    const ControllerSlotContent held = policy.content(magicAt(Domain::MagicStore, 0));
    EXPECT_EQ(held.content, fireball);
    EXPECT_EQ(held.signature, kFireball);

    std::string message;
    // Onto itself: nothing moves, nothing refreshes.
    EXPECT_EQ(policy.transfer(magicAt(Domain::MagicStore, 0), magicAt(Domain::MagicStore, 0), message),
              Result::TransferDone);
    EXPECT_EQ(world.world.log.count("magic.refresh"), 0);

    // Onto the bottom bar: the two slots swap and every magic window refreshes.
    const std::int32_t bottom = world.magics().bottomIndexBegin();
    EXPECT_EQ(policy.transfer(magicAt(Domain::MagicStore, 0), magicAt(Domain::MagicBottom, bottom), message),
              Result::TransferDone);
    EXPECT_EQ(world.magics().activeSlots[static_cast<std::size_t>(bottom)].magic, fireball);
    EXPECT_TRUE(world.magics().activeSlots[0].isEmpty());
    for (const char* refresh :
         {"magic.refresh", "bottom.refreshMagicSlots", "practice.refresh", "equip.refreshMagicList"})
        EXPECT_EQ(world.world.log.count(refresh), 1) << refresh;

    // The practice slot is no slot while the game has no practice window.
    const std::int32_t practice = world.magics().xiuLianIndex();
    world.world.log.clear();
    EXPECT_EQ(policy.transfer(magicAt(Domain::MagicBottom, bottom), magicAt(Domain::MagicPractice, practice), message),
              Result::TransferRejected);
    EXPECT_EQ(message, "武功位置无效");
    EXPECT_EQ(world.world.log.count("magic.refresh"), 0);
    world.putFireball(practice);
    EXPECT_FALSE(policy.content(magicAt(Domain::MagicPractice, practice)).isValid());
    world.world.global().practiceMenuDisabled = false;
    EXPECT_TRUE(policy.content(magicAt(Domain::MagicPractice, practice)).isValid());

    // A source that lost its magic.
    EXPECT_EQ(policy.transfer(magicAt(Domain::MagicStore, 0), magicAt(Domain::MagicStore, 1), message),
              Result::TransferLost);
    EXPECT_EQ(message, "拿起的武功已不存在");
    // A slot outside its area.
    EXPECT_EQ(policy.transfer(magicAt(Domain::MagicBottom, bottom), magicAt(Domain::MagicStore, bottom), message),
              Result::TransferRejected);
    EXPECT_EQ(message, "武功位置无效");
}

// The partner-goods policy as the partner equipment window has it: the
// scout shown, a count of the window refreshes.
class PartnerPolicyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scout = world.addPartner();
        shown = scout;
        policy = createPartnerGoodsControllerTransferPolicy(
            &world.game(), [this] { return shown; }, [this] { ++changes; });
    }

    Result move(const ControllerSlotAddress& source, const ControllerSlotAddress& target)
    {
        message.clear();
        return policy.transfer(source, target, message);
    }
    ControllerSlotAddress bag(std::int32_t slot) { return partnerAt(Domain::PartnerBag, slot, scout); }
    ControllerSlotAddress part(std::int32_t index) { return partnerAt(Domain::PartnerEquip, index, scout); }

    InventoryTransferWorld world;
    std::shared_ptr<NPC> scout;
    std::shared_ptr<NPC> shown;
    ControllerTransferPolicy policy;
    std::string message;
    int changes = 0;
};

TEST_F(PartnerPolicyTest, TheFourMovesChangeThePartnerAndTheInventory)
{
    world.put(0, kHerb, 3);
    world.putFreeBlade(1);

    // Bag to bag: a plain inventory exchange.
    EXPECT_EQ(move(bag(0), bag(82)), Result::TransferDone);
    EXPECT_EQ(world.layout(), (std::vector<std::string>{"1 sample-blade.ini#1", "82 sample-herb.ini#3"}));
    EXPECT_EQ(changes, 1);

    // Bag to part: the exact exchange puts the piece on.
    EXPECT_EQ(move(bag(1), part(kHandPart)), Result::TransferDone) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(scout->equipmentInSlot(kHandPart), kBlade);
    EXPECT_EQ(world.layout(), std::vector<std::string>{"82 sample-herb.ini#3"});
    EXPECT_EQ(changes, 2);

    // Part to part: the worn blade is checked afresh, and its file names
    // only the hero; the refusal passes through.
    EXPECT_EQ(move(part(kHandPart), part(kHeadPart)), Result::TransferRejected);
    EXPECT_EQ(message, std::string("使用者：") + SampleGen::kSamplePlayerName);
    EXPECT_EQ(scout->equipmentInSlot(kHandPart), kBlade);
    EXPECT_EQ(scout->equipmentInSlot(kHeadPart), "");
    EXPECT_EQ(changes, 2);

    // Part to bag: the piece comes off into the slot.
    EXPECT_EQ(move(part(kHandPart), bag(7)), Result::TransferDone) << message;
    EXPECT_EQ(scout->equipmentInSlot(kHandPart), "");
    EXPECT_EQ(world.layout(), (std::vector<std::string>{"7 sample-blade.ini#1", "82 sample-herb.ini#3"}));
    EXPECT_EQ(changes, 3);

    // The same bag slot: done, and the windows still refresh.
    EXPECT_EQ(move(bag(7), bag(7)), Result::TransferDone);
    EXPECT_EQ(world.layout(), (std::vector<std::string>{"7 sample-blade.ini#1", "82 sample-herb.ini#3"}));
    EXPECT_EQ(changes, 4);
}

TEST_F(PartnerPolicyTest, AddressesCountOnlyForTheShownPartner)
{
    world.put(0, kHerb, 3);
    ASSERT_TRUE(scout->setEquipment(kHandPart, kBlade));
    EXPECT_EQ(policy.domains, (std::vector<Domain>{Domain::PartnerBag, Domain::PartnerEquip}));

    const ControllerSlotContent herb = policy.content(bag(0));
    EXPECT_EQ(herb.content, world.slot(0).goods);
    EXPECT_EQ(herb.signature, "sample-herb.ini#3");
    EXPECT_EQ(policy.content(part(kHandPart)).signature, "sample-blade.ini#4");

    const std::shared_ptr<NPC> guard = world.addPartner("Sample guard");
    const struct {
        const char* what;
        ControllerSlotAddress address;
    } invalid[] = {
        {"an empty part", part(kHeadPart)},
        {"an empty bag slot", bag(1)},
        {"a part past the seventh", part(7)},
        {"an equipment slot as bag slot", bag(88)},
        {"the player as owner", partnerAt(Domain::PartnerBag, 0, nullptr)},
        {"another partner as owner", partnerAt(Domain::PartnerBag, 0, guard)},
        {"a goods address", goodsAt(Domain::GoodsStore, 0, scout)},
    };
    for (const auto& c : invalid)
        EXPECT_FALSE(policy.content(c.address).isValid()) << c.what;

    EXPECT_EQ(move(bag(0), partnerAt(Domain::PartnerBag, 2, guard)), Result::TransferRejected);
    EXPECT_EQ(message, "同伴物品位置无效");
    EXPECT_EQ(move(bag(1), bag(2)), Result::TransferLost);
    EXPECT_EQ(message, "拿起的同伴物品已不存在");

    // The window switched to another partner: the scout's slots are gone.
    shown = guard;
    EXPECT_FALSE(policy.content(part(kHandPart)).isValid());
    EXPECT_EQ(move(part(kHandPart), bag(2)), Result::TransferLost);
    EXPECT_EQ(scout->equipmentInSlot(kHandPart), kBlade);
    // A character that is no longer a partner has none either.
    shown = scout;
    scout->isPresent = false;
    EXPECT_FALSE(policy.content(part(kHandPart)).isValid());
    EXPECT_EQ(changes, 0);
}

// An inventory that refuses every exchange, as a full stack would.
class RefusingInventory : public GoodsManager {
public:
    bool exchangeGoods(std::int32_t, std::int32_t, std::string* message) override
    {
        ++exchanges;
        if (message)
            *message = "该物品数量已达到上限";
        return false;
    }
    int exchanges = 0;
};

TEST(PartnerGoodsTransferPolicy, ABagExchangeRefusalIsReportedAndTheContentStaysHeld)
{
    Element::resetGlobals();
    auto inventory = std::make_shared<RefusingInventory>();
    std::optional<TestSupport::GameWorld> world;
    world.emplace(40, 80, [&inventory](GameManager::ChildFactories& factories) {
        factories.menuController = nullptr;
        factories.goodsManager = [&inventory] { return inventory; };
    });
    auto partner = world->addNamedNpc("Ally", NPCKind::Partner, NPCRelation::Friend, TileCoord{5, 5});
    partner->Life = 100;
    partner->CanEquip = 1;
    GoodsSlot& bag = inventory->slots().at(0);
    bag.iniFile = "herb.ini";
    bag.goods = std::make_shared<Goods>();
    bag.count = 3;

    int changes = 0;
    const ControllerTransferPolicy policy = createPartnerGoodsControllerTransferPolicy(
        world->manager.get(), [&partner] { return partner; }, [&changes] { ++changes; });
    std::string message;
    EXPECT_EQ(policy.transfer(partnerAt(Domain::PartnerBag, 0, partner), partnerAt(Domain::PartnerBag, 3, partner),
                              message),
              Result::TransferRejected);
    EXPECT_EQ(message, "该物品数量已达到上限");
    EXPECT_EQ(inventory->exchanges, 1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(inventory->slots().at(0).count, 3);
    partner.reset();
    world.reset();
    inventory.reset();
    Element::resetGlobals();
}

}  // namespace InventoryTransferTest
