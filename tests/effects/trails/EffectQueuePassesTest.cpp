// Trails and delayed launches: what is queued, when a trail drops its
// effect and where, and when and how a delayed launch fires.
#include "EffectFixture.h"
#include "RecordingLaunchers.h"
#include "RecordingNpc.h"
#include "ScriptedRandom.h"

#include "actors/objects/Object.h"
#include "effects/EffectManager.h"
#include "effects/trails/EffectQueuePasses.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "world/geometry/MapGeometry.h"

#include <memory>
#include <vector>

namespace EffectTest {
namespace {

// A trail or follow-up magic: every level of MoveKind `moveKind`.
std::shared_ptr<Magic> queuedMagic(const std::string& name, std::int32_t moveKind = 2)
{
    return magicWithLevels(
        [moveKind](MagicLevelData& level) {
            level.MoveKind = moveKind;
            level.LifeFrame = 10;
        },
        name);
}

// Sets the time on the magic itself and not on its levels, so it applies wherever a level has no
// value of its own.
std::shared_ptr<Magic> trailMagic(std::int32_t keepMilliseconds)
{
    auto magic = queuedMagic("trail.ini", 19);
    magic->KeepMilliseconds = keepMilliseconds;
    return magic;
}

std::shared_ptr<TestSupport::RecordingNpc> walker(TileCoord tile)
{
    auto npc = TestSupport::recordingNpc(1, 0);
    npc->tileX = tile.x;
    npc->tileY = tile.y;
    return npc;
}

void moveTo(GameElement& element, TileCoord tile)
{
    element.tileX = tile.x;
    element.tileY = tile.y;
}

// Holds the queue that queueTrail appends to and keeps what runTrailPass hands to its callback, so
// drops can be followed over several passes.
class TrailTest : public testing::Test {
protected:
    // One trail pass; the dropped effects are kept.
    void pass(std::uint64_t delta)
    {
        runTrailPass(trails, delta, [this](const std::shared_ptr<Effect>& effect) { dropped.push_back(effect); });
    }

