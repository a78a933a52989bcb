// The pattern launchers: where each effect of a launch starts, where it
// heads, how long it waits and that one launch appears at one instant.

#include "MagicSpriteBuilder.h"
#include "RecordingNpc.h"
#include "ScriptedRandom.h"
#include "WorldFixture.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicLaunchTable.h"
#include "magic/launchers/LaunchCommon.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// Runs launchers against hand-built magics and compares the tile, vector, delay and state of the
// effects they return with worked values. A test builds its magic with launchMagicOf, wraps it
// with patternArguments and passes both to launchVia, which picks the launcher from the dispatch
// table by move kind. The round move has a row of its own and is also called directly. The
// PatternLaunchers fixture provides the game world whose effect manager holds the clock and the
// launched effects, and the last test runs without that world to reach the case of no manager.
std::shared_ptr<Magic> launchMagicOf(std::int32_t moveKind, const std::function<void(Magic&)>& adjust = {})
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = "pattern.ini";
    magic->loaded = true;
    // Every level gets the same numbers, so a test that changes the level sees only what the
    // launcher itself derives from it, such as the count of effects.
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = moveKind;
        level.LifeFrame = 10;
        level.Speed = 10;
    }
    // Runs after the defaults are in place, so a test can override them, as the slow staggered
    // circle does when it puts Speed back to 1.
    if (adjust)
        adjust(*magic);
    return magic;
}

MagicLaunchArguments patternArguments(std::shared_ptr<Magic> magic, TileCoord origin, TileCoord destination,
                                     std::int32_t level = 1)
{
    MagicLaunchArguments arguments;
    arguments.magic = std::move(magic);
    arguments.origin = origin;
    arguments.destination = destination;
    arguments.level = level;
    // Damage is expected to become 40 and Evade 7; two different values show that they are not
    // swapped on the way into the effect.
    arguments.effectValue = 40;
    arguments.evade = 7;
    arguments.launcher = 1;
    return arguments;
}

// The move kind given here alone selects the row; the magic's own MoveKind is not compared with
// it. One test uses this to send a magic of kind 2 through rows 1 and 4. The row is dereferenced
// unchecked, so the kind must exist in the table.
EffectList launchVia(std::int32_t moveKind, const MagicLaunchArguments& arguments)
{
    EffectList result;
    MagicLaunchTable::instance().moveKindRow(moveKind)->launcher(result, arguments);
    return result;
}

// One pixel can be written as different pairs of tile and offset, so tests that check a shape
// compare this sum rather than the two parts.
PointF pixelOf(const Effect& effect)
{
    return Effect::worldPixel(effect.tile(), effect.offset());
}

class PatternLaunchers : public testing::Test {
protected:
    TestSupport::GameWorld world;
    EngineTest::ScriptedRandom random;
    const TileCoord origin{10, 20};
};

