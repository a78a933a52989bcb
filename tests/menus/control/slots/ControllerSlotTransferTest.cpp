// The controller slot transfer over slots in memory: one run through the
// whole machine, contents that changed before the drop, moving the target
// between areas, presses that do not belong to the open transfer, and the
// owner of a picked-up partner slot held only while the pick-up lasts.
#include "SlotTransferFixture.h"

#include <gtest/gtest.h>

// Inside the fixture's namespace, so that its names need no `using`.
namespace SlotTransferTest {
namespace {

class ControllerSlotTransferTest : public testing::Test {
protected:
    // The goods policy over the bag, the quick-use row and the equipment,
    // with a record for each area (or for the listed ones only).
    void registerGoods(const std::vector<Domain>& records = {Domain::GoodsStore, Domain::GoodsBottom,
                                                             Domain::GoodsEquip})
    {
        transfer.registerPolicy(kGoods,
                                table.policy({Domain::GoodsStore, Domain::GoodsBottom, Domain::GoodsEquip}));
        for (const Domain domain : records)
            transfer.registerDomain(log.record(kGoods, domain));
    }

    bool press(Kind kind, Domain domain, std::int32_t slot, std::shared_ptr<NPC> owner = nullptr)
    {
        return transfer.activateSlot(slotAt(kind, domain, slot, std::move(owner)), message);
    }
    bool pressGoods(Domain domain, std::int32_t slot) { return press(kGoods, domain, slot); }

    // Whether exactly the given slot (or none, for an empty name) of the
    // goods areas counts as the picked-up one.
    void expectPickedSlot(const std::string& picked, const std::string& what) const
    {
        for (const Domain domain : {Domain::GoodsStore, Domain::GoodsBottom, Domain::GoodsEquip})
            for (std::int32_t slot = 0; slot < SlotTable::kSlots; ++slot) {
                const std::string name = domainName(domain) + " " + std::to_string(slot);
                EXPECT_EQ(transfer.isPickedSlot(slotAt(kGoods, domain, slot)), name == picked) << what << ": " << name;
            }
    }

    // Every record's refresh ran, in registration order, as often as any.
    static bool refreshedAll(const std::vector<std::string>& refreshes, const std::vector<std::string>& order)
    {
        if (refreshes.empty() || refreshes.size() % order.size() != 0)
            return false;
        for (std::size_t n = 0; n < refreshes.size(); ++n)
            if (refreshes[n] != order[n % order.size()])
                return false;
        return true;
    }

