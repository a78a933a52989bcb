// Arriving at, approaching, talking to and using the player's target,
// including scripts that remove the target or move the player.

#include "NextActionFixture.h"
#include "ScriptRecorder.h"

#include "npc/core/NPCKinds.h"

namespace PlayerNextActionTest {

using ArrivalTest = NextActionFixture;

// The character stands 4 steps away. Radius 1 is too short, so the call returns false and the talk
// stays pending; CanInteractDirectly then allows it from the same spot. Radius 4 is just enough,
// which shows that the limit is inclusive.
TEST_F(ArrivalTest, TalkHappensWithinTheDialogRadiusOrDirectly)
{
    std::vector<std::string> talks;
    TestSupport::ScriptRecorder scripts(*world.manager);
    scripts.script("talk.lua");
    scripts.onRun = [&](const std::shared_ptr<NPC>&, const std::string& script) { talks.push_back(script); };
    const auto other = world.addNpc(ahead(4));
    other->ScriptFile = "talk.lua";
    other->DialogRadius = 1;
    // Sets up the talk again before a new attempt, since a completed one resets the pending mode
    // to 0. The fields are the mode, the right button, whether it can be cancelled, and the run
    // flag.
    auto pend = [&] {
        player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, true, false};
        player->targetRef = other;
    };
    pend();
    EXPECT_FALSE(player->tryInteractWithTarget());
    EXPECT_EQ(player->pendingInteraction.mode, NextAction::kTalk) << "keeps approaching";
    other->CanInteractDirectly = 1;
    EXPECT_TRUE(player->tryInteractWithTarget());
    EXPECT_EQ(talks, std::vector<std::string>{"talk.lua"});
    EXPECT_EQ(player->pendingInteraction.mode, 0);

    other->CanInteractDirectly = 0;
    other->DialogRadius = 4;
    pend();
    EXPECT_TRUE(player->tryInteractWithTarget());
    EXPECT_EQ(talks.size(), 2u);
}

// The result follows the cancellable flag: true with the mode cleared when the interaction may be
// given up, false with the mode still set when it may not.
TEST_F(ArrivalTest, ALostTargetClearsWhenCancellableAndStaysPendingOtherwise)
{
    for (const bool cancellable : {true, false}) {
        player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, cancellable, false};
        {
            const auto gone = world.addNpc(ahead(4));
            player->targetRef = gone;
            // Once the manager has dropped the character and the block ends, the test holds no
            // reference either, and the player is left with a target that is gone.
            world.npcs->remove(gone);
        }
        EXPECT_EQ(player->tryInteractWithTarget(), cancellable);
        EXPECT_EQ(player->pendingInteraction.mode, cancellable ? 0 : NextAction::kTalk);
    }
}

// Being immobilized ends even an interaction that is not cancellable. Both halves return true, so
// the result alone does not tell giving up from setting out; the pending mode, the walk and the
// path do.
TEST_F(ArrivalTest, AnImmobilizedApproachCancelsEverything)
{
    const auto other = world.addNpc(ahead(6));
    other->ScriptFile = "talk.lua";
    player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, false, false};
    player->targetRef = other;
    player->immobilized = true;
    EXPECT_TRUE(player->approachInteractionTarget());
    EXPECT_EQ(player->pendingInteraction.mode, 0);

    player->immobilized = false;
    // The cancelled approach cleared the pending interaction, so it has to be set again before the
    // second attempt.
    player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, true, false};
    player->targetRef = other;
    EXPECT_TRUE(player->approachInteractionTarget());
    EXPECT_TRUE(player->isWalking());
    EXPECT_FALSE(player->path.empty());
}

