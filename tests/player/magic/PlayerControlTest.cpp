/*
 * Checks how the player takes over another character through an effect, passes commands on to it
 * and gives it back. A begin stores weak references to both and turns the camera; commands then
 * either act at once or leave a record in controlledNextAction, which updateControlledNpc takes up
 * again on later calls. That queue is separate from the player's own nextAction. The fixtures hold
 * the strong references, so tests end control by finishing, resetting or removing what they hold
 * and then look at what the player has let go.
 */
#include "MagicUseFixture.h"
#include "ScriptRecorder.h"

namespace PlayerMagicTest {

namespace {

// Records come out cancellable; a test that needs the other case clears the flag itself.
std::shared_ptr<NextAction> controlRecord(std::int32_t kind, TileCoord tile, std::int32_t mode = 0,
                                          const std::shared_ptr<GameElement>& target = nullptr)
{
    auto r = std::make_shared<NextAction>();
    r->kind = kind;
    r->tile = tile;
    r->interactionMode = mode;
    r->target = target;
    r->cancellable = true;
    return r;
}

// Compares whole tiles, so an offset within the tile does not count as a difference.
bool cameraOn(const Camera& camera, const NPC& character)
{
    return camera.tile() == character.tile();
}

}  // namespace

class ControlFixture : public MagicUseFixture {
protected:
    // The base fixture is complete by now, so addCommanded already has a world to put the
    // character in.
    ControlFixture() : npc(addCommanded(kFar)), effect(controlEffectFor()) {}

    void begin() { player->beginControllingNpc(npc, effect); }

