// What a landed blow does besides damage: the status states by damage
// profile, their durations and visuals, the poisoner, the timed magic
// states, and the contested state at the end of a hit.
#include "CheatSwitches.h"
#include "../NpcStandIns.h"

#include "ScriptedRandom.h"
#include "WorldFixture.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPCKinds.h"
#include "platform/config/Config.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The status states on, as letters: F frozen, I immobilized, P poisoned,
// S petrified (stone).
std::string statesOf(const NPC& npc)
{
    // The letters are added in the fixed order F, I, P, S, so expected strings must be written in
    // that order. No state gives an empty string.
    std::string s;
    if (npc.frozen)
        s += 'F';
    if (npc.immobilized)
        s += 'I';
    if (npc.poisoned)
        s += 'P';
    if (npc.petrified)
        s += 'S';
    return s;
}

class HitStatesTest : public testing::Test {
protected:
    // An enemy, because the blows come from the player and the contested state needs hostile
    // sides. The character already exists here: its member initializer runs before this body.
    HitStatesTest() { npc->Relation = NPCRelation::Enemy; }

    // A blow of the player whose every level has SpecialKind `k`.
    std::shared_ptr<Effect> blow(std::int32_t k, std::int32_t additional = 0)
    {
        auto effect = std::make_shared<Effect>();
        effect->User = world.player;
        // With launcher 1, poison on a fighter is credited to the user; the poisoner test
        // overrides this value.
        effect->Launcher = 1;
        effect->Level = 3;
        effect->AdditionalEffect = additional;
        effect->magic.fileName = "blow.ini";
        // All levels get the kind, so the level passed to the tested method does not change which
        // state is tried.
        for (MagicLevelData& level : effect->magic.levels)
            level.SpecialKind = k;
        return effect;
    }
    // Needed by the contested tests, where the profile is read from the world's global data.
    // applyHitStates takes it as an argument instead.
    void setProfile(std::int32_t profile) { world.manager->global()->damageProfile = profile; }
    // A live SpecialKind protection of `level` on the character.
    void protect(std::int32_t specialKind, std::int32_t level)
    {
        // The member holds the effect until the next call replaces it. Calling this again does not
        // remove the earlier entry from protectionEffects, so tests clear that list themselves.
        protection = NpcTest::effectOfKind(13);
        protection->Level = level;
        for (MagicLevelData& record : protection->magic.levels)
            record.SpecialKind = specialKind;
        npc->protectionEffects.push_back(protection);
    }

    // Must stay before `npc`, whose initializer already uses the world.
    TestSupport::GameWorld world;
    std::shared_ptr<NPC> npc = world.addNpc({10, 20}, NPCKind::Fighter);
    std::shared_ptr<Effect> protection;
};

// Covers the two sources of a state together. The level's SpecialKind and the AdditionalEffect are
// each filtered by profile, and the returned value speaks for the SpecialKind alone.
TEST_F(HitStatesTest, StatesByProfileSpecialKindAndAdditionalEffect)
{
    struct Case {
        std::int32_t profile;
        std::int32_t k;
        std::int32_t additional;
        const char* states;
        bool result;
    };
    // Profile 0 lets all four kinds through, profile 1 only 1 and 3, profiles 2 and 3 only 10.
    // Additional effects work under profiles 0 and 1. Two rows to trace: {0, 0, 3} petrifies by
    // the additional effect yet returns false; {0, 1, 3} freezes first, then petrification
    // replaces the freezing, which leaves "S" and true.
    const Case cases[] = {
        {0, 1, 0, "F", true},   {0, 2, 0, "P", true},   {0, 3, 0, "S", true},   {0, 10, 0, "I", true},
        {1, 1, 0, "F", true},   {1, 2, 0, "", false},   {1, 3, 0, "S", true},   {1, 10, 0, "", false},
        {2, 1, 0, "", false},   {2, 2, 0, "", false},   {2, 3, 0, "", false},   {2, 10, 0, "I", true},
        {3, 1, 0, "", false},   {3, 2, 0, "", false},   {3, 3, 0, "", false},   {3, 10, 0, "I", true},
        {0, 10, 1, "FI", true}, {1, 10, 1, "F", false}, {2, 10, 1, "I", true},  {3, 10, 2, "I", true},
        {0, 2, 2, "P", true},   {1, 2, 2, "P", false},  {2, 2, 2, "", false},   {0, 0, 3, "S", false},
        {0, 1, 3, "S", true},   {1, 1, 3, "S", true},   {2, 1, 3, "", false},   {1, 0, 2, "P", false},
    };
    for (const Case& c : cases) {
        // A state that is already on refuses a new one of its kind, so every case has to start
        // with none.
        npc->clearStatusEffects();
        const bool result = npc->applyHitStates(blow(c.k, c.additional), 3, c.profile);
        EXPECT_EQ(statesOf(*npc), c.states) << "profile " << c.profile << " k " << c.k << " add " << c.additional;
        EXPECT_EQ(result, c.result) << "profile " << c.profile << " k " << c.k << " add " << c.additional;
    }
}

