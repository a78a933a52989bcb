// The status effects' resets and the timed magic states: how each starts,
// counts down, ends and what comes back.
#include "NpcResWriter.h"
#include "SaveFolderFixture.h"
#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using TestSupport::npcResAction;
using TestSupport::npcResText;
namespace Index = ActionResourceIndex;

// Sets up states on a character, hands elapsed milliseconds straight to `updateMagicStates` or
// `updateTimedStates`, and checks the fields afterwards, so most cases need neither a world nor a
// loop. A typical case stops one millisecond short of the end to see that the state still holds,
// then spends the last one to see what comes back. The walking state installed by the helper is a
// marker: whether the character still walks afterwards tells if a step asked for a stand. The buff
// tests add look files on disk, and the player's case needs a whole game world because its magic
// list belongs to the magic manager.
void startWalkingState(NPC& npc)
{
    npc.actionController->installAction(std::make_shared<TestSupport::TestActionState>(&npc, NPCActionKind::Walk),
                                        false);
}

TEST(StatusEffectsTest, ClearingEndsEveryStateWithItsVisualFlag)
{
    auto npc = std::make_shared<NPC>();
    auto poisoner = std::make_shared<NPC>();
    npc->frozen = npc->immobilized = npc->poisoned = npc->petrified = true;
    npc->frozenRemaining = npc->immobilizedRemaining = npc->poisonRemaining = npc->petrifiedRemaining = 3000;
    npc->poisonTickAccumulator = 120;
    // These flags work the other way round from the states: false while the effect shows, true
    // once it is over. Starting from false proves that the clearing sets them.
    npc->IsFronzenVisualEffect = npc->IsImmobilizedVisualEffect = false;
    npc->IsPoisionVisualEffect = npc->IsPetrifiedVisualEffect = false;
    npc->poisoner = poisoner;
    npc->PoisonByCharacterName = "Snake";

    npc->clearStatusEffects();

    EXPECT_FALSE(npc->frozen || npc->immobilized || npc->poisoned || npc->petrified);
    // The values are unsigned, so the sum of these small times is 0 only if each of them is 0.
    EXPECT_EQ(npc->frozenRemaining + npc->immobilizedRemaining + npc->poisonRemaining + npc->petrifiedRemaining, 0u);
    EXPECT_EQ(npc->poisonTickAccumulator, 0u);
    EXPECT_TRUE(npc->IsFronzenVisualEffect && npc->IsImmobilizedVisualEffect && npc->IsPoisionVisualEffect
                && npc->IsPetrifiedVisualEffect);
    // The local pointer still holds the poisoner, so an expired link means that it was reset, not
    // that the other character died.
    EXPECT_TRUE(npc->poisoner.expired());
    EXPECT_TRUE(npc->PoisonByCharacterName.empty());
}

// ---- Hidden state ----

TEST(HiddenStateTest, OnlyTheActionEndingKindEndsOnAnAttack)
{
    auto npc = std::make_shared<NPC>();
    npc->isHovered = true;
    npc->beginSpecialState(3000, true);  // a self magic of special kind 5
    EXPECT_EQ(npc->specialStateRemaining, 3000u);
    // Beginning the state also drops the hover that was set above.
    EXPECT_FALSE(npc->isHovered);
    npc->endSpecialStateOnAction();
    EXPECT_EQ(npc->specialStateRemaining, 0u);
    EXPECT_FALSE(npc->specialStateEndsOnAction);

    npc->beginSpecialState(3000, false);  // special kind 4
    // The same call as before, but the state was begun without the flag and keeps its full time.
    npc->endSpecialStateOnAction();
    EXPECT_EQ(npc->specialStateRemaining, 3000u);

    npc->beginSpecialState(0, true);  // no duration: nothing changes
    EXPECT_EQ(npc->specialStateRemaining, 3000u);
    // The refused call passed true, so a false here shows that the flag was left alone along with
    // the time.
    EXPECT_FALSE(npc->specialStateEndsOnAction);

    npc->updateMagicStates(2999);
    EXPECT_EQ(npc->specialStateRemaining, 1u);
    npc->updateMagicStates(1);
    EXPECT_EQ(npc->specialStateRemaining, 0u);
}

TEST(TimedStatesTest, LocksAndBlindnessCountDownToZero)
{
    auto npc = std::make_shared<NPC>();
    npc->disableMoveRemaining = 250;
    npc->disableSkillRemaining = 90;
    npc->blindRemaining = 100;
    // One step covers three cases: 250 - 100 leaves 150, 90 is less than the step and stops at 0
    // instead of wrapping round, and 100 ends exactly at 0.
    npc->updateTimedStates(100);
    EXPECT_EQ(npc->disableMoveRemaining, 150u);
    EXPECT_EQ(npc->disableSkillRemaining, 0u);
    EXPECT_EQ(npc->blindRemaining, 0u);
}

