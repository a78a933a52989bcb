/*
 * Drives objects through single updates and pointer events and checks what they do to themselves,
 * the player and the object list. Time is advanced by hand: frame() gives one object a number of
 * milliseconds, so the tests can stop just before and just after a limit. Script runs, damage,
 * player actions and interactions are recorded by the test world, and the tests read those records
 * instead of real effects. Several tests clear a record or reset a counter between cases, because
 * one world serves the whole test.
 */
#include "ObjectFixture.h"
#include "ScriptRecorder.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPCKinds.h"

#include <gtest/gtest.h>

#include <memory>

namespace ObjectTest {
namespace {

class ObjectUpdateTest : public ObjectFixture {
protected:
    std::size_t runs() const { return world->manager->scriptRuns.size(); }
};

// The first 16 ms leave 30 - 16 = 14 and let the timer script run once. The second 16 ms exceed
// the 14 left, so the unsigned count stops at 0 instead of wrapping. The timer is due again in
// that frame, yet removal comes first and the run count stays at 1.
TEST_F(ObjectUpdateTest, RemovalTimeEndsTheObjectInTheFrameItRunsOut)
{
    const std::shared_ptr<Object> object = addObject({10, 20});
    object->MillisecondsToRemove = 30;
    object->TimerScriptFile = "tick.lua";
    object->TimerScriptInterval = 10;
    frame(*object, 16);
    EXPECT_EQ(object->MillisecondsToRemove, 14u);
    EXPECT_TRUE(world->objects->containsObject(object));
    EXPECT_EQ(runs(), 1u);
    frame(*object, 16);
    EXPECT_EQ(object->MillisecondsToRemove, 0u);
    EXPECT_FALSE(world->objects->containsObject(object));
    EXPECT_EQ(runs(), 1u);  // nothing else happened in that frame
    EXPECT_EQ(object->parent, nullptr);
}

// The slow object keeps the default interval: 24 frames of 40 ms make 960 ms and no run, and the
// 25th reaches 1000. The fast one gains 120 ms in 3 frames but spends only one interval of 10 in
// each, so 120 - 30 = 90 ms are carried over.
TEST_F(ObjectUpdateTest, TimerScriptRunsOncePerIntervalAtMostOncePerFrame)
{
    const std::shared_ptr<Object> slow = addObject({10, 20});
    slow->TimerScriptFile = "slow.lua";
    for (int i = 0; i < 24; ++i)
        frame(*slow, 40);
    EXPECT_EQ(runs(), 0u);
    frame(*slow, 40);
    ASSERT_EQ(runs(), 1u);
    EXPECT_EQ(world->manager->scriptRuns[0].script, "slow.lua");
    EXPECT_EQ(world->manager->scriptRuns[0].object.lock(), slow);
    EXPECT_FALSE(world->manager->scriptRuns[0].clear);
    EXPECT_EQ(slow->timerElapsed, 0u);

    const std::shared_ptr<Object> fast = addObject({11, 20});
    fast->TimerScriptFile = "fast.lua";
    fast->TimerScriptInterval = 10;
    for (int i = 0; i < 3; ++i)
        frame(*fast, 40);
    EXPECT_EQ(runs(), 4u);
    EXPECT_EQ(fast->timerElapsed, 90u);
}

// A script may remove the very object that is being updated. The update must then stop early, and
// it must keep the object alive until it returns.
TEST_F(ObjectUpdateTest, TimerScriptThatRemovesItsObjectEndsItsUpdate)
{
    world->manager->onScript = [this](const std::shared_ptr<Object>& object) { world->objects->removeObject(object); };
    std::shared_ptr<Object> kept = addObject({10, 20}, ObjectKind::Box);
    kept->TimerScriptFile = "vanish.lua";
    kept->TimerScriptInterval = 10;
    kept->State = ObjectState::Opening;
    frame(*kept, 40);
    EXPECT_FALSE(world->objects->containsObject(kept));
    EXPECT_EQ(kept->State, ObjectState::Opening);  // the box end did not run

    // Held by nothing but the list, it goes when its update returns.
    std::shared_ptr<Object> owned = addObject({11, 20});
    owned->TimerScriptFile = "vanish.lua";
    owned->TimerScriptInterval = 10;
    const std::weak_ptr<Object> watch = owned;
    // The raw pointer lets the test call the update without owning the object. It dangles once
    // frame() returns, so only the weak pointer is read afterwards.
    Object* raw = owned.get();
    owned.reset();
    frame(*raw, 40);
    EXPECT_TRUE(watch.expired());
}

// At 40 and 80 ms the 100 ms state is still running; the frame that reaches 120 ms ends it and
// restarts the state clock at the current time.
TEST_F(ObjectUpdateTest, DropAnimationEndsOnceItHasRun)
{
    const std::shared_ptr<Object> drop = addObject({10, 20}, ObjectKind::Drop);
    drop->State = ObjectState::Playing;
    drop->stateLength() = 100;
    drop->restartStateClock();
    frame(*drop, 40);
    frame(*drop, 40);
    EXPECT_EQ(drop->State, ObjectState::Playing);
    frame(*drop, 40);
    EXPECT_EQ(drop->State, ObjectState::Idle);
    EXPECT_EQ(drop->stateLength(), 0u);
    EXPECT_EQ(drop->stateStart(), drop->time());
}

// Twelve frames in four directions give three per direction, so direction 2 owns frames 6 to 8 and
// opening takes 3 * 100 = 300 ms. Seven updates reach 280 ms and the eighth passes the end. An
// opened box rests on its last frame, 8, and a closed one on its first, 6.
TEST_F(ObjectUpdateTest, FinishedBoxKeepsTheEdgeFrameOfItsDirection)
{
    const std::shared_ptr<Object> box = addObject({10, 20}, ObjectKind::Box);
    box->image = objectSprite(12, 4);
    box->direction = 2;
    box->openBox();
    EXPECT_EQ(box->stateLength(), 300u);
    for (int i = 0; i < 7; ++i)
        frame(*box, 40);
    EXPECT_EQ(box->State, ObjectState::Opening);  // 280 ms
    frame(*box, 40);
    EXPECT_EQ(box->State, ObjectState::Idle);
    EXPECT_EQ(box->Frame, 8);
    EXPECT_EQ(box->ActionTime, 0u);
    std::int32_t fx = 0;
    std::int32_t fy = 0;
    EXPECT_EQ(box->currentFrame(fx, fy).index, 8);

    box->closeBox();
    for (int i = 0; i < 8; ++i)
        frame(*box, 40);
    EXPECT_EQ(box->State, ObjectState::Idle);
    EXPECT_EQ(box->Frame, 6);
    // Other kinds do not open.
    const std::shared_ptr<Object> door = addObject({11, 20}, ObjectKind::Door);
    door->openBox();
    EXPECT_EQ(door->State, ObjectState::Idle);
}

// A trap of 12 frames of 100 ms: one cycle is 1200 ms.
class TrapTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        trap = addObject({10, 20});
        // The image is set before the kind, so that the sprite is already there when setKind turns
        // the object into a trap.
        trap->image = objectSprite(12, 4);
        trap->Damage = 7;
        trap->setKind(ObjectKind::Trap);
        world->player->tileX = 10;
        world->player->tileY = 20;
    }
    std::size_t hits() const { return world->player->damage.size(); }

