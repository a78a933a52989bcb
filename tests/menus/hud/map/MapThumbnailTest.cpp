// The map window on the sample pack over the menu world's open-ground map
// (40 x 80 tiles, no thumbnail picture): the layout of each profile and its
// container frame, the mappings between tiles and picture points, move
// orders from clicks and taps and the states that refuse them, the
// markers read back, showing and the close button.
#include "MapWindowWorld.h"
#include "SamplePackCopy.h"
#include "SdlInput.h"

#include "menus/hud/map/MapThumbnailMenu.h"
#include "npc/core/NPC.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/BaseComponent.h"
#include "ui/element/ElementState.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MapThumbnailTest {
namespace {

// Each case builds a world of its own and checks the window as constructed: nothing is shown and
// no frame runs, so the menu path and the container frame must already be settled by then.
TEST_F(MapWindowTest, EachProfileGetsItsLayoutAndContainerFrame)
{
    // The panel's far edges, where the clipped tolm frame has to end.
    const int right = kWindowX + SampleGen::kSampleMapWindowWidth;
    const int bottom = kWindowY + SampleGen::kSampleMapWindowHeight;
    struct Case {
        const char* label;
        std::int32_t profile;
        bool theme;
        const char* menu;
        Rect container;
        bool withoutLittleMap = false;
    };
    // Growing (160, 120, 320, 240) by 8 moves the corner to (152, 112) and would put the far sides
    // at 488 and 368; the clip ends them at the panel's edges instead, so width and height are
    // taken from there.
    const Rect tolmFrame{kWindowX + 152, kWindowY + 112, right - (kWindowX + 152), bottom - (kWindowY + 112)};
    // The lorun frame is the layout container grown by 12 on each side, hence 24 more in width and
    // height. The theme case keeps the little map's menu but goes back to the plain layout
    // container, so menu and frame are chosen separately.
    const std::vector<Case> cases{
        {"universal", 0, false, MapThumbnailMenu::kThumbnailMenu, kLayoutContainer},
        // The design rectangle (160, 120, 320, 240) on the panel, grown by 8, clipped.
        {"tolm", 1, false, MapThumbnailMenu::kLittleMapMenu, tolmFrame},
        {"lorun", 2, false, MapThumbnailMenu::kLittleMapMenu,
         {kLayoutContainer.x - 12, kLayoutContainer.y - 12, kLayoutContainer.w + 24, kLayoutContainer.h + 24}},
        {"tolm under the theme", 1, true, MapThumbnailMenu::kLittleMapMenu, kLayoutContainer},
        // Without the little map file the thumbnail layout stands in, framed as the profile says.
        {"tolm without the little map", 1, false, MapThumbnailMenu::kThumbnailMenu, tolmFrame, true},
    };
    // Declared outside the loop so that the copy outlives the world that reads from it.
    TestSupport::SamplePackCopy withoutLittleMap;
    withoutLittleMap.remove(SampleGen::kSampleLittleMapMenu);
    for (const Case& c : cases) {
        // The profile has to go in through the configure hook: the checks follow straight after
        // construction, so setting it on the finished world would come too late.
        MapWorld w([&](Global& global) {
            global.menuStyle = c.profile;
            global.varneoThemeActive = c.theme;
            if (c.withoutLittleMap)
                File::setActivePackRoot(withoutLittleMap.root());
        });
        EXPECT_EQ(w.map().menuPath, c.menu) << c.label;
        // Fatal because container() dereferences this pointer on the next check.
        ASSERT_TRUE(w.map().thumbnailContainer) << c.label;
        EXPECT_EQ(w.container(), c.container) << c.label;
        EXPECT_FALSE(w.map().visible) << c.label;
        EXPECT_TRUE(w.map().closeButton) << c.label;
    }
}

TEST_F(MapWindowTest, TilesAndPicturePointsRoundTrip)
{
    MapWorld w;
    MapThumbnailMenu& map = w.map();
    // Rows 0 to 2 lie above the picture's top (y 32), the last row below it.
    for (int row = 3; row < 79; ++row)
        for (int column = 1; column < 39; ++column) {
            // The middle of the tile's diamond, 16 pixels above its lower corner.
            const PointI point = map.worldToThumbnailPoint({column, row}, {0.0f, -16.0f});
            TileCoord tile;
            // Fatal, so a broken mapping stops at the first bad tile rather than reporting up to
            // 76 x 38 = 2888 of them. The round trip also proves that no two of these tiles share
            // a picture point.
            ASSERT_TRUE(map.screenPointToTile(point.x, point.y, tile)) << column << "," << row;
            ASSERT_EQ(tile, (TileCoord{column, row})) << point.x << "," << point.y;
        }
    // The fallback rectangle starts at (64, 32): tile (1, 2) is the corner.
    EXPECT_EQ(map.worldToThumbnailPoint({1, 2}, {0.0f, 0.0f}), (PointI{kLayoutContainer.x, kLayoutContainer.y}));
    TileCoord tile;
    // The left edge itself belongs to the picture, so the first refused column is x - 1. The lower
    // edge is exclusive: y + h is already the first row outside.
    EXPECT_FALSE(map.screenPointToTile(kLayoutContainer.x - 1, kLayoutContainer.y, tile));
    EXPECT_FALSE(map.screenPointToTile(kLayoutContainer.x, kLayoutContainer.y + kLayoutContainer.h, tile));
}

TEST_F(MapWindowTest, AClickOrATapOnThePictureOrdersARun)
{
    MapWorld w;
    w.show();
    // The order moves the cursor to the point, and the player takes it
    // within the frame: the cursor tells that it went out.
    const PointI clickAt = w.map().worldToThumbnailPoint({20, 40}, {0.0f, -16.0f});
    // A different tile from the click's, so that a cursor left over from the click can't pass for
    // the tap's.
    const PointI tapAt = w.map().worldToThumbnailPoint({12, 50}, {0.0f, -16.0f});
    std::vector<PointI> cursors;
    // Runs only after the press frame and the finger-down frame, which gives exactly two entries
    // and shows that the order goes out on the press, before any release.
    const auto noteCursor = [&] { cursors.push_back(w.map().cursorScreenPoint()); };
    // SDL gives finger positions as fractions of the window, so pixels are divided by the 640 x
    // 480 screen: x 320 would become 0.5.
    const float fx = static_cast<float>(tapAt.x) / 640.0f;
    const float fy = static_cast<float>(tapAt.y) / 480.0f;
    w.world.runFrames({
        {[&] { TestSupport::restMouseAt(clickAt.x, clickAt.y); }, {}},
        {[&] { TestSupport::pushMouseButton(true, clickAt.x, clickAt.y); }, noteCursor},
        {[&] { TestSupport::pushMouseButton(false, clickAt.x, clickAt.y); }, {}},
        {[&] { TestSupport::pushFinger(SDL_EVENT_FINGER_DOWN, 3, fx, fy); }, noteCursor},
        {[&] { TestSupport::pushFinger(SDL_EVENT_FINGER_UP, 3, fx, fy); }, {}},
    });
    // Exact equality: the tap's point has to survive the trip through fractions and back to the
    // same pixel.
    EXPECT_EQ(cursors, (std::vector<PointI>{clickAt, tapAt}));
}

// The press goes straight to onEvent and no frame runs, so an accepted order is still waiting in
// nextAction when it is checked.
TEST_F(MapWindowTest, OrdersAreRefusedWhileThePlayerMayNotMove)
{
    struct Case {
        const char* label;
        std::function<void(MapWorld&)> arrange;
        bool taken;
    };
    // The first case is the control: it shows that the same press is taken when nothing stands in
    // the way, so each refusal comes from its own arrangement.
    const std::vector<Case> cases{
        {"free", [](MapWorld&) {}, true},
        {"script running", [](MapWorld& w) { w.manager().scriptBusy = true; }, false},
        {"modal input", [](MapWorld&) { ElementState::globals().modalInputLatch = true; }, false},
        {"paused", [](MapWorld& w) { w.world.game().setWorldPaused(true); }, false},
        {"input off", [](MapWorld& w) { w.world.global().canInput = false; }, false},
        {"dead", [](MapWorld& w) { w.player().actionKind = 11; }, false},
        {"hidden", [](MapWorld& w) { w.player().actionKind = 255; }, false},
        {"window hidden", [](MapWorld& w) { w.map().setShown(false); }, false},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps one case's script, pause or action state out of the
        // next.
        MapWorld w;
        w.show();
        // Must follow show(), or the "window hidden" case would be undone by it.
        c.arrange(w);
        const PointI target = w.map().worldToThumbnailPoint({10, 30}, {0.0f, -16.0f});
        AEvent press{AEventType::MouseButtonDown, 1, target.x, target.y, 1, 0};
        EXPECT_EQ(w.map().onEvent(press), c.taken) << c.label;
        // The latch is global and not part of the world, so a new MapWorld can't be relied on to
        // clear it; left set, it could refuse the presses of later cases.
        ElementState::globals().modalInputLatch = false;
        EXPECT_EQ(w.player().nextAction != nullptr, c.taken) << c.label;
        if (c.taken) {
            EXPECT_EQ(w.map().cursorScreenPoint(), target) << c.label;
        }
    }
    // Inside the window but off the picture: not taken.
    MapWorld w;
    w.show();
    AEvent outside{AEventType::MouseButtonDown, 1, kWindowX + 4, kWindowY + 4, 1, 0};
    // The window is shown and the player is free here, so the refusal can only come from where the
    // press lands.
    EXPECT_FALSE(w.map().onEvent(outside));
}

TEST_F(MapWindowTest, MarkersShowEachRelationAndThePlayerFadesAtTheEdge)
{
    MapWorld w;
    // The tiles lie well apart, and apart from the player's, so that no marker covers another's
    // centre. The list's order is also the order in which the pixels are read.
    const std::vector<std::pair<std::int32_t, TileCoord>> characters{
        {0, {10, 20}}, {1, {20, 20}}, {2, {30, 20}}, {5, {10, 60}}};
    for (const auto& [relation, tile] : characters) {
        auto character = w.world.world->addNpc(tile, 0);
        character->Relation = relation;
    }
    w.player().tileX = 20;
    w.player().tileY = 60;
    w.show();
    std::vector<std::uint32_t> seen;
    // The pixels are read in the step after the frame, once the markers have been drawn.
    w.world.runFrames({{{}, [&] {
                            for (const auto& [relation, tile] : characters) {
                                const PointI p = w.map().worldToThumbnailPoint(tile, {0.0f, 0.0f});
                                seen.push_back(TestSupport::readScreenPixel(p.x, p.y));
                            }
                            const PointI p = w.map().worldToThumbnailPoint({20, 60}, {0.0f, 0.0f});
                            seen.push_back(TestSupport::readScreenPixel(p.x, p.y));
                        }}});
    using SampleGen::kSampleMarkerColours;
    // Index 0 is the player's colour and comes last because it is read last. Relations 0, 1 and 2
    // take the colour one index up, while relation 5 takes index 4.
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{kSampleMarkerColours[1], kSampleMarkerColours[2],
                                                kSampleMarkerColours[3], kSampleMarkerColours[4],
                                                kSampleMarkerColours[0]}));
}

