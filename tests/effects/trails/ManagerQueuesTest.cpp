// The trail and delayed-launch queues as the effect manager runs them: in
// its update, on its clock, outside super mode, and what it does with their
// users.
#include "EffectFixture.h"
#include "RecordingLaunchers.h"
#include "RecordingNpc.h"
#include "ScriptedRandom.h"

#include "effects/EffectManager.h"
#include "game/GameController.h"
#include "magic/dispatch/MagicDispatchContext.h"

#include <memory>
#include <vector>

namespace EffectTest {
namespace {

// Gives every level the same MoveKind and every link entry the same follow-up, so a test does not
// depend on which level the cast picks. With `second` null nothing is queued after the launch,
// which is how a chain ends.
std::shared_ptr<Magic> followUpMagic(const std::string& name, std::int32_t moveKind,
                                   const std::shared_ptr<Magic>& second = nullptr, std::int64_t delay = 0)
{
    auto magic = magicWithLevels(
        [moveKind](MagicLevelData& level) {
            level.MoveKind = moveKind;
            level.LifeFrame = 10;
        },
        name);
    for (MagicLevelLinks& links : magic->links) {
        links.secondMagic = second;
        links.SecondMagicDelay = delay;
    }
    return magic;
}

class ManagerQueuesTest : public testing::Test {
protected:
    void SetUp() override
    {
        manager = world.manager->effectManager();
        caster = TestSupport::recordingNpc(1, 20);
        caster->tileX = 6;
        caster->tileY = 6;
        world.npcs->add(caster);
    }

    // One frame of `delta` ms of the manager's own clock.
    void tick(std::uint64_t delta)
    {
        // The manager's clock takes its step from the controller's childDelta, so that has to be
        // written before updateTime(). The queues are run separately, by update() or by
        // updateDelayedEffects() and updateTrails().
        world.manager->gameController()->childDelta = delta;
        manager->updateTime();
    }

    EffectList cast(std::shared_ptr<Magic> magic, const std::shared_ptr<GameElement>& user)
    {
        std::shared_ptr<MagicDispatchContext> chain;
        return Magic::use(magic, user, user->tile(), {8, 8}, 1, 10, 0, 1, nullptr, chain);
    }