    std::shared_ptr<Object> trap;
};

// The first frame already hurts, in cycle 0. After 29 frames the clock is at 1160 ms, and the 30th
// reaches 1200, where cycle 1 starts and hurts again.
TEST_F(TrapTest, HurtsOncePerCycleFromTheFirstFrame)
{
    frame(*trap, 40);
    ASSERT_EQ(hits(), 1u);
    EXPECT_EQ(world->player->damage[0], std::make_pair(7, true));
    for (int i = 0; i < 28; ++i)
        frame(*trap, 40);
    EXPECT_EQ(hits(), 1u);  // 1160 ms: still cycle 0
    frame(*trap, 40);
    EXPECT_EQ(hits(), 2u);
    EXPECT_EQ(trap->lastTrapCycle, 1);
}

// The trap is updated from inside a running script. It deals nothing then and leaves lastTrapCycle
// at -1; if it marked the cycle as done, the later frame in cycle 0 would have no damage left to
// deal.
TEST_F(TrapTest, CycleMissedWhileAScriptRunsIsDealtLaterInTheSameCycle)
{
    const std::shared_ptr<NPC> talker = addNpc({30, 60}, 0);
    TestSupport::ScriptRecorder scripts(*world->manager);
    scripts.script("talk.lua");
    scripts.onRun = [this](const std::shared_ptr<NPC>&, const std::string&) { frame(*trap, 40); };
    world->manager->runNpcScript(talker, "talk.lua", false);
    EXPECT_EQ(hits(), 0u);
    EXPECT_EQ(trap->lastTrapCycle, -1);
    frame(*trap, 40);
    EXPECT_EQ(hits(), 1u);
}

