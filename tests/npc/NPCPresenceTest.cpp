// Whether a character is in the world, shown by its visibility variable, or
// withdrawn by a script, and what each change does to the occupancy index
// and the character's target.
#include "WorldFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"
#include "world/state/VariableList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using TestSupport::GameWorld;

// Gives each test a fresh world and variable store, so a variable that one test sets is not there
// in the next. Tests change a variable first and then call refreshPresence, since a change alone
// does not reach the character.
class NPCPresenceTest : public testing::Test {
protected:
    void SetUp() override { world.manager->variableList()->ensureStore(); }

    void setVariable(const std::string& name, std::int32_t value) { world.manager->variableList()->setInt(name, value); }

    GameWorld world;
    const TileCoord home{4, 6};
    // The fixture keeps the target alive for the whole test, so a character without a target has
    // let go of it; it cannot have lost it by the target dying.
    std::shared_ptr<NPC> target = std::make_shared<NPC>();
};

TEST(NPCWorldTest, InTheWorldMeansThePlayerOrTheCurrentManagersCharacter)
{
    // Made before the world, so that the first check runs with no game manager at all.
    auto stray = std::make_shared<NPC>();
    EXPECT_FALSE(stray->isInWorld()) << "no game manager";
    GameWorld world;
    EXPECT_TRUE(world.player->isInWorld());
    EXPECT_FALSE(stray->isInWorld()) << "listed nowhere";
    auto listed = world.addNpc({1, 1});
    EXPECT_TRUE(listed->isInWorld());
    auto otherManager = std::make_shared<TestSupport::ListingNPCManager>();
    // Having an owner is not enough; it must be the manager the current world uses.
    stray->ownerManager = otherManager;
    EXPECT_FALSE(stray->isInWorld()) << "a manager that is not the world's";
    // The character object lives on through the local pointer, so being in the world follows the
    // listing and not the lifetime.
    world.npcs->remove(listed);
    EXPECT_FALSE(listed->isInWorld());
}

TEST_F(NPCPresenceTest, TheLargerOfTheNameAndTheDollarNameCounts)
{
    auto npc = world.addNpc(home);
    npc->VisibleVariableName = "gate";
    npc->VisibleVariableValue = 3;
    setVariable("gate", 1);
    setVariable("$gate", 3);
    npc->refreshPresence();
    EXPECT_TRUE(npc->isPresent) << "max(1, 3) reaches 3";
    setVariable("$gate", 2);
    npc->refreshPresence();
    EXPECT_FALSE(npc->isPresent) << "max(1, 2) does not";
    // Now the plain name carries it: max(7, 2) is 7, which reaches 3.
    setVariable("gate", 7);
    npc->refreshPresence();
    EXPECT_TRUE(npc->isPresent);
}

TEST_F(NPCPresenceTest, ADollarNameIsReadAlone)
{
    auto npc = world.addNpc(home);
    npc->VisibleVariableName = "$gate";
    npc->VisibleVariableValue = 3;
    // The value 1 is below the needed 3. If another dollar were put in front of the name, the 5 in
    // the second variable would wrongly make the character present.
    setVariable("$gate", 1);
    setVariable("$$gate", 5);
    npc->refreshPresence();
    EXPECT_FALSE(npc->isPresent);
}

TEST_F(NPCPresenceTest, TurningAbsentLeavesTheIndexAndForgetsHoverAndTarget)
{
    auto npc = world.addNpc(home);
    npc->VisibleVariableName = "gate";
    npc->VisibleVariableValue = 1;
    npc->isHovered = true;
    npc->fighting = true;
    npc->currentCombatTarget = target;
    npc->actionPlan.active = true;
    // The variable was never set and so does not reach 1, but the character keeps its claim until
    // refreshPresence evaluates it.
    ASSERT_EQ(world.standing(home), 1);
    npc->refreshPresence();
    EXPECT_FALSE(npc->isPresent);
    EXPECT_EQ(world.standing(home), 0);
    EXPECT_FALSE(npc->isHovered);
    EXPECT_FALSE(npc->hasAttackTarget());
    EXPECT_FALSE(npc->fighting);
    EXPECT_FALSE(npc->actionPlan.active);
    EXPECT_FALSE(npc->occupancyFootprint().occupies);
}