TEST_F(HitStatesTest, AStateOnKeepsItsTimeAndPetrificationBlocksAll)
{
    // Set by hand with a time no blow here would give. A fresh freezing at level 3 would last
    // 4000, so 500 afterwards proves that the second one neither restarted nor lengthened it.
    npc->frozen = true;
    npc->frozenRemaining = 500;
    EXPECT_FALSE(npc->applySpecialKindState(blow(1), 3));
    npc->applyAdditionalEffect(blow(0, 1), 3);
    EXPECT_EQ(npc->frozenRemaining, 500u);

    npc->immobilized = true;
    // Both visual flags are put to false first; otherwise the check that petrification turns them
    // back to true would prove nothing.
    npc->IsFronzenVisualEffect = false;
    npc->IsImmobilizedVisualEffect = false;
    EXPECT_TRUE(npc->applySpecialKindState(blow(3), 3));
    EXPECT_EQ(statesOf(*npc), "S") << "petrification ends freezing and immobilization";
    EXPECT_EQ(npc->frozenRemaining, 0u);
    EXPECT_EQ(npc->immobilizedRemaining, 0u);
    EXPECT_TRUE(npc->IsFronzenVisualEffect);
    EXPECT_TRUE(npc->IsImmobilizedVisualEffect);

    // Freezing, poison and immobilization are all refused while petrified, from the level's kind
    // as well as from the additional effect.
    for (const std::int32_t k : {1, 2, 10})
        EXPECT_FALSE(npc->applySpecialKindState(blow(k), 3)) << k;
    for (const std::int32_t additional : {1, 2, 3})
        npc->applyAdditionalEffect(blow(0, additional), 3);
    EXPECT_EQ(statesOf(*npc), "S");
}

// A SpecialKindMilliSeconds of 0 falls back to a duration taken from the level, while a set value
// is used as it stands. Poison from an AdditionalEffect goes by the caster's Level when the user
// is a character.
TEST_F(HitStatesTest, DurationsAndVisuals)
{
    std::shared_ptr<Effect> freezing = blow(1);
    npc->applySpecialKindState(freezing, 3);
    EXPECT_EQ(npc->frozenRemaining, 4000u) << "SpecialKindMilliSeconds 0 at level 3";
    EXPECT_TRUE(npc->IsFronzenVisualEffect);
    // Without this the running 4000 would be kept and the 1500 below refused.
    npc->clearStatusEffects();
    freezing->magic.levels[3].SpecialKindMilliSeconds = 1500;
    // Suppresses only the look: the freezing still takes hold for its 1500, but the visual flag
    // becomes false.
    freezing->magic.NoSpecialKindEffect = 1;
    npc->applySpecialKindState(freezing, 3);
    EXPECT_EQ(npc->frozenRemaining, 1500u);
    EXPECT_FALSE(npc->IsFronzenVisualEffect);

    const std::shared_ptr<NPC> caster = world.addNpc({12, 20}, NPCKind::Fighter);
    caster->Level = 25;
    // The magic level passed is 3 in all three poison checks, so the different times come from the
    // user: 3000 for a caster of Level 25, 4000 for a user that is no character.
    std::shared_ptr<Effect> poisoning = blow(0, 2);
    poisoning->User = caster;
    npc->applyAdditionalEffect(poisoning, 3);
    EXPECT_EQ(npc->poisonRemaining, 3000u) << "a Level-25 caster";
    npc->clearStatusEffects();
    poisoning->User = NpcTest::standInEffect();
    npc->applyAdditionalEffect(poisoning, 3);
    EXPECT_EQ(npc->poisonRemaining, 4000u) << "a user that is no character, level 3";
    npc->clearStatusEffects();
    // A negative Level would give a time below zero; the result is held at 1000.
    caster->Level = -40;
    poisoning->User = caster;
    npc->applyAdditionalEffect(poisoning, 3);
    EXPECT_EQ(npc->poisonRemaining, 1000u) << "at least a second";
}