TEST_F(TrapTest, HarmlessTrapsNeverHurt)
{
    trap->Damage = 0;
    frame(*trap, 40);
    EXPECT_EQ(hits(), 0u);
    EXPECT_EQ(trap->lastTrapCycle, -1);

    const std::shared_ptr<Object> blank = addObject({10, 20});
    // A sprite without frames gives a cycle length of 0, and such a trap must stay harmless even
    // though its Damage is 7.
    blank->image = objectSprite(0);
    blank->Damage = 7;
    blank->setKind(ObjectKind::Trap);
    EXPECT_EQ(blank->trapCycleLength, 0u);
    frame(*blank, 40);
    EXPECT_EQ(hits(), 0u);
}

TEST_F(TrapTest, PlayerInTheAirOfAJumpIsSpared)
{
    struct Case {
        std::int32_t kind;
        std::int32_t phase;
        bool hurt;
    };
    // Only phase 1 of a jump kind spares the player. The last row shows that the phase is ignored
    // when the action is not a jump.
    const Case cases[] = {
        {NPCActionKind::Jump, 0, true}, {NPCActionKind::Jump, 1, false}, {NPCActionKind::Jump, 2, true},
        {NPCActionKind::FightJump, 1, false}, {NPCActionKind::Stand, 1, true},
    };
    for (const Case& c : cases) {
        world->player->damage.clear();
        world->player->actionKind = c.kind;
        world->player->jumpPhase = c.phase;
        // All five frames fall within the first 200 ms, in cycle 0, so without this reset only the
        // first case could be hurt.
        trap->lastTrapCycle = -1;
        frame(*trap, 40);
        EXPECT_EQ(hits(), c.hurt ? 1u : 0u) << c.kind << "/" << c.phase;
    }
}

TEST_F(TrapTest, FightersAndPartnersOnTheTileTakeTheDamageWithoutDefence)
{
    // The player steps off the trap, so its damage list must stay empty while the NPCs are
    // checked.
    world->player->tileX = 0;
    const std::shared_ptr<DamagedNpc> fighter = addNpc({10, 20}, NPCKind::Fighter);
    const std::shared_ptr<DamagedNpc> partner = addNpc({10, 20}, NPCKind::Partner);
    const std::shared_ptr<DamagedNpc> bystander = addNpc({10, 20}, 0);
    const std::shared_ptr<DamagedNpc> beside = addNpc({11, 20}, NPCKind::Fighter);
    frame(*trap, 40);
    ASSERT_EQ(fighter->damage.size(), 1u);
    EXPECT_EQ(fighter->damage[0], std::make_pair(7, true));
    EXPECT_EQ(partner->damage.size(), 1u);
    EXPECT_TRUE(bystander->damage.empty());
    EXPECT_TRUE(beside->damage.empty());
    EXPECT_TRUE(world->player->damage.empty());
}

class ObjectTouchTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        object = addObject({12, 24});
        object->pressId = 7;  // a finger
    }
    std::shared_ptr<Object> object;
};

