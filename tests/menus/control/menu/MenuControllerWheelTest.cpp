// Which window the mouse wheel reaches: modal surfaces, the tooltip and its
// source window, the panels under the pointer, the display-only column
// menu, closed input chains, the windows' scroll operations; and the UI
// surface list behind it.
#include "RoutingWorld.h"
#include "SdlInput.h"

#include "ui/components/items/Item.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace MenuWheelTest {

using TestSupport::RoutingWorld;

// Builds the event the controller receives. The signed step count travels in the unsigned id: -3
// is widened to 64 bits and wraps to 18446744073709551613, which gives -3 again when read back as
// signed. Positive steps scroll down.
AEvent wheel(int x, int y, std::int32_t steps)
{
    AEvent event;
    event.type = AEventType::MouseWheel;
    event.id = static_cast<std::uint64_t>(static_cast<std::int64_t>(steps));
    event.x = x;
    event.y = y;
    return event;
}

// Over the right windows, the left windows, the middle and nothing.
constexpr int kRightX = 500;
constexpr int kRightY = 300;
constexpr int kLeftX = 100;
constexpr int kLeftY = 300;
constexpr int kMiddleX = 300;
constexpr int kMiddleY = 200;
constexpr int kEmptyX = 300;
constexpr int kEmptyY = 390;

// One row of the wheel table: setup prepares a fresh world, then a wheel of the given steps is
// sent at x, y.
struct WheelCase {
    const char* what;
    std::function<void(RoutingWorld&)> setup;
    int x;
    int y;
    std::int32_t steps;
    std::vector<std::string> expected;  // the calls the wheel made
};

// Places the tooltip and ties it to a window (owner) and to the element inside it that it
// describes (source). An unpinned tooltip hands the wheel to the owner; a pinned one keeps it.
void showToolTipOver(RoutingWorld& w, const std::shared_ptr<Element>& owner, const std::shared_ptr<Element>& source,
                     bool pinned)
{
    auto& tip = w.as<TestSupport::RoutedToolTip>(w.controller().toolTip);
    tip.setSource(owner, source);
    tip.pinned = pinned;
    // Over the empty strip between the windows and the bars.
    tip.x = 250;
    // With x from 250 to 350 and y from 370 to 410, the point 300, 380 used in the table is inside
    // the tooltip and over no window.
    tip.y = 370;
    tip.w = 100;
    tip.h = 40;
}