TEST(TimedStatesTest, WeaknessReleasesItsMagicWhenItRunsOut)
{
    auto npc = std::make_shared<NPC>();
    auto weak = std::make_shared<Magic>();
    npc->weakMagic = weak;
    npc->weakRemaining = 150;
    // 150 - 100 leaves 50, so the magic stays; the next 100 exceed the rest and release it.
    npc->updateMagicStates(100);
    EXPECT_EQ(npc->weakMagic, weak);
    npc->updateMagicStates(100);
    EXPECT_EQ(npc->weakRemaining, 0u);
    EXPECT_EQ(npc->weakMagic, nullptr);
    // A copy left without time is released too.
    npc->weakMagic = weak;
    // The remaining time is already 0 here, so the release must not depend on the time running out
    // in this very call.
    npc->updateMagicStates(1);
    EXPECT_EQ(npc->weakMagic, nullptr);
}

// ---- Change of side ----

TEST(ChangeOfSideTest, TurnsEnemiesIntoFriendsAndOthersIntoEnemies)
{
    // A relation and what it turns into while the change lasts.
    struct SideCase {
        std::int32_t relation;
        std::int32_t changed;
    };
    for (const SideCase c : {SideCase{NPCRelation::Enemy, NPCRelation::Friend}, SideCase{NPCRelation::Neutral, NPCRelation::Enemy},
                         SideCase{NPCRelation::Friend, NPCRelation::Enemy},
                         SideCase{NPCRelation::NonFighter, NPCRelation::Enemy}}) {
        auto npc = std::make_shared<NPC>();
        auto target = std::make_shared<NPC>();
        npc->Relation = c.relation;
        // The local `target` stays alive through the iteration, so each expired check below means
        // that the character dropped its target itself.
        npc->currentCombatTarget = target;
        npc->toggleChangeToFriend(500);
        EXPECT_EQ(npc->Relation, c.changed) << c.relation;
        EXPECT_EQ(npc->relationToRestore, c.relation);
        EXPECT_TRUE(npc->currentCombatTarget.expired());

        npc->updateMagicStates(499);
        EXPECT_EQ(npc->Relation, c.changed);
        // A target is set again to show that the way back drops it as well, and not only the
        // change itself.
        npc->currentCombatTarget = target;
        npc->updateMagicStates(1);
        EXPECT_EQ(npc->Relation, c.relation) << c.relation;
        EXPECT_EQ(npc->relationChangeRemaining, 0u);
        EXPECT_TRUE(npc->currentCombatTarget.expired());
    }
}

TEST(ChangeOfSideTest, ASecondChangeEndsTheFirst)
{
    auto npc = std::make_shared<NPC>();
    npc->Relation = NPCRelation::Enemy;
    npc->toggleChangeToFriend(5000);
    npc->toggleChangeToFriend(5000);
    // A fresh change would also turn a Friend into an Enemy, so this check alone cannot tell the
    // two apart; the remaining time of 0 below shows that the change ended.
    EXPECT_EQ(npc->Relation, NPCRelation::Enemy);
    EXPECT_EQ(npc->relationChangeRemaining, 0u);
}

TEST(ChangeOfSideTest, ThePlayerAndAZeroDurationAreIgnored)
{
    auto player = std::make_shared<NPC>();
    player->Kind = NPCKind::Player;
    player->toggleChangeToFriend(5000);
    // Had the change been applied, a Friend would now be an Enemy.
    EXPECT_EQ(player->Relation, NPCRelation::Friend);
    EXPECT_EQ(player->relationChangeRemaining, 0u);

    auto npc = std::make_shared<NPC>();
    npc->Relation = NPCRelation::Enemy;
    npc->toggleChangeToFriend(0);
    EXPECT_EQ(npc->Relation, NPCRelation::Enemy);
}