TEST_F(ArrivalTest, ACancellableTargetMustStillPassTheTargetTest)
{
    const auto foe = world.addNpc(ahead(2), NPCKind::Fighter);
    foe->Relation = NPCRelation::Enemy;
    // The foe is 2 steps away, inside this radius and inside the dialog radius of 3 set below, so
    // distance is not what makes a case fail.
    player->AttackRadius = 3;
    // `change` is applied to an enemy that is shown and has no scripts. `acts` is the expected
    // difference, because each case ends with a true result and nothing pending.
    struct Case {
        const char* label;
        std::int32_t mode;
        bool rightButton, cancellable;
        std::function<void()> change;
        bool acts;  // talked or attacked rather than given up
    };
    // The target test runs only for cancellable interactions: a friend is given up as an attack
    // target when the flag is set and attacked when it is not. For talk, the script of the button
    // that was used decides, so having just the other one is not enough.
    const Case cases[] = {
        {"an enemy in reach is attacked", NextAction::kAttack, false, true, [] {}, true},
        {"a friend is no attack target", NextAction::kAttack, false, true,
         [&] { foe->Relation = NPCRelation::Friend; }, false},
        {"unless the attack was not chosen by the user", NextAction::kAttack, false, false,
         [&] { foe->Relation = NPCRelation::Friend; }, true},
        {"a withdrawn character", NextAction::kAttack, false, true, [&] { foe->isWithdrawn = true; }, false},
        {"talk with a script", NextAction::kTalk, false, true, [&] { foe->ScriptFile = "talk.lua"; }, true},
        {"talk without the left script", NextAction::kTalk, false, true,
         [&] { foe->ScriptFileRight = "right.lua"; }, false},
        {"right talk with the right script", NextAction::kTalk, true, true,
         [&] { foe->ScriptFileRight = "right.lua"; }, true},
        {"right talk without it", NextAction::kTalk, true, true, [&] { foe->ScriptFile = "talk.lua"; }, false},
        {"talk to a hidden character", NextAction::kTalk, false, true,
         [&] {
             foe->ScriptFile = "talk.lua";
             foe->isPresent = false;
         },
         false},
    };
    std::int32_t talks = 0;
    TestSupport::ScriptRecorder scripts(*world.manager);
    scripts.script("talk.lua");
    scripts.script("right.lua");
    scripts.onRun = [&](const std::shared_ptr<NPC>&, const std::string&) { ++talks; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        foe->Relation = NPCRelation::Enemy;
        foe->isWithdrawn = false;
        foe->isPresent = true;
        foe->ScriptFile.clear();
        foe->ScriptFileRight.clear();
        foe->DialogRadius = 3;
        // Has to follow the resets above, which would otherwise undo it, and come before the
        // interaction is tried.
        c.change();
        player->log.clear();
        talks = 0;
        player->pendingInteraction = PendingInteraction{c.mode, c.rightButton, c.cancellable, false};
        player->targetRef = foe;
        EXPECT_TRUE(player->tryInteractWithTarget());
        EXPECT_EQ(player->pendingInteraction.mode, 0);
        // An attack is seen in the log that ActingPlayer writes instead of fighting, a talk in the
        // count kept by the script callback.
        const bool acted = c.mode == NextAction::kAttack ? !player->log.empty() : talks == 1;
        EXPECT_EQ(acted, c.acts);
    }
}

TEST_F(ArrivalTest, ACancellableUseNeedsAnObjectUsableWithItsButton)
{
    // Scripts and step-on flag of an object, the button used, and whether its script is expected
    // to run.
    struct Case {
        const char* label;
        bool rightButton, cancellable;
        std::string left, right;
        std::int32_t justTouch;
        bool used;
    };
    // The last row repeats the step-on trigger without the cancellable flag: the test is skipped
    // and the script runs. Unlike isObjectInteractionTarget with mode 0, the left button here does
    // not make do with a right script.
    const Case cases[] = {
        {"left script", false, true, "use.lua", "", 0, true},
        {"a step-on trigger is no target", false, true, "use.lua", "", 1, false},
        {"right button without a right script", true, true, "use.lua", "", 0, false},
        {"right button with one", true, true, "", "right.lua", 0, true},
        {"left button with only a right script", false, true, "", "right.lua", 0, false},
        {"not chosen by the user: no test", false, false, "use.lua", "", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto thing = objects->add(ahead(1), ObjectKind::Box);
        // Written even when empty, because objects from this list come with "use.lua" already set,
        // as the tests of interactWithObject below rely on.
        thing->ScriptFile = c.left;
        thing->ScriptFileRight = c.right;
        thing->ScriptFileJustTouch = c.justTouch;
        game->objectScripts.clear();
        player->pendingInteraction = PendingInteraction{NextAction::kUseObject, c.rightButton, c.cancellable, false};
        player->targetRef = thing;
        EXPECT_TRUE(player->tryInteractWithTarget());
        EXPECT_EQ(player->pendingInteraction.mode, 0);
        // The mode is 0 whether the object was used or given up, so the number of scripts run is
        // what tells the two apart.
        EXPECT_EQ(game->objectScripts.size(), c.used ? 1u : 0u);
        // Removed so that the next row's object is alone on the tile.
        objects->removeObject(thing);
    }
}

TEST_F(ArrivalTest, TheApproachRunsWithTheRunFlagWhileRunningIsAffordable)
{
    const auto other = world.addNpc(ahead(6));
    other->ScriptFile = "talk.lua";
    player->CanRun = true;
    // Makes running cost thew; without it, the row with 1 thew would have no reason to fall back
    // to walking.
    world.manager->global()->useThewWhenNormalRun = true;
    struct Case {
        bool runFlag;
        std::int32_t thew;
        bool runs;
    };
    for (const Case c : {Case{true, 100, true}, Case{false, 100, false}, Case{true, 1, false}}) {
        // The previous row left the player on the way to the target, so the action and the path
        // are reset to let each approach start from standing.
        player->actionController->forceAction(NPCActionKind::Stand);
        player->path.clear();
        player->Thew = c.thew;
        player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, true, c.runFlag};
        player->targetRef = other;
        EXPECT_TRUE(player->approachInteractionTarget());
        EXPECT_EQ(player->isRunning(), c.runs) << c.runFlag << " " << c.thew;
        EXPECT_EQ(player->isWalking(), !c.runs);
        // The stored flag is updated to what really happened: asked to run with 1 thew, the player
        // walks and the flag turns from true to false.
        EXPECT_EQ(player->pendingInteraction.run, c.runs);
    }
}