    static constexpr TileCoord kFar{14, 30};
    // These are the owning references on the test's side. The player's own are weak, which is why
    // resetting them here can end the control.
    std::shared_ptr<CommandedNpc> npc;
    std::shared_ptr<Effect> effect;
};

// ---- Beginning and ending ----

TEST_F(ControlFixture, BeginStopsTheCharacterAndTheCameraFollowsIt)
{
    // The walk and the scroll value give begin something to clear; without them the checks for a
    // stopped character and a zero scroll would prove nothing.
    npc->walkTo(TileCoord{14, 40});
    ASSERT_TRUE(npc->isWalking());
    camera().lastScroll = {5.0f, -3.0f};
    begin();

    EXPECT_EQ(player->controlledNpc(), npc);
    EXPECT_TRUE(player->isControllingNpc());
    EXPECT_EQ(player->controlledNpcOrSelf(), npc);
    EXPECT_FALSE(npc->isWalking());
    EXPECT_TRUE(camera().followPlayer);
    EXPECT_EQ(camera().followTarget.lock(), npc);
    EXPECT_TRUE(cameraOn(camera(), *npc));
    EXPECT_EQ(camera().lastScroll.x, 0.0f);
    EXPECT_EQ(camera().lastScroll.y, 0.0f);
}

// Half a pair is refused whichever half is absent, and controlledNpcOrSelf then falls back to the
// player.
TEST_F(ControlFixture, BeginNeedsBothTheCharacterAndTheEffect)
{
    player->beginControllingNpc(npc, nullptr);
    player->beginControllingNpc(nullptr, effect);
    EXPECT_FALSE(player->controllingNpc);
    EXPECT_EQ(player->controlledNpcOrSelf(), player);
}

TEST_F(ControlFixture, SecondBeginEndsTheFirst)
{
    begin();
    auto second = addCommanded(TileCoord{6, 12});
    auto secondEffect = controlEffectFor();
    // No end call comes in between: the second begin has to replace the character, the effect and
    // the camera's target by itself.
    player->beginControllingNpc(second, secondEffect);
    EXPECT_TRUE(npc->attacks.empty());
    EXPECT_EQ(player->controlledNpc(), second);
    EXPECT_EQ(camera().followTarget.lock(), second);
    EXPECT_TRUE(cameraOn(camera(), *second));
}

// Control has two stages of ending. controlledNpc() checks both references when asked and answers
// null at once, while the controllingNpc flag and the stored references stay until
// updateControlledNpc clears them and returns the camera.
TEST_F(ControlFixture, ControlEndsWhenEffectOrCharacterIsGone)
{
    struct Row {
        const char* name;
        std::function<void()> end;
    };
    // The lambdas capture the fixture, not the pointers, so they act on the character and effect
    // that are current when the row runs.
    const Row rows[] = {
        {"effect removed", [this] { effect->flags = Effect::kFinishedState; }},
        {"effect gone", [this] { effect.reset(); }},
        {"character dying", [this] { npc->actionKind = NPCActionKind::Death; }},
        {"character hidden", [this] { npc->actionKind = NPCActionKind::Hide; }},
        {"character no longer active", [this] { world.npcs->remove(npc); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh pair for each row, since the row before has left one of them finished, hidden,
        // dying or removed.
        npc = addCommanded(kFar);
        effect = controlEffectFor();
        begin();
        ASSERT_EQ(player->controlledNpc(), npc);
        row.end();

        EXPECT_EQ(player->controlledNpc(), nullptr);
        EXPECT_TRUE(player->controllingNpc);  // the references wait for the next frame
        player->updateControlledNpc();
        EXPECT_FALSE(player->controllingNpc);
        EXPECT_TRUE(player->controlledCharacter.expired());
        EXPECT_TRUE(player->controlEffect.expired());
        EXPECT_TRUE(cameraOn(camera(), *player));
        EXPECT_EQ(player->controlledNpcOrSelf(), player);
    }
}

// An effect that ends late must not break a control that belongs to a different one, so a live
// effect has to match the stored one.
TEST_F(ControlFixture, EndThroughAnotherLiveEffectDoesNothing)
{
    begin();
    auto other = controlEffectFor();
    player->endControllingNpc(other);
    EXPECT_EQ(player->controlledNpc(), npc);
    player->endControllingNpc(effect);
    EXPECT_EQ(player->controlledNpc(), nullptr);
    EXPECT_FALSE(player->controllingNpc);
}

TEST_F(ControlFixture, EndKeepsACameraThatFollowsSomethingElse)
{
    begin();
    auto watched = addCommanded(TileCoord{4, 8});
    camera().followTarget = watched;
    // A null effect skips the match and ends whatever control is held. The camera is let go only
    // if it still follows the controlled character, so the watched one is kept here.
    player->endControllingNpc(nullptr);
    EXPECT_EQ(camera().followTarget.lock(), watched);

    // The counterpart: begin turned the camera back to the controlled character, so this end
    // clears the target and returns to the player.
    begin();
    player->endControllingNpc(nullptr);
    EXPECT_TRUE(camera().followTarget.expired());
    EXPECT_TRUE(cameraOn(camera(), *player));
}

TEST_F(ControlFixture, EndBringsTheCameraBackWhenTheCharacterIsGone)
{
    begin();
    // The world's list keeps this character alive, so the camera's target is valid and differs
    // from the controlled one, as in the test above.
    camera().followTarget = addCommanded(TileCoord{4, 8});
    world.npcs->remove(npc);
    // With the list entry and the fixture's pointer both gone, the player's weak reference is
    // empty. There is nothing left to compare the camera's target with, and the camera comes back
    // even from a live one.
    npc.reset();
    player->endControllingNpc(nullptr);
    EXPECT_TRUE(camera().followTarget.expired());
    EXPECT_TRUE(cameraOn(camera(), *player));
}

TEST_F(ControlFixture, EndDropsOnlyACancellableQueuedInteraction)
{
    for (const bool cancellable : {true, false}) {
        SCOPED_TRACE(cancellable ? "cancellable" : "kept");
        begin();
        // This is the player's own queue, not the controlled character's. Ending control removes
        // the record if it is cancellable and leaves it otherwise.
        auto queued = controlRecord(NPCActionKind::Walk, kFar, NextAction::kTalk, npc);
        queued->cancellable = cancellable;
        player->nextAction = queued;
        player->endControllingNpc(nullptr);
        EXPECT_EQ(player->nextAction != nullptr, !cancellable);
    }
}

TEST_F(ControlFixture, RemovingTheCharacterFromTheWorldEndsTheControl)
{
    begin();
    // removeNpc ends the control at once. Plain remove, used in the rows above, takes the
    // character off the list and leaves the clearing to the next update.
    world.npcs->removeNpc(npc);
    EXPECT_FALSE(player->controllingNpc);
    EXPECT_TRUE(player->controlledCharacter.expired());
}

TEST_F(ControlFixture, ReleaseOfAnotherCharacterKeepsTheControl)
{
    begin();
    player->releaseNpcIfControlled(addCommanded(TileCoord{4, 8}));
    EXPECT_EQ(player->controlledNpc(), npc);
    // A hidden controlled character leaving the world still ends it.
    npc->actionKind = NPCActionKind::Hide;
    // controlledNpc() already answers null for a hidden character, so the release has to recognise
    // it by the stored reference instead.
    player->releaseNpcIfControlled(npc);
    EXPECT_FALSE(player->controllingNpc);
}

// ---- Commands ----

TEST_F(ControlFixture, MovesGoToTheCharacterAndRunningWalks)
{
    begin();
    // A run command is carried out as a walk, and the player standing at home must not move in its
    // place.
    player->commandControlledNpc(controlRecord(NPCActionKind::Run, TileCoord{14, 40}));
    EXPECT_TRUE(npc->isWalking());
    EXPECT_FALSE(npc->isRunning());
    EXPECT_FALSE(player->isWalking());

    // Ends the walk first, so that the jump to the neighbouring tile starts from a standing
    // character.
    npc->stopMovement();
    player->commandControlledNpc(controlRecord(NPCActionKind::Jump, neighborTile(npc->tile(), 4)));
    EXPECT_TRUE(npc->isJumping());
}

TEST_F(ControlFixture, AttackNeedsTheRightToFightAndCastsAreRefused)
{
    begin();
    auto foe = addCommanded(TileCoord{14, 32});
    // The same attack is sent twice with just this flag changed, so the flag alone accounts for
    // the difference.
    player->CanFight = false;
    player->commandControlledNpc(controlRecord(NPCActionKind::Attack, foe->tile(), 0, foe));
    EXPECT_TRUE(npc->attacks.empty());
    player->CanFight = true;
    player->commandControlledNpc(controlRecord(NPCActionKind::Attack, foe->tile(), 0, foe));
    ASSERT_EQ(npc->attacks.size(), 1u);
    EXPECT_EQ(npc->attacks[0].second, foe);

    // Casting is refused with a notice saying that magic cannot be used during control. The
    // recorded attack started no action, so the character must still be in Stand.
    player->commandControlledNpc(controlRecord(NPCActionKind::Magic, foe->tile()));
    EXPECT_EQ(game->notices, std::vector<std::string>{"控制中不能使用武功"});
    EXPECT_EQ(npc->actionKind, NPCActionKind::Stand);
}

TEST_F(ControlFixture, CommandsWithoutAControlledCharacterDropItsQueue)
{
    begin();
    // Planted directly, so that there is a queue to lose. Finishing the effect makes the control
    // invalid, and the next command must then clear the queue without moving the character.
    player->controlledNextAction = controlRecord(NPCActionKind::Walk, kFar, NextAction::kTalk, npc);
    effect->flags = Effect::kFinishedState;
    player->commandControlledNpc(controlRecord(NPCActionKind::Walk, TileCoord{14, 40}));
    EXPECT_EQ(player->controlledNextAction, nullptr);
    EXPECT_FALSE(npc->isWalking());
}

// ---- The controlled character's queued interaction ----

class ControlTalkFixture : public ControlFixture {
protected:
    ControlTalkFixture()
    {
        scripts.script("talk.lua");
        // The file is noted before the hook runs, so the count is right even when the hook removes
        // characters from the world.
        scripts.onRun = [this](const std::shared_ptr<NPC>& character, const std::string& file) {
            talks.push_back(file);
            if (onTalk)
                onTalk(character);
        };
    }

    std::shared_ptr<NPC> partnerAt(TileCoord tile)
    {
        auto other = addCommanded(tile);
        // The script is what makes a character worth talking to: a talk record whose target has
        // none is dropped.
        other->ScriptFile = "talk.lua";
        return other;
    }

    TestSupport::ScriptRecorder scripts{*world.manager};
    std::vector<std::string> talks;
    std::function<void(const std::shared_ptr<NPC>&)> onTalk;
};

TEST_F(ControlTalkFixture, TalkWithinReachHappensAtOnce)
{
    begin();
    // The neighbour lies in direction 4, which is the direction the controlled character must face
    // after the talk.
    auto other = partnerAt(neighborTile(kFar, 4));
    auto talk = controlRecord(NPCActionKind::Walk, other->tile(), NextAction::kTalk, other);
    player->commandControlledNpc(talk);
    EXPECT_EQ(talks, std::vector<std::string>{"talk.lua"});
    EXPECT_EQ(player->controlledNextAction, nullptr);
    EXPECT_EQ(npc->direction, 4);
    EXPECT_EQ(player->nextAction, nullptr);
}

TEST_F(ControlTalkFixture, TalkOutOfReachWalksWithACopyQueued)
{
    begin();
    auto other = partnerAt(TileCoord{14, 40});
    auto talk = controlRecord(NPCActionKind::Walk, other->tile(), NextAction::kTalk, other);
    player->commandControlledNpc(talk);
    EXPECT_TRUE(talks.empty());
    ASSERT_NE(player->controlledNextAction, nullptr);
    // The queue holds its own copy, so later changes to the caller's record do not reach it.
    EXPECT_NE(player->controlledNextAction, talk);
    EXPECT_TRUE(npc->isWalking());
}

TEST_F(ControlTalkFixture, AWalkIsNotTriedAgainWithin80MsOfAFailedPath)
{
    struct Row {
        std::uint64_t sinceFailure;
        bool walks;
    };
    for (const Row& row : {Row{79, false}, Row{80, true}}) {
        SCOPED_TRACE(row.sinceFailure);
        npc = addCommanded(kFar);
        effect = controlEffectFor();
        begin();
        auto other = partnerAt(TileCoord{14, 40});
        player->controlledNextAction = controlRecord(NPCActionKind::Walk, other->tile(), NextAction::kTalk, other);
        // With the clock at 100000 the failure falls at 99921 or 99920. A gap of 79 still holds
        // the walk back and 80 lets it start; the record stays queued in both cases, so a held
        // walk can be tried on a later update.
        npc->lastPathFailureTime = npc->time() - row.sinceFailure;
        player->updateControlledNpc();
        EXPECT_EQ(npc->isWalking(), row.walks);
        EXPECT_NE(player->controlledNextAction, nullptr);
    }
}

TEST_F(ControlTalkFixture, QueuedAttackActsWithinTheAttackRadius)
{
    begin();
    auto foe = addCommanded(TileCoord{14, 34});
    // These two values make the character a valid target for the queued attack; the one in the
    // next test, left without them, is refused.
    foe->Kind = 1;
    foe->Relation = 1;
    // Guards the setup: were the foe outside the radius, the command would have to approach first
    // and the checks below would test something else.
    ASSERT_LE(tileStepDistance(npc->tile(), foe->tile()), npc->AttackRadius);
    player->commandControlledNpc(controlRecord(NPCActionKind::Walk, foe->tile(), NextAction::kAttack, foe));
    ASSERT_EQ(npc->attacks.size(), 1u);
    EXPECT_EQ(npc->attacks[0].first, foe->tile());
    EXPECT_EQ(player->controlledNextAction, nullptr);

    // Without the right to fight the record is dropped, not kept for later: the attack count stays
    // at 1 and the queue is empty.
    player->CanFight = false;
    player->commandControlledNpc(controlRecord(NPCActionKind::Walk, foe->tile(), NextAction::kAttack, foe));
    EXPECT_EQ(npc->attacks.size(), 1u);
    EXPECT_EQ(player->controlledNextAction, nullptr);
}

TEST_F(ControlTalkFixture, CancellableAttackOnAFriendIsDropped)
{
    begin();
    auto friendly = addCommanded(TileCoord{14, 34});
    // The tile is the same as the foe's in the test above, so distance is not what stops this
    // attack.
    player->commandControlledNpc(controlRecord(NPCActionKind::Walk, friendly->tile(), NextAction::kAttack, friendly));
    EXPECT_TRUE(npc->attacks.empty());
    EXPECT_EQ(player->controlledNextAction, nullptr);
}

TEST_F(ControlTalkFixture, LostOrScriptlessTargetDropsTheQueue)
{
    begin();
    auto other = partnerAt(TileCoord{14, 40});
    // Cleared before the command, so the record is dropped straight away and no walk begins.
    other->ScriptFile.clear();
    player->commandControlledNpc(controlRecord(NPCActionKind::Walk, other->tile(), NextAction::kTalk, other));
    EXPECT_EQ(player->controlledNextAction, nullptr);
    EXPECT_FALSE(npc->isWalking());

    auto gone = partnerAt(TileCoord{14, 40});
    player->controlledNextAction = controlRecord(NPCActionKind::Walk, gone->tile(), NextAction::kTalk, gone);
    // The test still holds the character, so the drop comes from its absence in the world's list
    // and not from an expired pointer.
    world.npcs->remove(gone);
    player->updateControlledNpc();
    EXPECT_EQ(player->controlledNextAction, nullptr);
}

TEST_F(ControlTalkFixture, TalkScriptThatRemovesTheControlledCharacterIsClean)
{
    begin();
    auto other = partnerAt(neighborTile(kFar, 4));
    onTalk = [this](const std::shared_ptr<NPC>&) {
        // The hook's own argument is the character being talked to, so the controlled one has to
        // be fetched from the player. removeNpc ends the control and remove takes it off the list,
        // both while the talk command is still running.
        if (auto controlled = player->controlledCharacter.lock()) {
            world.npcs->removeNpc(controlled);
            world.npcs->remove(controlled);
        }
    };
    std::weak_ptr<NPC> watched = npc;
    // Gives up the fixture's reference, so the expiry check below shows that the player keeps
    // nothing alive once the command has returned.
    npc.reset();
    player->commandControlledNpc(controlRecord(NPCActionKind::Walk, other->tile(), NextAction::kTalk, other));
    EXPECT_EQ(talks.size(), 1u);
    EXPECT_FALSE(player->controllingNpc);
    EXPECT_TRUE(watched.expired());
    // One more update with nothing left to control has to pass without touching the lost
    // character.
    player->updateControlledNpc();
}

TEST_F(ControlTalkFixture, TalkScriptThatRemovesItsTargetIsClean)
{
    begin();
    auto other = partnerAt(neighborTile(kFar, 4));
    // Despite its name, the argument is the script's target: it is removed here and the control of
    // the other character continues.
    onTalk = [this](const std::shared_ptr<NPC>& talker) {
        world.npcs->removeNpc(talker);
        world.npcs->remove(talker);
    };
    std::weak_ptr<NPC> watched = other;
    auto talk = controlRecord(NPCActionKind::Walk, other->tile(), NextAction::kTalk, other);
    other.reset();
    player->commandControlledNpc(talk);
    EXPECT_EQ(talks.size(), 1u);
    EXPECT_EQ(player->controlledNpc(), npc);
    // Lets go of the test's record as well, so that a reference still held by the player or the
    // world would show up in the next check.
    talk.reset();
    EXPECT_TRUE(watched.expired());
}

TEST_F(ControlFixture, QueuedObjectUseRunsItsScriptWithinReach)
{
    begin();
    auto drop = objects->add(neighborTile(kFar, 2), ObjectKind::Drop);
    player->commandControlledNpc(controlRecord(NPCActionKind::Walk, drop->tile(), NextAction::kUseObject, drop));
    EXPECT_EQ(game->objectScripts, std::vector<std::string>{"use.lua"});
    EXPECT_EQ(player->controlledNextAction, nullptr);
    EXPECT_EQ(npc->direction, 2);
    EXPECT_FALSE(objects->containsObject(drop));  // a drop is taken away after its use

    // Out of reach, so the use is queued behind a walk and the script count stays at 1.
    auto box = objects->add(TileCoord{14, 40}, ObjectKind::Box);
    player->commandControlledNpc(controlRecord(NPCActionKind::Walk, box->tile(), NextAction::kUseObject, box));
    EXPECT_EQ(game->objectScripts.size(), 1u);
    EXPECT_TRUE(npc->isWalking());
    ASSERT_NE(player->controlledNextAction, nullptr);

    // The target loses its script while the character is on its way; the next update has to drop
    // the record and also stop the walk.
    box->ScriptFile.clear();
    player->updateControlledNpc();
    EXPECT_EQ(player->controlledNextAction, nullptr);
    EXPECT_FALSE(npc->isWalking());
}

}  // namespace PlayerMagicTest
