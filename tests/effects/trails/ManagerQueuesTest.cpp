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

std::shared_ptr<Magic> linkedMagic(const std::string& name, std::int32_t moveKind,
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
        world.manager->gameController()->childDelta = delta;
        manager->updateTime();
    }

    EffectList cast(std::shared_ptr<Magic> magic, const std::shared_ptr<GameElement>& user)
    {
        std::shared_ptr<MagicDispatchContext> chain;
        return Magic::use(magic, user, user->tile(), {8, 8}, 1, 10, 0, 1, nullptr, chain);
    }

    TestSupport::RecordingLaunchers launchers;
    EngineTest::ScriptedRandom random;
    TestSupport::GameWorld world;
    std::shared_ptr<EffectManager> manager;
    std::shared_ptr<TestSupport::RecordingNpc> caster;
};

TEST_F(ManagerQueuesTest, AChainOfImmediateSecondMagicsFiresOneLinkPerPass)
{
    auto c = linkedMagic("c.ini", 4);
    auto b = linkedMagic("b.ini", 3, c);
    auto a = linkedMagic("a.ini", 2, b);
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
    cast(linkedMagic("a.ini", 2, linkedMagic("b.ini", 3), 30), caster);
    manager->pauseTime(true);
    tick(40);
    manager->updateDelayedEffects();
    EXPECT_EQ(launchers.rows(), std::vector<std::string>{"move 2"});
    manager->pauseTime(false);
    tick(30);
    manager->updateDelayedEffects();
    EXPECT_EQ(launchers.rows(), (std::vector<std::string>{"move 2", "move 3"}));
}

TEST_F(ManagerQueuesTest, UsersByPosition)
{
    auto trail = linkedMagic("trail.ini", 19);
    trail->KeepMilliseconds = 100;
    cast(trail, caster);
    cast(linkedMagic("a.ini", 2, linkedMagic("b.ini", 3), 30), world.player);
    EXPECT_EQ(manager->trailUser(0), caster);
    EXPECT_EQ(manager->delayedEffectUser(0), world.player);
    for (const std::int64_t outside : {-1, 1}) {
        EXPECT_EQ(manager->trailUser(outside), nullptr);
        EXPECT_EQ(manager->delayedEffectUser(outside), nullptr);
    }
}

TEST_F(ManagerQueuesTest, AUserThatLeftTheWorldLivesAsLongAsItsTrail)
{
    auto trail = linkedMagic("trail.ini", 19);
    trail->KeepMilliseconds = 100;
    std::weak_ptr<NPC> watched = caster;
    cast(trail, caster);
    world.npcs->remove(caster);
    caster.reset();
    tick(60);
    manager->updateTrails();
    EXPECT_FALSE(watched.expired()) << "the trail holds its user";
    tick(60);
    manager->updateTrails();
    EXPECT_TRUE(watched.expired()) << "released with the trail";
}

}  // namespace
}  // namespace EffectTest
