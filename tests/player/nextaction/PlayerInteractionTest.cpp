// Arriving at, approaching, talking to and using the player's target,
// including scripts that remove the target or move the player.

#include "NextActionFixture.h"

namespace PlayerNextActionTest {

using ArrivalTest = NextActionFixture;

TEST_F(ArrivalTest, TalkHappensWithinTheDialogRadiusOrDirectly)
{
    std::vector<std::string> talks;
    world.manager->setNpcScriptRunner(
        [&](const std::shared_ptr<NPC>&, const std::string& script) { talks.push_back(script); });
    const auto other = world.addNpc(ahead(4));
    other->ScriptFile = "talk.lua";
    other->DialogRadius = 1;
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

TEST_F(ArrivalTest, ALostTargetClearsWhenCancellableAndStaysPendingOtherwise)
{
    for (const bool cancellable : {true, false}) {
        player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, cancellable, false};
        {
            const auto gone = world.addNpc(ahead(4));
            player->targetRef = gone;
            world.npcs->remove(gone);
        }
        EXPECT_EQ(player->tryInteractWithTarget(), cancellable);
        EXPECT_EQ(player->pendingInteraction.mode, cancellable ? 0 : NextAction::kTalk);
    }
}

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
    player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, true, false};
    player->targetRef = other;
    EXPECT_TRUE(player->approachInteractionTarget());
    EXPECT_TRUE(player->isWalking());
    EXPECT_FALSE(player->path.empty());
}

using TalkTest = NextActionFixture;

TEST_F(TalkTest, AnIdleCharacterFacesThePlayerOnlyWhileItsScriptRuns)
{
    const auto other = world.addNpc(ahead(1));
    other->ScriptFile = "talk.lua";
    for (const std::int32_t action : {0, 1}) {
        other->Action = action;
        other->direction = 1;
        std::int32_t during = -1;
        world.manager->setNpcScriptRunner(
            [&](const std::shared_ptr<NPC>& c, const std::string&) { during = c->direction; });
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
    world.manager->setNpcScriptRunner([&](const std::shared_ptr<NPC>& c, const std::string&) {
        world.npcs->remove(c);
        player->moveToTile(ahead(9), true, false);
    });
    std::weak_ptr<NPC> watch = other;
    player->pendingInteraction = PendingInteraction{NextAction::kTalk, false, true, false};
    player->targetRef = other;
    other->CanInteractDirectly = 1;
    other.reset();
    EXPECT_TRUE(player->tryInteractWithTarget());
    EXPECT_EQ(player->tile(), ahead(9));
    if (const auto left = watch.lock()) {
        EXPECT_NE(left->direction, 2) << "a removed character is not turned back";
    }
}

using UseTest = NextActionFixture;

TEST_F(UseTest, ADropLeavesTheObjectManagerAfterItsScript)
{
    for (const std::int32_t kind : {ObjectKind::Drop, ObjectKind::AnimatedDrop, ObjectKind::Box}) {
        const auto thing = objects->add(ahead(1), kind);
        player->interactWithObject(thing, false);
        EXPECT_EQ(objects->containsObject(thing), kind == ObjectKind::Box) << kind;
    }
    EXPECT_EQ(game->objectScripts, (std::vector<std::string>{"use.lua", "use.lua", "use.lua"}));
}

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
    game->onObjectScript = [&](const std::shared_ptr<Object>& o) { objects->removeObject(o); };
    player->pendingInteraction = PendingInteraction{NextAction::kUseObject, false, true, false};
    player->targetRef = thing;
    thing.reset();
    EXPECT_TRUE(player->tryInteractWithTarget());
    EXPECT_EQ(game->objectScripts.size(), 1u);
    EXPECT_EQ(player->pendingInteraction.mode, 0);
}

}  // namespace PlayerNextActionTest
