// The partner equipment window under the controller: its two panes (the
// goods window's bag and the partner's parts), Confirm, the tabs, pick-up
// and drop through the partner-goods transfer, the tooltip, the keys, the
// mouse wheel and the focus kept across a relayout.
#include "PartnerEquipWorld.h"

#include "SdlInput.h"

#include "menus/control/slots/ControllerSlotTransfer.h"
#include "ui/components/scroll/Scrollbar.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PartnerEquipTest {
namespace {

using EquipTest::EquipWorld;

// The opened window's parts and the goods window's cells, by position.
std::int32_t partOf(PartnerEquipWorld& w, const std::shared_ptr<Element>& element)
{
    // Compares pointers against the parts as they are now. The test for null comes first, since a
    // missing focus would otherwise match a missing part. -1 means that the element is not a part,
    // which also tells the two panes apart.
    for (std::int32_t i = 0; i < PartnerEquipMenu::kPartCount; ++i)
        if (element && element == w.part(i))
            return i;
    return -1;
}
std::int32_t cellOf(PartnerEquipWorld& w, const std::shared_ptr<Element>& element)
{
    // Works on the goods window's items, because the bag pane borrows the cells of that window and
    // has none of its own.
    const auto& cells = w.goods().items;
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (element && element == cells[i])
            return static_cast<std::int32_t>(i);
    return -1;
}

// A world with a partner named as the sample's player and the window open for it.
struct Opened {
    Opened() : Opened(PartnerEquipSetup{}) {}
    explicit Opened(const PartnerEquipSetup& setup) : w(setup)
    {
        // The partner must exist before the window opens for it. The world is declared ahead of
        // `hero`, so this reference to the partner is dropped before the world goes.
        hero = w.addPartner();
        w.open(hero);
    }
    PartnerEquipWorld w;
    std::shared_ptr<NPC> hero;
};

std::string lastMessage(PartnerEquipWorld& w)
{
    // An empty result means that no message has been shown, which the tests use as the sign of a
    // silent success. The text is returned as a copy.
    const auto& shown = w.world.messageBox()->shown;
    return shown.empty() ? "" : shown.back().first;
}

TEST_F(PartnerEquipWindowTest, SectionsEnterThePanes)
{
    struct Case {
        std::int32_t section;
        bool taken;
        bool bag;
    };
    // Section 8 is the bag, 0 and 9 both lead to the parts, and 1 stands for a section this window
    // does not have.
    for (const Case& c : std::vector<Case>{{8, true, true}, {0, true, false}, {9, true, false}, {1, false, false}}) {
        SCOPED_TRACE(c.section);
        Opened o;
        PartnerEquipMenu& window = o.w.window();
        // Opening focuses the preferred pane, the parts.
        EXPECT_EQ(partOf(o.w, window.focusedElement()), 0);
        // Opening has already given the window the focus. Without leaving first,
        // hasControllerFocus() would be true even for the section that is refused.
        window.leaveControllerFocus();
        EXPECT_EQ(window.enterControllerFocus(c.section), c.taken);
        EXPECT_EQ(window.hasControllerFocus(), c.taken);
        if (!c.taken) {
            EXPECT_FALSE(window.focusedElement());
        } else if (c.bag) {
            EXPECT_GE(cellOf(o.w, window.focusedElement()), 0);
        } else {
            EXPECT_GE(partOf(o.w, window.focusedElement()), 0);
        }
    }
}

TEST_F(PartnerEquipWindowTest, ThePartsFormTwoRowsOfFour)
{
    Opened o;
    PartnerEquipMenu& window = o.w.window();
    // Down adds a row of four, so part 1 leads to part 5. Part 3 ends the first row, and Right
    // does not wrap from there to part 4.
    ASSERT_TRUE(window.focusElement(o.w.part(1)));
    ASSERT_TRUE(window.onHandleUIAction(UIAction::Down));
    EXPECT_EQ(partOf(o.w, window.focusedElement()), 5);
    ASSERT_TRUE(window.focusElement(o.w.part(3)));
    window.onHandleUIAction(UIAction::Right);
    EXPECT_EQ(partOf(o.w, window.focusedElement()), 3);  // the row's end
}

TEST_F(PartnerEquipWindowTest, ConfirmOnAPartTakesItOffOrReportsItEmpty)
{
    Opened o;
    ASSERT_TRUE(o.hero->setEquipment(kHand, kBlade));
    // setEquipment() changes the partner alone. The window shows the blade, and lets Confirm act
    // on what is shown, after a refresh.
    o.w.window().refresh();
    PartnerEquipMenu& window = o.w.window();
    ASSERT_TRUE(window.focusElement(o.w.part(kHand)));
    EXPECT_TRUE(window.onHandleUIAction(UIAction::Confirm));
    EXPECT_TRUE(o.hero->equipmentInSlot(kHand).empty());
    EXPECT_EQ(o.w.part(kHand)->text, "");
    // The head has worn nothing from the start, so Confirm finds nothing to take off and reports
    // it with a message instead of doing nothing silently.
    ASSERT_TRUE(window.focusElement(o.w.part(0)));
    window.onHandleUIAction(UIAction::Confirm);
    EXPECT_EQ(lastMessage(o.w), "同伴装备已不存在");
}

TEST_F(PartnerEquipWindowTest, ConfirmOnABagCellEquipsOnThePartTheGoodsName)
{
    struct Case {
        const char* name;
        const char* file;
        const char* message;
    };
    // An empty message stands for success. The herb is refused because it is no equipment, and the
    // empty file name stands for a cell left without goods, which has a message of its own.
    for (const Case& c : std::vector<Case>{{"the blade", kBlade, ""},
                                           {"the herb", kHerb, "只能装备武器防具！"},
                                           {"an empty cell", "", "该位置没有装备"}}) {
        SCOPED_TRACE(c.name);
        Opened o;
        if (*c.file)
            o.w.putInBag(2, c.file);
        PartnerEquipMenu& window = o.w.window();
        ASSERT_TRUE(window.focusElement(o.w.part(0)));  // the head was focused before
        ASSERT_TRUE(window.focusElement(o.w.bagCell(2)));
        window.onHandleUIAction(UIAction::Confirm);
        // `!*c.message` is true when the message is empty, so the blade must be on the hand in
        // that case and must not be there in the other two.
        EXPECT_EQ(o.hero->equipmentInSlot(kHand) == kBlade, !*c.message);
        EXPECT_EQ(lastMessage(o.w), c.message);
    }
}

TEST_F(PartnerEquipWindowTest, PageDownAndPageUpPageTheBag)
{
    Opened o;
    PartnerEquipMenu& window = o.w.window();
    ASSERT_TRUE(window.enterControllerFocus(8));
    const auto bar = o.w.goods().scrollbar;
    ASSERT_TRUE(bar);
    const std::int32_t first = bar->position;
    window.onHandleUIAction(UIAction::PageDown);
    const std::int32_t paged = bar->position;
    window.onHandleUIAction(UIAction::PageUp);
    // With a single page the position cannot move, so the step forward is demanded only where
    // there is room for it. The return to the first position holds either way.
    if (bar->max > bar->min) {
        EXPECT_GT(paged, first);
    }
    EXPECT_EQ(bar->position, first);
}

TEST_F(PartnerEquipWindowTest, TheTabsSwitchPanesAndLeavingRefreshesTheOtherWindow)
{
    Opened o;
    PartnerEquipMenu& window = o.w.window();
    ASSERT_GE(partOf(o.w, window.focusedElement()), 0);
    // Opening the window may hide the tooltip as well, so the log starts empty for the two tab
    // changes, each of which has to hide it.
    o.w.world.log.clear();
    ASSERT_TRUE(window.onHandleUIAction(UIAction::NextTab));
    EXPECT_GE(cellOf(o.w, window.focusedElement()), 0);
    ASSERT_TRUE(window.onHandleUIAction(UIAction::PreviousTab));
    EXPECT_GE(partOf(o.w, window.focusedElement()), 0);
    EXPECT_GE(o.w.world.log.count("toolTip.hideUnlessPinned"), 2);
}

TEST_F(PartnerEquipWindowTest, WithoutBagCellsOnlyThePartsPaneRemains)
{
    Opened o;
    o.w.goods().items.clear();
    PartnerEquipMenu& window = o.w.window();
    // The panes are worked out from the cells present at the time of the call, so they have to be
    // configured again after the cells are gone.
    window.configureControllerFocus();
    EXPECT_FALSE(window.enterControllerFocus(8));
    ASSERT_TRUE(window.enterControllerFocus(0));
    const auto before = window.focusedElement();
    // With one pane left there is nowhere to switch to, so the focus must stay on the very same
    // element and not get lost.
    window.onHandleUIAction(UIAction::NextTab);
    EXPECT_EQ(window.focusedElement(), before);
}

TEST_F(PartnerEquipWindowTest, TheBladeGoesFromTheBagToTheHandBySecondaryAndTheTab)
{
    Opened o;
    o.w.putInBag(2, kBlade);
    PartnerEquipMenu& window = o.w.window();
    MenuController& menus = o.w.world.controller();
    ControllerSlotTransfer& transfer = *menus.slotTransfer();
    // Through the menu controller's routing, as the pad's actions go.
    ASSERT_TRUE(menus.focusMenuElement(menus.partnerEquipMenu, o.w.bagCell(2)));
    ASSERT_EQ(cellOf(o.w, window.focusedElement()), 2);
    // The first Secondary picks the blade up and marks its cell; the second one, on the hand, puts
    // it down. The goods stay held while NextTab changes the pane, which is what allows a transfer
    // from the bag to the parts.
    menus.onHandleUIAction(UIAction::Secondary);
    EXPECT_TRUE(transfer.isHolding());
    EXPECT_TRUE(o.w.bagCell(2)->marked);
    menus.onHandleUIAction(UIAction::NextTab);
    EXPECT_GE(partOf(o.w, window.focusedElement()), 0);
    ASSERT_TRUE(window.focusElement(o.w.part(kHand)));
    menus.onHandleUIAction(UIAction::Secondary);
    EXPECT_EQ(o.hero->equipmentInSlot(kHand), kBlade);
    EXPECT_TRUE(o.w.bagFile(2).empty());
    EXPECT_EQ(o.w.part(kHand)->text, "1");
    // Ends whatever is left of the transfer. After that, neither the cell it began at nor the part
    // it ended on may keep its mark.
    menus.cancelTransferAndHideToolTip();
    EXPECT_FALSE(o.w.bagCell(2)->marked);
    EXPECT_FALSE(o.w.part(kHand)->marked);
}

TEST_F(PartnerEquipWindowTest, APartDroppedOnAnotherPartSwapsThem)
{
    Opened o;
    // The blade belongs on the hand, so moving it from part 0 to kHand is a valid exchange. The
    // hand is empty, so the swap leaves part 0 empty.
    ASSERT_TRUE(o.hero->setEquipment(0, kBlade));  // worn where it does not belong
    o.w.window().refresh();
    PartnerEquipMenu& window = o.w.window();
    ASSERT_TRUE(window.focusElement(o.w.part(0)));
    window.onHandleUIAction(UIAction::Secondary);
    ASSERT_TRUE(window.focusElement(o.w.part(kHand)));
    window.onHandleUIAction(UIAction::Secondary);
    EXPECT_TRUE(o.hero->equipmentInSlot(0).empty());
    EXPECT_EQ(o.hero->equipmentInSlot(kHand), kBlade);
}

TEST_F(PartnerEquipWindowTest, TertiaryShowsTheFocusedSlotsTooltip)
{
    Opened o;
    o.w.putInBag(2, kBlade);
    ASSERT_TRUE(o.hero->setEquipment(kHand, kBlade));
    o.w.window().refresh();
    PartnerEquipMenu& window = o.w.window();
    ASSERT_TRUE(window.focusElement(o.w.part(kHand)));
    window.onHandleUIAction(UIAction::Tertiary);
    EXPECT_TRUE(o.w.world.toolTip()->visible);
    EXPECT_EQ(o.w.world.toolTip()->anchor, o.w.part(kHand));
    ASSERT_TRUE(window.focusElement(o.w.bagCell(2)));
    window.onHandleUIAction(UIAction::Tertiary);
    EXPECT_EQ(o.w.world.toolTip()->anchor, o.w.bagCell(2));
    // A position the goods window does not show.
    window.showBagToolTip(o.w.bagIndex(2), static_cast<std::int32_t>(o.w.goods().items.size()));
    EXPECT_FALSE(o.w.world.toolTip()->visible);
}

TEST_F(PartnerEquipWindowTest, TheTooltipsPagesComeFirst)
{
    Opened o;
    // The double now claims to have pages of its own. PageDown must then reach the tooltip before
    // the panes get it, and the log records the action by its number.
    o.w.world.toolTip()->detailPages = true;
    o.w.world.log.clear();
    EXPECT_TRUE(o.w.window().onHandleUIAction(UIAction::PageDown));
    EXPECT_EQ(o.w.world.log.count("toolTip.handleUIAction(" + std::to_string(static_cast<int>(UIAction::PageDown)) + ")"),
              1);
}

TEST_F(PartnerEquipWindowTest, KeysAndThePointer)
{
    Opened o;
    ASSERT_TRUE(o.hero->setEquipment(kHand, kBlade));
    o.w.window().refresh();
    PartnerEquipMenu& window = o.w.window();
    // For the pick-up further down, which needs a cell with goods in it. It has nothing to do with
    // the blade worn on the hand.
    o.w.putInBag(2, kBlade);
    // Return confirms on the focused part.
    ASSERT_TRUE(window.focusElement(o.w.part(kHand)));
    AEvent key{AEventType::KeyDown, SDL_SCANCODE_RETURN, 0, 0, 0, 0};
    EXPECT_TRUE(window.onEvent(key));
    EXPECT_TRUE(o.hero->equipmentInSlot(kHand).empty());
    // An arrow moves.
    AEvent right{AEventType::KeyDown, SDL_SCANCODE_RIGHT, 0, 0, 0, 0};
    EXPECT_TRUE(window.onEvent(right));
    EXPECT_EQ(partOf(o.w, window.focusedElement()), kHand + 1);
    // A pointer event ends a pick-up and passes on.
    ASSERT_TRUE(window.focusElement(o.w.bagCell(2)));
    window.onHandleUIAction(UIAction::Secondary);
    ASSERT_TRUE(o.w.world.controller().slotTransfer()->isHolding());
    // Returns false although it does something: the pick-up is cancelled, but the motion still has
    // to reach the elements under the pointer.
    AEvent motion{AEventType::MouseMotion, kMousePointerId, 100, 100, 1, 0};
    EXPECT_FALSE(window.onEvent(motion));
    EXPECT_FALSE(o.w.world.controller().slotTransfer()->isHolding());
    // Escape closes.
    AEvent escape{AEventType::KeyDown, SDL_SCANCODE_ESCAPE, 0, 0, 0, 0};
    EXPECT_TRUE(window.onEvent(escape));
    EXPECT_FALSE(window.visible);
    // A window that is closed leaves its keys to others, so the same Escape is taken the first
    // time and refused the second.
    EXPECT_FALSE(window.onEvent(escape));  // hidden: not taken
}

TEST_F(PartnerEquipWindowTest, TheWheelScrollsTheBagWhereItShould)
{
    struct Case {
        const char* name;
        std::function<void(PartnerEquipWorld&)> prepare;
        std::function<std::pair<int, int>(PartnerEquipWorld&)> point;
        // `scrolls` tells whether the bag's position changes and `taken` whether the window claims
        // the event. They are separate because a visible window claims the wheel even where
        // nothing scrolls.
        bool scrolls;
        bool taken;
    };
    // A point 5 pixels in from the top left corner, which is enough to lie over the element.
    const auto centre = [](const Element& element) { return std::make_pair(element.x + 5, element.y + 5); };
    // Both tooltip cases place a box from (5, 440) to (35, 470) and point at (10, 450), inside it.
    // Unpinned, the tooltip of a bag cell lets the wheel through to the bag; pinned, it stops it.
    // Only the hidden window leaves the event to others.
    const std::vector<Case> cases{
        {"over the goods window", {}, [centre](PartnerEquipWorld& w) { return centre(*w.bagCell(kFreeColumn)); }, true,
         true},
        {"over this window", {}, [centre](PartnerEquipWorld& w) { return centre(*w.part(0)); }, true, true},
        {"elsewhere", {}, [](PartnerEquipWorld&) { return std::make_pair(5, 470); }, false, true},
        {"hidden", [](PartnerEquipWorld& w) { w.window().visible = 0; },
         [centre](PartnerEquipWorld& w) { return centre(*w.bagCell(kFreeColumn)); }, false, false},
        {"over an unpinned tooltip of a bag cell",
         [](PartnerEquipWorld& w) {
             auto tip = w.world.toolTip();
             tip->setSource(w.world.controller().goodsMenu, w.bagCell(kFreeColumn));
             tip->x = 5;
             tip->y = 440;
             tip->w = 30;
             tip->h = 30;
         },
         [](PartnerEquipWorld&) { return std::make_pair(10, 450); }, true, true},
        {"over a pinned tooltip",
         [](PartnerEquipWorld& w) {
             auto tip = w.world.toolTip();
             tip->setSource(w.world.controller().goodsMenu, w.bagCell(kFreeColumn));
             tip->pinned = true;
             tip->x = 5;
             tip->y = 440;
             tip->w = 30;
             tip->h = 30;
         },
         [](PartnerEquipWorld&) { return std::make_pair(10, 450); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opened o;
        // Herbs fill the bag so that the list is in ordinary use, and the refresh brings the goods
        // window up to date before the scrollbar is read.
        for (std::int32_t i = 0; i < o.w.inventory().storeIndexEnd() - o.w.inventory().storeIndexBegin(); ++i)
            o.w.putInBag(i, kHerb);
        o.w.goods().refresh();
        if (c.prepare)
            c.prepare(o.w);
        const auto bar = o.w.goods().scrollbar;
        ASSERT_TRUE(bar);
        // Without a range to move in, the position would stay put in every case and the expected
        // scrolling could not be told from none.
        ASSERT_GT(bar->max, bar->min) << "the bag has one page only";
        const std::int32_t before = bar->position;
        const auto [px, py] = c.point(o.w);
        // The wheel's amount travels in an unsigned 64-bit field, hence the cast from a signed
        // value. Here it is one step.
        AEvent wheel{AEventType::MouseWheel, static_cast<std::uint64_t>(std::int64_t{1}), px, py, 1, 0};
        EXPECT_EQ(o.w.window().onHandleMouseWheel(wheel), c.taken);
        // Two yes-or-no values are compared, so a case without scrolling fails as soon as the
        // position differs at all.
        EXPECT_EQ(bar->position != before, c.scrolls);
    }
}

TEST_F(PartnerEquipWindowTest, DuringADragTheWheelScrollsNothing)
{
    Opened o;
    for (std::int32_t i = 0; i < o.w.inventory().storeIndexEnd() - o.w.inventory().storeIndexBegin(); ++i)
        o.w.putInBag(i, kHerb);
    o.w.goods().refresh();
    const auto cell = o.w.bagCell(kFreeColumn);
    const int px = EquipWorld::centreX(*cell);
    const int py = EquipWorld::centreY(*cell);
    bool dragging = false;
    bool taken = false;
    std::int32_t before = -1;
    std::int32_t after = -1;
    // The button goes down on the cell, and the pointer then moves 8 and 16 pixels away to turn
    // the press into a drag. The wheel event is handed to the window in that last step, with the
    // button still held.
    o.w.run({
        {[=] { TestSupport::restMouseAt(px, py); }, {}},
        {[=] { TestSupport::pushMouseButton(true, px, py); }, {}},
        {[=] { TestSupport::restMouseAt(px + 8, py); }, {}},
        {[=] { TestSupport::restMouseAt(px + 16, py + 4); },
         [&] {
             dragging = Element::dragCapture().exists;
             before = o.w.goods().scrollbar->position;
             AEvent wheel{AEventType::MouseWheel, 1, px + 16, py + 4, 1, 0};
             taken = o.w.window().onHandleMouseWheel(wheel);
             after = o.w.goods().scrollbar->position;
         }},
        {[=] { TestSupport::pushMouseButton(false, px + 16, py + 4); }, {}},
    });
    // Shows that the check did run during a drag. `before` and `after` both start at -1 and would
    // be equal even if it had not.
    EXPECT_TRUE(dragging);
    EXPECT_TRUE(taken);
    EXPECT_EQ(after, before);
}

TEST_F(PartnerEquipWindowTest, ARelayoutFocusesTheSamePaneAndSlotsAgain)
{
    // Runs with the theme off and on, because the focus has to survive the relayout in both.
    for (const bool theme : {false, true}) {
        SCOPED_TRACE(theme ? "theme" : "code-built");
        PartnerEquipSetup setup;
        setup.configure = [theme](Global& global) { global.varneoThemeActive = theme; };
        Opened o(setup);
        PartnerEquipMenu& window = o.w.window();
        ASSERT_TRUE(window.focusElement(o.w.part(5)));
        window.relayout(800, 600);
        // Compares the part's number and not the element from before, since a relayout is free to
        // put new elements in the place of the old ones.
        EXPECT_EQ(partOf(o.w, window.focusedElement()), 5);
        ASSERT_TRUE(window.focusElement(o.w.bagCell(3)));
        window.relayout(640, 480);
        EXPECT_EQ(cellOf(o.w, window.focusedElement()), 3);
        // A relayout restores a focus that was there, but it must not create one: after leaving,
        // the window stays without focus.
        window.leaveControllerFocus();
        window.relayout(800, 600);
        EXPECT_FALSE(window.hasControllerFocus());
    }
}

}  // namespace
}  // namespace PartnerEquipTest
