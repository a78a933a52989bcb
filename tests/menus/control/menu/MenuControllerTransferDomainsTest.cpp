// The slot transfer areas the menu controller registers: which window each
// brings up, how it closes the windows around it, and what a refusal
// leaves behind.
#include "control/slots/InventoryTransferWorld.h"

#include "MenuWorld.h"

#include "menus/control/slots/SlotInteractionController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace MenuTransferDomainsTest {

using TestSupport::MenuWorld;
using Kind = ControllerSlotKind;
using Domain = ControllerSlotDomain;

// One row of the table below. configure changes the settings while the world is being built,
// arrange changes the windows afterwards, then activateTransferDomain runs with kind and domain.
// Its result must equal entered, and check looks at what the call left behind.
struct DomainCase {
    const char* what;
    // The magic button opens the equipment window's magic list (the
    // equipment window carries the status labels).
    bool magicOpensEquip;
    // May be left empty as {}, because the loop tests it before calling. The same holds for
    // arrange.
    std::function<void(Global&)> configure;
    // Runs on the finished world but before the log is cleared, so calls made here do not show in
    // the counts that check reads.
    std::function<void(MenuWorld&)> arrange;
    Kind kind;
    Domain domain;
    bool entered;
    // Called without a test for emptiness, so a new row must supply one: calling an empty
    // std::function throws.
    std::function<void(MenuWorld&)> check;
};