TEST(ChangeOfSideTest, ClearingTheMagicStatesRestoresTheSide)
{
    auto npc = std::make_shared<NPC>();
    npc->Relation = NPCRelation::Enemy;
    npc->toggleChangeToFriend(5000);
    // All the clocks get the same 700, so whichever one the clearing misses shows up in the checks
    // below.
    npc->blindRemaining = npc->weakRemaining = npc->specialStateRemaining = 700;
    npc->disableMoveRemaining = npc->disableSkillRemaining = 700;
    npc->weakMagic = std::make_shared<Magic>();
    npc->clearMagicStates();
    EXPECT_EQ(npc->Relation, NPCRelation::Enemy);
    // The stored side equals the restored one, so no old change is left to come back later.
    EXPECT_EQ(npc->relationToRestore, NPCRelation::Enemy);
    EXPECT_EQ(npc->relationChangeRemaining + npc->blindRemaining + npc->weakRemaining + npc->specialStateRemaining,
              0u);
    EXPECT_EQ(npc->weakMagic, nullptr);
    // The locks are the release's own business.
    EXPECT_EQ(npc->disableMoveRemaining, 700u);
    EXPECT_EQ(npc->disableSkillRemaining, 700u);
}

// ---- Fly-magic replacement ----

std::shared_ptr<Effect> flyReplacingEffect(const std::string& first, const std::string& second)
{
    // An empty string in either field stands for no magic, and the caller must keep the returned
    // effect alive for as long as the replacement should last.
    auto effect = std::make_shared<Effect>();
    effect->magic.SpecialKind9ReplaceFlyIni = first;
    effect->magic.SpecialKind9ReplaceFlyIni2 = second;
    return effect;
}

TEST(FlyMagicReplacementTest, ListsTheNamedMagicsWhileItsEffectLives)
{
    auto npc = std::make_shared<NPC>();
    auto effect = flyReplacingEffect("", "ice.ini");
    npc->beginFlyMagicReplacement(effect);
    // The empty first name is skipped and adds no blank entry to the list.
    EXPECT_EQ(npc->flyMagicReplacements, std::vector<std::string>{"ice.ini"});
    EXPECT_EQ(npc->flyMagicReplacementEffect.lock(), effect);
    npc->updateMagicStates(100);
    EXPECT_EQ(npc->flyMagicReplacements.size(), 1u);

    // A new replacement replaces the old one.
    auto second = flyReplacingEffect("fire.ini", "ice.ini");
    npc->beginFlyMagicReplacement(second);
    // "ice.ini" was listed before and appears once, so the list is rebuilt and not appended to.
    EXPECT_EQ(npc->flyMagicReplacements, (std::vector<std::string>{"fire.ini", "ice.ini"}));
    EXPECT_EQ(npc->flyMagicReplacementEffect.lock(), second);

    // A magic naming none leaves no replacement.
    npc->beginFlyMagicReplacement(flyReplacingEffect("", ""));
    EXPECT_TRUE(npc->flyMagicReplacements.empty());
    // The temporary effect is gone by now in any case, but `second` is still alive, so this also
    // proves that the link to the earlier effect was cut.
    EXPECT_TRUE(npc->flyMagicReplacementEffect.expired());
}

TEST(FlyMagicReplacementTest, IsDroppedOnceItsEffectEnds)
{
    // Three ways for an effect to end: two marked on an object that still exists, one by
    // destroying it.
    enum class End { Vanishing, Finished, Gone };
    for (const End end : {End::Vanishing, End::Finished, End::Gone}) {
        auto npc = std::make_shared<NPC>();
        auto effect = flyReplacingEffect("fire.ini", "");
        npc->beginFlyMagicReplacement(effect);
        if (end == End::Vanishing)
            effect->Vanishing = true;
        else if (end == End::Finished)
            effect->flags = Effect::kFinishedState;
        else
            effect.reset();
        // The character is not told of the end; it finds out in its next update, whatever the
        // length of the step.
        npc->updateMagicStates(16);
        EXPECT_TRUE(npc->flyMagicReplacements.empty()) << static_cast<int>(end);
        // In the first two cases the effect object still exists, so the link must have been reset
        // by the update.
        EXPECT_TRUE(npc->flyMagicReplacementEffect.expired()) << static_cast<int>(end);
    }
}

// ---- Buff ----

class BuffTest : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        // Each look names its stand image after itself, so `standFile()` tells which look the
        // character wears.
        for (const char* look : {"own", "wolf"})
            writePack(std::string("ini/npcres/") + look + ".ini",
                      npcResText({npcResAction("stand", std::string(look) + ".asf")}));
        // This is the look that the end of a buff has to bring back.
        npc->setNpcIni("own.ini");
    }

    // The 30 percent is a value that the tests can recognise in the character's copy; an empty
    // look leaves the own look on.
    static Magic buffMagic(const std::string& look, const std::string& replaceMagic = {})
    {
        Magic magic;
        magic.NpcIni = look;
        magic.ReplaceMagic = replaceMagic;
        magic.AttackAddPercent = 30;
        return magic;
    }

    std::string standFile() const { return npc->actionResources[Index::Stand].imageFile; }

    std::shared_ptr<NPC> npc = std::make_shared<NPC>();
};