// The effect carries a freezing, a poison and a move lock at once, and with the cheats on none of
// them reaches a partner. The move lock then lands with the cheats off, which shows that the
// switch blocked it and not the partner kind.
TEST_F(HitStatesTest, PlayerSideProtectionBlocks)
{
    TestSupport::setCheats(*world.manager, true);
    npc->Kind = NPCKind::Partner;
    std::shared_ptr<Effect> effect = blow(1, 2);
    effect->magic.DisableMoveMilliseconds = 700;
    EXPECT_FALSE(npc->applySpecialKindState(effect, 3));
    npc->applyAdditionalEffect(effect, 3);
    npc->applyMagicDisableTimers(*effect);
    EXPECT_EQ(statesOf(*npc), "");
    EXPECT_EQ(npc->disableMoveRemaining, 0u);
    TestSupport::setCheats(*world.manager, false);
    npc->applyMagicDisableTimers(*effect);
    EXPECT_EQ(npc->disableMoveRemaining, 700u);
}

// Who gets the credit depends on the struck kind, the launcher and which of the two sources
// poisoned. The poison itself takes hold in every case.
TEST_F(HitStatesTest, PoisonerByKindAndLauncher)
{
    const std::shared_ptr<NPC> caster = world.addNpc({12, 20}, NPCKind::Fighter);
    caster->Name = "Viper";
    struct Case {
        std::int32_t struckKind;
        std::int32_t launcher;
        bool levelCredits;       // poison of the level's SpecialKind
        bool additionalCredits;  // poison of the AdditionalEffect
    };
    // For a struck player the two sources need different launchers: 0 for the level's poison, 1
    // for the additional one. For a fighter launchers 1 and 2 credit both sources, 0 and 3
    // neither.
    const Case cases[] = {
        {NPCKind::Player, 0, true, false}, {NPCKind::Player, 1, false, true}, {NPCKind::Fighter, 1, true, true},
        {NPCKind::Fighter, 2, true, true}, {NPCKind::Fighter, 0, false, false}, {NPCKind::Fighter, 3, false, false},
    };
    for (const Case& c : cases) {
        npc->Kind = c.struckKind;
        for (const bool additional : {false, true}) {
            // The same character is struck twelve times. Credit from one blow must not survive
            // into the next: in the first case "Viper" is recorded, then the additional poison
            // expects an empty name.
            npc->clearStatusEffects();
            std::shared_ptr<Effect> effect = additional ? blow(0, 2) : blow(2);
            effect->User = caster;
            effect->Launcher = c.launcher;
            if (additional)
                npc->applyAdditionalEffect(effect, 3);
            else
                npc->applySpecialKindState(effect, 3);
            ASSERT_TRUE(npc->poisoned);
            const bool credited = additional ? c.additionalCredits : c.levelCredits;
            EXPECT_EQ(npc->poisoner.lock(), credited ? caster : nullptr)
                << "kind " << c.struckKind << " launcher " << c.launcher << " additional " << additional;
            EXPECT_EQ(npc->PoisonByCharacterName, credited ? "Viper" : "");
        }
    }
}

// The credit goes to the end of the owner chain, not to the summon that struck.
TEST_F(HitStatesTest, ASummonsPoisonCreditsItsOwnerAndALoopNobody)
{
    const std::shared_ptr<NPC> owner = world.addNpc({12, 20}, NPCKind::Fighter);
    owner->Name = "Conjurer";
    const std::shared_ptr<NPC> summon = world.addNpc({14, 20}, NPCKind::Fighter);
    summon->Name = "Imp";
    summon->summonExperienceOwner = owner;
    npc->recordPoisoner(summon);
    EXPECT_EQ(npc->poisoner.lock(), owner);
    EXPECT_EQ(npc->PoisonByCharacterName, "Conjurer");

    // Now each owns the other, so the chain has no end. The result is no poisoner, and the credit
    // recorded just before is wiped too.
    owner->summonExperienceOwner = summon;
    npc->recordPoisoner(summon);
    EXPECT_EQ(npc->poisoner.lock(), nullptr);
    EXPECT_EQ(npc->PoisonByCharacterName, "");
    owner->summonExperienceOwner.reset();  // no cycle left behind
}