TEST(MenuControllerTransferDomains, EachAreaBringsItsWindowUp)
{
    // Each row gets a world of its own, so rows do not depend on their order and can be added
    // anywhere.
    const DomainCase cases[] = {
        {"the bottom bar's goods while it shows", false, {}, {}, Kind::GoodsKind, Domain::GoodsBottom, true,
         [](MenuWorld& w) {
             // The number is the section the window was asked to enter. 2 is the section listed
             // for GoodsBottom in the descriptor table that the next test checks.
             EXPECT_EQ(w.bottom()->enteredSections, std::vector<std::int32_t>{2});
             EXPECT_EQ(w.log.count("bottom.refreshGoodsSlots"), 1);
             // The bar is no menu: the focus record stays as it was.
             EXPECT_EQ(w.controller().controllerFocusElement(), nullptr);
         }},
        {"the bottom bar's magics while it shows", false, {}, {}, Kind::MagicKind, Domain::MagicBottom, true,
         [](MenuWorld& w) {
             // The bar serves two areas, and only the section tells them apart: 2 for goods, 5 for
             // magics.
             EXPECT_EQ(w.bottom()->enteredSections, std::vector<std::int32_t>{5});
             EXPECT_EQ(w.log.count("bottom.refreshMagicSlots"), 1);
         }},
        {"the bottom bar while it is hidden", false, {}, [](MenuWorld& w) { w.bottom()->visible = 0; }, Kind::GoodsKind,
         Domain::GoodsBottom, false,
         [](MenuWorld& w) {
             // An empty list means the request was turned down before the bar was asked to enter a
             // section. A refusal by the window itself would leave the section number in the list.
             EXPECT_TRUE(w.bottom()->enteredSections.empty());
             EXPECT_FALSE(w.bottom()->visible);
         }},
        {"the bag opens the goods window", false, {}, {}, Kind::GoodsKind, Domain::GoodsStore, true,
         [](MenuWorld& w) {
             EXPECT_TRUE(w.goods()->visible);
             EXPECT_EQ(w.goods()->enteredSections, std::vector<std::int32_t>{1});
             EXPECT_EQ(w.controller().controllerFocusElement(), w.controller().goodsMenu);
             EXPECT_EQ(w.controller().controllerFocusDescriptorId(), MenuController::kGoodsMenuId);
             EXPECT_TRUE(TestSupport::isToolbarPressed(w.bottom().get(), "goodsBtn"));
         }},
        {"the equipment opens its window, closing the others around it with the hooks skipped", false,
         [](Global& global) { global.hideRightMenusWithIntegratedEquip = true; },
         [](MenuWorld& w) {
             // Both windows start open so that the check can see them being closed. The equipment
             // window is still hidden at this point.
             w.state()->visible = 1;
             w.goods()->visible = 1;
         },
         Kind::GoodsKind, Domain::GoodsEquip, true,
         [](MenuWorld& w) {
             EXPECT_TRUE(w.equip()->visible);
             EXPECT_EQ(w.equip()->enteredSections, std::vector<std::int32_t>{3});
             EXPECT_FALSE(w.state()->visible);
             EXPECT_FALSE(w.goods()->visible);
             // The goods window was closed without its cancel hook. If the hook ran while a
             // transfer brings up the next window, closing the old window could end the very
             // transfer being continued.
             EXPECT_EQ(w.log.count("goods.cancelControllerTransfer"), 0);
             EXPECT_EQ(w.log.count("equip.refresh"), 1);
             EXPECT_EQ(w.controller().controllerFocusDescriptorId(), MenuController::kEquipMenuId);
             EXPECT_TRUE(TestSupport::isToolbarPressed(w.bottom().get(), "equipBtn"));
         }},
        {"the practice slot opens the practice window", false, {}, {}, Kind::MagicKind, Domain::MagicPractice, true,
         [](MenuWorld& w) {
             EXPECT_TRUE(w.practice()->visible);
             EXPECT_EQ(w.practice()->enteredSections, std::vector<std::int32_t>{6});
             EXPECT_EQ(w.controller().controllerFocusDescriptorId(), MenuController::kPracticeMenuId);
         }},
        {"the practice slot while the game has no practice window", false,
         [](Global& global) { global.practiceMenuDisabled = true; }, {}, Kind::MagicKind, Domain::MagicPractice,
         false,
         [](MenuWorld& w) {
             EXPECT_FALSE(w.practice()->visible);
             EXPECT_TRUE(w.practice()->enteredSections.empty());
         }},
        {"the magic list opens the magic window", false, {}, {}, Kind::MagicKind, Domain::MagicStore, true,
         [](MenuWorld& w) {
             EXPECT_TRUE(w.magic()->visible);
             EXPECT_EQ(w.magic()->enteredSections, std::vector<std::int32_t>{4});
             // Without the integrated layout the magic list has its own window, and the equipment
             // window must stay out of it. The next row shows the opposite pairing.
             EXPECT_FALSE(w.equip()->visible);
         }},
        {"the magic list opens the equipment window's magic section", true, {},
         [](MenuWorld& w) { w.state()->visible = 1; }, Kind::MagicKind, Domain::MagicStore, true,
         [](MenuWorld& w) {
             EXPECT_TRUE(w.equip()->visible);
             // The section stays 4 although another window now hosts the list: the area decides
             // the section, the layout decides the window.
             EXPECT_EQ(w.equip()->enteredSections, std::vector<std::int32_t>{4});
             EXPECT_FALSE(w.magic()->visible);
             EXPECT_FALSE(w.state()->visible);
             EXPECT_EQ(w.controller().controllerFocusElement(), w.controller().equipMenu);
             // The equipment window answers to two descriptor ids. The focused element is the same
             // for both, so only the id tells that the magic list rather than the equipment is
             // focused.
             EXPECT_EQ(w.controller().controllerFocusDescriptorId(), MenuController::kMagicListId);
             EXPECT_TRUE(TestSupport::isToolbarPressed(w.bottom().get(), "magicBtn"));
             EXPECT_TRUE(TestSupport::isToolbarPressed(w.bottom().get(), "equipBtn"));
         }},
        {"the bag while the partner equipment shows", false, {},
         [](MenuWorld& w) {
             w.partnerEquip()->visible = 1;
             w.partnerEquip()->shownPartner = std::make_shared<NPC>();
         },
         Kind::GoodsKind, Domain::GoodsStore, false,
         [](MenuWorld& w) {
             // The goods window is neither shown nor asked for a section, so the visible partner
             // window stops the request before anything is changed.
             EXPECT_FALSE(w.goods()->visible);
             EXPECT_TRUE(w.goods()->enteredSections.empty());
         }},
        {"the magic list while the partner equipment shows", false, {},
         [](MenuWorld& w) { w.partnerEquip()->visible = 1; }, Kind::MagicKind, Domain::MagicStore, false,
         [](MenuWorld& w) { EXPECT_FALSE(w.magic()->visible); }},
        {"the partner's bag while the partner equipment shows a partner", false, {},
         [](MenuWorld& w) {
             w.partnerEquip()->visible = 1;
             w.partnerEquip()->shownPartner = std::make_shared<NPC>();
         },
         Kind::PartnerGoodsKind, Domain::PartnerBag, true,
         [](MenuWorld& w) {
             // This area does not open its window. It can be entered here because arrange has
             // already made the window visible and given it a partner; the next two rows each take
             // one of these away.
             EXPECT_EQ(w.partnerEquip()->enteredSections, std::vector<std::int32_t>{8});
             EXPECT_EQ(w.controller().controllerFocusDescriptorId(), MenuController::kPartnerEquipId);
         }},
        {"the partner's parts without a partner shown", false, {}, [](MenuWorld& w) { w.partnerEquip()->visible = 1; },
         Kind::PartnerGoodsKind, Domain::PartnerEquip, false,
         [](MenuWorld& w) { EXPECT_TRUE(w.partnerEquip()->enteredSections.empty()); }},
        {"the partner's parts while the window is hidden", false, {},
         [](MenuWorld& w) { w.partnerEquip()->shownPartner = std::make_shared<NPC>(); }, Kind::PartnerGoodsKind,
         Domain::PartnerEquip, false,
         [](MenuWorld& w) {
             // Having a partner is not enough: the hidden window stays hidden instead of being
             // opened for the transfer.
             EXPECT_FALSE(w.partnerEquip()->visible);
             EXPECT_TRUE(w.partnerEquip()->enteredSections.empty());
         }},
        {"a window that takes no input", false, {}, [](MenuWorld& w) { w.goods()->inputEnabled = 0; }, Kind::GoodsKind,
         Domain::GoodsStore, false, [](MenuWorld& w) { EXPECT_FALSE(w.goods()->visible); }},
        {"a refused entry keeps a hidden window hidden", false, {}, [](MenuWorld& w) { w.goods()->refuseFocus = true; },
         Kind::GoodsKind, Domain::GoodsStore, false,
         [](MenuWorld& w) {
             EXPECT_FALSE(w.goods()->visible);
             // Here the window was asked for section 1 and said no, so the number is recorded even
             // though the entry failed. The controller must then undo its steps: leave the window,
             // hide it again and keep no focus on it.
             EXPECT_EQ(w.goods()->enteredSections, std::vector<std::int32_t>{1});
             EXPECT_GE(w.goods()->leaves, 1);
             EXPECT_EQ(w.controller().controllerFocusElement(), nullptr);
         }},
        {"a refused entry re-enters the focus the window had", false,
         {},
         [](MenuWorld& w) {
             // The bar's slot belongs to its section 0 only.
             w.bottom()->slots[0].section = 0;
             // ASSERT_TRUE returns only from this lambda, so after a failure here the row still
             // goes on to the activation and its check.
             ASSERT_TRUE(w.controller().enterElementOwnerFocus(w.controller().bottomMenu, 0));
         },
         Kind::GoodsKind, Domain::GoodsBottom, false,
         [](MenuWorld& w) {
             // Read in order: 0 comes from arrange, 2 is the attempt for GoodsBottom that finds no
             // slot, and the last 0 is the return to the earlier section. The extra parentheses
             // keep the macro from splitting the list at its commas.
             EXPECT_EQ(w.bottom()->enteredSections, (std::vector<std::int32_t>{0, 2, 0}));
             EXPECT_TRUE(w.bottom()->hasControllerFocus());
             EXPECT_EQ(w.controller().controllerFocusElement(), w.controller().bottomMenu);
         }},
    };
    for (const DomainCase& c : cases) {
        // The checks are lambdas far from this loop, so a failure inside one needs the row's text
        // to show which case it belongs to.
        SCOPED_TRACE(c.what);
        // The hooks hold c by reference. That is sound because it refers to an element of cases,
        // which outlives the world made in this pass.
        MenuWorld world({.adjust = [&c](MenuController::WindowFactories& factories) {
                             if (!c.magicOpensEquip)
                                 return;
                             // The status labels make the equipment window the status window.
                             const auto made = factories.equipMenu;
                             // The new factory calls the copy held in made. Calling
                             // factories.equipMenu from inside would call this same lambda again
                             // without end.
                             factories.equipMenu = [made] {
                                 auto window = made();
                                 // The cast is unchecked and relies on the wrapped factory making
                                 // an EquipDouble. A world with another equipment window would
                                 // need a different way to add the label.
                                 std::static_pointer_cast<TestSupport::EquipDouble>(window)->addStatusLabel();
                                 return window;
                             };
                         },
                         .configure = [&c](Global& global) {
                             // Both settings follow the row's flag together, since the magic
                             // button can only lead to the equipment window's list when the layout
                             // is integrated. The row's own configure runs last and so can
                             // override them.
                             global.stateEquipIntegratedLayout = c.magicOpensEquip;
                             global.magicButtonOpensIntegratedEquip = c.magicOpensEquip;
                             if (c.configure)
                                 c.configure(global);
                         }});
        if (c.arrange)
            c.arrange(world);
        // Drops what building and arranging logged, so a count of 1 in a check means one call made
        // by the activation itself.
        world.log.clear();
        // EXPECT rather than ASSERT, so a wrong result still lets check report the state of the
        // windows, and the remaining rows still run.
        EXPECT_EQ(world.controller().activateTransferDomain(c.kind, c.domain), c.entered);
        c.check(world);
    }
}

