// Slot interaction controllers over rows of cells from menu files, with the
// slot transfer over slots in memory: what Secondary and Confirm run, the
// transfer marks as drawn on the offscreen renderer across two windows, and
// windows and owners that go away while a transfer is open.
#include "SlotGridFixture.h"
#include "SlotTransferFixture.h"

#include "menus/control/slots/SlotInteractionController.h"

#include <cstdlib>

// Inside the fixture's namespace, so that its names need no `using`.
namespace SlotTransferTest {
namespace {

// A window whose cells are driven by a slot interaction controller.
class TransferWindow : public SlotTest::GridWindow {
public:
    // GridWindow's handler reads target on each action, so setting it here, after the base
    // constructor has installed the handler, is enough to send the window's UI actions to
    // interaction instead of grid.
    explicit TransferWindow(const std::string& menu) : GridWindow(menu) { target = &interaction; }

    SlotInteractionController interaction;
};

// The transfer, its slots and its hook log, made afresh per case.
struct Rig {
    // Members are destroyed in reverse order, so the transfer goes first and the table and log,
    // from which its policies and domain records are made, outlast it.
    SlotTable table;
    DomainLog log;
    ControllerSlotTransfer transfer;
};

class SlotInteractionTest : public SlotTest::SlotGridTest {
protected:
    // A window of six 40 x 40 cells in one row, 48 pixels apart, from (20, top).
    std::shared_ptr<TransferWindow> rowWindow(const std::string& folder, int top)
    {
        // No scroll bar is written, so the window's scrollbar stays null, the page part of
        // slotNumber is 0 and slot number equals position. Two windows alive together need
        // different folders, or the second would overwrite the first one's files.
        std::vector<MenuTest::IniSection> sections;
        // The cells start at x = 20, 68, 116, 164, 212 and 260. Six is also the least the base
        // window can work with: pointerStateWasReset() reads cells[5] without checking the size.
        for (int n = 0; n < 6; ++n) {
            const std::string file = "ini\\ui\\" + folder + "\\slot" + std::to_string(n) + ".ini";
            pack.writeBounds(file, 20 + 48 * n, top, 40, 40);
            sections.push_back(MenuTest::menuComponent(n + 1, "Item", "slot" + std::to_string(n), file));
        }
        const std::string menu = "ini\\ui\\" + folder + "\\" + folder + ".menu.ini";
        pack.writeIni(menu, sections);
        auto window = std::make_shared<TransferWindow>(menu);
        EXPECT_EQ(window->cells.size(), 6u);
        return window;
    }

    // The window's grid binding (slot number = position) for the transfer.
    SlotInteractionBinding bindingFor(TransferWindow& window, ControllerSlotTransfer* transfer, Kind kind,
                                      Domain domain)
    {
        SlotInteractionBinding binding;
        // The cast assigns only the SlotGridBinding part, so the hooks from makeBinding() are
        // taken over as they are and the transfer fields are filled in separately below.
        static_cast<SlotGridBinding&>(binding) = window.makeBinding();
        binding.transfer = transfer;
        binding.kind = kind;
        binding.domain = domain;
        // Messages land in the fixture's `shown`, shared by all windows of a test, so a test
        // clears it before the step whose messages it counts.
        binding.showMessage = [this](const std::string& text) { shown.push_back(text); };
        return binding;
    }

    // Reads the cells' marked flags in ascending position, not the pixels, so it needs no drawn
    // frame.
    static std::vector<std::int32_t> markedPositions(const TransferWindow& window)
    {
        std::vector<std::int32_t> marked;
        for (std::size_t n = 0; n < window.cells.size(); ++n)
            if (window.cells[n]->marked)
                marked.push_back(static_cast<std::int32_t>(n));
        return marked;
    }