using TalkTest = NextActionFixture;

// During the script the character faces opposite to the player, (direction + 4) % 8: a player
// facing 6 gives 2. Afterwards a character with Action 0 returns to its old direction 1, while one
// with Action 1 stays turned.
TEST_F(TalkTest, AnIdleCharacterFacesThePlayerOnlyWhileItsScriptRuns)
{
    const auto other = world.addNpc(ahead(1));
    other->ScriptFile = "talk.lua";
    TestSupport::ScriptRecorder scripts(*world.manager);
    scripts.script("talk.lua");
    for (const std::int32_t action : {0, 1}) {
        other->Action = action;
        other->direction = 1;
        // -1 is no direction, so the comparison fails if the script never ran.
        std::int32_t during = -1;
        // The direction is read inside the callback because an idle character has already turned
        // back when interactWithNpc returns.
        scripts.onRun = [&](const std::shared_ptr<NPC>& c, const std::string&) { during = c->direction; };
        player->interactWithNpc(other, false);
        EXPECT_EQ(during, (player->direction + 4) % 8);
        EXPECT_EQ(other->direction, action == 0 ? 1 : during) << action;
    }
}

TEST_F(TalkTest, AScriptThatRemovesItsCharacterOrTeleportsThePlayerIsClean)
{
    auto other = world.addNpc(ahead(1));
    other->ScriptFile = "talk.lua";
    other->direction = 2;
    TestSupport::ScriptRecorder scripts(*world.manager);
    scripts.script("talk.lua");
    // The script removes the character it runs for and moves the player away, so whatever follows
    // it can rely neither on the target nor on the player's old tile.
    scripts.onRun = [&](const std::shared_ptr<NPC>& c, const std::string&) {
        world.npcs->remove(c);
        player->moveToTile(ahead(9), true, false);
    };
    std::weak_ptr<NPC> watch = other;
    player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, true, false};
    player->targetRef = other;
    other->CanInteractDirectly = 1;
    // Gives up the test's own reference so that it does not keep the character alive through the
    // call; the weak pointer tells afterwards whether something else still does.
    other.reset();
    EXPECT_TRUE(player->tryInteractWithTarget());
    // The teleport must stand: nothing done after the script may put the player back beside the
    // target.
    EXPECT_EQ(player->tile(), ahead(9));
    if (const auto left = watch.lock()) {
        EXPECT_NE(left->direction, 2) << "a removed character is not turned back";
    }
}

using UseTest = NextActionFixture;

// Both kinds of drop are taken out of the object manager after use, while a box stays. The script
// list shows that each of the three still ran its script once.
TEST_F(UseTest, ADropLeavesTheObjectManagerAfterItsScript)
{
    for (const std::int32_t kind : {ObjectKind::Drop, ObjectKind::AnimatedDrop, ObjectKind::Box}) {
        const auto thing = objects->add(ahead(1), kind);
        player->interactWithObject(thing, false);
        EXPECT_EQ(objects->containsObject(thing), kind == ObjectKind::Box) << kind;
    }
    EXPECT_EQ(game->objectScripts, (std::vector<std::string>{"use.lua", "use.lua", "use.lua"}));
}

// The first call asks for the right script while none is set and falls back to the left one, the
// second has it but does not ask, and the third meets both conditions.
TEST_F(UseTest, TheRightButtonScriptOnlyWhenAskedAndSet)
{
    const auto thing = objects->add(ahead(1), ObjectKind::Box);
    player->interactWithObject(thing, true);
    thing->ScriptFileRight = "right.lua";
    player->interactWithObject(thing, false);
    player->interactWithObject(thing, true);
    EXPECT_EQ(game->objectScripts, (std::vector<std::string>{"use.lua", "use.lua", "right.lua"}));
}

TEST_F(UseTest, AScriptThatRemovesTheObjectIsClean)
{
    auto thing = objects->add(ahead(1), ObjectKind::Drop);
    // A drop is also removed by the interaction itself after its script, so here that step meets
    // an object that has already left the manager.
    game->onObjectScript = [&](const std::shared_ptr<Object>& o) { objects->removeObject(o); };
    player->pendingInteraction = PendingInteraction{NextAction::kUseObject, false, true, false};
    player->targetRef = thing;
    // Without this reference the script's removal may release the object while the interaction is
    // still running.
    thing.reset();
    EXPECT_TRUE(player->tryInteractWithTarget());
    EXPECT_EQ(game->objectScripts.size(), 1u);
    EXPECT_EQ(player->pendingInteraction.mode, 0);
}

}  // namespace PlayerNextActionTest