TEST(MenuControllerTransferDomains, TheTableNamesEveryAreaOnce)
{
    MenuWorld world;
    const MenuController& menus = world.controller();
    // Must stop the test on failure: the loop below indexes the list up to 7 and would read past
    // the end of a shorter one.
    ASSERT_EQ(menus.transferDomainDescriptors().size(), 8u);
    // Entries are compared by position, so the order counts as well as the content. No section
    // number is used twice, which lets one owner serve several areas, such as the bar with 2 and
    // 5.
    const struct {
        Kind kind;
        Domain domain;
        std::int32_t owner;
        std::int32_t section;
        bool opensWindow;
    } expected[] = {
        {Kind::GoodsKind, Domain::GoodsStore, MenuController::kGoodsOwner, 1, true},
        {Kind::GoodsKind, Domain::GoodsBottom, MenuController::kBottomOwner, 2, false},
        {Kind::GoodsKind, Domain::GoodsEquip, MenuController::kEquipOwner, 3, true},
        {Kind::PartnerGoodsKind, Domain::PartnerBag, MenuController::kPartnerEquipOwner, 8, false},
        {Kind::PartnerGoodsKind, Domain::PartnerEquip, MenuController::kPartnerEquipOwner, 9, false},
        {Kind::MagicKind, Domain::MagicStore, MenuController::kMagicListOwner, 4, true},
        {Kind::MagicKind, Domain::MagicBottom, MenuController::kBottomOwner, 5, false},
        {Kind::MagicKind, Domain::MagicPractice, MenuController::kPracticeOwner, 6, true},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // A reference, not a copy, because the lookup below is compared with the address of this
        // very entry.
        const ControllerTransferDomainDescriptor& d = menus.transferDomainDescriptors()[i];
        EXPECT_EQ(d.kind, expected[i].kind) << i;
        EXPECT_EQ(d.domain, expected[i].domain) << i;
        EXPECT_EQ(d.ownerId, expected[i].owner) << i;
        EXPECT_EQ(d.section, expected[i].section) << i;
        EXPECT_EQ(d.opensWindow, expected[i].opensWindow) << i;
        // The two flags are opposites: an area either opens its window by itself or can be entered
        // only while the owner already shows. GoodsBottom, for example, has opensWindow false and
        // needsVisibleOwner true.
        EXPECT_EQ(d.needsVisibleOwner, !expected[i].opensWindow) << i;
        // Getting this same entry back also shows that no earlier one answers to the same kind and
        // domain.
        EXPECT_EQ(menus.findTransferDomainDescriptor(d.kind, d.domain), &d) << i;
    }
    // Both values occur in the table, but not together, so the lookup has to match the pair and
    // not just one half.
    EXPECT_EQ(menus.findTransferDomainDescriptor(Kind::MagicKind, Domain::GoodsStore), nullptr);
}

