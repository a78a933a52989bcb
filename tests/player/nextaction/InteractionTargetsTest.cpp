// Which characters and objects the player may talk to, attack, support or
// use: the checks the target search and the player's pending interaction
// share.

#include "WorldFixture.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPCKinds.h"
#include "player/nextaction/InteractionTargets.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace InteractionTargetsTest {

// Holds a live world with its player and one fighter, `other`, that the tests turn into friend,
// enemy or excluded character.
class InteractionTargetTest : public ::testing::Test {
protected:
    InteractionTargetTest()
        : player(world.player), other(world.addNpc({12, 22}, NPCKind::Fighter))
    {
    }

    // Must stay the first member: members are initialised in declaration order, and `player` and
    // `other` are both taken from the world.
    TestSupport::GameWorld world;
    std::shared_ptr<Player> player;
    std::shared_ptr<NPC> other;
};

TEST_F(InteractionTargetTest, EachKindAsksItsOwnQuestion)
{
    using namespace InteractionKind;
    // `setUp` changes a plain friend without scripts; the four flags are the answers expected for
    // that character, one per interaction kind.
    struct Case {
        const char* label;
        std::function<void(NPC&)> setUp;
        bool talk, rightTalk, attack, support;
    };
    // Talk accepts either script, so a friend with just the right one passes both talk kinds,
    // while right talk insists on the right script. Attack takes enemies and non-fighters, support
    // takes friends, and a neutral without scripts passes none. The last three cases would pass at
    // least the attack if the character were not withdrawn, unshown or dying.
    const Case cases[] = {
        {"a friend with a script", [](NPC& c) { c.ScriptFile = "talk.lua"; }, true, false, false, true},
        {"a friend with a right script", [](NPC& c) { c.ScriptFileRight = "r.lua"; }, true, true, false, true},
        {"an enemy without scripts", [](NPC& c) { c.Relation = NPCRelation::Enemy; }, false, false, true, false},
        {"a non-fighter", [](NPC& c) { c.Relation = NPCRelation::NonFighter; }, false, false, true, false},
        {"a neutral", [](NPC& c) { c.Relation = NPCRelation::Neutral; }, false, false, false, false},
        {"a withdrawn enemy with a script",
         [](NPC& c) {
             c.Relation = NPCRelation::Enemy;
             c.ScriptFile = "talk.lua";
             c.isWithdrawn = true;
         },
         false, false, false, false},
        {"an enemy not shown",
         [](NPC& c) {
             c.Relation = NPCRelation::Enemy;
             c.isPresent = false;
         },
         false, false, false, false},
        {"a dying enemy with a script",
         [](NPC& c) {
             c.Relation = NPCRelation::Enemy;
             c.ScriptFile = "talk.lua";
             c.actionController->forceAction(NPCActionKind::Death);
         },
         false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every property that a case may change goes back to its start here, so no case depends on
        // its place in the table.
        other->Relation = NPCRelation::Friend;
        other->ScriptFile.clear();
        other->ScriptFileRight.clear();
        other->isWithdrawn = false;
        other->isPresent = true;
        other->actionController->forceAction(NPCActionKind::Stand);
        c.setUp(*other);
        EXPECT_EQ(isInteractionTargetFor(other, Talk, player), c.talk);
        EXPECT_EQ(isInteractionTargetFor(other, RightTalk, player), c.rightTalk);
        EXPECT_EQ(isInteractionTargetFor(other, Attack, player), c.attack);
        EXPECT_EQ(isInteractionTargetFor(other, Support, player), c.support);
        // 4 lies just past the four kinds and must be refused even for characters that pass one of
        // the others.
        EXPECT_FALSE(isInteractionTargetFor(other, 4, player));
    }
}

TEST_F(InteractionTargetTest, NeitherNobodyNorTheCommanderItself)
{
    // With a script the player would qualify for talk, so a refusal comes from being the commander
    // and not from having nothing to say.
    player->ScriptFile = "self.lua";
    for (std::int32_t kind = 0; kind < 4; ++kind) {
        EXPECT_FALSE(isInteractionTargetFor(nullptr, kind, player)) << kind;
        EXPECT_FALSE(isInteractionTargetFor(player, kind, player)) << kind;
    }
}

// An effect of the move kind that holds or carries a character; `hides`
// hides the one it carries.
std::shared_ptr<Effect> holdingEffect(std::int32_t moveKind, bool hides)
{
    // The magic is built by hand, so it has to be marked as loaded here.
    auto magic = std::make_shared<Magic>();
    magic->loaded = true;
    magic->HideUserWhenCarry = hides ? 1 : 0;
    // The move kind is written to every level, so the result does not depend on which level the
    // effect reads.
    for (MagicLevelData& level : magic->levels)
        level.MoveKind = moveKind;
    auto effect = std::make_shared<Effect>();
    effect->Level = 1;
    effect->setMagic(magic, nullptr);
    effect->Doing = 0;
    return effect;
}

// Applies one exclusion at a time to two characters that together pass all four kinds, so that a
// check missing from a single kind shows up.
TEST_F(InteractionTargetTest, EachExclusionAloneShutsEveryMode)
{
    using namespace InteractionKind;
    // A friend with both scripts passes talk, right talk and support; an
    // enemy passes the attack.
    const std::shared_ptr<NPC> ally = world.addNpc({14, 22}, NPCKind::Fighter);
    ally->ScriptFile = "talk.lua";
    ally->ScriptFileRight = "right.lua";
    other->Relation = NPCRelation::Enemy;
    // The transport goes into a character's holderEffect, the two carriers into its carrierEffect.
    // The plain carrier hides nobody, which shows that being carried excludes a character by
    // itself.
    const std::shared_ptr<Effect> transport = holdingEffect(Effect::kTransportMoveKind, false);
    const std::shared_ptr<Effect> carrier = holdingEffect(1, false);
    const std::shared_ptr<Effect> hidingCarrier = holdingEffect(1, true);
    carrier->CarryUserActive = true;
    hidingCarrier->CarryUserActive = true;
    struct Case {
        const char* label;
        std::function<void(NPC&)> exclude;
    };
    // "nothing" is the control: both characters must pass untouched, or the refusals in the other
    // cases would prove nothing.
    const Case cases[] = {
        {"nothing", [](NPC&) {}},
        {"hidden by a script", [](NPC& c) { c.isWithdrawn = true; }},
        {"not shown", [](NPC& c) { c.isPresent = false; }},
        {"in a transport", [&](NPC& c) { c.holderEffect = transport; }},
        {"carried", [&](NPC& c) { c.carrierEffect = carrier; }},
        {"dying", [](NPC& c) { c.actionController->forceAction(NPCActionKind::Death); }},
        {"hidden", [](NPC& c) { c.actionController->forceAction(NPCActionKind::Hide); }},
        {"hidden by its carrier", [&](NPC& c) { c.carrierEffect = hidingCarrier; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const bool passes = std::string(c.label) == "nothing";
        // Both characters are restored before the exclusion is applied; otherwise "carried" would
        // still have the transport of the case before it and no longer test one reason alone.
        for (NPC* character : {ally.get(), other.get()}) {
            character->isWithdrawn = false;
            character->isPresent = true;
            character->holderEffect.reset();
            character->carrierEffect.reset();
            character->actionController->forceAction(NPCActionKind::Stand);
            c.exclude(*character);
        }
        EXPECT_EQ(isInteractionTargetFor(ally, Talk, player), passes);
        EXPECT_EQ(isInteractionTargetFor(ally, RightTalk, player), passes);
        EXPECT_EQ(isInteractionTargetFor(ally, Support, player), passes);
        EXPECT_EQ(isInteractionTargetFor(other, Attack, player), passes);
    }
    // The searcher itself, when it is the controlled character.
    EXPECT_FALSE(isInteractionTargetFor(ally, Talk, ally));
    EXPECT_FALSE(isInteractionTargetFor(ally, Support, ally));
}

TEST_F(InteractionTargetTest, AnObjectIsUsedForTalkWithTheScriptItHasAndNothingElse)
{
    // The scripts and the step-on flag of one object, with the answers expected for the left and
    // the right button.
    struct Case {
        std::string left, right;
        std::int32_t justTouch;
        bool leftButton, rightButton;
    };
    // The left button accepts an object that has either script, the right button needs the right
    // one. An object triggered by stepping on it refuses both, even with a script, and so does one
    // without scripts.
    for (const Case& c : {Case{"use.lua", "", 0, true, false}, Case{"", "r.lua", 0, true, true},
                          Case{"use.lua", "r.lua", 0, true, true}, Case{"use.lua", "", 1, false, false},
                          Case{"", "", 0, false, false}}) {
        auto thing = std::make_shared<Object>();
        thing->ScriptFile = c.left;
        thing->ScriptFileRight = c.right;
        thing->ScriptFileJustTouch = c.justTouch;
        // For objects, mode 0 stands for the left button and mode 1 for the right.
        EXPECT_EQ(isObjectInteractionTarget(thing, 0), c.leftButton) << c.left << "|" << c.right << c.justTouch;
        EXPECT_EQ(isObjectInteractionTarget(thing, 1), c.rightButton) << c.left << "|" << c.right << c.justTouch;
        // Objects are never attacked or supported.
        for (std::int32_t kind : {2, 3, 4, -1})
            EXPECT_FALSE(isObjectInteractionTarget(thing, kind)) << kind;
    }
    EXPECT_FALSE(isObjectInteractionTarget(nullptr, 0));
}

}  // namespace InteractionTargetsTest