    std::vector<TrailRecord> trails;
    std::vector<std::shared_ptr<Effect>> dropped;
};

TEST_F(TrailTest, WhatIsQueued)
{
    auto user = walker({5, 7});
    EXPECT_FALSE(queueTrail(trails, nullptr, user, 1, 10, 0, 1, nullptr));
    EXPECT_FALSE(queueTrail(trails, trailMagic(100), nullptr, 1, 10, 0, 1, nullptr));
    EXPECT_FALSE(queueTrail(trails, trailMagic(0), user, 1, 10, 0, 1, nullptr)) << "no time to follow";
    EXPECT_TRUE(trails.empty());

    // A level's own KeepMilliseconds holds over the [Init] one.
    auto own = trailMagic(100);
    for (MagicLevelData& level : own->levels) {
        // Marks the level's values as its own, so the 0 below counts as a real time and does not
        // fall back to the 100 of the magic.
        level.hasLevelOverrides = true;
        level.KeepMilliseconds = 0;
    }
    own->levels[10].KeepMilliseconds = 300;
    // Level 1 has its own time of 0, so nothing is queued although the magic says 100.
    EXPECT_FALSE(queueTrail(trails, own, user, 1, 10, 0, 1, nullptr));
    ASSERT_TRUE(queueTrail(trails, own, user, 12, 10, 4, 2, nullptr)) << "level 12 is level 10";
    // Level 0 is raised to 1, and the time is the magic's 100 because these levels carry no
    // overrides.
    ASSERT_TRUE(queueTrail(trails, trailMagic(100), user, 0, 10, 4, 2, nullptr));

    ASSERT_EQ(trails.size(), 2u);
    EXPECT_EQ(trails[0].level, 10);
    EXPECT_EQ(trails[0].remainingMilliseconds, 300u);
    EXPECT_EQ(trails[1].level, 1);
    EXPECT_EQ(trails[1].remainingMilliseconds, 100u);
    EXPECT_EQ(trails[1].lastTile, (TileCoord{5, 7}));
    EXPECT_EQ(trails[1].user, user);
    EXPECT_EQ(trails[1].effectValue, 10);
    EXPECT_EQ(trails[1].evade, 4);
    EXPECT_EQ(trails[1].launcher, 2);
    ASSERT_NE(trails[1].dispatchContext, nullptr) << "a chain of its own";
    // No chain was passed in, so queueing makes one whose path starts with this magic's own name.
    EXPECT_EQ(trails[1].dispatchContext->path, std::vector<std::string>{"trail.ini"});
}

TEST_F(TrailTest, OneDropPerFrameOnTheTileOfThePreviousDrop)
{
    auto user = walker({5, 7});
    auto magic = trailMagic(1000);
    auto chain = makeMagicDispatchContext(magic);
    ASSERT_TRUE(queueTrail(trails, magic, user, 3, 100, 9, 1, chain));

    pass(40);
    EXPECT_TRUE(dropped.empty()) << "standing still drops nothing";

    TileCoord far = {5, 7};
    // The user goes three tiles within one frame, yet a single effect drops, on the tile left
    // behind. The tiles passed on the way get none.
    for (int step = 0; step < 3; ++step)
        far = neighborTile(far, 4);
    moveTo(*user, far);
    pass(40);
    ASSERT_EQ(dropped.size(), 1u);
    const Effect& effect = *dropped[0];
    EXPECT_EQ(effect.tile(), (TileCoord{5, 7}));
    EXPECT_EQ(effect.offset(), PointF{});
    EXPECT_EQ(effect.Level, 3);
    EXPECT_EQ(effect.Damage, 100);
    EXPECT_EQ(effect.Evade, 9);
    EXPECT_EQ(effect.Launcher, 1);
    EXPECT_EQ(effect.User, user);
    EXPECT_EQ(effect.dispatchContext, chain);
    // The effect starts on its own clock at the moment it is dropped.
    EXPECT_EQ(effect.BeginTime, dropped[0]->time());
    // The record now holds the user's present tile, and that is where the next drop will land.
    EXPECT_EQ(trails[0].lastTile, far);

    // The second drop appears on the tile remembered from the first, not on the one the user
    // enters here.
    moveTo(*user, neighborTile(far, 0));
    pass(40);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_EQ(dropped[1]->tile(), far);
    EXPECT_EQ(dropped[1]->dispatchContext, chain) << "every drop shares the chain";
}

TEST_F(TrailTest, TheBonusCountsOnce)
{
    auto user = walker({5, 7});
    auto magic = trailMagic(1000);
    // The bonus is stored under the magic's Name, so this must match the key below.
    magic->Name = "Embers";
    user->magicEffectBonusByName["Embers"] = MagicEffectBonusEntry{50, 0};
    ASSERT_TRUE(queueTrail(trails, magic, user, 1, 100, 0, 1, nullptr));
    moveTo(*user, {5, 9});
    pass(10);
    ASSERT_EQ(dropped.size(), 1u);
    // The queued value is 100 and the bonus 50, which makes 150. Adding the bonus both at queueing
    // and at dropping would give more.
    EXPECT_EQ(dropped[0]->Damage, 150);
}

TEST_F(TrailTest, ATrailLivesItsKeepMillisecondsAndTheNextRecordIsStillHandled)
{
    auto first = walker({5, 7});
    auto second = walker({9, 9});
    ASSERT_TRUE(queueTrail(trails, trailMagic(100), first, 1, 10, 0, 1, nullptr));
    ASSERT_TRUE(queueTrail(trails, trailMagic(1000), second, 1, 10, 0, 1, nullptr));
    // Nobody has moved yet, so the first two passes only count down, from 100 to 60 and then 20,
    // and drop nothing.
    pass(40);
    EXPECT_EQ(trails[0].remainingMilliseconds, 60u);
    pass(40);
    EXPECT_EQ(trails[0].remainingMilliseconds, 20u);

    moveTo(*first, {5, 9});
    moveTo(*second, {9, 11});
    // The 40 of this pass exceed the 20 left, so the first trail ends. Its removal must not make
    // the loop step over the second record, which moves up into its place.
    pass(40);
    ASSERT_EQ(trails.size(), 1u) << "erased in the third pass";
    EXPECT_EQ(trails[0].user, second);
    ASSERT_EQ(dropped.size(), 2u) << "the ending trail drops once more, and the next one is handled";
    EXPECT_EQ(dropped[0]->tile(), (TileCoord{5, 7}));
    EXPECT_EQ(dropped[1]->tile(), (TileCoord{9, 9}));
    // Three passes of 40 from 1000 leave 880, so the second trail was counted exactly once in each
    // pass, the one with the removal included.
    EXPECT_EQ(trails[0].remainingMilliseconds, 880u);
}

TEST_F(TrailTest, RecordsWithoutUserOrMagicAreDropped)
{
    auto user = walker({5, 7});
    ASSERT_TRUE(queueTrail(trails, trailMagic(100), user, 1, 10, 0, 1, nullptr));
    ASSERT_TRUE(queueTrail(trails, trailMagic(100), user, 1, 10, 0, 1, nullptr));
    // The records are damaged after queueing because queueTrail would refuse a missing user or
    // magic.
    trails[0].user.reset();
    trails[1].magic.reset();
    // With the user moved, a record that was still handled would have a reason to drop an effect.
    moveTo(*user, {5, 9});
    // A pass of zero length leaves both times at 100, so the records go because of what they lack
    // and not because they ran out.
    pass(0);
    EXPECT_TRUE(trails.empty());
    EXPECT_TRUE(dropped.empty());
}

// The pass is given only the queue and the frame time, so what it launches is read from the
// recording launchers.
class DelayTest : public testing::Test {
protected:
    std::vector<DelayedEffectRecord> delays;
    TestSupport::RecordingLaunchers launchers;
    EngineTest::ScriptedRandom random;
};

TEST_F(DelayTest, WhatIsQueued)
{
    auto user = walker({5, 7});
    auto target = walker({8, 8});
    EXPECT_FALSE(queueDelayedEffect(delays, nullptr, user, {1, 1}, {2, 2}, 1, 1, target, 0, nullptr));
    // The missing magic or user is what refuses these two calls; a delay of 0 is accepted
    // elsewhere in these tests.
    EXPECT_FALSE(queueDelayedEffect(delays, queuedMagic("a.ini"), nullptr, {1, 1}, {2, 2}, 1, 1, target, 0, nullptr));
    ASSERT_TRUE(queueDelayedEffect(delays, queuedMagic("a.ini"), user, {1, 1}, {2, 2}, 0, 3, target, 70, nullptr));
    ASSERT_TRUE(queueDelayedEffect(delays, queuedMagic("a.ini"), user, {1, 1}, {2, 2}, 12, 3, target, 70, nullptr));
    ASSERT_EQ(delays.size(), 2u);
    // Levels are held to the range 1 to 10 when queued: 0 becomes 1 and 12 becomes 10.
    EXPECT_EQ(delays[0].level, 1);
    EXPECT_EQ(delays[1].level, 10);
    EXPECT_EQ(delays[0].remainingMilliseconds, 70u);
    EXPECT_EQ(delays[0].fromTile, (TileCoord{1, 1}));
    EXPECT_EQ(delays[0].destinationTile, (TileCoord{2, 2}));
    EXPECT_EQ(delays[0].target.lock(), target);
    EXPECT_EQ(delays[0].launcher, 3);
    ASSERT_NE(delays[0].dispatchContext, nullptr);
}

TEST_F(DelayTest, ALaunchFiresOnceItsDelayIsNotAboveTheFrame)
{
    auto user = walker({5, 7});
    // The two magics differ in MoveKind, so the recorded rows show which one fired.
    ASSERT_TRUE(queueDelayedEffect(delays, queuedMagic("now.ini", 2), user, {5, 7}, {6, 9}, 2, 1, {}, 0, nullptr));
    ASSERT_TRUE(queueDelayedEffect(delays, queuedMagic("later.ini", 3), user, {5, 7}, {6, 9}, 2, 1, {}, 50, nullptr));
    runDelayedEffectPass(delays, 25);
    EXPECT_EQ(launchers.rows(), std::vector<std::string>{"move 2"});
    // The delay of 0 fires in the first pass, while the other goes from 50 to 25 and stays queued.
    ASSERT_EQ(delays.size(), 1u);
    EXPECT_EQ(delays[0].remainingMilliseconds, 25u);
    runDelayedEffectPass(delays, 0);
    EXPECT_EQ(delays[0].remainingMilliseconds, 25u) << "a paused clock counts nothing";
    // What is left equals the frame, and that is enough to fire; the launch does not wait for
    // another pass.
    runDelayedEffectPass(delays, 25);
    EXPECT_EQ(launchers.rows(), (std::vector<std::string>{"move 2", "move 3"})) << "25 left fires at 25";
    EXPECT_TRUE(delays.empty());

    // The second launch is the delayed one, and it carries the tiles, level and launcher given
    // when it was queued.
    const MagicLaunchArguments& launch = launchers.launches[1].arguments;
    EXPECT_EQ(launch.origin, (TileCoord{5, 7}));
    EXPECT_EQ(launch.destination, (TileCoord{6, 9}));
    EXPECT_EQ(launch.level, 2);
    EXPECT_EQ(launch.launcher, 1);
}

TEST_F(DelayTest, ValueAndEvadeAreTheUsersAtFiring)
{
    auto user = walker({5, 7});
    user->Evade = 5;
    user->attackValue = 30;
    auto target = walker({8, 8});
    ASSERT_TRUE(queueDelayedEffect(delays, queuedMagic("a.ini"), user, {5, 7}, {8, 8}, 1, 1, target, 0, nullptr));
    // An Object can be the user of a launch but is no character, so its launch goes out with an
    // evade of 0.
    auto object = std::make_shared<Object>();
    ASSERT_TRUE(queueDelayedEffect(delays, queuedMagic("b.ini"), object, {5, 7}, {8, 8}, 1, 1, target, 0, nullptr));
    // Evade goes from 5 to 12 and attack from 30 to 45 while the launch waits. The launch must
    // show 12 and 45, so these are read from the user at firing and not stored at queueing.
    user->Evade = 12;
    user->attackValue = 45;
    target.reset();
    runDelayedEffectPass(delays, 16);
    ASSERT_EQ(launchers.launches.size(), 2u);
    EXPECT_EQ(launchers.launches[0].arguments.evade, 12);
    EXPECT_EQ(launchers.launches[0].arguments.effectValue, 45);
    EXPECT_EQ(launchers.launches[1].arguments.evade, 0) << "not a character";
    EXPECT_EQ(launchers.launches[1].arguments.user, object);
}

TEST_F(DelayTest, AnExpiredTargetStillLaunchesWithoutIt)
{
    auto user = walker({5, 7});
    auto target = walker({8, 8});
    // The launch for this magic carries its target in the extra argument, which makes it possible
    // to see whether the target was still there.
    ASSERT_TRUE(queueDelayedEffect(delays, queuedMagic("homing.ini", 16), user, {5, 7}, {8, 8}, 1, 1, target, 0,
                                   nullptr));
    runDelayedEffectPass(delays, 16);
    ASSERT_EQ(launchers.launches.size(), 1u);
    EXPECT_EQ(launchers.launches[0].arguments.extra, LaunchExtra(std::shared_ptr<GameElement>(target)));
    launchers.launches.clear();  // the record holds the target too

    ASSERT_TRUE(queueDelayedEffect(delays, queuedMagic("homing.ini", 16), user, {5, 7}, {8, 8}, 1, 1, target, 0,
                                   nullptr));
    // The queue holds its target weakly and the recorded launch was cleared above, so this
    // releases the last owner and the target is gone before the pass.
    target.reset();
    runDelayedEffectPass(delays, 16);
    ASSERT_EQ(launchers.launches.size(), 1u);
    // The launch still goes out, with an empty element pointer in place of the target.
    EXPECT_EQ(launchers.launches[0].arguments.extra, LaunchExtra(std::shared_ptr<GameElement>()));
}

TEST_F(DelayTest, RecordsWithoutMagicOrUserLaunchNothing)
{
    auto user = walker({5, 7});
    ASSERT_TRUE(queueDelayedEffect(delays, queuedMagic("a.ini"), user, {5, 7}, {8, 8}, 1, 1, {}, 100, nullptr));
    ASSERT_TRUE(queueDelayedEffect(delays, queuedMagic("b.ini"), user, {5, 7}, {8, 8}, 1, 1, {}, 0, nullptr));
    // This record still has 84 of its 100 milliseconds left after the pass, so it is removed for
    // its missing magic without waiting for its time. The other is due at once but has no user to
    // launch for.
    delays[0].magic.reset();
    delays[1].user.reset();
    runDelayedEffectPass(delays, 16);
    EXPECT_TRUE(delays.empty());
    EXPECT_TRUE(launchers.launches.empty());
}

}  // namespace
}  // namespace EffectTest