TEST_F(MapWindowTest, TheCloseButtonHidesTheWindowAndHandsTheFocusBack)
{
    MapWorld w;
    bool closed = false;
    // Pointer move, press and release each get a frame of their own, so the button sees them one
    // after another as in a real click.
    w.world.runFrames({
        {[&] { w.show(); }, [&] { EXPECT_TRUE(w.map().visible); }},
        {[&] {
             const Button& close = *w.map().closeButton;
             TestSupport::restMouseAt(close.x + close.w / 2, close.y + close.h / 2);
         },
         {}},
        {[&] {
             const Button& close = *w.map().closeButton;
             TestSupport::pushMouseButton(true, close.x + close.w / 2, close.y + close.h / 2);
         },
         {}},
        {[&] {
             const Button& close = *w.map().closeButton;
             // The result is read in the same frame as the release: by its end the window must be
             // hidden and the focus given up.
             TestSupport::pushMouseButton(false, close.x + close.w / 2, close.y + close.h / 2);
         },
         [&] { closed = !w.map().visible && !w.map().controllerFocused; }},
    });
    EXPECT_TRUE(closed);
}

TEST_F(MapWindowTest, ShowingPlacesTheCursorOnThePlayer)
{
    MapWorld w;
    // The player has to stand on the tile before show(), because the cursor is placed during that
    // call; no frame runs afterwards to correct it.
    w.player().tileX = 20;
    w.player().tileY = 40;
    w.show();
    MapThumbnailMenu& map = w.map();
    EXPECT_TRUE(map.cursorPlaced);
    EXPECT_TRUE(map.controllerFocused);
    EXPECT_EQ(map.cursorScreenPoint(), map.worldToThumbnailPoint({20, 40}, w.player().offset()));
    // Hiding must undo the placement and the focus within the call itself, as the checks follow
    // without a frame.
    w.world.controller().showMapThumbnail(false);
    EXPECT_FALSE(map.cursorPlaced);
    EXPECT_FALSE(map.controllerFocused);
    EXPECT_FLOAT_EQ(map.cursorX, 0.5f);
}

}  // namespace
}  // namespace MapThumbnailTest