// With just one script there is nothing to choose, so the press itself acts. The player runs only
// if running is both enabled and affordable, and rightButton tells which of the two scripts is
// set.
TEST_F(ObjectTouchTest, PressOnAOneScriptObjectSendsThePlayerToUseIt)
{
    struct Case {
        const char* left;
        const char* right;
        bool runDisabled;
        bool affordable;
        std::int32_t kind;
        bool rightButton;
    };
    const Case cases[] = {
        {"use.lua", "", false, true, NPCActionKind::Run, false},
        {"use.lua", "", true, true, NPCActionKind::Walk, false},
        {"use.lua", "", false, false, NPCActionKind::Walk, false},
        {"", "right.lua", false, true, NPCActionKind::Run, true},
    };
    for (const Case& c : cases) {
        world->player->actions.clear();
        world->player->runDisabled = c.runDisabled;
        world->player->runAffordable = c.affordable;
        object->ScriptFile = c.left;
        object->ScriptFileRight = c.right;
        object->onPointerDown(0, 0);
        ASSERT_EQ(world->player->actions.size(), 1u);
        const NextAction& action = *world->player->actions[0];
        EXPECT_EQ(action.kind, c.kind);
        EXPECT_EQ(action.tile, object->tile());
        EXPECT_EQ(action.interactionMode, NextAction::kUseObject);
        EXPECT_EQ(action.target.lock(), object);
        EXPECT_EQ(action.rightButton, c.rightButton);
        EXPECT_FALSE(action.cancellable || action.automaticMove || action.targetCheck);
    }
    // One cancel for each of the four presses. The release that follows must not ask for a second
    // interaction.
    EXPECT_EQ(world->controller->cancels, std::vector<bool>(4, true));
    object->onPointerUp(0, 0);
    EXPECT_TRUE(world->manager->interactions.empty());
}

TEST_F(ObjectTouchTest, ReleaseOnATwoScriptObjectPicksTheScriptByPressLength)
{
    object->ScriptFile = "left.lua";
    object->ScriptFileRight = "right.lua";
    object->onPointerDown(0, 0);
    EXPECT_TRUE(world->player->actions.empty());
    struct Case {
        std::uint64_t heldMs;
        int moveX;
        int moveY;
        bool right;
    };
    // Holding for 600 ms picks the right script, 599 the left. The finger may drift up to 24
    // pixels in a straight line: (24, 0) still counts, but (17, 17) gives 17² + 17² = 578, more
    // than 24² = 576, and falls back to the left script.
    const Case cases[] = {{599, 0, 0, false}, {600, 0, 0, true}, {600, 24, 0, true}, {600, 17, 17, false}};
    for (const Case& c : cases) {
        world->manager->interactions.clear();
        object->pressTime = 5000;
        object->pressX = 100;
        object->pressY = 100;
        object->setTime(5000 + c.heldMs);
        object->onPointerUp(100 + c.moveX, 100 + c.moveY);
        ASSERT_EQ(world->manager->interactions.size(), 1u);
        const auto& asked = world->manager->interactions[0];
        EXPECT_EQ(asked.object, object);
        EXPECT_EQ(asked.right, c.right) << c.heldMs << " " << c.moveX << "," << c.moveY;
        EXPECT_FALSE(asked.run);
        EXPECT_TRUE(asked.touch);
    }
}

// Both paths are tried under each condition: the press with one script and the release with two.
// The menu is closed before the mouse part, so that only the pointer id can be what stops it.
TEST_F(ObjectTouchTest, NothingWhileAMenuIsOpenOrForTheMouse)
{
    object->ScriptFile = "use.lua";
    world->menus->menuOpen = true;
    object->onPointerDown(0, 0);
    object->ScriptFileRight = "right.lua";
    object->onPointerUp(0, 0);
    world->menus->menuOpen = false;
    object->pressId = Element::kMousePointer;
    object->onPointerUp(0, 0);
    object->ScriptFileRight.clear();
    object->onPointerDown(0, 0);
    EXPECT_TRUE(world->player->actions.empty());
    EXPECT_TRUE(world->manager->interactions.empty());
    EXPECT_TRUE(world->controller->cancels.empty());
}

// Leaving clears the flag at once, while a changed hoverId takes effect when onEventsDone runs.
TEST_F(ObjectTouchTest, HoverFollowsThePointer)
{
    object->hoverId = 7;
    object->onEventsDone();
    EXPECT_TRUE(object->hovered);
    object->onPointerLeave();
    EXPECT_FALSE(object->hovered);
    object->hovered = true;
    object->hoverId = Element::kNoPointer;
    object->onEventsDone();
    EXPECT_FALSE(object->hovered);
}

}  // namespace
}  // namespace ObjectTest