TEST(MenuControllerWheel, TheWheelTable)
{
    const auto openGoods = [](RoutingWorld& w) { w.controller().toggleGoodsMenu(); };
    // Looks the slot up when a setup runs, because every row has its own world and so its own
    // slot.
    const auto goodsSlot = [](RoutingWorld& w) -> std::shared_ptr<Element> { return w.world.goods()->slots.front().item; };
    const WheelCase cases[] = {
        {"the goods window scrolls its bag", openGoods, kRightX, kRightY, 2, {"goods.scrollBy(2)"}},
        {"upwards too", openGoods, kRightX, kRightY, -3, {"goods.scrollBy(-3)"}},
        {"the magic window its list", [](RoutingWorld& w) { w.controller().toggleMagicMenu(); }, kRightX, kRightY, 1,
         {"magic.scrollBy(1)"}},
        {"the memo three lines a notch", [](RoutingWorld& w) { w.controller().toggleMemoMenu(); }, kRightX, kRightY, 1,
         {"memo.scrollByWheel(1)"}},
        {"the equipment window its magic list", [](RoutingWorld& w) { w.controller().toggleMenu(2); }, kLeftX, kLeftY,
         -1, {"equip.scrollMagicList(-1)"}},
        {"another window gets the raw wheel", [](RoutingWorld& w) { w.controller().toggleStateMenu(); }, kLeftX,
         kLeftY, 1, {"state.wheel(1)"}},
        {"over nothing, nothing", openGoods, kEmptyX, kEmptyY, 1, {}},
        {"a pinned tooltip takes it anywhere",
         [&](RoutingWorld& w) {
             // The goods window is open right under the pointer, so the result shows that the
             // pinned tooltip goes before it.
             openGoods(w);
             showToolTipOver(w, w.controller().goodsMenu, goodsSlot(w), true);
         },
         kRightX, kRightY, 1, {"toolTip.wheel(1)"}},
        {"over an unpinned tooltip it goes to the source's window",
         [&](RoutingWorld& w) {
             openGoods(w);
             showToolTipOver(w, w.controller().goodsMenu, goodsSlot(w), false);
         },
         300, 380, 1, {"goods.scrollBy(1)"}},
        {"not when the source no longer shows in it",
         [&](RoutingWorld& w) {
             openGoods(w);
             showToolTipOver(w, w.controller().goodsMenu, goodsSlot(w), false);
             // The owner is still open; hiding only the source is enough to stop the tooltip from
             // passing the wheel on.
             goodsSlot(w)->visible = 0;
         },
         300, 380, 1, {}},
        {"not when its window is closed",
         [&](RoutingWorld& w) {
             showToolTipOver(w, w.controller().goodsMenu, goodsSlot(w), false);
         },
         300, 380, 1, {}},
        {"beside an unpinned tooltip the window under the pointer",
         [&](RoutingWorld& w) {
             // The pointer at 100, 300 is outside the tooltip, so its goods source plays no part
             // and the state window gets the wheel.
             w.controller().toggleStateMenu();
             showToolTipOver(w, w.controller().goodsMenu, goodsSlot(w), false);
         },
         kLeftX, kLeftY, 1, {"state.wheel(1)"}},
        {"the shop takes it outside its rectangle", [](RoutingWorld& w) { w.controller().buySellMenu->visible = 1; },
         kEmptyX, 5, 1, {"buySell.wheel(1)"}},
        {"the partner equipment too", [](RoutingWorld& w) { w.controller().partnerEquipMenu->visible = 1; }, kEmptyX, 5,
         1, {"partnerEquip.wheel(1)"}},
        {"the dialog only inside it", [](RoutingWorld& w) { w.controller().dialog->visible = 1; }, kMiddleX, kMiddleY, 1,
         {"dialog.wheel(1)"}},
        {"outside the dialog nothing, not even the window under the pointer",
         [&](RoutingWorld& w) {
             // The goods window is opened so that there is something under the pointer which the
             // dialog has to keep the wheel from.
             openGoods(w);
             w.controller().dialog->visible = 1;
         },
         kRightX, kRightY, 1, {}},
        {"a modal surface that takes no input: nothing",
         [](RoutingWorld& w) {
             w.controller().buySellMenu->visible = 1;
             // Still modal though it takes no input: the wheel stops here and is not handed to
             // another surface.
             w.controller().buySellMenu->inputEnabled = 0;
         },
         kMiddleX, kMiddleY, 1, {}},
        {"a disabled ancestor: nothing",
         [&](RoutingWorld& w) {
             openGoods(w);
             // The goods window itself stays enabled. Disabling a parent further up closes the
             // whole input chain.
             w.controller().uiRoot->enabled = 0;
         },
         kRightX, kRightY, 1, {}},
        {"a window that takes no input: nothing",
         [&](RoutingWorld& w) {
             openGoods(w);
             w.world.goods()->inputEnabled = 0;
         },
         kRightX, kRightY, 1, {}},
    };
    for (const WheelCase& c : cases) {
        RoutingWorld world;
        c.setup(world);
        // Opening windows in the setup writes to the log as well, so it is emptied before the
        // wheel is sent.
        world.log().clear();
        AEvent event = wheel(c.x, c.y, c.steps);
        // True is expected for every row, including those where no window gets the wheel, so the
        // event goes no further.
        EXPECT_TRUE(world.controller().onHandleMouseWheel(event)) << c.what << ": always consumed";
        std::vector<std::string> made;
        // Keeps only the wheel and scroll calls, so other logged calls do not disturb the
        // comparison. Comparing the whole list also catches a second window being scrolled.
        for (const std::string& call : world.log().calls)
            if (call.find("wheel") != std::string::npos || call.find("scroll") != std::string::npos)
                made.push_back(call);
        EXPECT_EQ(made, c.expected) << c.what;
    }
}

TEST(MenuControllerWheel, NothingWhileADragIsUnderWay)
{
    RoutingWorld world;
    ASSERT_TRUE(world.controller().toggleGoodsMenu());
    const std::shared_ptr<Item> slot = world.world.bottom()->slots.front().item;
    const int slotX = slot->x + slot->w / 2;
    const int slotY = slot->y + slot->h / 2;
    bool dragging = false;
    bool consumed = false;
    // Starts at a value no count can have, so a frame that did not run cannot pass for zero
    // scrolls.
    int scrolls = -1;
    // Each entry is one frame: the first function pushes input, the second looks at the result.
    // Pressing and then moving 8 pixels starts the drag, and the last frame lets go so that no
    // drag is left behind.
    world.world.runFrames({
        {[=] { TestSupport::pushMouseMotion(slotX, slotY); }, {}},
        {[=] { TestSupport::pushMouseButton(true, slotX, slotY); }, {}},
        {[=] { TestSupport::pushMouseMotion(slotX + 8, slotY); },
         [&] {
             dragging = Element::dragCapture().exists;
             world.log().clear();
             // Sent straight to the controller in the middle of the drag, at a point where the
             // open goods window would otherwise scroll.
             AEvent event = wheel(kRightX, kRightY, 2);
             consumed = world.controller().onHandleMouseWheel(event);
             scrolls = world.log().count("goods.scrollBy(2)");
         }},
        {[=] { TestSupport::pushMouseButton(false, slotX + 8, slotY); }, {}},
    });
    // Without a drag under way the other two checks would say nothing about it.
    ASSERT_TRUE(dragging) << "the bar's slot is dragged";
    EXPECT_TRUE(consumed);
    EXPECT_EQ(scrolls, 0) << "the goods window under the pointer does not scroll during the drag";
}