TEST_F(PatternLaunchers, FlyStartFollowsTheSameTileAndCarryRules)
{
    // The two flags go into the magic and the last four columns are the launch target and the
    // expected first effect. Vectors follow from rows 16 pixels apart with the vertical part
    // doubled: from row 20 to row 26 is 96 pixels, giving 192, while a start moved ahead to row 22
    // leaves 64 pixels, giving 128.
    struct Case {
        const char* name;
        std::int32_t moveKind;
        std::int32_t beginAtUser;
        std::int32_t carryUser;
        TileCoord destination;
        TileCoord start;
        std::int32_t vectorX;
        std::int32_t vectorY;
    };
    const Case cases[] = {
        {"own tile goes two rows down", 2, 0, 0, {10, 20}, {10, 22}, 0, 64},
        {"own tile at the user stands", 2, 1, 0, {10, 20}, {10, 20}, 0, 0},
        {"carrying single starts on the origin", 2, 0, 1, {10, 26}, {10, 20}, 0, 192},
        {"carrying line still starts ahead", 3, 0, 1, {10, 26}, {10, 22}, 0, 128},
        {"homing as single", 16, 0, 0, {10, 20}, {10, 22}, 0, 64},
        {"at target never shifts", 1, 0, 0, {10, 20}, {10, 20}, 0, 0},
        {"circle never shifts", 4, 0, 0, {10, 20}, {10, 20}, -1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto magic = launchMagicOf(c.moveKind, [&](Magic& m) {
            m.BeginAtUser = c.beginAtUser;
            m.CarryUser = c.carryUser;
        });
        const EffectList effects = launchVia(c.moveKind, patternArguments(magic, origin, c.destination));
        // Stops the test before effects[0] is read from an empty list.
        ASSERT_FALSE(effects.empty());
        EXPECT_EQ(effects[0]->tile(), c.start);
        EXPECT_EQ(effects[0]->directionVectorX, c.vectorX);
        EXPECT_EQ(effects[0]->directionVectorY, c.vectorY);
        EXPECT_EQ(effects[0]->Damage, 40);
        EXPECT_EQ(effects[0]->Evade, 7);
    }
}

TEST_F(PatternLaunchers, FlyDirectionUsesTheFlyingSpriteOrSixteenSectors)
{
    // The plain magic has no flying sprite, so its direction is one of sixteen sectors; the other
    // has a sprite with eight directions. Counting starts at straight down, so right is three
    // quarters of the way round: 12 of 16, or 6 of 8.
    auto plain = launchMagicOf(2);
    auto eightWay = launchMagicOf(2, [](Magic& m) { TestSupport::MagicSpriteBuilder(m).flying(1, 8); });
    const TileCoord right{14, 20};
    EXPECT_EQ(launchVia(2, patternArguments(plain, origin, right))[0]->direction, 12);
    EXPECT_EQ(launchVia(2, patternArguments(eightWay, origin, right))[0]->direction, 6);
    // A standing hit faces away from where it came from.
    EXPECT_EQ(launchVia(1, patternArguments(eightWay, origin, right))[0]->direction, 6);
    // The angle launchers do not double their vertical component.
    const EffectList circle = launchVia(4, patternArguments(plain, origin, right));
    // Index 8 is a quarter of the 32 effects past the first, which points left, so it points down.
    // Its length stays 1000, where doubling would give 2000.
    EXPECT_EQ(circle[8]->directionVectorX, 0);
    EXPECT_EQ(circle[8]->directionVectorY, 1000);
}

TEST_F(PatternLaunchers, LineAndCircleCountsAndDelays)
{
    // Level 10 gives ten effects on one start tile, separated by time alone: effect k waits 15 *
    // k, so the last waits 135. The first has no wait and is active (Doing 0), the others are
    // waiting (Doing 2).
    const EffectList line = launchVia(3, patternArguments(launchMagicOf(3), origin, {10, 26}, 10));
    ASSERT_EQ(line.size(), 10u);
    for (std::size_t k = 0; k < line.size(); ++k) {
        EXPECT_EQ(line[k]->WaitTime, 15 * k);
        EXPECT_EQ(line[k]->tile(), (TileCoord{10, 22}));
        EXPECT_EQ(line[k]->Doing, k == 0 ? 0 : 2);
    }
    const EffectList circle = launchVia(4, patternArguments(launchMagicOf(4), origin, {10, 26}));
    ASSERT_EQ(circle.size(), 32u);
    // The ring begins at the left and passes down, right and up at indices 8, 16 and 24.
    EXPECT_EQ(circle[0]->directionVectorX, -1000);
    EXPECT_EQ(circle[0]->directionVectorY, 0);
    EXPECT_EQ(circle[16]->directionVectorX, 1000);  // right
    EXPECT_EQ(circle[24]->directionVectorY, -1000);  // up
}

TEST_F(PatternLaunchers, StaggeredCircleScalesSpeedAndDelayByAngle)
{
    const EffectList fast = launchVia(5, patternArguments(launchMagicOf(5), origin, {10, 26}));
    ASSERT_EQ(fast.size(), 32u);
    // The speed factor grows by 0.1 an index from 0.2 at index 8, which points down, to 1.8 at
    // index 24 opposite. With Speed 10 that is 2 and 18, and the slower side is the one that
    // starts first.
    EXPECT_EQ(fast[8]->WaitTime, 0u);
    EXPECT_EQ(fast[8]->speed, 2);  // 0.2 x 10
    EXPECT_EQ(fast[8]->Doing, 0);
    EXPECT_EQ(fast[24]->WaitTime, 160u);
    EXPECT_EQ(fast[24]->speed, 18);
    // Speed 1 exposes the rounding: the scaled value goes to the nearest whole number, and a
    // result of 0 is raised to 1 so that the effect still moves.
    auto slowMagic = launchMagicOf(5, [](Magic& m) {
        for (MagicLevelData& level : m.levels)
            level.Speed = 1;
    });
    const EffectList slow = launchVia(5, patternArguments(slowMagic, origin, {10, 26}));
    EXPECT_EQ(slow[8]->speed, 1);   // 0.2 rounds to 0, then 1
    EXPECT_EQ(slow[20]->speed, 1);  // 1.4
    EXPECT_EQ(slow[21]->speed, 2);  // 1.5
    EXPECT_EQ(slow[24]->speed, 2);  // 1.8
}

TEST_F(PatternLaunchers, SpiralReleasesTheAimedEffectFirst)
{
    const EffectList spiral = launchVia(6, patternArguments(launchMagicOf(6), origin, {10, 26}));
    ASSERT_EQ(spiral.size(), 32u);
    // Looks the effect up by its delay, so the test does not depend on where in the list the aimed
    // one is created.
    const auto first = std::min_element(spiral.begin(), spiral.end(),
                                        [](const auto& a, const auto& b) { return a->WaitTime < b->WaitTime; });
    EXPECT_EQ((*first)->WaitTime, 0u);
    EXPECT_EQ((*first)->directionVectorX, 0);
    EXPECT_EQ((*first)->directionVectorY, 1000);
    const auto last = std::max_element(spiral.begin(), spiral.end(),
                                       [](const auto& a, const auto& b) { return a->WaitTime < b->WaitTime; });
    // 310 is 31 steps of 10, which fits 32 effects released one after another from 0.
    EXPECT_EQ((*last)->WaitTime, 310u);
}

TEST_F(PatternLaunchers, SectorCountsByLevelAndRandomDelays)
{
    // Pairs of level and expected count. Level 3 still has the three effects of level 1; levels 4,
    // 7 and 10 sit where the fan has become two wider, so its count stays odd and a middle effect
    // exists.
    const std::pair<std::int32_t, std::size_t> fans[] = {{3, 3}, {4, 5}, {7, 7}, {10, 9}};
    for (const auto& [level, count] : fans) {
        SCOPED_TRACE(level);
        EXPECT_EQ(launchVia(7, patternArguments(launchMagicOf(7), origin, {10, 26}, level)).size(), count);
    }
    const EffectList fixed = launchVia(7, patternArguments(launchMagicOf(7), origin, {10, 26}, 1));
    EXPECT_EQ(fixed[1]->directionVectorX, 0);  // the middle one flies straight at the aim
    EXPECT_EQ(fixed[1]->directionVectorY, 1000);
    // The script must be set before the launch that draws from it. One value is taken for each of
    // the three effects, in creation order.
    random.script({0, 200, 57});
    MagicLaunchArguments arguments = patternArguments(launchMagicOf(8), origin, {10, 26}, 1);
    arguments.extra = true;
    const EffectList drawn = launchVia(8, arguments);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0]->WaitTime, 0u);
    EXPECT_EQ(drawn[1]->WaitTime, 200u);
    EXPECT_EQ(drawn[2]->WaitTime, 57u);
}