using InventoryTransferTest::InventoryTransferWorld;
using InventoryTransferTest::goodsAt;

TEST(MenuControllerTransferDomains, TheShoulderButtonsSkipTheHiddenQuickUseBar)
{
    InventoryTransferWorld world;
    world.put(0, InventoryTransferTest::kBlade, 1);
    ControllerSlotTransfer& transfer = *world.controller().slotTransfer();
    std::string message;
    // With nothing held, activating a filled slot picks its content up. It also brings up the
    // slot's window, which the visibility check after it relies on.
    ASSERT_TRUE(transfer.activateSlot(goodsAt(Domain::GoodsStore, 0), message)) << message;
    ASSERT_TRUE(transfer.isHolding());
    EXPECT_TRUE(world.world.goods()->visible);

    // The bar shows: the quick-use slots are next.
    ASSERT_TRUE(transfer.cycleTargetDomain(1));
    EXPECT_EQ(transfer.targetDomain(), Domain::GoodsBottom);
    EXPECT_EQ(world.controller().resolveControllerFocus(), world.controller().bottomMenu);
    // Back, and with the bar hidden the equipment comes next.
    ASSERT_TRUE(transfer.cycleTargetDomain(-1));
    world.world.bottom()->visible = 0;
    ASSERT_TRUE(transfer.cycleTargetDomain(1));
    EXPECT_EQ(transfer.targetDomain(), Domain::GoodsEquip);
    EXPECT_TRUE(world.world.equip()->visible);
    // Unlike the equipment row of the table, this test does not set
    // hideRightMenusWithIntegratedEquip, so the goods window is not closed.
    EXPECT_TRUE(world.world.goods()->visible) << "the right window stays beside the equipment";

    // A part the blade does not fit: refused, still held.
    EXPECT_TRUE(transfer.activateSlot(goodsAt(Domain::GoodsEquip, world.equipSlot(InventoryTransferTest::kHeadPart)),
                                      message));
    // activateSlot returned true although nothing was moved. Its result does not tell success from
    // refusal; the message does.
    EXPECT_EQ(message, "装备位置不符");
    EXPECT_TRUE(transfer.isHolding());
    // Its own part: moved; the transfer stays open in the equipment.
    EXPECT_TRUE(transfer.activateSlot(goodsAt(Domain::GoodsEquip, world.equipSlot(InventoryTransferTest::kHandPart)),
                                      message));
    // The string still held the refusal text from the call before, so a successful move has to
    // clear it.
    EXPECT_EQ(message, "");
    // An entry reads as slot, file name and count. The single entry shows that the blade now sits
    // in slot 88 and that bag slot 0 was emptied, not copied.
    EXPECT_EQ(world.layout(), std::vector<std::string>{"88 sample-blade.ini#1"});
    EXPECT_FALSE(transfer.isHolding());
    // Holding and active are separate states. After this move nothing is held, yet the transfer
    // goes on until it is cancelled.
    EXPECT_TRUE(transfer.isActive());
    // Cancel returns the focus to the bag.
    transfer.cancelPickUp();
    EXPECT_EQ(world.controller().controllerFocusElement(), world.controller().goodsMenu);
}

