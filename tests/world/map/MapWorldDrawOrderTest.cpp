// The world draw's order, read from one call log that the map, the effects,
// the managers and the player write: ground, rows with what stands on each
// tile, top layer, highlight and the player on top; where each effect goes;
// which tiles the window visits; and what still runs without a map.
#include "MapElementSupport.h"
#include "WorldDrawDoubles.h"

#include "platform/config/Config.h"
#include "world/camera/Camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace WorldDrawTest;

// Every test starts with the playerAlpha setting on, because the "see-through" line is logged only
// then. The setting is shared, so the earlier value is put back afterwards and does not leak into
// other tests.
class MapWorldDrawTest : public MapTest::EngineRunning {
protected:
    void SetUp() override
    {
        EngineRunning::SetUp();
        savedPlayerAlpha_ = Config::settings().playerAlpha;
        Config::settings().playerAlpha = true;
    }
    void TearDown() override
    {
        // Undone in the reverse of SetUp: the setting goes back before the base fixture takes the
        // engine down.
        Config::settings().playerAlpha = savedPlayerAlpha_;
        EngineRunning::TearDown();
    }

    // Sets the tile only; the camera's offset within the tile is left as it was.
    static void placeCamera(const DrawWorld& world, TileCoord tile)
    {
        world.manager->camera()->tileX = tile.x;
        world.manager->camera()->tileY = tile.y;
    }

    // Position of a line in the log; the log's size when it is missing.
    static std::size_t positionOf(const std::string& line)
    {
        const CallLog& log = callLog();
        // A missing line gives the log's size, so comparing the result with callLog().size()
        // checks that a step did not run.
        return static_cast<std::size_t>(std::find(log.begin(), log.end(), line) - log.begin());
    }

private:
    bool savedPlayerAlpha_ = true;
};

TEST_F(MapWorldDrawTest, DrawsGroundRowsTopLayerHighlightAndPlayerInOrder)
{
    DrawWorld world(2, 2);
    placeCamera(world, {0, 0});
    world.placePlayer({0, 1});
    // A character standing on (0, 0) while stepping into (1, 0) is drawn on
    // its own tile only.
    std::shared_ptr<NPC> stepper = world.addNamedNpc("stepper", {0, 0});
    // The step into (1, 0) is set by hand, and refreshOccupancy() then has to carry it into the
    // tile registrations. The assertion after it makes sure the character really is registered as
    // stepping there; without that, its absence from (1, 0) in the log would prove nothing.
    stepper->interruptedMoveActive = true;
    stepper->interruptedReservedTile = {1, 0};
    stepper->interruptedHasReservedTile = true;
    stepper->refreshOccupancy();
    ASSERT_EQ(world.stepping({1, 0}), 1);
    world.addNamedNpc("guard", {1, 0});
    // Added in the opposite order to the one expected in the log, so the offset and not the order
    // of adding decides which comes first.
    world.addEffect("front", {1, 0}, 0.0f, 0);
    world.addEffect("behind", {1, 0}, -0.5f, 0);
    world.objects->add("box", {1, 0});
    // A registration whose object is gone is passed over.
    std::shared_ptr<Object> gone = world.objects->add("gone", {1, 0});
    world.objects->drop(gone);
    // This local pointer has to let go as well, or it would keep the object alive. The barrel
    // added next shows that the walk goes on past the dead registration.
    gone.reset();
    world.objects->add("barrel", {1, 0});

    world.map->drawWorld();

    const CallLog expected = {
        "L0 0,0", "L0 1,0", "L0 0,1", "L0 1,1", "lights",
        // row 0
        "L1 0,0", "npc stepper", "effect behind", "L1 1,0", "object box", "object barrel", "npc guard",
        "effect front",
        // row 1
        "L1 0,1", "player", "L1 1,1",
        "L2 0,0", "L2 1,0", "L2 0,1", "L2 1,1",
        // no object had a highlight, so the characters are asked
        "object highlight", "npc highlight", "see-through"};
    EXPECT_EQ(callLog(), expected);
}