TEST_F(PatternLaunchers, WallsLieAcrossTheDirection)
{
    MagicLaunchArguments arguments = patternArguments(launchMagicOf(9), origin, {10, 26}, 1);
    arguments.launcher = 2;
    const EffectList wall = launchVia(9, arguments);
    ASSERT_EQ(wall.size(), 3u);
    // The middle of three lies on the destination. The aim is straight down, so a wall across it
    // keeps its neighbours on the same row 26.
    EXPECT_EQ(wall[1]->tile(), (TileCoord{10, 26}));
    EXPECT_EQ(wall[0]->tileY, 26);
    EXPECT_EQ(wall[2]->tileY, 26);
    for (const auto& effect : wall) {
        EXPECT_EQ(effect->WaitTime, 300u);
        EXPECT_EQ(effect->Doing, 2);
        EXPECT_EQ(effect->directionVectorX, 0);
        EXPECT_EQ(effect->directionVectorY, 0);
    }
    const EffectList moving = launchVia(10, patternArguments(launchMagicOf(10), origin, {10, 26}, 1));
    ASSERT_EQ(moving.size(), 3u);
    // Unlike the standing wall, the moving one is centred on the origin and carries a vector.
    EXPECT_EQ(moving[1]->tile(), origin);
    EXPECT_EQ(moving[1]->directionVectorX, 0);
    EXPECT_EQ(moving[1]->directionVectorY, 64);  // one step down, doubled
}