// One blow carries all the timed states, each with its own duration, so a value written to the
// wrong timer shows up at once.
TEST_F(HitStatesTest, LocksBlindnessWeaknessAndMorph)
{
    std::shared_ptr<Effect> effect = blow(0);
    effect->magic.DisableMoveMilliseconds = 800;
    effect->magic.DisableSkillMilliseconds = 900;
    effect->magic.BlindMilliseconds = 1200;
    effect->magic.WeakMilliseconds = 1300;
    effect->magic.MorphMilliseconds = 1400;
    // A target must be set beforehand, or the check that blindness drops it would pass by itself.
    npc->currentCombatTarget = world.player;
    npc->applyHitSideEffects(effect);
    EXPECT_EQ(npc->disableMoveRemaining, 800u);
    EXPECT_EQ(npc->disableSkillRemaining, 900u);
    EXPECT_EQ(npc->blindRemaining, 1200u);
    EXPECT_TRUE(npc->currentCombatTarget.expired()) << "blindness forgets the target";
    EXPECT_EQ(npc->weakRemaining, 1300u);
    ASSERT_NE(npc->weakMagic, nullptr);
    EXPECT_EQ(npc->weakMagic->fileName, "blow.ini");
    // Held, so that the next copy cannot take its address.
    const std::shared_ptr<const Magic> firstCopy = npc->weakMagic;
    // The morph time is kept in the general buff timer.
    EXPECT_EQ(npc->buffRemaining, 1400u);

    // The second hit must replace the stored copy of the magic, not reuse it.
    npc->applyHitSideEffects(effect);
    EXPECT_NE(npc->weakMagic, firstCopy) << "a new copy each time";
    world.player->applyHitSideEffects(effect);
    EXPECT_EQ(world.player->blindRemaining, 0u) << "the player is never blinded";
}

// The level limit includes MaxLevel itself: Level 6 against 5 keeps its side, Level 5 changes it.
// The steps build on each other, since the second successful hit needs the friend made by the
// first.
TEST_F(HitStatesTest, ChangeOfSideUpToMaxLevel)
{
    std::shared_ptr<Effect> effect = blow(0);
    effect->magic.ChangeToFriendMilliseconds = 5000;
    effect->magic.MaxLevel = 5;
    effect->magic.BlindMilliseconds = 300;

    npc->Level = 6;
    npc->applyHitSideEffects(effect);
    EXPECT_EQ(npc->Relation, NPCRelation::Enemy) << "above MaxLevel: only blinded";
    EXPECT_EQ(npc->blindRemaining, 300u);

    npc->Level = 5;
    npc->applyHitSideEffects(effect);
    EXPECT_EQ(npc->Relation, NPCRelation::Friend);
    EXPECT_EQ(npc->relationChangeRemaining, 5000u);
    // Raised by hand so that its fall after the next hit is visible; the change of side has to
    // drop the remembered attack choice.
    npc->hasLastUsedAttackOption = true;
    npc->applyHitSideEffects(effect);
    EXPECT_EQ(npc->Relation, NPCRelation::Enemy) << "a second hit restores";
    EXPECT_FALSE(npc->hasLastUsedAttackOption) << "and rebuilds the magic list";

    npc->Relation = NPCRelation::Neutral;
    npc->applyHitSideEffects(effect);
    EXPECT_EQ(npc->Relation, NPCRelation::Enemy) << "a neutral turns enemy";

    // The same effect on the player starts neither the change of side nor the blindness.
    world.player->applyHitSideEffects(effect);
    EXPECT_EQ(world.player->relationChangeRemaining, 0u);
    EXPECT_EQ(world.player->blindRemaining, 0u);
}

// Under profile 1 the poison left out of applyHitStates gets its chance here, by a roll against
// Evade. With Evade 40 the rolls 0 and 10 resist and 11 and 99 are poisoned, so the limit lies
// between 10 and 11.
TEST_F(HitStatesTest, ContestedPoisonUnderProfileOneAgainstEvade)
{
    setProfile(1);
    npc->Evade = 40;
    EngineTest::ScriptedRandom random;
    for (const int roll : {0, 10, 11, 99}) {
        npc->clearStatusEffects();
        random.script({roll});
        npc->applyContestedHitState(blow(2), 3, true);
        EXPECT_EQ(npc->poisoned, roll >= 11) << "roll " << roll;
    }
    npc->clearStatusEffects();
    // This roll let the poison through in the loop above, so it is the false flag that stops it
    // here.
    random.script({99});
    npc->applyContestedHitState(blow(2), 3, false);
    EXPECT_FALSE(npc->poisoned) << "no negative effects";
    npc->applyContestedHitState(blow(1), 3, true);
    EXPECT_FALSE(npc->frozen) << "profile 1 contests only poison and immobilization";
}

