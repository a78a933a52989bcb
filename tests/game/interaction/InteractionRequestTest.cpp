// The game manager's interaction requests: what the player is handed for a
// click, a tap, the keyboard's nearest target and the gamepad's best one.

#include "InteractionWorld.h"

#include "game/interaction/InteractionRanking.h"
#include "player/nextaction/InteractionTargets.h"

#include "world/global/Global.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace InteractionTest {
namespace {

using RequestTest = InteractionWorldTest;

// What the player was handed, as far as these requests fill it.
struct Handed {
    // Compared with the queued action's interactionMode; the cases fill it from NextAction's
    // constants.
    std::int32_t mode;
    // True when the action is to run through the right script, which can happen without the right
    // button being asked for.
    bool right;
};

// The player was handed a walk to `target`'s tile that ends in `handed`'s
// interaction (none: nothing was handed).
void expectHandedWalk(const Player& player, const std::shared_ptr<GameElement>& target,
                      const std::optional<Handed>& handed)
{
    // A refusal has to leave the player without an action, so callers reset nextAction beforehand;
    // an action from an earlier case would fail this check.
    if (!handed) {
        EXPECT_EQ(player.nextAction, nullptr);
        return;
    }
    // A fatal assertion leaves only this helper, not the calling test, so the caller's loop still
    // goes on to its next case.
    ASSERT_NE(player.nextAction, nullptr);
    const NextAction& action = *player.nextAction;
    EXPECT_EQ(action.kind, NPCActionKind::Walk);
    EXPECT_EQ(action.tile, target->tile());
    EXPECT_EQ(action.interactionMode, handed->mode);
    // The action is asked for its target through lock(), so the test has to keep the element alive
    // itself.
    EXPECT_EQ(action.target.lock(), target);
    EXPECT_EQ(action.rightButton, handed->right);
    // Holds for the click requests this helper serves. Actions made from ranked entries are
    // cancellable, so tests of those compare the fields themselves.
    EXPECT_FALSE(action.cancellable);
}

// Places one object per script combination and clicks it. A plain click prefers the left script
// and falls back on the right one, while asking for the right script has no fallback to the left.
TEST_F(RequestTest, ObjectClicksUseTheScriptAsked)
{
    struct Case {
        const char* label;
        std::string script, rightScript;
        bool askRight;
        std::optional<Handed> handed;  // none: refused
    };
    // With scripts "" and "right.lua", a plain click is still accepted but the action is marked as
    // right. With "use.lua" and "", asking for the right script is refused.
    const Case cases[] = {
        {"a left script", "use.lua", "", false, Handed{NextAction::kUseObject, false}},
        {"only a right script is used with it", "", "right.lua", false, Handed{NextAction::kUseObject, true}},
        {"the right script asked", "use.lua", "right.lua", true, Handed{NextAction::kUseObject, true}},
        {"the right script asked without one", "use.lua", "", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case places its object on the same tile, so the object of the case before has to
        // go first.
        clearPlacements();
        player->nextAction.reset();
        const auto thing = objectAt(0, 3, c.script, c.rightScript);
        // The arguments after the target are whether the right script is asked, whether to run and
        // whether it is a touch. The return value has to agree with whether anything was queued.
        EXPECT_EQ(manager.requestObjectInteraction(thing, c.askRight, false, false), c.handed.has_value());
        expectHandedWalk(*player, thing, c.handed);
    }
    // Nothing, or an object the manager does not hold.
    player->nextAction.reset();
    EXPECT_FALSE(manager.requestObjectInteraction(nullptr, false, false, false));
    auto stray = std::make_shared<Object>();
    // The script makes the object usable in itself, so the refusal can only come from its not
    // being listed.
    stray->ScriptFile = "use.lua";
    EXPECT_FALSE(manager.requestObjectInteraction(stray, false, false, false));
    EXPECT_EQ(player->nextAction, nullptr);
}

// Checks which interaction a click on a character turns into, from its kind, its relation and its
// scripts. Hostility comes before the left script, and an explicit request for the right script
// comes before hostility.
TEST_F(RequestTest, CharacterClicksTalkOrAttackAsTheCharacterIs)
{
    struct Case {
        const char* label;
        std::int32_t kind, relation;
        std::string script, rightScript;
        bool askRight;
        std::optional<Handed> handed;
    };
    using namespace NPCRelation;
    // An enemy fighter with "talk.lua" is attacked on a plain click, yet talked to when
    // "right.lua" is asked for. A friendly partner is talked to without any script, where a
    // friendly player-kind character is refused.
    const Case cases[] = {
        {"an enemy fighter with a script is attacked", NPCKind::Fighter, Enemy, "talk.lua", "", false,
         Handed{NextAction::kAttack, false}},
        {"unless its right script is asked", NPCKind::Fighter, Enemy, "talk.lua", "right.lua", true,
         Handed{NextAction::kTalk, true}},
        {"a non-fighter relation is attacked too", NPCKind::Fighter, NonFighter, "", "", false,
         Handed{NextAction::kAttack, false}},
        {"a player-kind character without scripts is nothing", NPCKind::Player, Friend, "", "", false,
         std::nullopt},
        {"a partner of the player's side is talked to", NPCKind::Partner, Friend, "", "", false,
         Handed{NextAction::kTalk, false}},
        {"only a right script is talked with it", NPCKind::Plain, Friend, "", "right.lua", false,
         Handed{NextAction::kTalk, true}},
        {"the right script asked without one", NPCKind::Plain, Friend, "talk.lua", "", true, std::nullopt},
        {"a neutral fighter without scripts is nothing", NPCKind::Fighter, Neutral, "", "", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        clearPlacements();
        player->nextAction.reset();
        // The case's kind goes in on creation, but the scripts are set afterwards because npcAt
        // takes none.
        const auto npc = npcAt(4, 3, c.kind, c.relation);
        npc->ScriptFile = c.script;
        npc->ScriptFileRight = c.rightScript;
        EXPECT_EQ(manager.requestNpcInteraction(npc, c.askRight, false, false), c.handed.has_value());
        expectHandedWalk(*player, npc, c.handed);
    }
}

// Starts from a character that a script makes fit to talk to and takes away one condition at a
// time, so each refusal has a single cause.
TEST_F(RequestTest, ACharacterOutOfReachOfEveryInteractionIsRefused)
{
    const auto npc = npcAt(4, 3);
    npc->ScriptFile = "talk.lua";
    // Each entry spoils one field, and the loop below restores all three fields before applying
    // the next.
    const std::function<void(NPC&)> exclusions[] = {
        [](NPC& c) { c.isWithdrawn = true; },
        [](NPC& c) { c.isPresent = false; },
        [](NPC& c) { c.specialStateRemaining = 500; },
    };
    for (const auto& exclude : exclusions) {
        // Without this reset the exclusions would pile up, and a later one could pass merely
        // because an earlier one still held.
        npc->isWithdrawn = false;
        npc->isPresent = true;
        npc->specialStateRemaining = 0;
        exclude(*npc);
        EXPECT_FALSE(manager.requestNpcInteraction(npc, false, false, false));
    }
    // Created outside the world, so it has a script but is not among the listed characters.
    const auto unlisted = std::make_shared<NPC>();
    unlisted->ScriptFile = "talk.lua";
    EXPECT_FALSE(manager.requestNpcInteraction(unlisted, false, false, false));
    EXPECT_FALSE(manager.requestNpcInteraction(nullptr, false, false, false));
    EXPECT_EQ(player->nextAction, nullptr);
    // A successful click cancels the controller's targeting; a refused one must leave it as it
    // was.
    EXPECT_TRUE(controller->cancels.empty());
}

// Running needs three things at once: it is wanted, it is not disabled, and the player has thew
// enough. The first case meets all three, and each other case fails exactly one.
TEST_F(RequestTest, TheApproachRunsOnlyWhenAskedAllowedAndAffordable)
{
    // Running costs thew here, so a short one forbids it.
    world.manager->global()->useThewWhenNormalRun = true;
    struct Case {
        bool wantRun, runDisabled;
        std::int32_t thew;
        std::int32_t kind;
    };
    // Wanted, enabled and with 100 thew gives Run. Dropping the wish, disabling running or cutting
    // thew to 1 each gives Walk.
    for (const Case& c : {Case{true, false, 100, NPCActionKind::Run}, Case{false, false, 100, NPCActionKind::Walk},
                          Case{true, true, 100, NPCActionKind::Walk}, Case{true, false, 1, NPCActionKind::Walk}}) {
        SCOPED_TRACE(std::to_string(c.wantRun) + " " + std::to_string(c.runDisabled) + " " + std::to_string(c.thew));
        player->runDisabled = c.runDisabled;
        player->Thew = c.thew;
        // The rule is asked directly first and then through a real request below, so the two have
        // to agree.
        EXPECT_EQ(manager.approachActionKind(c.wantRun), c.kind);
        // Objects of earlier rounds stay on this tile, which does no harm because the request
        // names its object instead of searching for one.
        const auto thing = objectAt(0, 3, "use.lua");
        ASSERT_TRUE(manager.requestObjectInteraction(thing, false, c.wantRun, false));
        ASSERT_NE(player->nextAction, nullptr);
        EXPECT_EQ(player->nextAction->kind, c.kind);
    }
}

// The pointer paths end the controller's targeting; a touch goes through
// the player's touch request, a click or key is queued as it is. The
// gamepad and touch buttons leave the targeting alone and may be dropped.
TEST_F(RequestTest, EachPathHandsOverItsOwnWay)
{
    const auto thing = objectAt(0, 3, "use.lua");
    const auto npc = npcAt(4, 3);
    npc->ScriptFile = "talk.lua";
    struct Case {
        const char* label;
        // Held as a call so that the request runs inside the loop, after the player's and the
        // controller's records have been cleared, and not while the table is built.
        std::function<bool()> request;
        bool touch, cancelsTargeting, cancellable;
        std::shared_ptr<GameElement> target;
    };
    // The lambdas capture by reference, so they act on the object and character above, which
    // outlive the table.
    const Case cases[] = {
        {"object click", [&] { return manager.requestObjectInteraction(thing, false, false, false); }, false, true,
         false, thing},
        {"object tap", [&] { return manager.requestObjectInteraction(thing, false, false, true); }, true, true, false,
         thing},
        {"character click", [&] { return manager.requestNpcInteraction(npc, false, false, false); }, false, true,
         false, npc},
        {"character tap", [&] { return manager.requestNpcInteraction(npc, false, false, true); }, true, true, false,
         npc},
        {"nearest object key", [&] { return manager.interactWithNearestObject(false, false, 13); }, false, true,
         false, thing},
        {"nearest character key", [&] { return manager.interactWithNearestNpc(false, false, 13); }, false, true,
         false, npc},
        {"best target button", [&] { return manager.interactWithBestTarget(0, false, 13, 2, {}); }, false, false,
         true, npc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        player->nextAction.reset();
        player->touchRequests.clear();
        controller->cancels.clear();
        // The object and the character are both three steps away, in directions 0 and 4, so
        // distance cannot decide between them for the best-target case.
        player->direction = 4;  // facing the character
        EXPECT_TRUE(c.request());
        ASSERT_NE(player->nextAction, nullptr);
        EXPECT_EQ(queuedTarget(), c.target);
        EXPECT_EQ(player->nextAction->cancellable, c.cancellable);
        // The test player notes each touch request and then passes it on to Player, so a tap shows
        // up both here and in nextAction.
        EXPECT_EQ(player->touchRequests.size(), c.touch ? 1u : 0u);
        // Comparing the whole list checks two things: targeting was cancelled exactly once, and it
        // was told to forget its targets.
        EXPECT_EQ(controller->cancels, c.cancelsTargeting ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

// The entries are built by hand and not taken from a ranking, so some are wrong for the request
// they are given to. Each request has to check the entry itself before it queues anything.
TEST_F(RequestTest, RankedEntriesAreCheckedAgainBeforeTheyAreHandedOver)
{
    const auto thing = objectAt(0, 1, "use.lua");
    const auto rightThing = objectAt(0, 2, "", "right.lua");
    const auto friendNpc = npcAt(4, 1);
    friendNpc->ScriptFile = "talk.lua";
    const auto enemy = npcAt(4, 2, NPCKind::Fighter, NPCRelation::Enemy);
    // Only the type and the matching pointer are set; the other fields keep their defaults.
    InteractionCandidate objectEntry;
    objectEntry.type = InteractionCandidate::kObject;
    objectEntry.object = thing;
    // The copy keeps the object type, so only the object differs. The enemy's entry is made from
    // the friend's in the same way.
    InteractionCandidate rightObjectEntry = objectEntry;
    rightObjectEntry.object = rightThing;
    InteractionCandidate friendEntry;
    friendEntry.type = InteractionCandidate::kNpc;
    friendEntry.npc = friendNpc;
    InteractionCandidate enemyEntry = friendEntry;
    enemyEntry.npc = enemy;

    struct Case {
        const char* label;
        std::function<bool()> request;
        std::optional<Handed> handed;
    };
    // The number passed with an object entry selects the use: 0 uses it, falling back on the right
    // script, 1 insists on the right script, and 2 is refused.
    const Case cases[] = {
        {"use an object", [&] { return manager.requestObjectInteractionFromTarget(objectEntry, 0, false); },
         Handed{NextAction::kUseObject, false}},
        {"an object without a right script in mode 1",
         [&] { return manager.requestObjectInteractionFromTarget(objectEntry, 1, false); }, std::nullopt},
        {"an object is never attacked",
         [&] { return manager.requestObjectInteractionFromTarget(objectEntry, 2, false); }, std::nullopt},
        {"an object with only a right script",
         [&] { return manager.requestObjectInteractionFromTarget(rightObjectEntry, 0, false); },
         Handed{NextAction::kUseObject, true}},
        {"talk to a friend", [&] { return manager.requestNpcTalkFromTarget(friendEntry, false, false); },
         Handed{NextAction::kTalk, false}},
        {"right talk without a right script",
         [&] { return manager.requestNpcTalkFromTarget(friendEntry, true, false); }, std::nullopt},
        {"attack a friend", [&] { return manager.requestNpcAttackFromTarget(friendEntry, false); }, std::nullopt},
        {"attack an enemy", [&] { return manager.requestNpcAttackFromTarget(enemyEntry, false); },
         Handed{NextAction::kAttack, false}},
        {"talk to an enemy without scripts", [&] { return manager.requestNpcTalkFromTarget(enemyEntry, false, false); },
         std::nullopt},
        {"an object entry as a character", [&] { return manager.requestNpcTalkFromTarget(objectEntry, false, false); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        player->nextAction.reset();
        EXPECT_EQ(c.request(), c.handed.has_value());
        // The checks after this read the queued action, so a refused case has to stop here.
        if (!c.handed) {
            EXPECT_EQ(player->nextAction, nullptr);
            continue;
        }
        ASSERT_NE(player->nextAction, nullptr);
        EXPECT_EQ(player->nextAction->interactionMode, c.handed->mode);
        EXPECT_EQ(player->nextAction->rightButton, c.handed->right);
        // The opposite of what expectHandedWalk demands, which is why this loop does not use that
        // helper.
        EXPECT_TRUE(player->nextAction->cancellable);
    }
    // Checked once after the loop, so it covers the accepted and the refused entries together.
    EXPECT_TRUE(controller->cancels.empty());

    // The best target of each mode goes to its own request.
    player->direction = 0;
    // The player faces the objects, but the enemy is the only attackable target, so facing cannot
    // favour another.
    ASSERT_TRUE(manager.interactWithBestTarget(InteractionKind::Attack, false, 13, 2, {}));
    EXPECT_EQ(queuedTarget(), enemy);
    EXPECT_EQ(player->nextAction->interactionMode, NextAction::kAttack);
    // The first object is nearer but has only a left script, so the one with "right.lua", two
    // steps away, has to be chosen.
    ASSERT_TRUE(manager.interactWithBestTarget(InteractionKind::RightTalk, false, 13, 2, {}));
    EXPECT_EQ(queuedTarget(), rightThing);
    EXPECT_TRUE(player->nextAction->rightButton);
    // Clears the right-script action just queued, so that a null action afterwards shows the
    // Support request added nothing.
    player->nextAction.reset();
    // The friend one step away is of kind Plain, and a friendly relation alone does not make it a
    // target for Support.
    EXPECT_FALSE(manager.interactWithBestTarget(InteractionKind::Support, false, 13, 2, {})) << "no ally about";
    EXPECT_EQ(player->nextAction, nullptr);
}

// Covers the choice among several fitting targets: the nearest wins, a tie goes to the first, and
// targets without the script asked for do not count.
TEST_F(RequestTest, TheNearestKeysTakeTheFirstOfTheNearest)
{
    const auto far = objectAt(0, 5, "use.lua", "right.lua");
    // Ties with the next object at two steps; this one was placed first and is the one expected.
    const auto first = objectAt(2, 2, "use.lua");
    const auto second = objectAt(6, 2, "use.lua");
    EXPECT_TRUE(manager.interactWithNearestObject(false, false, 13));
    EXPECT_EQ(queuedTarget(), first);
    // Only the object five steps away has a right script, so it is taken although two others are
    // nearer.
    EXPECT_TRUE(manager.interactWithNearestObject(true, false, 13)) << "the right-click key";
    EXPECT_EQ(queuedTarget(), far);
    player->nextAction.reset();
    // The nearest objects are two steps away, so a range of 1 reaches none of them.
    EXPECT_FALSE(manager.interactWithNearestObject(false, false, 1)) << "nothing within one step";
    EXPECT_FALSE(manager.interactWithNearestObject(false, false, -4)) << "a negative range is 0";
    EXPECT_EQ(player->nextAction, nullptr);

    // A character within its own DialogRadius is found beyond the range.
    const auto wide = npcAt(4, 4);
    wide->ScriptFile = "talk.lua";
    wide->DialogRadius = 5;
    const auto nearOne = npcAt(4, 2);
    nearOne->ScriptFile = "talk.lua";
    // With range 1 the character two steps away is out of reach, but the one four steps away lies
    // within its own radius of 5.
    EXPECT_TRUE(manager.interactWithNearestNpc(false, false, 1));
    EXPECT_EQ(queuedTarget(), wide);
    // Range 13 reaches both characters, and distance decides again: two steps beat four.
    EXPECT_TRUE(manager.interactWithNearestNpc(false, false, 13));
    EXPECT_EQ(queuedTarget(), nearOne);
    player->nextAction.reset();
    // Both characters are in range but have only left scripts, so the missing script is the reason
    // for the refusal.
    EXPECT_FALSE(manager.interactWithNearestNpc(true, false, 13)) << "no right script about";
    EXPECT_EQ(player->nextAction, nullptr);
}

// While a character is controlled, distances count from its tile and not from the player's, though
// the action is still queued on the player.
TEST_F(RequestTest, AControlledCharacterSearchesFromItsOwnTile)
{
    const TileCoord away = stepsFrom(kHome, 0, 10);
    const auto controlled = world.addNpc(away, NPCKind::Fighter);
    giveMoveSprites(*controlled);
    player->controlled = controlled;
    // One step from the player, while the other object is two steps past the controlled character.
    // A search from the wrong tile would pick this one.
    const auto byPlayer = objectAt(4, 1, "use.lua");
    const auto byControlled = objects->add(stepsFrom(away, 0, 2), "use.lua");
    EXPECT_TRUE(manager.interactWithNearestObject(false, false, 13));
    EXPECT_EQ(queuedTarget(), byControlled) << "the action still goes to the player";

    const auto ranked = manager.rankInteractionTargets(InteractionKind::Talk, 13, 2, {});
    // Only the two objects qualify; the controlled character stands in the world as well but is
    // not ranked.
    ASSERT_EQ(ranked.size(), 2u);
    EXPECT_EQ(ranked[0].object, byControlled);
    EXPECT_EQ(ranked[0].distance, 2);
    // Measured from the controlled character; from the player's own tile this object would be one
    // step away.
    EXPECT_EQ(ranked[1].distance, tileStepDistance(away, byPlayer->tile()));
}

// Makes every kind of request while the commanded character is dying or hidden, first for the
// player itself and then for a character under its control.
TEST_F(RequestTest, ADeadOrHiddenCommandedCharacterGetsNothing)
{
    const auto thing = objectAt(0, 1, "use.lua");
    const auto npc = npcAt(4, 1);
    npc->ScriptFile = "talk.lua";
    InteractionCandidate objectEntry;
    objectEntry.type = InteractionCandidate::kObject;
    objectEntry.object = thing;
    InteractionCandidate npcEntry;
    npcEntry.type = InteractionCandidate::kNpc;
    npcEntry.npc = npc;
    const auto controlled = world.addNpc(stepsFrom(kHome, 2, 3), NPCKind::Fighter);
    // Gathers the answers into one list instead of checking them singly. The targets are fit to be
    // used or talked to, so only the commanded character's state can refuse them.
    const auto everyRequest = [&] {
        std::vector<bool> answers = {
            manager.requestObjectInteraction(thing, false, false, false),
            manager.requestObjectInteraction(thing, false, false, true),
            manager.requestNpcInteraction(npc, false, false, false),
            manager.requestNpcInteraction(npc, false, false, true),
            manager.interactWithNearestObject(false, false, 13),
            manager.interactWithNearestNpc(false, false, 13),
            manager.interactWithBestTarget(0, false, 13, 2, {}),
            manager.requestObjectInteractionFromTarget(objectEntry, 0, false),
            manager.requestNpcTalkFromTarget(npcEntry, false, false),
        };
        EXPECT_TRUE(manager.rankInteractionTargets(0, 13, 2, {}).empty());
        return answers;
    };
    // One entry for each request in the lambda, so the two lengths have to change together.
    const std::vector<bool> refused(9, false);
    for (const std::int32_t state : {NPCActionKind::Death, NPCActionKind::Hide}) {
        SCOPED_TRACE(state);
        // The round before leaves a controlled character set, and without this reset the player
        // would not be the one commanded.
        player->controlled.reset();
        player->actionController->forceAction(state);
        EXPECT_FALSE(manager.isCommandedCharacterAvailable());
        EXPECT_EQ(everyRequest(), refused) << "the player itself";
        // Puts the player back on its feet, so that the next refusals can come only from the
        // controlled character's state.
        player->actionController->forceAction(NPCActionKind::Stand);
        player->controlled = controlled;
        controlled->actionController->forceAction(state);
        EXPECT_EQ(everyRequest(), refused) << "the character it controls";
        controlled->actionController->forceAction(NPCActionKind::Stand);
        EXPECT_TRUE(manager.isCommandedCharacterAvailable());
    }
    // Nothing is reset between the rounds, so an action left behind by any of them would still
    // show here.
    EXPECT_EQ(player->nextAction, nullptr);
    EXPECT_TRUE(player->touchRequests.empty());
    EXPECT_TRUE(controller->cancels.empty());
}

}  // namespace
}  // namespace InteractionTest
