// Which characters and objects the player may talk to, attack, support or
// use: the checks the target search and the player's pending interaction
// share.

#include "WorldFixture.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "game/interaction/InteractionTargets.h"
#include "npc/core/NPCKinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace InteractionTargetsTest {

// Gives each test a fresh world with its player and one other character, of kind Fighter, whose
// fields the tests change to suit.
class InteractionTargetTest : public ::testing::Test {
protected:
    InteractionTargetTest()
        : player(world.player), other(world.addNpc({12, 22}, NPCKind::Fighter))
    {
    }

    // Has to be declared before the two pointers, because members are initialised in declaration
    // order and both are taken from the world.
    TestSupport::GameWorld world;
    std::shared_ptr<Player> player;
    std::shared_ptr<NPC> other;
};

// Puts the same character through several states and asks all four kinds of question about each,
// so a row shows which answers go together.
TEST_F(InteractionTargetTest, EachKindAsksItsOwnQuestion)
{
    using namespace InteractionKind;
    struct Case {
        const char* label;
        std::function<void(NPC&)> setUp;
        bool talk, rightTalk, attack, support;
    };
    // A right script alone answers both Talk and RightTalk, while a left script answers only Talk.
    // An enemy that is withdrawn, not shown or dying answers none, even with a script.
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
        // One character serves all rows, so everything a row may change is put back first,
        // including the action that the dying row forces.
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
        // The number after the four kinds is not a question at all and has to be answered with no.
        EXPECT_FALSE(isInteractionTargetFor(other, 4, player));
    }
}

TEST_F(InteractionTargetTest, NeitherNobodyNorTheCommanderItself)
{
    // With a script the player would pass as someone to talk to, so the refusal has to come from
    // its being the one who asks.
    player->ScriptFile = "self.lua";
    for (std::int32_t kind = 0; kind < 4; ++kind) {
        EXPECT_FALSE(isInteractionTargetFor(nullptr, kind, player)) << kind;
        EXPECT_FALSE(isInteractionTargetFor(player, kind, player)) << kind;
    }
}

// The left button accepts an object with either script; the right button needs the right script.
TEST_F(InteractionTargetTest, AnObjectIsUsedWithTheButtonWhoseScriptItHas)
{
    struct Case {
        std::string left, right;
        // When set to 1 it rules out both buttons, even though the object has a script.
        std::int32_t justTouch;
        bool leftButton, rightButton;
    };
    // With only "r.lua" both buttons work, and with only "use.lua" just the left one does.
    for (const Case& c : {Case{"use.lua", "", 0, true, false}, Case{"", "r.lua", 0, true, true},
                          Case{"use.lua", "r.lua", 0, true, true}, Case{"use.lua", "", 1, false, false},
                          Case{"", "", 0, false, false}}) {
        auto thing = std::make_shared<Object>();
        thing->ScriptFile = c.left;
        thing->ScriptFileRight = c.right;
        thing->ScriptFileJustTouch = c.justTouch;
        EXPECT_EQ(isObjectInteractionTarget(thing, 0), c.leftButton) << c.left << "|" << c.right << c.justTouch;
        EXPECT_EQ(isObjectInteractionTarget(thing, 1), c.rightButton) << c.left << "|" << c.right << c.justTouch;
    }
    EXPECT_FALSE(isObjectInteractionTarget(nullptr, 0));
}

}  // namespace InteractionTargetsTest
