// The menu keys the controller takes from the raw events: the window keys,
// Escape, a modal menu that takes every key, and the other keys that act
// only as arrows, Return or Space while a panel is open.
#include "RoutingWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace MenuKeysTest {

using TestSupport::RoutingWorld;

// Builds the event by hand, so the table can give it straight to onEvent without the SDL queue.
// The scancode travels in the event's id, and a repeat of 0 makes it a fresh press rather than a
// held key.
AEvent keyDown(SDL_Scancode scancode)
{
    AEvent event;
    event.type = AEventType::KeyDown;
    event.id = static_cast<std::uint64_t>(scancode);
    event.repeat = 0;
    return event;
}

// One row of the key table. The answer and the effect are held apart because they can differ:
// Return is expected to reach the goods window as action 4 while onEvent still answers false.
struct KeyCase {
    const char* what;
    // Runs before the log is cleared, so a row may open windows here without disturbing its own
    // counts.
    std::function<void(RoutingWorld&)> setup;
    SDL_Scancode key;
    bool taken;
    std::function<bool(RoutingWorld&)> effect;  // true when the key did what it should
};

// Each row goes the same way: a new world, the setup, a cleared log, one key press, then the check
// of the answer and of the effect. The checks are EXPECTs carrying the row's text, so a failing
// row is named and the rows after it still run.
TEST(MenuControllerKeys, TheKeyTable)
{
    // An empty lambda, not an empty std::function: the loop calls setup without testing it, and
    // calling an empty std::function throws.
    const auto noSetup = [](RoutingWorld&) {};
    const auto mapShown = [](RoutingWorld& w) { return w.world.map()->visible == 1; };
    const auto mapHidden = [](RoutingWorld& w) { return w.world.map()->visible == 0; };
    const auto showMap = [](RoutingWorld& w) { w.controller().showMapThumbnail(true); };
    const KeyCase cases[] = {
        {"M shows the map", noSetup, SDL_SCANCODE_M, true, mapShown},
        {"Tab shows the map", noSetup, SDL_SCANCODE_TAB, true, mapShown},
        {"F8 hides the shown map", showMap, SDL_SCANCODE_F8, true, mapHidden},
        {"F1 the state window", noSetup, SDL_SCANCODE_F1, true, [](RoutingWorld& w) { return w.world.state()->visible == 1; }},
        {"F2 the equipment window", noSetup, SDL_SCANCODE_F2, true,
         [](RoutingWorld& w) { return w.world.equip()->visible == 1; }},
        {"F3 the practice window", noSetup, SDL_SCANCODE_F3, true,
         [](RoutingWorld& w) { return w.world.practice()->visible == 1; }},
        {"F3 with the lorun style and no practice: the goods window",
         [](RoutingWorld& w) {
             // Both settings are needed for the goods window to stand in. The next row sets only
             // the second one and expects neither window to open, though the key is still taken.
             w.world.global().menuStyle = 2;
             w.world.global().practiceMenuDisabled = true;
         },
         SDL_SCANCODE_F3, true,
         [](RoutingWorld& w) { return w.world.goods()->visible == 1 && w.world.practice()->visible == 0; }},
        {"F3 with no practice but another style: nothing opens",
         [](RoutingWorld& w) { w.world.global().practiceMenuDisabled = true; }, SDL_SCANCODE_F3, true,
         [](RoutingWorld& w) { return w.world.goods()->visible == 0 && w.world.practice()->visible == 0; }},
        {"F4 through the partner heads", noSetup, SDL_SCANCODE_F4, true,
         [](RoutingWorld& w) { return w.log().count("partnerHeads.openFirstPartnerEquipment") == 1; }},
        {"F4 answers what the heads answer",
         [](RoutingWorld& w) { w.as<TestSupport::RoutedPartnerHeads>(w.controller().partnerHeadMenu).opensEquipment = false; },
         SDL_SCANCODE_F4, false, [](RoutingWorld& w) { return w.log().count("partnerHeads.openFirstPartnerEquipment") == 1; }},
        {"F5 the goods window", noSetup, SDL_SCANCODE_F5, true, [](RoutingWorld& w) { return w.world.goods()->visible == 1; }},
        {"F6 the magic window", noSetup, SDL_SCANCODE_F6, true, [](RoutingWorld& w) { return w.world.magic()->visible == 1; }},
        {"F7 the memo window", noSetup, SDL_SCANCODE_F7, true, [](RoutingWorld& w) { return w.world.memo()->visible == 1; }},
        // Shown and taking input it is a modal menu that takes the key itself.
        {"Escape closes a shown partner equipment window first",
         [](RoutingWorld& w) {
             w.world.partnerEquip()->visible = 1;
             // With input left on, the window would take Escape itself and stay open, as the later
             // row with only visible set expects.
             w.world.partnerEquip()->inputEnabled = 0;
             // A second open window shows the order: one Escape hides the partner equipment and
             // must leave this one at 1.
             w.world.state()->visible = 1;
         },
         SDL_SCANCODE_ESCAPE, true,
         [](RoutingWorld& w) { return w.world.partnerEquip()->visible == 0 && w.world.state()->visible == 1; }},
        {"Escape lets the focused partner heads go",
         [](RoutingWorld& w) { ASSERT_TRUE(w.controller().focusPartnerHeads()); }, SDL_SCANCODE_ESCAPE, true,
         [](RoutingWorld& w) {
             // Losing the focus is not enough: the same Escape must not go on to open the system
             // menu, which it does when nothing is open.
             return w.controller().controllerFocusDescriptorId() != MenuController::kPartnerHeadsId &&
                    w.log().count("openSystemMenu(0)") == 0;
         }},
        {"Escape closes every open panel",
         [](RoutingWorld& w) {
             // Two panels, so that closing just one of them would fail the row.
             w.controller().toggleGoodsMenu();
             w.controller().toggleStateMenu();
         },
         SDL_SCANCODE_ESCAPE, true,
         [](RoutingWorld& w) {
             return w.world.goods()->visible == 0 && w.world.state()->visible == 0 && w.log().count("openSystemMenu(0)") == 0;
         }},
        {"Escape with nothing open opens the system menu", noSetup, SDL_SCANCODE_ESCAPE, true,
         [](RoutingWorld& w) { return w.log().count("openSystemMenu(0)") == 1; }},
        {"a modal menu takes every key and nothing happens", [](RoutingWorld& w) { w.controller().dialog->visible = 1; },
         SDL_SCANCODE_F5, true,
         [](RoutingWorld& w) { return w.world.goods()->visible == 0; }},
        {"a modal menu takes Escape too", [](RoutingWorld& w) { w.controller().dialog->visible = 1; },
         SDL_SCANCODE_ESCAPE, true, [](RoutingWorld& w) { return w.log().count("openSystemMenu(0)") == 0; }},
        {"an arrow goes to the focused panel, then across", [](RoutingWorld& w) { w.controller().toggleGoodsMenu(); },
         SDL_SCANCODE_LEFT, true,
         [](RoutingWorld& w) {
             // Both halves count: the logged action shows that the goods window was asked first,
             // and the changed focus element shows that the move to another window followed.
             return w.log().count("goods.action(2)") == 1 && w.controller().controllerFocusElement() != w.controller().goodsMenu;
         }},
        {"a modal menu that takes input gets Escape itself",
         [](RoutingWorld& w) { w.world.partnerEquip()->visible = 1; }, SDL_SCANCODE_ESCAPE, true,
         [](RoutingWorld& w) { return w.world.partnerEquip()->visible == 1; }},
        {"Return confirms in the focused panel", [](RoutingWorld& w) { w.controller().toggleGoodsMenu(); },
         SDL_SCANCODE_RETURN, false, [](RoutingWorld& w) { return w.log().count("goods.action(4)") == 1; }},
        {"Space confirms too", [](RoutingWorld& w) { w.controller().toggleGoodsMenu(); }, SDL_SCANCODE_SPACE, false,
         [](RoutingWorld& w) { return w.log().count("goods.action(4)") == 1; }},
        {"W gives no action", [](RoutingWorld& w) { w.controller().toggleGoodsMenu(); }, SDL_SCANCODE_W, false,
         [](RoutingWorld& w) { return w.log().count("goods.action(0)") == 0; }},
        {"D gives no action", [](RoutingWorld& w) { w.controller().toggleGoodsMenu(); }, SDL_SCANCODE_D, false,
         [](RoutingWorld& w) { return w.log().count("goods.action(3)") == 0; }},
        {"an arrow without an open panel does nothing", noSetup, SDL_SCANCODE_UP, false,
         [](RoutingWorld& w) { return w.controller().controllerFocusElement() == nullptr; }},
    };
    for (const KeyCase& c : cases) {
        // A new world for each row, since windows, focus and settings left by one key would change
        // what the next one does.
        RoutingWorld world;
        c.setup(world);
        // Must stand between the setup and the key: the effects compare exact counts, such as 1
        // for openSystemMenu(0), and a call logged by the setup would be added to them.
        world.log().clear();
        AEvent event = keyDown(c.key);
        EXPECT_EQ(world.controller().onEvent(event), c.taken) << c.what;
        EXPECT_TRUE(c.effect(world)) << c.what;
    }
}