    std::vector<std::string> shown;
};

TEST_F(SlotInteractionTest, SecondaryAndConfirmGoToTheTransferOrToTheWindow)
{
    using Calls = std::vector<std::string>;
    using Marks = std::vector<std::int32_t>;
    // One action on one focused cell, with everything it may touch: the window's hooks, the
    // transfer's hook log, the messages, the transfer's state and the marks. Window and rig are
    // new for each case, so the cases don't depend on their order.
    struct Case {
        const char* what;
        bool withTransfer;
        Domain domain;  // of the window
        // Changes the binding before it is bound; an empty function leaves it alone.
        std::function<void(SlotInteractionBinding&)> tweak;
        // Brings the transfer into its starting state after the bind; an empty function leaves it
        // idle.
        std::function<void(Rig&)> prepare;
        UIAction action;
        std::int32_t position;
        Calls windowCalls;
        Calls hooks;
        // Expected runs of the beforeFocusChange hook during the action: 1 where the transfer
        // takes it, even if it then refuses the drop, and 0 where the window's own hook runs or
        // the cell has no slot number.
        int beforeInteract;
        Calls shownAfter;
        std::string state;
        Marks marks;
    };
    // Holds the herb from GoodsStore 0, so the table must be filled first. The message text is of
    // no interest here and is dropped.
    const auto pickUpHerb = [](Rig& rig) {
        std::string text;
        rig.transfer.activateSlot(slotAt(kGoods, Domain::GoodsStore, 0), text);
    };
    // Two drops to compare: one within the source area (from 0 to 3 by Confirm) ends the transfer
    // as idle, while one into GoodsBottom leaves it open with nothing held.
    const Case cases[] = {
        {"without a transfer Secondary is the window's", false, Domain::GoodsStore, {}, {}, UIAction::Secondary, 1,
         {"secondary 1 1"}, {}, 0, {}, "idle", {}},
        {"without a transfer Confirm is the window's", false, Domain::GoodsStore, {}, {}, UIAction::Confirm, 1,
         {"confirm 1 1"}, {}, 0, {}, "idle", {}},
        {"Confirm while magic is held is the window's", true, Domain::GoodsStore, {},
         [](Rig& rig) {
             // The held slot is of kind kMagic but the window is bound as kGoods, so Confirm must
             // not drop here: the window gets it and the magic stays held.
             std::string text;
             rig.transfer.activateSlot(slotAt(kMagic, Domain::MagicStore, 0), text);
         },
         UIAction::Confirm, 1, {"confirm 1 1"}, {}, 0, {}, "holding MagicStore 0 in MagicStore from MagicStore", {}},
        {"Confirm after a drop into this area, nothing held, is the window's", true, Domain::GoodsBottom, {},
         [&](Rig& rig) {
             // Pick up in GoodsStore, move the target on to GoodsBottom, drop into its slot 1. The
             // transfer is still open afterwards, and Confirm must go by what is held, not by
             // whether it is open.
             std::string text;
             pickUpHerb(rig);
             rig.transfer.cycleTargetDomain(1);
             rig.transfer.activateSlot(slotAt(kGoods, Domain::GoodsBottom, 1), text);
         },
         UIAction::Confirm, 2, {"confirm 2 2"}, {}, 0, {}, "open in GoodsBottom from GoodsStore", {}},
        {"Confirm while goods are held drops", true, Domain::GoodsStore, {}, pickUpHerb, UIAction::Confirm, 3, {},
         {}, 1, {}, "idle", {}},
        {"Secondary picks up", true, Domain::GoodsStore, {}, {}, UIAction::Secondary, 0, {}, {"enter GoodsStore"},
         1, {}, "holding GoodsStore 0 in GoodsStore from GoodsStore", {0}},
        {"Secondary on a position without a slot number calls nothing", true, Domain::GoodsStore,
         [](SlotInteractionBinding& binding) {
             // Position 1 gets number -1, which stands for no slot. The action still counts as
             // taken, but neither the window's hooks nor the transfer may run.
             binding.slotNumber = [](std::int32_t position) { return position == 1 ? -1 : position; };
         },
         {}, UIAction::Secondary, 1, {}, {}, 0, {}, "idle", {}},
        {"a refused drop shows its message once and keeps holding", true, Domain::GoodsStore, {},
         [&](Rig& rig) {
             // The pick-up comes before refuseWith is set, so that the refusal meets the drop at
             // position 3 and not the pick-up. The herb stays held, and so does the mark on 0.
             pickUpHerb(rig);
             rig.table.refuseWith = "物品位置无效";
         },
         UIAction::Secondary, 3, {}, {}, 1, {"物品位置无效"}, "holding GoodsStore 0 in GoodsStore from GoodsStore",
         {0}},
    };
    for (const Case& c : cases) {
        auto window = rowWindow("row", 20);
        auto rig = std::make_unique<Rig>();
        rig->table.put(Domain::GoodsStore, 0, "herb", 3);
        rig->table.put(Domain::MagicStore, 0, "fireball", 1);
        const auto refresh = [&window] { window->interaction.refreshTransferSelection(); };
        rig->transfer.registerPolicy(kGoods, rig->table.policy({Domain::GoodsStore, Domain::GoodsBottom}));
        rig->transfer.registerPolicy(kMagic, rig->table.policy({Domain::MagicStore}));
        for (const auto& [kind, domain] : {std::pair{kGoods, Domain::GoodsStore}, std::pair{kGoods, Domain::GoodsBottom},
                                           std::pair{kMagic, Domain::MagicStore}})
            rig->transfer.registerDomain(rig->log.record(kind, domain, refresh));
        // Stale marks on every cell: if bind() only added marks and didn't clear old ones, the
        // check right after it would fail.
        for (const auto& cell : window->cells)
            cell->marked = true;
        SlotInteractionBinding binding =
            bindingFor(*window, c.withTransfer ? &rig->transfer : nullptr, kGoods, c.domain);
        if (c.tweak)
            c.tweak(binding);
        window->interaction.bind(std::move(binding));
        EXPECT_EQ(markedPositions(*window), Marks{}) << c.what << ": the bind marks afresh";
        // Runs with the window already bound, so marks for a slot held from here on can't come
        // from the bind; the domain records refresh the window.
        if (c.prepare)
            c.prepare(*rig);
        ASSERT_TRUE(window->interaction.activate()) << c.what;
        ASSERT_TRUE(window->interaction.focusElement(window->cells[static_cast<std::size_t>(c.position)]))
            << c.what;
        // Activating, focusing and preparing may run hooks themselves. Clearing all three logs
        // here makes the expectations below cover the one action alone.
        window->resetCounts();
        rig->log.calls.clear();
        shown.clear();

        EXPECT_TRUE(window->interaction.handleUIAction(c.action)) << c.what << ": the cell takes the action";
        EXPECT_EQ(window->calls, c.windowCalls) << c.what;
        EXPECT_EQ(rig->log.hooks(), c.hooks) << c.what;
        EXPECT_EQ(window->beforeFocusChanges, c.beforeInteract) << c.what;
        EXPECT_EQ(shown, c.shownAfter) << c.what;
        EXPECT_EQ(describe(rig->transfer), c.state) << c.what;
        EXPECT_EQ(markedPositions(*window), c.marks) << c.what;
    }

    // Losing the controller focus runs beforeInteract (the tooltip hides).
    auto window = rowWindow("row", 20);
    window->interaction.bind(bindingFor(*window, nullptr, kGoods, Domain::GoodsStore));
    ASSERT_TRUE(window->interaction.activate());
    // Leaves out whatever bind() and activate() counted, so that the 1 below belongs to
    // deactivate().
    window->resetCounts();
    window->interaction.deactivate();
    EXPECT_EQ(window->beforeFocusChanges, 1);
    EXPECT_FALSE(window->interaction.hasFocus());
    EXPECT_FALSE(window->interaction.handleUIAction(UIAction::Secondary));
    EXPECT_TRUE(window->calls.empty());
}

TEST_F(SlotInteractionTest, ExactlyThePickedUpCellShowsTheMarkAcrossTwoWindows)
{
    // The mark frame: 3 pixels of (82, 210, 255) at alpha 245 over the backdrop.
    const auto blend = [](int mark, std::uint32_t ground) {
        // Alpha blending per channel with weights 245 and 10, which add up to 255; 127 rounds to
        // the nearest value. Over a ground of 0, for example, 82 gives (20090 + 127) / 255 = 79.
        // The mask keeps the low byte, so callers only shift the channel down.
        return (mark * 245 + static_cast<int>(ground & 0xFFu) * 10 + 127) / 255;
    };
    const std::uint32_t backdrop = MenuTest::FocusWindow::kBackdrop;
    const int expected[3] = {blend(82, backdrop >> 16), blend(210, backdrop >> 8), blend(255, backdrop)};
    // Allows a difference of 1 per channel for the renderer's own rounding.
    const auto isMarkColour = [&expected](std::uint32_t pixel) {
        const int channels[3] = {int(pixel >> 16 & 0xFFu), int(pixel >> 8 & 0xFFu), int(pixel & 0xFFu)};
        for (int n = 0; n < 3; ++n)
            if (std::abs(channels[n] - expected[n]) > 1)
                return false;
        return true;
    };
    // Samples the middle of all four sides at insets 0, 1 and 2. For a cell at x = 20, 40 wide,
    // that is x = 20 to 22 on the left and 59 to 57 on the right.
    const auto showsMark = [&isMarkColour](const Item& cell) {
        for (int inset = 0; inset < 3; ++inset)
            if (!isMarkColour(pixelAt(cell.x + inset, cell.y + cell.h / 2)) ||
                !isMarkColour(pixelAt(cell.x + cell.w / 2, cell.y + inset)) ||
                !isMarkColour(pixelAt(cell.x + cell.w - 1 - inset, cell.y + cell.h / 2)) ||
                !isMarkColour(pixelAt(cell.x + cell.w / 2, cell.y + cell.h - 1 - inset)))
                return false;
        // The frame must be no thicker than 3 pixels on the left side (x = 23 in the same
        // example), and the centre must be bare backdrop, so a filled cell doesn't pass as a
        // frame.
        return !isMarkColour(pixelAt(cell.x + 3, cell.y + cell.h / 2)) &&
               pixelAt(cell.x + cell.w / 2, cell.y + cell.h / 2) == MenuTest::FocusWindow::kBackdrop;
    };

    auto first = rowWindow("first", 20);
    auto second = rowWindow("second", 200);
    second->coversScreen = 0;  // drawn over the first window's backdrop
    first->addChild(second);
    // Reads the offscreen pixels of both windows, so it is only meaningful in a frame's check,
    // after drawing.
    const auto drawnMarks = [&] {
        std::vector<std::string> marked;
        for (const auto& [name, window] : {std::pair{"first", first.get()}, std::pair{"second", second.get()}})
            for (std::size_t n = 0; n < window->cells.size(); ++n)
                if (showsMark(*window->cells[n]))
                    marked.push_back(std::string(name) + " " + std::to_string(n));
        return marked;
    };
    // A failed ASSERT leaves only this lambda, not the test; the frame's check still runs.
    const auto press = [](TransferWindow& window, std::int32_t slot, UIAction action = UIAction::Secondary) {
        ASSERT_TRUE(window.interaction.activate());
        ASSERT_TRUE(window.interaction.focusSlotNumber(slot));
        ASSERT_TRUE(window.interaction.handleUIAction(action));
    };

    Rig rig;
    const auto refreshFirst = [&first] { first->interaction.refreshTransferSelection(); };
    const auto refreshSecond = [&second] { second->interaction.refreshTransferSelection(); };
    rig.transfer.registerPolicy(kGoods, rig.table.policy({Domain::GoodsStore, Domain::GoodsBottom}));
    rig.transfer.registerPolicy(kPartner, rig.table.policy({Domain::PartnerEquip, Domain::PartnerBag}));
    rig.transfer.registerDomain(rig.log.record(kGoods, Domain::GoodsStore, refreshFirst));
    rig.transfer.registerDomain(rig.log.record(kGoods, Domain::GoodsBottom, refreshSecond));
    rig.transfer.registerDomain(rig.log.record(kPartner, Domain::PartnerEquip, refreshFirst));
    rig.transfer.registerDomain(rig.log.record(kPartner, Domain::PartnerBag, refreshSecond));
    rig.table.put(Domain::GoodsStore, 2, "herb", 3);
    first->interaction.bind(bindingFor(*first, &rig.transfer, kGoods, Domain::GoodsStore));
    second->interaction.bind(bindingFor(*second, &rig.transfer, kGoods, Domain::GoodsBottom));

    // Two partners with equal data; each window shows one of them, the same
    // area and slot numbers.
    auto partner = std::make_shared<NPC>();
    auto twin = std::make_shared<NPC>();
    // Both windows show the same area with a helmet in slot 3, so only the owner pointer tells the
    // two slots apart.
    const auto showPartners = [&] {
        rig.transfer.cancelPickUp();
        rig.table.put(Domain::PartnerEquip, 3, "helmet", 1, partner.get());
        rig.table.put(Domain::PartnerEquip, 3, "helmet", 1, twin.get());
        SlotInteractionBinding mine = bindingFor(*first, &rig.transfer, kPartner, Domain::PartnerEquip);
        mine.owner = [&partner] { return partner; };
        first->interaction.bind(std::move(mine));
        SlotInteractionBinding other = bindingFor(*second, &rig.transfer, kPartner, Domain::PartnerEquip);
        other.owner = [&twin] { return twin; };
        second->interaction.bind(std::move(other));
    };

    using Marks = std::vector<std::string>;
    runFrames(first, {
                         {[&] { press(*first, 2); }, [&] { EXPECT_EQ(drawnMarks(), Marks{"first 2"}); }},
                         {[&] { ASSERT_TRUE(rig.transfer.cycleTargetDomain(1)); },
                          [&] { EXPECT_EQ(drawnMarks(), Marks{"first 2"}) << "the target moved, the mark stays"; }},
                         {[&] { press(*second, 4); },
                          [&] {
                              // The layout has a single entry: the whole stack of 3 moved and
                              // GoodsStore 2 is empty.
                              EXPECT_EQ(rig.table.layout(), Marks{"GoodsBottom 4 herb#3"});
                              EXPECT_EQ(drawnMarks(), Marks{}) << "dropped: nothing held";
                          }},
                         {[&] { press(*second, 4); },
                          [&] { EXPECT_EQ(drawnMarks(), Marks{"second 4"}) << "picked up where it was dropped"; }},
                         {[&] { rig.transfer.cancelPickUp(); }, [&] { EXPECT_EQ(drawnMarks(), Marks{}); }},
                         {[&] {
                              showPartners();
                              press(*first, 3);
                          },
                          [&] {
                              EXPECT_EQ(drawnMarks(), Marks{"first 3"})
                                  << "the other window's slot 3 belongs to another partner";
                          }},
                         {[&] { rig.transfer.cancelPickUp(); }, [&] { EXPECT_EQ(drawnMarks(), Marks{}); }},
                     });
    first->removeChild(second);
}

TEST_F(SlotInteractionTest, WindowsAndOwnersThatGoAwayDuringATransfer)
{
    auto first = rowWindow("first", 20);
    auto second = rowWindow("second", 200);
    Rig rig;
    // Weak, so that the domain record below doesn't keep the window alive; a shared pointer there
    // would make the expired() checks fail.
    const std::weak_ptr<TransferWindow> secondAlive = second;
    rig.transfer.registerPolicy(kGoods, rig.table.policy({Domain::GoodsStore, Domain::GoodsBottom}));
    rig.transfer.registerDomain(
        rig.log.record(kGoods, Domain::GoodsStore, [&first] { first->interaction.refreshTransferSelection(); },
                       [&first] { return std::static_pointer_cast<Element>(first); }));
    // The second window's record reaches it anew on every call, as the
    // window registry does.
    rig.transfer.registerDomain(rig.log.record(
        kGoods, Domain::GoodsBottom,
        [secondAlive] {
            // Once the window is gone the lock fails: the refresh does nothing, and the window
            // getter below returns null, which targetWindow() passes on.
            if (const auto window = secondAlive.lock())
                window->interaction.refreshTransferSelection();
        },
        [secondAlive] { return std::static_pointer_cast<Element>(secondAlive.lock()); }));
    rig.table.put(Domain::GoodsStore, 2, "herb", 3);
    first->interaction.bind(bindingFor(*first, &rig.transfer, kGoods, Domain::GoodsStore));
    second->interaction.bind(bindingFor(*second, &rig.transfer, kGoods, Domain::GoodsBottom));
    ASSERT_TRUE(first->interaction.interact(2));
    ASSERT_TRUE(rig.transfer.cycleTargetDomain(1));
    EXPECT_EQ(rig.transfer.targetWindow(), second);

    // The target's window goes away.
    second->interaction.unbind();
    // Taken before the reset, since `second` is null afterwards. It shows that the cells go with
    // their window and aren't kept by the transfer or the binding.
    const std::weak_ptr<Element> secondCell = second->cells[0];
    second.reset();
    ASSERT_TRUE(secondAlive.expired());
    EXPECT_TRUE(secondCell.expired());
    EXPECT_EQ(rig.transfer.targetWindow(), nullptr);
    rig.log.refusing = {Domain::GoodsBottom};  // its area cannot take the focus any more
    rig.log.calls.clear();
    // The target is still GoodsBottom, whose window is gone. Cancelling must nevertheless leave
    // that area and go back to the source.
    rig.transfer.cancelPickUp();
    EXPECT_EQ(rig.log.hooks(), (std::vector<std::string>{"leave GoodsBottom", "enter GoodsStore"}));
    EXPECT_EQ(describe(rig.transfer), "idle");
    EXPECT_EQ(markedPositions(*first), std::vector<std::int32_t>{});
    // A pick-up leaves the item in the table until it is dropped, so after the cancel the herb can
    // be picked up from slot 2 again.
    ASSERT_TRUE(first->interaction.interact(2));
    EXPECT_FALSE(rig.transfer.cycleTargetDomain(1)) << "the gone window's area refuses";
    EXPECT_EQ(markedPositions(*first), std::vector<std::int32_t>{2});

    // The transfer is cleared while it holds a partner's slot: the partner
    // is released with it, and the window marks nothing.
    rig.transfer.cancelPickUp();
    auto partner = std::make_shared<NPC>();
    const std::weak_ptr<NPC> partnerAlive = partner;
    rig.transfer.registerPolicy(kPartner, rig.table.policy({Domain::PartnerBag, Domain::PartnerEquip}));
    rig.transfer.registerDomain(rig.log.record(kPartner, Domain::PartnerEquip,
                                               [&first] { first->interaction.refreshTransferSelection(); }));
    // The table gets a plain pointer and has no share in the partner, so only `partner` and the
    // pick-up decide how long it lives.
    rig.table.put(Domain::PartnerEquip, 1, "helmet", 1, partner.get());
    SlotInteractionBinding binding = bindingFor(*first, &rig.transfer, kPartner, Domain::PartnerEquip);
    // Captured by reference: the binding holds no share either, and after partner.reset() it
    // reports no owner. A copy would keep the partner alive past clear().
    binding.owner = [&partner] { return partner; };
    first->interaction.bind(std::move(binding));
    ASSERT_TRUE(first->interaction.interact(1));
    EXPECT_EQ(markedPositions(*first), std::vector<std::int32_t>{1});
    partner.reset();  // the window now shows nobody
    ASSERT_FALSE(partnerAlive.expired()) << "held by the pick-up";
    // Drops the pick-up, the partner's last holder, and the registered policies with it.
    rig.transfer.clear();
    EXPECT_TRUE(partnerAlive.expired());
    first->interaction.refreshTransferSelection();
    EXPECT_EQ(markedPositions(*first), std::vector<std::int32_t>{});
    shown.clear();
    // Without a policy the interaction fails silently, unlike a refused drop, which shows its
    // message.
    EXPECT_FALSE(first->interaction.interact(1)) << "no policy after clear";
    EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace SlotTransferTest