TEST(MenuControllerTransferDomains, APartnerSwitchedAfterThePickUpCancelsBeforeAnyMove)
{
    InventoryTransferWorld world;
    const std::shared_ptr<NPC> scout = world.addPartner();
    const std::shared_ptr<NPC> guard = world.addPartner("Sample guard");
    ASSERT_TRUE(scout->setEquipment(InventoryTransferTest::kHandPart, InventoryTransferTest::kBlade));
    world.world.partnerEquip()->visible = 1;
    world.world.partnerEquip()->shownPartner = scout;
    ControllerSlotTransfer& transfer = *world.controller().slotTransfer();
    // The address of a partner slot includes its owner, so the same part index stands for
    // different slots with scout and with guard.
    const auto part = [](std::int32_t index, std::shared_ptr<NPC> owner) {
        return InventoryTransferTest::partnerAt(Domain::PartnerEquip, index, std::move(owner));
    };

    std::string message;
    ASSERT_TRUE(transfer.activateSlot(part(InventoryTransferTest::kHandPart, scout), message)) << message;
    ASSERT_TRUE(transfer.isHolding());
    // Changes the shown partner behind the transfer's back: what is held still belongs to scout
    // while the window now shows guard.
    world.world.partnerEquip()->shownPartner = guard;
    // Returns true here too, although the transfer is called off. The reason is in the message,
    // and isActive tells that it has ended.
    EXPECT_TRUE(transfer.activateSlot(part(InventoryTransferTest::kHandPart, guard), message));
    EXPECT_EQ(message, "拿起内容已发生变化");
    EXPECT_FALSE(transfer.isActive());
    // A pick-up only marks where the goods come from. The blade stays in scout's slot until a move
    // succeeds, so cancelling has nothing to put back.
    EXPECT_EQ(scout->equipmentInSlot(InventoryTransferTest::kHandPart), InventoryTransferTest::kBlade);
    EXPECT_EQ(guard->equipmentInSlot(InventoryTransferTest::kHandPart), "");
    // The window is refreshed after a move. The log is not cleared in this test, so the zero
    // covers the pick-up as well as the cancelled drop.
    EXPECT_EQ(world.world.log.count("partnerEquip.refresh"), 0);
}