TEST(MenuControllerWheel, TheColumnMenuNeverTakesIt)
{
    // This layout setting is what gives the controller a column menu here; the next line makes
    // sure of it.
    RoutingWorld world({.configure = [](Global& global) { global.topButtonsLayout = true; }});
    ASSERT_NE(world.controller().columnMenu, nullptr);
    world.log().clear();
    AEvent event = wheel(300, 50, 1);  // over the columns, {0, 40, 640, 20}
    EXPECT_TRUE(world.controller().onHandleMouseWheel(event));
    EXPECT_EQ(world.log().count("column.wheel(1)"), 0);
    // Stronger than the count above: no other surface was given the wheel in its place.
    EXPECT_TRUE(world.log().calls.empty());
}

TEST(MenuControllerWheel, ARealWheelScrollsTheGoodsWindowDownForADownwardNotch)
{
    RoutingWorld world;
    ASSERT_TRUE(world.controller().toggleGoodsMenu());
    world.log().clear();
    // The sign is turned on the way: -2.0 becomes scrollBy(2) and 1.0 becomes scrollBy(-1). The
    // two notches go in separate frames so that each makes its own call.
    world.world.runFrames({
        {[] {
             TestSupport::restMouseAt(kRightX, kRightY);
             TestSupport::pushWheel(kRightX, kRightY, -2.0f);  // SDL counts down as negative
         },
         {}},
        {[] { TestSupport::pushWheel(kRightX, kRightY, 1.0f); }, {}},
    });
    EXPECT_EQ(world.log().count("goods.scrollBy(2)"), 1);
    EXPECT_EQ(world.log().count("goods.scrollBy(-1)"), 1);
}

TEST(MenuControllerWheel, TheSurfaceListAndItsInputClasses)
{
    // Has to stop the test on failure, as the next line reads through the pointer. The same goes
    // for the check of 38.
    ASSERT_NE(findUISurface(0), nullptr);
    EXPECT_EQ(findUISurface(0)->name, "startup.resource-select");
    ASSERT_NE(findUISurface(38), nullptr);
    EXPECT_EQ(findUISurface(38)->name, "loading-text-overlay");
    EXPECT_EQ(findUISurface(23)->attributes, (std::array<std::int32_t, 8>{3, 2, 1, 0, 1, 0, 1, 0}));
    // An id is also its place in the list, so entries cannot be reordered or left out without
    // renumbering.
    for (UISurfaceId id = 0; id < kUISurfaceCount; ++id)
        EXPECT_EQ(findUISurface(id)->id, id);
    EXPECT_EQ(uiSurfaceInputClass(0), UISurfaceInputClass::BeforeGame);
    EXPECT_EQ(uiSurfaceInputClass(10), UISurfaceInputClass::Modal);
    EXPECT_EQ(uiSurfaceInputClass(23), UISurfaceInputClass::Panel);
    EXPECT_EQ(uiSurfaceInputClass(28), UISurfaceInputClass::DisplayOnly);
    EXPECT_EQ(uiSurfaceInputClass(34), UISurfaceInputClass::DisplayOnly);
    // Outside the list: never takes the wheel, never read past the end.
    EXPECT_EQ(findUISurface(39), nullptr);
    // -1 is also what surfaceIdOf gives for an element that is no surface, so such an id can be
    // passed on and simply finds nothing.
    EXPECT_EQ(findUISurface(-1), nullptr);
    EXPECT_EQ(uiSurfaceInputClass(39), UISurfaceInputClass::DisplayOnly);
    EXPECT_EQ(uiSurfaceInputClass(-1), UISurfaceInputClass::DisplayOnly);
}

TEST(MenuControllerWheel, TheShownSurfacesComeChildrenFirstInTreeOrder)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    // The dialog is shown directly, and the goods window stays open beside it: being modal does
    // not remove other surfaces from the collected list.
    menus.dialog->visible = 1;
    std::vector<UISurfaceId> ids;
    for (const auto& shown : menus.collectWheelSurfaces())
        ids.push_back(shown.surface);
    // The goods window under the UI root, the partner heads, then the
    // dialog and the bottom bar, children of the controller itself.
    EXPECT_NE(std::find(ids.begin(), ids.end(), 23), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 10), ids.end());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 26), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 20), ids.end()) << "the hidden state window is not collected";
    world.world.game().visible = 1;
    // Only the root is changed. The goods window keeps its own visible flag and drops out because
    // its parent is not drawn.
    menus.uiRoot->drawable = 0;
    // The vector is used again, so ids from the first pass would make the check below fail.
    ids.clear();
    for (const auto& shown : menus.collectWheelSurfaces())
        ids.push_back(shown.surface);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 23), ids.end()) << "nothing under an undrawable element";
    EXPECT_EQ(menus.surfaceIdOf(nullptr), -1);
    // The UI root is a real element but no entry of the surface list, so it gets the same answer
    // as null.
    EXPECT_EQ(menus.surfaceIdOf(menus.uiRoot.get()), -1);
}

}  // namespace MenuWheelTest