TEST_F(PatternLaunchers, ChevronArmsTrailBehindTheFirstEffect)
{
    const EffectList chevron = launchVia(24, patternArguments(launchMagicOf(24), origin, {10, 26}, 2));
    ASSERT_EQ(chevron.size(), 5u);
    const PointF base = Effect::worldPixel(origin, {0.0f, 0.0f});
    // Offsets in pixels from the origin, the tip first and then the arms in left and right pairs.
    // The aim is down, so trailing behind means a smaller y: 32 sideways and 16 up for each place
    // along an arm.
    const PointF expected[] = {{0, 0}, {-32, -16}, {32, -16}, {-64, -32}, {64, -32}};
    for (std::size_t i = 0; i < chevron.size(); ++i) {
        SCOPED_TRACE(i);
        const PointF at = pixelOf(*chevron[i]);
        EXPECT_FLOAT_EQ(at.x - base.x, expected[i].x);
        EXPECT_FLOAT_EQ(at.y - base.y, expected[i].y);
        // Each effect records its own start as its source, not the tip's or the caster's.
        EXPECT_EQ(chevron[i]->SrcX, chevron[i]->tileX);
        EXPECT_EQ(chevron[i]->SrcOffsetX, chevron[i]->offsetX);
    }
}

TEST_F(PatternLaunchers, HomingKeepsOnlyAChaseableTarget)
{
    auto hidden = world.addNpc({10, 30}, 1);
    hidden->isWithdrawn = true;
    auto thing = std::make_shared<Effect>();
    // The flag tells whether the target survives. The withdrawn character is dropped and the plain
    // effect is kept; in both cases the destination tile stays set, so a launch without a target
    // still has somewhere to go.
    const std::pair<std::shared_ptr<GameElement>, bool> targets[] = {{hidden, false}, {thing, true}};
    for (const auto& [target, kept] : targets) {
        MagicLaunchArguments arguments = patternArguments(launchMagicOf(16), origin, {10, 30});
        arguments.extra = target;
        const EffectList effects = launchVia(16, arguments);
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0]->Target.lock() != nullptr, kept);
        EXPECT_EQ(effects[0]->DestX, 10);
        EXPECT_EQ(effects[0]->DestY, 30);
    }
    auto meteor = launchMagicOf(17, [](Magic& m) { m.MeteorMove = 2; });
    const EffectList path = launchVia(17, patternArguments(meteor, origin, {10, 30}));
    ASSERT_EQ(path.size(), 1u);
    // A meteor starts in the path state, Doing 4, and its path is still empty right after the
    // launch.
    EXPECT_EQ(path[0]->Doing, 4);
    EXPECT_EQ(path[0]->DestY, 30);
    EXPECT_TRUE(path[0]->MeteorPath.empty());
}

// Each state that makes a character unfit to chase, alone on a hostile
// enemy that is otherwise kept; a target that is no character stays.
TEST_F(PatternLaunchers, HomingDropsEachUnchaseableTargetState)
{
    // Kept in a local that outlives the loop, because the case below captures it by reference.
    auto transport = std::make_shared<Effect>();
    transport->Level = 1;
    transport->setMagic(launchMagicOf(Effect::kTransportMoveKind), nullptr);
    struct Case {
        const char* name;
        std::function<void(NPC&)> adjust;
        bool kept;
    };
    const Case cases[] = {
        {"hostile enemy", [](NPC&) {}, true},
        {"not hostile", [](NPC& npc) { npc.Relation = NPCRelation::Friend; }, false},
        {"in transport", [&](NPC& npc) { npc.holderEffect = transport; }, false},
        {"invisible", [](NPC& npc) { npc.isPresent = false; }, false},
        {"withdrawn", [](NPC& npc) { npc.isWithdrawn = true; }, false},
        {"special state", [](NPC& npc) { npc.specialStateRemaining = 500; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = world.addNpc({10, 30}, 1);
        // Set before adjust so that the case for a friend can replace it; every other case then
        // differs from the kept one in a single state.
        target->Relation = NPCRelation::Enemy;
        c.adjust(*target);
        MagicLaunchArguments arguments = patternArguments(launchMagicOf(16), origin, {10, 30});
        arguments.user = world.player;
        arguments.launcher = 2;
        arguments.extra = std::shared_ptr<GameElement>(target);
        const EffectList effects = launchVia(16, arguments);
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0]->Target.lock() == target, c.kept);
        // The line above would also fail to match if another character had been picked; an expired
        // pointer shows that there is no target at all. The local target keeps the character
        // alive, so expiry cannot come from its destruction.
        EXPECT_EQ(effects[0]->Target.expired(), !c.kept);
    }
    MagicLaunchArguments arguments = patternArguments(launchMagicOf(16), origin, {10, 30});
    arguments.user = world.player;
    auto thing = std::make_shared<Effect>();
    arguments.extra = std::shared_ptr<GameElement>(thing);
    const EffectList effects = launchVia(16, arguments);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->Target.lock(), thing) << "a target that is no character is not checked";
}