TEST_F(MapWorldDrawTest, TheGameManagersDrawDrawsTheWorldOnce)
{
    DrawWorld world(1, 1);
    // Nothing is logged here, so the log needs no clearing before the manager draws; a world drawn
    // twice would show up as repeated lines below.
    world.map->draw();
    EXPECT_TRUE(callLog().empty()) << "the map's own draw stays empty";
    world.manager->draw();
    EXPECT_EQ(callLog(),
              (CallLog{"L0 0,0", "lights", "L1 0,0", "L2 0,0", "object highlight", "npc highlight", "see-through"}));
}

TEST_F(MapWorldDrawTest, ObjectHighlightKeepsTheCharacterHighlightAway)
{
    DrawWorld world(1, 1);
    world.objects->highlighted = true;
    world.map->drawWorld();
    EXPECT_EQ(DrawWorld::withoutTiles(), (CallLog{"lights", "object highlight", "see-through"}));
}

TEST_F(MapWorldDrawTest, EffectsGoBehindOrInFrontOfTheirTile)
{
    struct Case {
        const char* label;
        float offsetY;
        std::int32_t directionY;
        std::int32_t kind;
        bool behind;
    };
    // Behind means drawn before the tile's own layer 1. A negative offset or a positive vertical
    // direction puts an effect there. The last case has both, yet its kind 16 keeps it in front.
    const Case cases[] = {
        {"offset below the anchor", -0.5f, 0, 0, true},
        {"flying up the screen", 0.0f, -5, 0, false},
        {"flying down the screen", 0.0f, 3, 0, true},
        {"on the anchor, still", 0.0f, 0, 0, false},
        {"bound kind, offset below", -0.5f, 3, 16, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DrawWorld world(1, 1);
        world.addNamedNpc("guard", {0, 0});
        world.addEffect("e", {0, 0}, c.offsetY, c.directionY, c.kind);
        world.map->drawWorld();
        const CallLog expected = c.behind ? CallLog{"effect e", "L1 0,0", "npc guard"}
                                          : CallLog{"L1 0,0", "npc guard", "effect e"};
        const CallLog& log = callLog();
        // The range taken below ends at entry 5, so a shorter log must stop the test first. On a
        // one-tile map entries 0 and 1 are "L0 0,0" and "lights", which leaves 2 to 4 for the
        // effect, the tile and the guard.
        ASSERT_GE(log.size(), 5u);
        // After the ground and the light pass.
        EXPECT_EQ(CallLog(log.begin() + 2, log.begin() + 5), expected);
    }
}

TEST_F(MapWorldDrawTest, AirbornePlayerAndItsBoundEffectsComeAfterTheHighlightInListOrder)
{
    DrawWorld world(3, 3);
    world.placePlayer({1, 1});
    world.recordingPlayer->jump(1);
    // Listed later but standing on an earlier row, and one outside the map:
    // the whole list is walked in its own order.
    std::shared_ptr<RecordingEffect> second = world.addEffect("bound second", {2, 2}, 0.0f, 0, 16);
    std::shared_ptr<RecordingEffect> first = world.addEffect("bound first", {0, 0}, 0.0f, 0, 16);
    std::shared_ptr<RecordingEffect> outside = world.addEffect("bound outside", {40, 40}, 0.0f, 0, 16);
    // Two near misses: this one has the bound kind but another target, and the next has the player
    // as target but kind 0. Both must stay in their rows, so being drawn with the airborne player
    // takes kind and target together.
    std::shared_ptr<RecordingEffect> other = world.addEffect("bound to guard", {1, 1}, 0.0f, 0, 16);
    std::shared_ptr<RecordingEffect> plain = world.addEffect("plain", {2, 2}, 0.0f, 0, 0);
    std::shared_ptr<NPC> guard = world.addNamedNpc("guard", {2, 1});
    for (const auto& effect : {second, first, outside, plain})
        effect->Target = world.player;
    other->Target = guard;

    world.map->drawWorld();

    const CallLog rest = DrawWorld::withoutTiles();
    // There is no "see-through" at the end, since the player is in the air. The effect at (40, 40)
    // still appears on this 3 x 3 map because the bound effects come from the list and not from
    // the visited tiles.
    const CallLog expected = {"lights", "effect bound to guard", "npc guard", "effect plain", "object highlight",
                              "npc highlight", "player", "effect bound second", "effect bound first",
                              "effect bound outside"};
    EXPECT_EQ(rest, expected);
    EXPECT_GT(positionOf("player"), positionOf("L2 2,2"));
}

TEST_F(MapWorldDrawTest, OtherJumpStagesKeepThePlayerInItsRow)
{
    for (const std::int32_t stage : {0, 2}) {
        SCOPED_TRACE(stage);
        DrawWorld world(1, 2);
        world.placePlayer({0, 0});
        world.recordingPlayer->jump(stage);
        world.addEffect("bound", {0, 1}, 0.0f, 0, 16)->Target = world.player;
        world.map->drawWorld();
        EXPECT_LT(positionOf("player"), positionOf("L1 0,1"));
        // The bound effect stands in row 1, so drawn with its row it comes before the first tile
        // of the top layer; drawn as for an airborne player it would come at the very end.
        EXPECT_LT(positionOf("effect bound"), positionOf("L2 0,0"));
        EXPECT_EQ(callLog().back(), "see-through");
    }
}

TEST_F(MapWorldDrawTest, SeeThroughNeedsTheSettingAndNoJumpInTheAir)
{
    DrawWorld world(1, 1);
    world.placePlayer({0, 0});
    Config::settings().playerAlpha = false;
    world.map->drawWorld();
    EXPECT_EQ(positionOf("see-through"), callLog().size());

    // The setting is on again, so only the jump can account for the missing step.
    Config::settings().playerAlpha = true;
    world.recordingPlayer->jump(1);
    callLog().clear();
    world.map->drawWorld();
    EXPECT_EQ(positionOf("see-through"), callLog().size());
    EXPECT_EQ(callLog().back(), "player");
}

TEST_F(MapWorldDrawTest, EmptyEffectEntriesAreSkipped)
{
    DrawWorld world(1, 1);
    // The empty entry shares the tile with the live effect and is added first, so the draw has to
    // go on past it.
    world.effects->addEmptyAt({0, 0});
    world.addEffect("live", {0, 0});
    world.map->drawWorld();
    EXPECT_EQ(DrawWorld::withoutTiles(),
              (CallLog{"lights", "effect live", "object highlight", "npc highlight", "see-through"}));
}

TEST_F(MapWorldDrawTest, WindowAtTheMapCornerIsClippedToTheMap)
{
    DrawWorld world(40, 80);
    placeCamera(world, {0, 0});
    world.recordingMap->recordTiles = false;
    world.map->drawWorld();

    std::set<std::int32_t> columns;
    std::set<std::int32_t> rows;
    std::size_t ground = 0;
    for (const RecordingMap::Visit& visit : world.recordingMap->tiles) {
        if (visit.layer != 0)
            continue;
        ++ground;
        columns.insert(visit.tile.x);
        rows.insert(visit.tile.y);
    }
    // Columns -11 to 10 and rows -20 to 34, of which the map has 0 to 10 and 0 to 34.
    EXPECT_EQ(*columns.begin(), 0);
    EXPECT_EQ(*columns.rbegin(), 10);
    EXPECT_EQ(*rows.begin(), 0);
    EXPECT_EQ(*rows.rbegin(), 34);
    // The lowest and highest values would also hold with gaps between them; the total of 385
    // visits catches a skipped tile or one visited twice.
    EXPECT_EQ(ground, 11u * 35u);
    ASSERT_EQ(world.effects->windows.size(), 1u);
    // The effects are asked once, with the window before clipping: -11 + 22 - 1 = 10 and -20 + 55
    // - 1 = 34 give the same last column and row as above.
    const RecordingEffectManager::Window window = world.effects->windows[0];
    EXPECT_EQ(window.firstColumn, -11);
    EXPECT_EQ(window.firstRow, -20);
    EXPECT_EQ(window.columnCount, 22);
    EXPECT_EQ(window.rowCount, 55);
}

TEST_F(MapWorldDrawTest, WindowInsideTheMapFollowsTheViewSize)
{
    engine.setScreenSize(1280, 720);
    DrawWorld world(200, 400);
    // Far enough from every edge that nothing is clipped: the window spans columns 84 to 115 of
    // 200 and rows 172 to 242 of 400.
    placeCamera(world, {100, 200});
    world.recordingMap->recordTiles = false;
    world.map->drawWorld();

    for (const std::int32_t layer : {0, 1, 2}) {
        SCOPED_TRACE(layer);
        std::set<std::pair<std::int32_t, std::int32_t>> seen;
        std::int32_t minColumn = 1 << 30, maxColumn = -1, minRow = 1 << 30, maxRow = -1;
        for (const RecordingMap::Visit& visit : world.recordingMap->tiles) {
            if (visit.layer != layer)
                continue;
            seen.insert({visit.tile.x, visit.tile.y});
            minColumn = std::min(minColumn, visit.tile.x);
            maxColumn = std::max(maxColumn, visit.tile.x);
            minRow = std::min(minRow, visit.tile.y);
            maxRow = std::max(maxRow, visit.tile.y);
        }
        // The set holds distinct tiles, and 84 to 115 by 172 to 242 is exactly 32 x 71, so the
        // count and the limits together prove a full rectangle on each layer.
        EXPECT_EQ(seen.size(), 32u * 71u);
        EXPECT_EQ(minColumn, 84);
        EXPECT_EQ(maxColumn, 115);
        EXPECT_EQ(minRow, 172);
        EXPECT_EQ(maxRow, 242);
    }
}

TEST_F(MapWorldDrawTest, WithoutAMapOnlyTheStepsOffTheMapRun)
{
    DrawWorld world(4, 4);
    world.placePlayer({1, 1});
    world.addNamedNpc("guard", {1, 1});
    world.objects->add("box", {1, 1});
    world.addEffect("bound", {1, 1}, 0.0f, 0, 16)->Target = world.player;
    world.addEffect("plain", {1, 1});
    // Everything stays placed, but with no tiles to walk nothing that is drawn by row appears, the
    // grounded player and its bound effect included.
    world.map->freeResource();

    world.map->drawWorld();
    EXPECT_EQ(callLog(), (CallLog{"lights", "object highlight", "npc highlight", "see-through"}));

    callLog().clear();
    // In the air, the player and its bound effect are drawn outside the rows, so they appear even
    // without a map, while "plain" still does not.
    world.recordingPlayer->jump(1);
    world.map->drawWorld();
    EXPECT_EQ(callLog(), (CallLog{"lights", "object highlight", "npc highlight", "player", "effect bound"}));
}

TEST_F(MapWorldDrawTest, MissingManagersSkipTheirSteps)
{
    DrawWorld world(2, 1, [](GameManager::ChildFactories& factories) {
        factories.objectManager = nullptr;
        factories.effectManager = nullptr;
        factories.weather = nullptr;
    });
    world.placePlayer({0, 0});
    world.addNamedNpc("guard", {1, 0});
    world.map->drawWorld();
    // Without an object manager no object can hold the highlight, so the characters are still
    // asked for theirs. "lights" goes missing along with the weather.
    EXPECT_EQ(DrawWorld::withoutTiles(), (CallLog{"player", "npc guard", "npc highlight", "see-through"}));
}

}  // namespace