    SlotTable table;
    DomainLog log;
    ControllerSlotTransfer transfer;
    std::string message;
};

TEST_F(ControllerSlotTransferTest, OneRunThroughTheMachine)
{
    registerGoods();
    table.put(Domain::GoodsStore, 0, "herb", 3);
    table.put(Domain::GoodsStore, 1, "rope", 1);
    table.put(Domain::GoodsStore, 2, "sword", 1);
    const std::vector<std::string> allRefreshed{"refresh GoodsStore", "refresh GoodsBottom", "refresh GoodsEquip"};
    using Hooks = std::vector<std::string>;
    using Layout = std::vector<std::string>;
    const Layout start{"GoodsStore 0 herb#3", "GoodsStore 1 rope#1", "GoodsStore 2 sword#1"};
    const Layout movedInBag{"GoodsStore 1 rope#1", "GoodsStore 2 sword#1", "GoodsStore 4 herb#3"};
    const Layout movedToRow{"GoodsStore 1 rope#1", "GoodsStore 2 sword#1", "GoodsBottom 1 herb#3"};

    struct Step {
        const char* what;
        std::function<void()> before;
        std::function<bool()> act;
        bool answer;
        std::string state;
        std::string picked;  // the one slot marked as picked up
        Hooks hooks;
        bool refreshed;
        std::string message;
        Layout layout;
    };
    const auto cancel = [this] {
        transfer.cancelPickUp();
        return true;
    };
    const auto nextTab = [this] { return transfer.cycleTargetDomain(1); };
    const Step steps[] = {
        {"a press on an empty slot opens a transfer holding nothing", {},
         [&] { return pressGoods(Domain::GoodsStore, 5); }, true, "open in GoodsStore from GoodsStore", "",
         {"enter GoodsStore"}, true, "", start},
        {"Cancel in one area closes it without a hook", {}, cancel, true, "idle", "", {}, true, "", start},
        {"a pick-up holds", {}, [&] { return pressGoods(Domain::GoodsStore, 0); }, true,
         "holding GoodsStore 0 in GoodsStore from GoodsStore", "GoodsStore 0", {"enter GoodsStore"}, true, "", start},
        {"a drop in the same area moves and ends the transfer", {},
         [&] { return pressGoods(Domain::GoodsStore, 4); }, true, "idle", "", {}, true, "", movedInBag},
        {"a pick-up of the moved goods", {}, [&] { return pressGoods(Domain::GoodsStore, 4); }, true,
         "holding GoodsStore 4 in GoodsStore from GoodsStore", "GoodsStore 4", {"enter GoodsStore"}, true, "",
         movedInBag},
        {"NextTab leaves the bag and enters the quick-use row", {}, nextTab, true,
         "holding GoodsStore 4 in GoodsBottom from GoodsStore", "GoodsStore 4",
         {"leave GoodsStore", "enter GoodsBottom"}, true, "", movedInBag},
        {"a drop in another area stays open there", {}, [&] { return pressGoods(Domain::GoodsBottom, 1); }, true,
         "open in GoodsBottom from GoodsStore", "", {}, true, "", movedToRow},
        {"Cancel leaves the target and enters the source again", {}, cancel, true, "idle", "",
         {"leave GoodsBottom", "enter GoodsStore"}, true, "", movedToRow},
        {"a pick-up", {}, [&] { return pressGoods(Domain::GoodsStore, 1); }, true,
         "holding GoodsStore 1 in GoodsStore from GoodsStore", "GoodsStore 1", {"enter GoodsStore"}, true, "",
         movedToRow},
        {"releasePicked lets go and stays open", {}, [&] { return transfer.releasePicked(); }, true,
         "open in GoodsStore from GoodsStore", "", {}, true, "", movedToRow},
        {"releasePicked with nothing held", {}, [&] { return transfer.releasePicked(); }, false,
         "open in GoodsStore from GoodsStore", "", {}, false, "", movedToRow},
        {"a pick-up in the open transfer enters nothing", {}, [&] { return pressGoods(Domain::GoodsStore, 1); },
         true, "holding GoodsStore 1 in GoodsStore from GoodsStore", "GoodsStore 1", {}, true, "", movedToRow},
        {"a refused drop keeps holding", [&] { table.refuseWith = "不能放在这里"; },
         [&] { return pressGoods(Domain::GoodsStore, 2); }, true,
         "holding GoodsStore 1 in GoodsStore from GoodsStore", "GoodsStore 1", {}, false, "不能放在这里",
         movedToRow},
        {"a drop outside the area's slots is refused too", [&] { table.refuseWith.clear(); },
         [&] { return pressGoods(Domain::GoodsStore, SlotTable::kSlots); }, true,
         "holding GoodsStore 1 in GoodsStore from GoodsStore", "GoodsStore 1", {}, false, "物品位置无效",
         movedToRow},
        {"NextTab again", {}, nextTab, true, "holding GoodsStore 1 in GoodsBottom from GoodsStore", "GoodsStore 1",
         {"leave GoodsStore", "enter GoodsBottom"}, true, "", movedToRow},
        {"a lost drop cancels back to the source", [&] { table.loseNext = true; },
         [&] { return pressGoods(Domain::GoodsBottom, 3); }, true, "idle", "",
         {"leave GoodsBottom", "enter GoodsStore"}, true, "", movedToRow},
        {"a pick-up", {}, [&] { return pressGoods(Domain::GoodsStore, 2); }, true,
         "holding GoodsStore 2 in GoodsStore from GoodsStore", "GoodsStore 2", {"enter GoodsStore"}, true, "",
         movedToRow},
        {"a drop on the picked slot itself is done and ends the transfer", {},
         [&] { return pressGoods(Domain::GoodsStore, 2); }, true, "idle", "", {}, true, "", movedToRow},
    };
    for (const Step& step : steps) {
        if (step.before)
            step.before();
        log.calls.clear();
        message.clear();
        EXPECT_EQ(step.act(), step.answer) << step.what;
        EXPECT_EQ(describe(transfer), step.state) << step.what;
        expectPickedSlot(step.picked, step.what);
        EXPECT_EQ(log.hooks(), step.hooks) << step.what;
        EXPECT_EQ(refreshedAll(log.refreshes(), allRefreshed), step.refreshed) << step.what;
        EXPECT_EQ(message, step.message) << step.what;
        EXPECT_EQ(table.layout(), step.layout) << step.what;
    }
}

TEST_F(ControllerSlotTransferTest, AContentChangedBeforeTheDropIsNeverMoved)
{
    struct Case {
        const char* what;
        std::function<void(SlotTable&)> change;
        std::vector<std::string> layout;
    };
    const Case cases[] = {
        {"its count changed", [](SlotTable& t) { t.find(slotAt(kGoods, Domain::GoodsStore, 0))->count = 2; },
         {"GoodsStore 0 herb#2"}},
        {"the slot was emptied", [](SlotTable& t) { t.slots.clear(); }, {}},
        {"another object with the same name and count",
         [](SlotTable& t) { t.put(Domain::GoodsStore, 0, "herb", 3); }, {"GoodsStore 0 herb#3"}},
    };
    for (const Case& c : cases) {
        transfer.clear();
        table = SlotTable{};
        registerGoods();
        table.put(Domain::GoodsStore, 0, "herb", 3);
        ASSERT_TRUE(pressGoods(Domain::GoodsStore, 0)) << c.what;
        ASSERT_TRUE(transfer.cycleTargetDomain(1)) << c.what;
        c.change(table);
        log.calls.clear();
        EXPECT_TRUE(pressGoods(Domain::GoodsBottom, 2)) << c.what;
        EXPECT_EQ(message, ControllerSlotTransfer::kContentChangedMessage) << c.what;
        EXPECT_EQ(message, "拿起内容已发生变化") << c.what;
        EXPECT_EQ(table.moves, 0) << c.what << ": the policy was never asked to move";
        EXPECT_EQ(table.layout(), c.layout) << c.what;
        EXPECT_EQ(describe(transfer), "idle") << c.what;
        EXPECT_EQ(log.hooks(), (std::vector<std::string>{"leave GoodsBottom", "enter GoodsStore"})) << c.what;
        EXPECT_FALSE(transfer.isPickedSlot(slotAt(kGoods, Domain::GoodsStore, 0))) << c.what;
    }
}

TEST_F(ControllerSlotTransferTest, CyclingTheTargetPassesRefusingAndMissingAreas)
{
    // Every other area refuses: each refusal left the current area and
    // entered it again.
    struct Case {
        std::int32_t step;
        std::vector<std::string> hooks;
    };
    const Case cases[] = {
        {1,
         {"leave GoodsStore", "enter GoodsBottom", "enter GoodsStore", "leave GoodsStore", "enter GoodsEquip",
          "enter GoodsStore"}},
        {-1,
         {"leave GoodsStore", "enter GoodsEquip", "enter GoodsStore", "leave GoodsStore", "enter GoodsBottom",
          "enter GoodsStore"}},
        {0, {}},
    };
    registerGoods();
    table.put(Domain::GoodsStore, 0, "herb", 3);
    ASSERT_TRUE(pressGoods(Domain::GoodsStore, 0));
    log.refusing = {Domain::GoodsBottom, Domain::GoodsEquip};
    for (const Case& c : cases) {
        log.calls.clear();
        EXPECT_FALSE(transfer.cycleTargetDomain(c.step)) << c.step;
        EXPECT_EQ(log.hooks(), c.hooks) << c.step;
        EXPECT_TRUE(log.refreshes().empty()) << c.step;
        EXPECT_EQ(describe(transfer), "holding GoodsStore 0 in GoodsStore from GoodsStore") << c.step;
    }

    // An area without a record is passed without a hook, both ways round.
    transfer.clear();
    registerGoods({Domain::GoodsStore, Domain::GoodsEquip});
    ASSERT_TRUE(pressGoods(Domain::GoodsStore, 0));
    log.refusing.clear();
    log.calls.clear();
    EXPECT_TRUE(transfer.cycleTargetDomain(1));
    EXPECT_EQ(log.hooks(), (std::vector<std::string>{"leave GoodsStore", "enter GoodsEquip"}));
    EXPECT_EQ(log.refreshes(), (std::vector<std::string>{"refresh GoodsStore", "refresh GoodsEquip"}));
    EXPECT_EQ(describe(transfer), "holding GoodsStore 0 in GoodsEquip from GoodsStore");
    log.calls.clear();
    EXPECT_TRUE(transfer.cycleTargetDomain(1)) << "wraps around past the missing record";
    EXPECT_EQ(log.hooks(), (std::vector<std::string>{"leave GoodsEquip", "enter GoodsStore"}));
    EXPECT_EQ(transfer.targetDomain(), Domain::GoodsStore);
    EXPECT_TRUE(transfer.enterTargetDomain());
    EXPECT_EQ(transfer.targetWindow(), nullptr) << "the record has no window function";

    // A policy of one area: nothing to cycle to, no hook.
    transfer.clear();
    transfer.registerPolicy(kPartner, table.policy({Domain::PartnerBag}));
    transfer.registerDomain(log.record(kPartner, Domain::PartnerBag));
    transfer.registerDomain(log.record(kPartner, Domain::PartnerEquip));
    ASSERT_TRUE(press(kPartner, Domain::PartnerBag, 0));
    log.calls.clear();
    for (const std::int32_t step : {1, -1})
        EXPECT_FALSE(transfer.cycleTargetDomain(step)) << step;
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(describe(transfer), "open in PartnerBag from PartnerBag");

    // Without an open transfer nothing moves.
    transfer.cancelPickUp();
    EXPECT_FALSE(transfer.cycleTargetDomain(1));
    EXPECT_FALSE(transfer.enterTargetDomain());
    EXPECT_EQ(transfer.targetWindow(), nullptr);
}

TEST_F(ControllerSlotTransferTest, APressOutsideTheOpenTransferChangesNothing)
{
    registerGoods();
    transfer.registerPolicy(kMagic, table.policy({Domain::MagicStore, Domain::MagicBottom}));
    transfer.registerDomain(log.record(kMagic, Domain::MagicStore));
    transfer.registerDomain(log.record(kMagic, Domain::MagicBottom));
    table.put(Domain::MagicStore, 0, "fireball", 1);
    table.put(Domain::GoodsStore, 0, "herb", 3);
    ASSERT_TRUE(press(kMagic, Domain::MagicStore, 0));
    const std::string holding = "holding MagicStore 0 in MagicStore from MagicStore";
    ASSERT_EQ(describe(transfer), holding);
    struct Case {
        const char* what;
        ControllerSlotAddress address;
    };
    const Case cases[] = {
        {"a goods slot while magic is held", slotAt(kGoods, Domain::GoodsStore, 0)},
        {"a magic slot of another area than the target", slotAt(kMagic, Domain::MagicBottom, 0)},
        {"a negative slot", slotAt(kMagic, Domain::MagicStore, -1)},
    };
    for (const Case& c : cases) {
        log.calls.clear();
        message = "stale";
        EXPECT_FALSE(transfer.activateSlot(c.address, message)) << c.what;
        EXPECT_EQ(message, "") << c.what;
        EXPECT_EQ(describe(transfer), holding) << c.what;
        EXPECT_TRUE(transfer.isHoldingFrom(kMagic)) << c.what;
        EXPECT_FALSE(transfer.isHoldingFrom(kGoods)) << c.what;
        EXPECT_TRUE(log.calls.empty()) << c.what;
        EXPECT_EQ(table.moves, 0) << c.what;
    }

    // No transfer opens in an area without a policy or whose window refuses.
    transfer.cancelPickUp();
    log.refusing = {Domain::GoodsStore};
    EXPECT_FALSE(pressGoods(Domain::GoodsStore, 0));
    EXPECT_FALSE(press(kPartner, Domain::PartnerBag, 0));
    EXPECT_EQ(describe(transfer), "idle");
}

TEST_F(ControllerSlotTransferTest, APartnerOwnerIsHeldOnlyWhileThePickUpLasts)
{
    struct Case {
        const char* what;
        std::function<void(std::unique_ptr<ControllerSlotTransfer>&, std::string&)> end;
        bool stillOpen;
    };
    const Case cases[] = {
        {"clear", [](auto& t, std::string&) { t->clear(); }, false},
        {"cancelPickUp", [](auto& t, std::string&) { t->cancelPickUp(); }, false},
        {"releasePicked", [](auto& t, std::string&) { t->releasePicked(); }, true},
        {"a drop on another part",
         [](auto& t, std::string& text) { t->activateSlot(slotAt(kPartner, Domain::PartnerEquip, 1), text); },
         false},
        {"destroying the transfer", [](auto& t, std::string&) { t.reset(); }, false},
    };
    for (const Case& c : cases) {
        auto own = std::make_unique<ControllerSlotTransfer>();
        own->registerPolicy(kPartner, table.policy({Domain::PartnerBag, Domain::PartnerEquip}));
        own->registerDomain(log.record(kPartner, Domain::PartnerBag));
        own->registerDomain(log.record(kPartner, Domain::PartnerEquip));
        auto partner = std::make_shared<NPC>();
        auto twin = std::make_shared<NPC>();
        const std::weak_ptr<NPC> watched = partner;
        table.put(Domain::PartnerEquip, 0, "helmet", 1, partner.get());
        ASSERT_TRUE(own->activateSlot(slotAt(kPartner, Domain::PartnerEquip, 0, partner), message)) << c.what;
        ASSERT_TRUE(own->isHolding()) << c.what;
        EXPECT_TRUE(own->isPickedSlot(slotAt(kPartner, Domain::PartnerEquip, 0, partner))) << c.what;
        EXPECT_FALSE(own->isPickedSlot(slotAt(kPartner, Domain::PartnerEquip, 0, twin)))
            << c.what << ": a partner with equal data is another owner";
        EXPECT_FALSE(own->isPickedSlot(slotAt(kPartner, Domain::PartnerEquip, 0))) << c.what;
        // The window shows another partner now; the pick-up still names this one.
        partner.reset();
        ASSERT_FALSE(watched.expired()) << c.what;
        log.calls.clear();
        c.end(own, message);
        EXPECT_TRUE(watched.expired()) << c.what;
        if (own) {
            EXPECT_FALSE(own->isHolding()) << c.what;
            EXPECT_EQ(own->isActive(), c.stillOpen) << c.what;
        }
        if (c.what == std::string("clear")) {
            EXPECT_TRUE(log.calls.empty()) << "clear runs no hook";
            EXPECT_FALSE(own->activateSlot(slotAt(kPartner, Domain::PartnerEquip, 0), message))
                << "clear dropped the policies and records";
        }
        table = SlotTable{};
    }
}

}  // namespace
}  // namespace SlotTransferTest