TEST_F(BuffTest, ALookBuffEndsWithTheOwnLookAndAStand)
{
    Magic magic = buffMagic("wolf.ini", "claws.ini");
    npc->beginBuff(magic, 1000);
    magic.AttackAddPercent = 99;  // the character keeps its own copy
    EXPECT_EQ(standFile(), "wolf.asf");
    ASSERT_NE(npc->buffMagic, nullptr);
    EXPECT_EQ(npc->buffMagic->AttackAddPercent, 30);
    EXPECT_EQ(npc->magicListReplacement, "claws.ini");

    npc->updateMagicStates(999);
    // Installed after the buff began, so the stand at the end can only come from the buff running
    // out.
    startWalkingState(*npc);
    EXPECT_EQ(standFile(), "wolf.asf");
    npc->updateMagicStates(1);
    EXPECT_EQ(standFile(), "own.asf");
    EXPECT_EQ(npc->buffMagic, nullptr);
    EXPECT_EQ(npc->buffRemaining, 0u);
    EXPECT_TRUE(npc->magicListReplacement.empty());
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Stand);
}

TEST_F(BuffTest, ClearingTheMagicStatesRestoresTheLookWithoutAStand)
{
    npc->beginBuff(buffMagic("wolf.ini", "claws.ini"), 1000);
    // The walk starts after the buff began, so finding it again below shows that clearing, unlike
    // running out, leaves the action alone.
    startWalkingState(*npc);
    npc->clearMagicStates();
    EXPECT_EQ(standFile(), "own.asf");
    EXPECT_TRUE(npc->magicListReplacement.empty());
    EXPECT_EQ(npc->buffMagic, nullptr);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Walk);
}

TEST_F(BuffTest, WithoutABuffTheFrameAsksForNoStand)
{
    startWalkingState(*npc);
    // The counter also catches a change that the kind alone would hide, such as leaving a state
    // and entering the same one again.
    const std::uint64_t switches = npc->actionController->changeCounter();
    for (int i = 0; i < 3; ++i)
        npc->updateMagicStates(100);
    EXPECT_EQ(npc->actionController->changeCounter(), switches);
    EXPECT_EQ(standFile(), "own.asf");
}

TEST_F(BuffTest, AWalkerStandsWhenABuffBegins)
{
    Magic plain;  // no look of its own
    plain.AttackAddPercent = 10;
    startWalkingState(*npc);
    // With a duration of 0 nothing happens at all: no buff is kept and the walk goes on.
    npc->beginBuffIfTimed(plain, 0);
    EXPECT_EQ(npc->buffMagic, nullptr);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Walk);
    npc->beginBuffIfTimed(plain, 500);
    EXPECT_EQ(npc->buffRemaining, 500u);
    EXPECT_EQ(npc->actionController->currentKind(), NPCActionKind::Stand);
}

TEST_F(BuffTest, AnEmptyReplaceMagicEndsTheListReplacement)
{
    npc->beginBuff(buffMagic("", "claws.ini"), 1000);
    EXPECT_EQ(npc->magicListReplacement, "claws.ini");
    // The first buff has not run out yet; the second one, naming no list, still takes its
    // replacement away.
    npc->beginBuff(buffMagic(""), 1000);
    EXPECT_TRUE(npc->magicListReplacement.empty());
}

TEST(PlayerBuffTest, ThePlayersListIsReplacedInTheGamesMagicManager)
{
    TestSupport::GameWorld world;
    MagicManager& magics = *world.manager->magicManager();
    world.player->Name = "Hero";
    Magic magic;
    magic.Name = "Wolf";
    magic.ReplaceMagic = "claws.ini";
    world.player->beginBuff(magic, 300);
    EXPECT_TRUE(magics.replacementActive);
    EXPECT_EQ(world.player->magicListReplacement, "claws.ini");
    // The same text again is handed on again: the manager keeps its state.
    world.player->beginBuff(magic, 300);
    EXPECT_TRUE(magics.replacementActive);

    // Two buffs of 300 ms were begun, yet 300 ms end them: the second restarts the time and does
    // not add to it.
    world.player->updateMagicStates(300);
    EXPECT_FALSE(magics.replacementActive);
    EXPECT_TRUE(world.player->magicListReplacement.empty());
}

}  // namespace