    // Members are destroyed in reverse order, so the launchers and the random source, declared
    // before the world, are still alive while the world is torn down.
    TestSupport::RecordingLaunchers launchers;
    EngineTest::ScriptedRandom random;
    TestSupport::GameWorld world;
    std::shared_ptr<EffectManager> manager;
    std::shared_ptr<TestSupport::RecordingNpc> caster;
};

// A delay of 0 still means waiting for a pass, though no time has to go by: the cast launches kind
// 2 and queues b, the first pass launches kind 3 and queues c, the second launches kind 4 and
// leaves the queue empty.
TEST_F(ManagerQueuesTest, AChainOfImmediateSecondMagicsFiresOneLinkPerPass)
{
    // Built from the last link to the first, since each magic needs its follow-up to exist
    // already.
    auto c = followUpMagic("c.ini", 4);
    auto b = followUpMagic("b.ini", 3, c);
    auto a = followUpMagic("a.ini", 2, b);
    cast(a, caster);
    EXPECT_EQ(launchers.rows(), std::vector<std::string>{"move 2"});
    EXPECT_EQ(manager->delayedEffectUser(0), caster);
    manager->updateDelayedEffects();
    EXPECT_EQ(launchers.rows(), (std::vector<std::string>{"move 2", "move 3"}));
    EXPECT_EQ(manager->delayedEffectUser(0), caster) << "queued during the pass: waits for the next";
    manager->updateDelayedEffects();
    EXPECT_EQ(launchers.rows(), (std::vector<std::string>{"move 2", "move 3", "move 4"}));
    EXPECT_EQ(manager->delayedEffectUser(0), nullptr);
}

TEST_F(ManagerQueuesTest, APausedClockCountsNothing)
{
    cast(followUpMagic("a.ini", 2, followUpMagic("b.ini", 3), 30), caster);
    manager->pauseTime(true);
    // 40 ms would be more than the 30 ms delay, so only the pause can explain that b stays queued.
    tick(40);
    manager->updateDelayedEffects();
    EXPECT_EQ(launchers.rows(), std::vector<std::string>{"move 2"});
    manager->pauseTime(false);
    // Exactly the delay: the launch is due when the 30 ms are reached, not after them.
    tick(30);
    manager->updateDelayedEffects();
    EXPECT_EQ(launchers.rows(), (std::vector<std::string>{"move 2", "move 3"}));
}

TEST_F(ManagerQueuesTest, UsersByPosition)
{
    // MoveKind 19 is the one that enters its user in the trail queue. The two casts have different
    // users, so mixing up the queues would show.
    auto trail = followUpMagic("trail.ini", 19);
    trail->KeepMilliseconds = 100;
    cast(trail, caster);
    cast(followUpMagic("a.ini", 2, followUpMagic("b.ini", 3), 30), world.player);
    EXPECT_EQ(manager->trailUser(0), caster);
    EXPECT_EQ(manager->delayedEffectUser(0), world.player);
    // Each queue holds one entry, so 1 is just past the end, and -1 turns into the largest index
    // there is; both must give null instead of reading outside the list.
    for (const std::size_t outside : {static_cast<std::size_t>(-1), std::size_t{1}}) {
        EXPECT_EQ(manager->trailUser(outside), nullptr);
        EXPECT_EQ(manager->delayedEffectUser(outside), nullptr);
    }
}

TEST_F(ManagerQueuesTest, AUserThatLeftTheWorldLivesAsLongAsItsTrail)
{
    auto trail = followUpMagic("trail.ini", 19);
    trail->KeepMilliseconds = 100;
    std::weak_ptr<NPC> watched = caster;
    cast(trail, caster);
    // The world's list and the fixture's pointer both own the character. Both have to let go, or
    // the weak pointer could not tell whether the trail keeps it alive.
    world.npcs->remove(caster);
    caster.reset();
    tick(60);
    manager->updateTrails();
    EXPECT_FALSE(watched.expired()) << "the trail holds its user";
    // 60 ms of the 100 are used and 40 are left, so this second 60 ends the trail.
    tick(60);
    manager->updateTrails();
    EXPECT_TRUE(watched.expired()) << "released with the trail";
}

TEST_F(ManagerQueuesTest, TheUpdateRunsTheQueuesOnlyOutsideSuperMode)
{
    auto super = std::make_shared<Effect>();
    super->Level = 1;
    super->setMagic(magicWithLevels([](MagicLevelData& level) { level.MoveKind = 23; }, "super.ini"), nullptr);
    manager->addEffect(super);
    ASSERT_TRUE(manager->isSuperModeActive());

    auto trail = followUpMagic("trail.ini", 19);
    trail->KeepMilliseconds = 1000;
    cast(trail, caster);
    cast(followUpMagic("a.ini", 2, followUpMagic("b.ini", 3)), caster);
    // The user leaves tile (6, 6), which gives the trail a reason to drop an effect; without the
    // move the unchanged effect count below would prove nothing.
    caster->tileY = 8;
    const std::size_t before = manager->effects().size();
    tick(40);
    manager->update();
    EXPECT_EQ(launchers.rows(), std::vector<std::string>{"move 2"}) << "no delayed launch fires";
    EXPECT_EQ(manager->trails()[0].remainingMilliseconds, 1000u) << "no trail counts down";
    EXPECT_EQ(manager->effects().size(), before) << "nor drops";

    // Once the super effect is finished, a single update removes it, leaves super mode and runs
    // both queues. The trail is charged for this frame alone, 1000 - 40 = 960, and not for the 40
    // ms that passed in super mode.
    super->flags = Effect::kFinishedState;
    tick(40);
    manager->update();
    EXPECT_FALSE(manager->isSuperModeActive());
    EXPECT_EQ(launchers.rows(), (std::vector<std::string>{"move 2", "move 3"}));
    ASSERT_EQ(manager->trails().size(), 1u);
    EXPECT_EQ(manager->trails()[0].remainingMilliseconds, 960u);
    ASSERT_EQ(manager->effects().size(), 1u) << "the super-mode effect left, the trail's drop came";
    // The drop lies on the tile the user left, not on (6, 8) where it stands now.
    EXPECT_EQ(manager->effects()[0]->tile(), (TileCoord{6, 6}));
    EXPECT_EQ(manager->effects()[0]->spawnFrameSerial, manager->frameSerial());
}

// The cast comes before the update, so its zero-delay entry is already queued when the update
// reaches the queue.
TEST_F(ManagerQueuesTest, ASecondMagicOfThisFramesCastFiresInThisFrame)
{
    cast(followUpMagic("a.ini", 2, followUpMagic("b.ini", 3)), caster);
    tick(16);
    manager->update();
    EXPECT_EQ(launchers.rows(), (std::vector<std::string>{"move 2", "move 3"}));
}

TEST_F(ManagerQueuesTest, AReplacedCharacterIsReplacedInBothQueues)
{
    auto trail = followUpMagic("trail.ini", 19);
    trail->KeepMilliseconds = 1000;
    cast(trail, caster);
    // With a delay of 100 and no tick, the entry is still waiting when the character is replaced.
    cast(followUpMagic("a.ini", 2, followUpMagic("b.ini", 3), 100), caster);
    auto copy = TestSupport::recordingNpc(1, 20);
    manager->replaceCharacterReferences(caster, copy);
    EXPECT_EQ(manager->trailUser(0), copy);
    EXPECT_EQ(manager->delayedEffectUser(0), copy);
}

TEST_F(ManagerQueuesTest, FreeingDropsBothQueuesWithoutLaunching)
{
    auto trail = followUpMagic("trail.ini", 19);
    trail->KeepMilliseconds = 1000;
    cast(trail, caster);
    cast(followUpMagic("a.ini", 2, followUpMagic("b.ini", 3)), caster);
    manager->freeResource();
    EXPECT_TRUE(manager->trails().empty());
    EXPECT_TRUE(manager->delayedEffects().empty());
    // The dropped launch had no delay and would have fired in this update, so the list staying at
    // "move 2" shows that it is gone and not merely late.
    tick(16);
    manager->update();
    EXPECT_EQ(launchers.rows(), std::vector<std::string>{"move 2"});
}

}  // namespace
}  // namespace EffectTest