TEST(MenuControllerTransferDomains, APartnerMoveRefreshesTheGoodsAndPartnerWindows)
{
    InventoryTransferWorld world;
    const std::shared_ptr<NPC> scout = world.addPartner();
    world.put(0, InventoryTransferTest::kHerb, 3);
    world.world.partnerEquip()->visible = 1;
    world.world.partnerEquip()->shownPartner = scout;
    ControllerSlotTransfer& transfer = *world.controller().slotTransfer();
    std::string message;
    const auto bag = [&scout](std::int32_t slot) {
        return InventoryTransferTest::partnerAt(Domain::PartnerBag, slot, scout);
    };
    // The first activation picks up the herbs from slot 0; the second, on slot 4, puts them down
    // there.
    ASSERT_TRUE(transfer.activateSlot(bag(0), message)) << message;
    ASSERT_TRUE(transfer.activateSlot(bag(4), message)) << message;
    // The whole stack of 3 went from slot 0 to slot 4. The partner's bag area works on the same
    // layout that put filled.
    EXPECT_EQ(world.layout(), std::vector<std::string>{"4 sample-herb.ini#3"});
    // Only that the goods window was refreshed is required, not how often, while the partner
    // window must be refreshed exactly once.
    EXPECT_EQ(world.world.log.count("goods.refresh") > 0, true);
    EXPECT_EQ(world.world.log.count("partnerEquip.refresh"), 1);
    // A move inside the bag ends the transfer.
    EXPECT_FALSE(transfer.isActive());
}

// The window factory in the test below captures nothing, so it needs a log it can reach without a
// world. As a function static it also outlives the windows that are given it.
TestSupport::MenuCallLog& boundWindowLog()
{
    static TestSupport::MenuCallLog log;
    return log;
}

// A goods window whose slot grid is bound to the game's transfer: its one
// cell shows bag slot 0.
class BoundGoodsWindow : public TestSupport::GoodsDouble {
public:
    using GoodsDouble::GoodsDouble;

    // Call this after addSlot, since it reads slots[0], and once the game exists, since the
    // binding is made from the current game instance. That is why it is not part of the
    // constructor.
    void bindSlots()
    {
        SlotInteractionBinding binding = MenuController::makeControllerSlotInteractionBinding(
            GameManager::getInstance(), ControllerSlotKind::GoodsKind, ControllerSlotDomain::GoodsStore);
        binding.slots = {slots[0].item};
        // The controller leaves the slots and this mapping unset. Here position 0 in the grid is
        // bag slot 0, with no offset for scrolling.
        binding.slotNumber = [](std::int32_t position) { return position; };
        interaction.bind(std::move(binding));
    }
    // The base call keeps the double's behaviour; the second passes the change on to the grid, so
    // that its cell can gain or lose the mark.
    void refreshTransferSelection() override
    {
        GoodsDouble::refreshTransferSelection();
        interaction.refreshTransferSelection();
    }

    SlotInteractionController interaction;
};