// Profiles 2 and 3 behave alike here: freezing lands without a scripted roll, at most one of the
// two sources takes effect, and a strong enough protection blocks it.
TEST_F(HitStatesTest, ContestedStateUnderProfilesTwoAndThree)
{
    for (const std::int32_t profile : {2, 3}) {
        setProfile(profile);
        // The first round ends with a level 5 protection still listed, so the second has to start
        // by clearing it.
        npc->protectionEffects.clear();
        npc->clearStatusEffects();
        npc->applyContestedHitState(blow(1), 3, true);
        EXPECT_TRUE(npc->frozen) << profile;

        npc->clearStatusEffects();
        // The blow could both freeze and poison. Only the poison lands: once the additional effect
        // has worked, the level's kind is not tried.
        npc->applyContestedHitState(blow(1, 2), 3, true);
        EXPECT_EQ(statesOf(*npc), "P") << "the additional effect comes first";

        npc->clearStatusEffects();
        // The limit lies between the two protections tried: level 6 blocks, level 5 lets the
        // freezing through.
        protect(3, 6);
        npc->applyContestedHitState(blow(1), 3, true);
        EXPECT_FALSE(npc->frozen) << "a SpecialKind-3 protection of level 6";
        npc->protectionEffects.clear();
        protect(3, 5);
        npc->applyContestedHitState(blow(1), 3, true);
        EXPECT_TRUE(npc->frozen) << "level 5 does not protect";
    }
}

// Each step breaks one condition and restores the one broken before, so the missing freezing has a
// single cause every time. The previous test shows the same blow freezing under profile 2 when
// nothing is broken.
TEST_F(HitStatesTest, ContestedStateOnlyBetweenHostileSides)
{
    setProfile(2);
    const std::shared_ptr<NPC> ally = world.addNpc({12, 20}, NPCKind::Fighter);
    ally->Relation = NPCRelation::Enemy;
    std::shared_ptr<Effect> friendlyFire = blow(1);
    friendlyFire->User = ally;
    npc->applyContestedHitState(friendlyFire, 3, true);
    EXPECT_FALSE(npc->frozen) << "enemy on enemy";

    npc->Relation = NPCRelation::Neutral;
    npc->applyContestedHitState(blow(1), 3, true);
    EXPECT_FALSE(npc->frozen) << "a neutral is not hostile";

    npc->Relation = NPCRelation::Enemy;
    npc->Kind = NPCKind::Plain;
    npc->applyContestedHitState(blow(1), 3, true);
    EXPECT_FALSE(npc->frozen) << "only fighters, the player and partners";

    npc->Kind = NPCKind::Fighter;
    npc->Life = 0;
    npc->applyContestedHitState(blow(1), 3, true);
    EXPECT_FALSE(npc->frozen) << "not when dead";

    setProfile(0);
    // Alive again, so that the profile alone explains the result.
    npc->Life = 100;
    npc->applyContestedHitState(blow(1), 3, true);
    EXPECT_FALSE(npc->frozen) << "profile 0 has no contested state";
}

}  // namespace

namespace {

TEST_F(HitStatesTest, AnEvadedBlowBringsItsStatesOnlyWhenEvasionKeepsThem)
{
    // The setting outlives the test and is put back at the end. Only EXPECT checks stand in
    // between, so the restoring line is reached even when one of them fails.
    const bool previous = Config::settings().evadeAttachedNegativeEffects;
    EngineTest::ScriptedRandom random({1});  // no hurt reaction
    for (const bool evadeClears : {true, false}) {
        Config::settings().evadeAttachedNegativeEffects = evadeClears;
        // Both traces of the blow are reset, since the two rounds share one character.
        npc->disableMoveRemaining = 0;
        npc->clearStatusEffects();
        std::shared_ptr<Effect> effect = blow(1);
        effect->magic.DisableMoveMilliseconds = 600;
        // The evasion is settled beforehand as successful, so the outcome turns only on the
        // setting: true drops the move lock and the freezing, false lets both through.
        effect->evadeDecided = true;
        effect->evadeResult = true;
        npc->onEffectHitFollowUp(effect, 0);
        EXPECT_EQ(npc->disableMoveRemaining, evadeClears ? 0u : 600u) << evadeClears;
        EXPECT_EQ(npc->frozen, !evadeClears) << evadeClears;
    }
    Config::settings().evadeAttachedNegativeEffects = previous;
}

}  // namespace
