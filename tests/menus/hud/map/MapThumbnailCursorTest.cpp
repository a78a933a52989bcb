// The map window under the pad: the crosshair's size and colours, the
// actions on the cursor, showing and focusing, and the keys end to end.
#include "MapWindowWorld.h"
#include "SdlInput.h"

#include "menus/control/focus/GlobalInputMode.h"
#include "player/core/NextAction.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace MapThumbnailTest {
namespace {

TEST(MapCrosshair, ArmAndLengthFollowTheSmallerSide)
{
    struct Case {
        int side;
        int arm;
        int length;
    };
    for (const Case c : {Case{159, 5, 11}, Case{160, 5, 11}, Case{200, 6, 13}, Case{351, 10, 21}, Case{352, 10, 21}}) {
        int arm = 0;
        int length = 0;
        MapThumbnailMenu::crosshairSize(c.side, arm, length);
        EXPECT_EQ(arm, c.arm) << c.side;
        EXPECT_EQ(length, c.length) << c.side;
    }
}

TEST_F(MapWindowTest, TheCrosshairShowsOnlyWithTheFocusInGamepadMode)
{
    MapWorld w;
    w.world.connectPad();
    w.player().tileX = 20;
    w.player().tileY = 40;
    w.show();
    std::vector<std::uint32_t> centre;
    std::vector<std::uint32_t> armEnd;
    const auto note = [&] {
        const PointI p = w.map().cursorScreenPoint();
        // The arm (240 / 32 = 7) ends 7 pixels left of the centre.
        centre.push_back(TestSupport::readScreenPixel(p.x, p.y));
        armEnd.push_back(TestSupport::readScreenPixel(p.x - 7, p.y));
    };
    w.world.runFrames({
        {[] { setGlobalInputMode(InputMode::Gamepad); }, note},
        {[&] { w.map().leaveControllerFocus(); }, note},
    });
    EXPECT_EQ(centre[0], 0xFFDC5Cu);
    EXPECT_EQ(armEnd[0], 0xFFDC5Cu);
    EXPECT_NE(centre[1], 0xFFDC5Cu);
}

TEST_F(MapWindowTest, TheActionsMoveTheCursorAndGiveOrders)
{
    MapWorld w;
    w.player().tileX = 20;
    w.player().tileY = 40;
    MapThumbnailMenu& map = w.map();
    // Nothing while hidden.
    EXPECT_FALSE(map.onHandleUIAction(UIAction::Right));
    w.show();
    ASSERT_TRUE(map.controllerFocused);

    map.cursorX = 0.5f;
    EXPECT_TRUE(map.onHandleUIAction(UIAction::Right));
    EXPECT_FLOAT_EQ(map.cursorX, 0.53125f);
    EXPECT_TRUE(map.onHandleUIAction(UIAction::ScrollDown));
    map.cursorX = 1.0f - MapThumbnailMenu::kCursorStep;
    EXPECT_TRUE(map.onHandleUIAction(UIAction::Right));
    EXPECT_EQ(map.cursorX, 1.0f);
    EXPECT_FALSE(map.onHandleUIAction(UIAction::Right));
    for (const UIAction action : {UIAction::PreviousTab, UIAction::NextTab, UIAction::PageUp, UIAction::PageDown})
        EXPECT_FALSE(map.onHandleUIAction(action));
    EXPECT_TRUE(map.onHandleUIAction(UIAction::Tertiary));

    // Confirm walks, Secondary runs, at the cursor.
    map.setCursorFromScreenPoint(map.worldToThumbnailPoint({20, 50}, {0.0f, -16.0f}).x,
                                 map.worldToThumbnailPoint({20, 50}, {0.0f, -16.0f}).y);
    EXPECT_TRUE(map.onHandleUIAction(UIAction::Confirm));
    ASSERT_TRUE(w.player().nextAction);
    EXPECT_EQ(w.player().nextAction->kind, 2);
    EXPECT_EQ(w.player().nextAction->tile, (TileCoord{20, 50}));
    w.player().nextAction.reset();
    // The run goes out too (whether the player can afford to run is its own decision).
    EXPECT_TRUE(map.onHandleUIAction(UIAction::Secondary));
    ASSERT_TRUE(w.player().nextAction);
    // Handled also when no order can go out.
    w.player().nextAction.reset();
    w.world.game().setWorldPaused(true);
    EXPECT_TRUE(map.onHandleUIAction(UIAction::Confirm));
    EXPECT_FALSE(w.player().nextAction);
    w.world.game().setWorldPaused(false);

    // Unfocused: nothing; Cancel closes.
    map.leaveControllerFocus();
    EXPECT_FALSE(map.onHandleUIAction(UIAction::Up));
    ASSERT_TRUE(map.focusElement(map.thumbnailContainer));
    EXPECT_TRUE(map.onHandleUIAction(UIAction::Cancel));
    EXPECT_FALSE(map.visible);
}

TEST_F(MapWindowTest, FocusTakesOnlyTheContainer)
{
    MapWorld w;
    w.show();
    MapThumbnailMenu& map = w.map();
    map.leaveControllerFocus();
    EXPECT_FALSE(map.enterControllerFocus(3));
    EXPECT_FALSE(map.focusElement(map.closeButton));
    EXPECT_TRUE(map.enterControllerFocus(0));
    EXPECT_EQ(map.focusedElement(), map.thumbnailContainer);
    EXPECT_EQ(map.focusableElements(), (std::vector<std::shared_ptr<Element>>{map.thumbnailContainer}));

    // A container without size: shown, but no focus.
    w.world.controller().showMapThumbnail(false);
    map.thumbnailContainer->w = 0;
    w.show();
    EXPECT_TRUE(map.visible);
    EXPECT_FALSE(map.controllerFocused);
    EXPECT_FALSE(map.cursorPlaced);
}

TEST_F(MapWindowTest, TheKeysToggleTheWindow)
{
    MapWorld w;
    std::vector<bool> shown;
    const auto note = [&] { shown.push_back(w.map().visible != 0); };
    w.world.runFrames({
        {[] { TestSupport::pushKey(SDL_SCANCODE_M, true); }, note},
        {[] { TestSupport::pushKey(SDL_SCANCODE_M, false); }, {}},
        {[] { TestSupport::pushKey(SDL_SCANCODE_M, true); }, note},
        {[] { TestSupport::pushKey(SDL_SCANCODE_M, false); }, {}},
        {[] { TestSupport::pushKey(SDL_SCANCODE_TAB, true); }, note},
        {[] { TestSupport::pushKey(SDL_SCANCODE_TAB, false); }, {}},
        {[] { TestSupport::pushKey(SDL_SCANCODE_F8, true); }, note},
        {[] { TestSupport::pushKey(SDL_SCANCODE_F8, false); }, {}},
    });
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
}  // namespace MapThumbnailTest