TEST_F(PatternLaunchers, RoundMoveSpreadsItsEffectsOverTheCircle)
{
    auto user = std::make_shared<TestSupport::RecordingNpc>();
    // The user stands on a different tile from the launch origin {3, 3}, which shows that the
    // circle is laid round the user.
    user->tileX = origin.x;
    user->tileY = origin.y;
    auto magic = launchMagicOf(2, [](Magic& m) {
        m.RoundMoveClockwise = 1;
        m.RoundMoveCount = 4;
        m.RoundRadius = 32;
    });
    MagicLaunchArguments arguments = patternArguments(magic, {3, 3}, {3, 9});
    arguments.user = user;
    EffectList effects;
    MagicLaunchTable::instance().roundMoveRow().launcher(effects, arguments);
    ASSERT_EQ(effects.size(), 4u);
    const PointF centre = Effect::worldPixel(origin, {0.0f, 0.0f});
    for (std::size_t i = 0; i < effects.size(); ++i) {
        SCOPED_TRACE(i);
        // Four effects share 360 degrees, so they are 90 apart; clockwise counts downwards to
        // -270.
        EXPECT_FLOAT_EQ(effects[i]->RoundMoveDegree, -90.0f * static_cast<float>(i));
        const PointF at = pixelOf(*effects[i]);
        EXPECT_NEAR(std::hypot(at.x - centre.x, at.y - centre.y), 32.0, 0.01);
    }
    // The arguments share this magic object, so changing the count here is enough for the next
    // launch. A count of 0 still gives one effect, and a huge one is cut to 4096.
    magic->RoundMoveCount = 0;
    effects.clear();
    Magic::launchRoundMove(effects, arguments);
    EXPECT_EQ(effects.size(), 1u);
    magic->RoundMoveCount = std::numeric_limits<std::int32_t>::max();
    effects.clear();
    Magic::launchRoundMove(effects, arguments);
    EXPECT_EQ(effects.size(), 4096u);
}

TEST_F(PatternLaunchers, OneLaunchBeginsAtOneInstantInCreationOrder)
{
    const auto manager = world.manager->effectManager();
    const EffectList effects = launchVia(4, patternArguments(launchMagicOf(4), origin, {10, 26}));
    ASSERT_EQ(manager->effects().size(), effects.size());
    for (std::size_t i = 0; i < effects.size(); ++i) {
        // The manager holds the very same objects in the order of the returned list, not copies.
        EXPECT_EQ(manager->effects()[i], effects[i]);
        EXPECT_EQ(effects[i]->BeginTime, effects[0]->BeginTime);
    }
    EXPECT_FALSE(manager->isTimePaused());
    // The guard stops the clock while it lives. Leaving its scope by an exception must start it
    // again, or effects would stay frozen after a failed launch.
    EXPECT_THROW(
        {
            const EffectClockPause pause(manager.get());
            EXPECT_TRUE(manager->isTimePaused());
            throw std::runtime_error("allocation failed");
        },
        std::runtime_error);
    EXPECT_FALSE(manager->isTimePaused());
}

// Uses TEST without the fixture, so no game world is created and the launch must end with an empty
// list.
TEST(PatternLaunchersWithoutWorld, RoundMoveNeedsAnEffectManager)
{
    auto magic = launchMagicOf(2, [](Magic& m) { m.RoundMoveAnticlockwise = 1; });
    EffectList effects;
    Magic::launchRoundMove(effects, patternArguments(magic, {1, 1}, {1, 5}));
    EXPECT_TRUE(effects.empty());
}

}  // namespace