// In the table's false F4 row the heads are asked and decline. Here their factory is emptied, so
// there are no heads to ask and the key stays untaken.
TEST(MenuControllerKeys, F4WithoutThePartnerHeadsIsNotTaken)
{
    RoutingWorld world({.adjust = [](MenuController::WindowFactories& made) { made.partnerHeadMenu = {}; }});
    AEvent event = keyDown(SDL_SCANCODE_F4);
    EXPECT_FALSE(world.controller().onEvent(event));
}

// Unlike the table, this pushes key events and lets the running loop deliver them, so the way from
// the queue to the controller is covered as well.
TEST(MenuControllerKeys, RealKeysReachTheControllerThroughTheGameLoop)
{
    RoutingWorld world;
    MenuController& menus = world.controller();
    // Both flags start false, so a frame check that never runs fails the test instead of passing
    // unnoticed.
    bool goodsOpen = false;
    bool goodsClosed = false;
    // Each entry is one frame: its input, then a check of the result. The releases need no check.
    // The order matters, as Escape can only close the panel that F5 opened two frames earlier.
    world.world.runFrames({
        {[] { TestSupport::pushKey(SDL_SCANCODE_F5, true); }, [&] { goodsOpen = menus.goodsMenu->visible == 1; }},
        {[] { TestSupport::pushKey(SDL_SCANCODE_F5, false); }, {}},
        {[] { TestSupport::pushKey(SDL_SCANCODE_ESCAPE, true); }, [&] { goodsClosed = menus.goodsMenu->visible == 0; }},
        {[] { TestSupport::pushKey(SDL_SCANCODE_ESCAPE, false); }, {}},
    });
    // Gives the next check its meaning: had F5 opened nothing, the window would count as closed
    // anyway.
    EXPECT_TRUE(goodsOpen);
    EXPECT_TRUE(goodsClosed);
    // The log is not cleared in this test, so the 0 covers the whole run.
    EXPECT_EQ(world.log().count("openSystemMenu(0)"), 0) << "Escape closed the panel instead";
}

}  // namespace MenuKeysTest