TEST_F(NPCPresenceTest, TurningPresentRegistersAgainUnlessHiddenOrWithdrawn)
{
    struct Case {
        const char* name;
        bool hidden;
        bool withdrawn;
        std::int32_t standing;
    };
    const Case cases[] = {
        {"plain", false, false, 1},
        {"hidden", true, false, 0},
        {"withdrawn", false, true, 0},
    };
    for (const Case& c : cases) {
        auto npc = world.addNpc(home);
        // The cases share one world, so each uses a variable of its own. With a common name the 1
        // set by the first case would keep the next character present from the start, and the
        // assertion below would fail.
        npc->VisibleVariableName = std::string("door_") + c.name;
        npc->VisibleVariableValue = 1;
        npc->refreshPresence();
        ASSERT_EQ(world.standing(home), 0) << c.name;
        if (c.hidden)
            npc->actionController->forceAction(NPCActionKind::Hide);
        npc->isWithdrawn = c.withdrawn;
        setVariable(npc->VisibleVariableName, 1);
        // All three become present again, but only the plain one gets its claim back: presence and
        // registration are decided separately.
        npc->refreshPresence();
        EXPECT_TRUE(npc->isPresent) << c.name;
        EXPECT_EQ(world.standing(home), c.standing) << c.name;
        world.npcs->remove(npc);
    }
}

TEST_F(NPCPresenceTest, StayingPresentTouchesNothing)
{
    auto npc = world.addNpc(home);
    npc->VisibleVariableName = "gate";
    npc->VisibleVariableValue = 1;
    setVariable("gate", 1);
    // The fields move without telling the index; only a refresh would.
    npc->tileX = 9;
    npc->isHovered = true;
    npc->currentCombatTarget = target;
    // Present before and after, so no refresh follows: the index keeps the claim on (4,6) although
    // the fields now say (9,6), and hover and target stay.
    npc->refreshPresence();
    EXPECT_EQ(world.standing(home), 1);
    EXPECT_EQ(world.standing({9, 6}), 0);
    EXPECT_TRUE(npc->isHovered);
    EXPECT_TRUE(npc->hasAttackTarget());

    npc->VisibleVariableName.clear();
    npc->refreshPresence();
    EXPECT_EQ(world.standing(home), 1) << "no variable: present, nothing to do";
}

TEST(NPCPresenceNoWorldTest, WithoutAWorldACharacterIsPresent)
{
    auto npc = std::make_shared<NPC>();
    npc->VisibleVariableName = "gate";
    npc->VisibleVariableValue = 5;
    // Starts from false, so the true below must come from the refresh and not from the field's
    // initial value.
    npc->isPresent = false;
    npc->refreshPresence();
    EXPECT_TRUE(npc->isPresent);
}

TEST_F(NPCPresenceTest, WithdrawingTwiceClearsTheTargetOnce)
{
    auto npc = world.addNpc(home);
    npc->currentCombatTarget = target;
    npc->isHovered = true;
    npc->setWithdrawn(true);
    EXPECT_TRUE(npc->isWithdrawn);
    EXPECT_FALSE(npc->hasAttackTarget());
    EXPECT_FALSE(npc->isHovered);
    EXPECT_EQ(world.standing(home), 0);

    // Put back by hand, since the first withdrawal cleared it. A second identical call must return
    // early, or it would clear the target again.
    npc->currentCombatTarget = target;
    npc->setWithdrawn(true);
    EXPECT_TRUE(npc->hasAttackTarget()) << "no change, nothing done";

    // Coming back restores the claim on the tile and does not clear the target.
    npc->setWithdrawn(false);
    EXPECT_EQ(world.standing(home), 1);
    EXPECT_TRUE(npc->hasAttackTarget());
}

TEST_F(NPCPresenceTest, ReturningInHideRegistersNothing)
{
    auto npc = world.addNpc(home);
    npc->setWithdrawn(true);
    // Hidden while already withdrawn, so at the return there are two reasons to stay out and only
    // one is lifted.
    npc->actionController->forceAction(NPCActionKind::Hide);
    npc->setWithdrawn(false);
    EXPECT_FALSE(npc->isWithdrawn);
    EXPECT_EQ(world.standing(home), 0);

    auto absent = world.addNpc({8, 8});
    absent->setWithdrawn(true);
    absent->isPresent = false;
    absent->setWithdrawn(false);
    EXPECT_EQ(world.standing({8, 8}), 0) << "an absent character stays out too";
}

}  // namespace