TEST(MenuControllerTransferDomains, AfterTheWindowsAreMadeAgainTheAreasReachTheNewOnes)
{
    InventoryTransferWorld world({.adjust = [](MenuController::WindowFactories& factories) {
        factories.goodsMenu = [] {
            auto window = std::make_shared<BoundGoodsWindow>(boundWindowLog(), "goods", MenuWorld::kRightWindow);
            window->addSlot({MenuWorld::kRightWindow.x + 20, MenuWorld::kRightWindow.y + 20, 40, 40});
            // Starts hidden so that finding it visible later proves that the interaction opened
            // it.
            window->visible = 0;
            return window;
        };
    }});
    world.put(0, InventoryTransferTest::kHerb, 3);
    // Keeping this pointer holds the old window alive after the menus are replaced. It can then be
    // checked for stray changes, and its address cannot be reused by a new window.
    const auto old = std::static_pointer_cast<BoundGoodsWindow>(world.controller().goodsMenu);
    // The old window gets a real binding too, so that a transfer still tied to it would show up in
    // the checks below.
    old->bindSlots();
    world.world.recreateMenus();
    world.world.recreateMenus();
    const auto current = std::static_pointer_cast<BoundGoodsWindow>(world.controller().goodsMenu);
    ASSERT_NE(current, old);
    current->bindSlots();

    // Runs from the grid through the binding into the shared transfer, which picks up bag slot 0
    // and brings up the window the controller holds now.
    ASSERT_TRUE(current->interaction.interact(0));
    EXPECT_TRUE(world.controller().slotTransfer()->isHolding());
    EXPECT_TRUE(current->visible);
    EXPECT_TRUE(current->slots[0].item->marked);
    EXPECT_FALSE(old->slots[0].item->marked);
    EXPECT_FALSE(old->visible);
    // Let go: the mark goes.
    EXPECT_TRUE(world.controller().slotTransfer()->releasePicked());
    EXPECT_FALSE(current->slots[0].item->marked);
}

// A controller that keeps what reaches its message box.
class MessageRecordingController : public MenuController {
public:
    using MenuController::MenuController;
    // Does not call the base version, so only the text is kept; the second argument is dropped.
    void showMessageBox(const std::string& text, std::int32_t) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

TEST(MenuControllerTransferDomains, TheSlotBindingReachesTheTransferAndTheMessageBox)
{
    // The cast to MessageRecordingController further down is valid only because this hook makes
    // the controller.
    MenuWorld world({.makeController = [](MenuController::WindowFactories factories) {
        return std::make_shared<MessageRecordingController>(std::move(factories));
    }});
    const SlotInteractionBinding binding = MenuController::makeControllerSlotInteractionBinding(
        &world.game(), ControllerSlotKind::MagicKind, ControllerSlotDomain::MagicBottom);
    // The same object, not a second transfer: windows bound this way share one held item.
    EXPECT_EQ(binding.transfer, world.controller().slotTransfer());
    EXPECT_EQ(binding.kind, ControllerSlotKind::MagicKind);
    EXPECT_EQ(binding.domain, ControllerSlotDomain::MagicBottom);
    EXPECT_TRUE(binding.namePrefix.empty());
    EXPECT_TRUE(binding.slots.empty());
    EXPECT_EQ(binding.columns, 1);
    // These are left for the window to fill in, as BoundGoodsWindow does with its slots and
    // slotNumber.
    EXPECT_FALSE(binding.slotNumber || binding.confirm || binding.secondary || binding.owner);
    // Stops the test if nothing is set, as calling an empty std::function on the next line would
    // throw.
    ASSERT_TRUE(binding.showMessage);
    binding.showMessage("武功位置无效");
    const auto& shown = static_cast<MessageRecordingController&>(world.controller()).shown;
    EXPECT_EQ(shown, std::vector<std::string>{"武功位置无效"});

    const SlotInteractionBinding detached = MenuController::makeControllerSlotInteractionBinding(
        nullptr, ControllerSlotKind::GoodsKind, ControllerSlotDomain::GoodsStore);
    // Without a game there is no transfer to reach, and the binding comes back with a null
    // pointer, so its user has to allow for that.
    EXPECT_EQ(detached.transfer, nullptr);
}

}  // namespace MenuTransferDomainsTest
