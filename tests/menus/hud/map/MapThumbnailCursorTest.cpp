// The map window under the pad: the crosshair's size and colours, the
// actions on the cursor, showing and focusing, and the keys end to end.
#include "MapWindowWorld.h"
#include "SdlInput.h"

#include "game/GameController.h"
#include "game/GameManager.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/hints/ControllerHintBarLayout.h"
#include "npc/records/NPCActionResource.h"
#include "player/core/NextAction.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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

// Two frames of 100 ms for the walk and the run: a character that can show
// a run may run.
void giveMoveFrames(Player& player)
{
    for (const std::size_t record : {ActionResourceIndex::Walk, ActionResourceIndex::Run}) {
        auto sprite = std::make_shared<IMPImage>();
        sprite->directions = 1;
        sprite->interval = 100;
        sprite->frames.resize(2);
        player.actionResources[record].image = sprite;
    }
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
    // The run goes out too; the player keeps it a run while it has a run
    // to show (a character without run frames can only walk).
    EXPECT_TRUE(map.onHandleUIAction(UIAction::Secondary));
    ASSERT_TRUE(w.player().nextAction);
    EXPECT_EQ(w.player().nextAction->kind, 2) << "no run frames";
    w.player().nextAction.reset();
    giveMoveFrames(w.player());
    EXPECT_TRUE(map.onHandleUIAction(UIAction::Secondary));
    ASSERT_TRUE(w.player().nextAction);
    EXPECT_EQ(w.player().nextAction->kind, 3);
    EXPECT_EQ(w.player().nextAction->tile, (TileCoord{20, 50}));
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

namespace MapThumbnailTest {
namespace {

// The hint bar in gamepad mode: its band at the picture's foot, sized by
// the panel's scale, the pad's five hints, and nothing under a modal child.
TEST_F(MapWindowTest, TheHintBarSitsAtThePicturesFootWithThePadsHints)
{
    MapWorld w;
    w.showOnPad({20, 20});
    MapThumbnailMenu& map = w.map();
    const Rect c = w.container();
    const ControllerHintBarLayout layout = map.hintBarLayout();
    // The sample window is not scaled on 640 x 480: a band of 50, font 14.
    EXPECT_EQ(layout.x, c.x + 4);
    EXPECT_EQ(layout.y, c.y + c.h - 50);
    EXPECT_EQ(layout.width, c.w - 8);
    EXPECT_EQ(layout.height, 50);
    EXPECT_EQ(layout.fontSize, 14);
    EXPECT_EQ(layout.itemGap, 12);

    // Left of the texts, in the band's middle row, and just above the band.
    const PointI inBand{c.x + 5, layout.y + layout.height / 2};
    const PointI aboveBand{c.x + 5, layout.y - 1};
    std::vector<std::uint32_t> band;
    std::vector<std::uint32_t> above;
    std::vector<std::string> texts;
    const auto note = [&] {
        band.push_back(TestSupport::readScreenPixel(inBand.x, inBand.y));
        above.push_back(TestSupport::readScreenPixel(aboveBand.x, aboveBand.y));
    };
    w.world.runFrames({
        {[] { setGlobalInputMode(InputMode::Gamepad); },
         [&] {
             note();
             for (const CachedText& text : map.hintLabelCache)
                 texts.push_back(text.text);
         }},
        {[&] { map.leaveControllerFocus(); }, note},
    });
    ASSERT_EQ(band.size(), 2u);
    EXPECT_NE(band[0], band[1]) << "the band darkens the picture";
    EXPECT_TRUE(TestSupport::nearScreenColour(band[0], TestSupport::blendedScreenColour(band[1], 0, 150)))
        << std::hex << band[0] << " over " << band[1];
    EXPECT_EQ(above[0], above[1]) << "nothing above the band";
    const std::vector<std::string> labels{"移动准星", "行走", "跑步", "关闭", "关闭"};
    ASSERT_EQ(texts.size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i)
        EXPECT_NE(texts[i].find(labels[i]), std::string::npos) << texts[i];
}

TEST_F(MapWindowTest, TheHintBarFollowsThePanelsScale)
{
    struct Case {
        int width;
        int height;
    };
    for (const Case size : {Case{640, 480}, Case{800, 600}, Case{1280, 960}}) {
        MapWorld w({}, size.width, size.height);
        MapThumbnailMenu& map = w.map();
        float sx = 1.0f;
        float sy = 1.0f;
        map.childScale(sx, sy);
        const ControllerHintBarLayout layout = map.hintBarLayout();
        const Rect c = w.container();
        const int band = std::max(42, static_cast<int>(std::lround(50.0 * sy)));
        EXPECT_EQ(layout.height, std::min(band, c.h)) << size.width;
        EXPECT_EQ(layout.y, c.y + std::max(0, c.h - band)) << size.width;
        EXPECT_EQ(layout.fontSize, std::clamp(static_cast<int>(std::lround(14.0 * std::min(sx, sy))), 11, 17))
            << size.width;
    }
}

TEST_F(MapWindowTest, NoHintBarWhileAModalChildRunsOnTop)
{
    MapWorld w;
    w.showOnPad({20, 20});
    MapThumbnailMenu& map = w.map();
    std::shared_ptr<Element> modal;
    std::vector<std::size_t> hints;
    std::vector<std::uint32_t> centre;
    const auto note = [&] {
        hints.push_back(map.hintLabelCache.size());
        const PointI p = map.cursorScreenPoint();
        centre.push_back(TestSupport::readScreenPixel(p.x, p.y));
        map.hintLabelCache.clear();
    };
    w.world.runFrames({
        {[] { setGlobalInputMode(InputMode::Gamepad); }, note},
        {{}, [&] {
             modal = std::make_shared<Element>();
             w.world.controller().uiRoot->addChild(modal);
             map.hintLabelCache.clear();
             modal->run();
         }},
        {{}, [&] {
             note();
             modal->exitLoop(0);
         }},
        {{}, note},
    });
    EXPECT_EQ(hints, (std::vector<std::size_t>{5, 0, 5}));
    // The crosshair still shows under the modal child.
    EXPECT_EQ(centre, (std::vector<std::uint32_t>{0xFFDC5Cu, 0xFFDC5Cu, 0xFFDC5Cu}));
}

// A logical-size change rebuilds the window: a placed cursor stays where it
// was on the picture (clamped), an unplaced one goes to the player, and the
// focus flag is what it was.
TEST_F(MapWindowTest, ALogicalSizeChangeKeepsThePlacedCursor)
{
    struct Case {
        const char* label;
        float x;
        float y;
        bool placed;
        bool focused;
        float expectedX;
        float expectedY;
    };
    const std::vector<Case> cases{
        {"placed", 0.25f, 0.75f, true, true, 0.25f, 0.75f},
        {"placed beyond the edge", 1.5f, -0.25f, true, true, 1.0f, 0.0f},
        {"placed, focus given up", 0.125f, 0.5f, true, false, 0.125f, 0.5f},
        {"not placed", 0.9f, 0.9f, false, true, -1.0f, -1.0f},  // -1: on the player
    };
    for (const Case& c : cases) {
        MapWorld w;
        w.player().tileX = 10;
        w.player().tileY = 30;
        w.show();
        MapThumbnailMenu& map = w.map();
        map.cursorX = c.x;
        map.cursorY = c.y;
        map.cursorPlaced = c.placed;
        if (!c.focused)
            map.leaveControllerFocus();
        const Rect before = w.container();
        // Read in the frame: the loop's end frees the windows.
        const auto check = [&] {
            EXPECT_NE(w.container().x, before.x) << c.label << ": the window was not laid out again";
            EXPECT_TRUE(map.visible) << c.label;
            EXPECT_TRUE(map.cursorPlaced) << c.label;
            EXPECT_EQ(map.controllerFocused, c.focused) << c.label;
            if (c.expectedX >= 0.0f) {
                EXPECT_FLOAT_EQ(map.cursorX, c.expectedX) << c.label;
                EXPECT_FLOAT_EQ(map.cursorY, c.expectedY) << c.label;
            } else {
                EXPECT_EQ(map.cursorScreenPoint(), map.worldToThumbnailPoint({10, 30}, w.player().offset()))
                    << c.label;
            }
        };
        w.world.runFrames({
            {[&] { w.world.resizeScreen(800, 600); }, {}},
            {{}, check},
        });
    }
}

// The pad's left-stick press (the map action) closes the shown window, and
// the focus goes back to the goods cell that had it. The game's gamepad
// frame runs before each update, as the game installs it.
TEST_F(MapWindowTest, TheLeftStickPressClosesTheWindowAndTheGoodsCellGetsTheFocusBack)
{
    MapWorld w;
    w.world.connectPad();
    MenuController& menus = w.world.controller();
    ASSERT_TRUE(menus.toggleGoodsMenu());
    const auto cell = w.world.goods()->slots.front().item;
    ASSERT_TRUE(menus.focusMenuElement(menus.goodsMenu, cell));
    GameManager& game = w.world.game();
    Element::setBeforeUpdateHook([&game](Engine*) { game.gameController()->applyGamepadFrame(); });
    std::vector<bool> shown;
    bool mapHadFocus = false;
    bool focusBack = false;
    const auto note = [&] { shown.push_back(w.map().visible != 0); };
    w.world.runFrames({
        {[] { TestSupport::pushKey(SDL_SCANCODE_M, true); },
         [&] {
             note();
             mapHadFocus = menus.controllerFocusElement() == menus.mapThumbnailMenu;
         }},
        {[] { TestSupport::pushKey(SDL_SCANCODE_M, false); }, {}},
        {[&] { w.world.pad->setButton(SDL_GAMEPAD_BUTTON_LEFT_STICK, true); }, note},
        {[&] { w.world.pad->setButton(SDL_GAMEPAD_BUTTON_LEFT_STICK, false); },
         [&] {
             note();
             focusBack = menus.controllerFocusElement() == menus.goodsMenu &&
                         w.world.goods()->focusedElement() == cell;
         }},
    });
    Element::setBeforeUpdateHook({});
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(mapHadFocus);
    EXPECT_TRUE(focusBack);
}

}  // namespace
}  // namespace MapThumbnailTest
