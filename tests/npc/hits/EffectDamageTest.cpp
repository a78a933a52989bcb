// The dice and sums of an effect's blow: the hit roll by damage profile,
// the damage formula with its floor, protections, the critical blow, the
// hurt reaction and what the caster regains.
#include "HitFixture.h"

#include "npc/hits/HitChance.h"

#include <climits>

namespace {

using HitTest::effectOf;
using HitTest::hitMagic;

// Checks the separate steps of a blow by calling them one at a time on a struck enemy, with a
// friendly caster as the effect's user. Rows set the fields of target, caster and effect, and a
// scripted random source supplies the draws, so each threshold can be tested on both sides. The
// game's damage profile selects the rules for the hit roll and the hurt reaction, whereas
// computeEffectDamage takes the profile as an argument.
class EffectDamageTest : public HitTest::HitWorldTest {
protected:
    std::shared_ptr<HitTest::StruckNpc> target = addStruck({10, 20});
    std::shared_ptr<HitTest::StruckNpc> caster = addStruck({12, 24}, NPCKind::Fighter, NPCRelation::Friend);
    std::shared_ptr<Magic> arrow = hitMagic("arrow.ini");
};

// A true result means the blow was evaded. With no evade on either side the threshold is 60, so a
// roll of 60 evades and 59 lands. With 150 against 20 it moves to 95. The roll comes in as the
// last argument, which is why nothing is drawn.
TEST_F(EffectDamageTest, ProfileZeroRollsAgainstTheHitChance)
{
    auto effect = effectOf(arrow, caster);
    EXPECT_TRUE(target->rollEffectHit(effect, 0, 60));
    EXPECT_FALSE(target->rollEffectHit(effect, 0, 59));
    effect->Evade = 150;
    EXPECT_FALSE(target->rollEffectHit(effect, 20, 94));
    EXPECT_TRUE(target->rollEffectHit(effect, 20, 95));
    EXPECT_EQ(draws.draws(), 0u);
}

// Profiles 1 to 3 ignore the roll argument and draw once themselves. Profile 1 compares the draw
// with the difference in evade. Profiles 2 and 3 compute a hit chance P and evade when the draw is
// P or more.
TEST_F(EffectDamageTest, OtherProfilesDrawTheirOwnRoll)
{
    struct Row {
        std::int32_t profile;
        bool characterUser;
        std::int32_t attackerEvade;  // the user's, or the effect's without a character
        std::int32_t defenderEvade;
        std::int32_t draw;
        bool evades;
    };
    const Row rows[] = {
        // Profile 1: evaded when (D - a) >= r.
        {1, true, 20, 50, 30, true},
        {1, true, 20, 50, 31, false},
        {1, false, 20, 50, 30, true},
        // Profile 2: P = 60 + 2(a - D) - (10 + 15) / 5 = 75 with a character of Level 15.
        {2, true, 20, 10, 75, true},
        {2, true, 20, 10, 74, false},
        // Without a character the attacker's level is 0: P = 60 + 20 - 2 = 78.
        {2, false, 20, 10, 78, true},
        {3, false, 20, 10, 77, false},
        // P is raised to 30.
        {3, true, 0, 40, 30, true},
        {3, true, 0, 40, 29, false},
        {2, true, INT_MIN, INT_MAX, 30, true},
    };
    // These levels feed the term (10 + 15) / 5 = 5 in the chance of profiles 2 and 3.
    target->Level = 10;
    caster->Level = 15;
    // An Effect serves as a user that is a game element but not a character, which forces the
    // attacker's evade to be read from the effect itself.
    auto notCharacter = std::make_shared<Effect>();
    for (const Row& row : rows) {
        global().damageProfile = row.profile;
        caster->Evade = row.attackerEvade;
        auto effect = effectOf(arrow, row.characterUser ? std::shared_ptr<GameElement>(caster) : notCharacter);
        // With a character as user the effect carries 999, so reading evade from the wrong side
        // would turn the evading rows into hits.
        effect->Evade = row.characterUser ? 999 : row.attackerEvade;
        draws.script({row.draw});
        // The roll argument plays no part in these profiles.
        EXPECT_EQ(target->rollEffectHit(effect, row.defenderEvade, 0), row.evades)
            << row.profile << " draw " << row.draw << " user " << row.characterUser;
    }
}

// Once evadeDecided is set, evadeResult is returned without looking at the roll or drawing. A roll
// of 99 would otherwise evade, and profile 2 would otherwise draw.
TEST_F(EffectDamageTest, ADecidedOutcomeWins)
{
    auto effect = effectOf(arrow, caster);
    effect->evadeDecided = true;
    effect->evadeResult = false;
    EXPECT_FALSE(target->rollEffectHit(effect, 0, 99));
    effect->evadeResult = true;
    global().damageProfile = 2;
    EXPECT_TRUE(target->rollEffectHit(effect, 0, 0));
    EXPECT_EQ(draws.draws(), 0u);
}

// Damage is the sum of three parts, each less its own defence. Only the second and third are held
// at zero before adding; the main part may go negative and reduce the total. The minimum is
// applied to the sum.
TEST_F(EffectDamageTest, DamageByProfile)
{
    struct Row {
        std::int32_t profile;
        bool evaded;
        std::int32_t damage, damage2, damage3;
        std::int32_t defend, defend2, defend3;
        std::int32_t level;
        std::int32_t expected;
    };
    // Worked rows: 300 + max(10 - 100, 0) + 50 = 350, but (100 - 150) + 300 = 250. An evaded blow
    // under profile 1 is cut to a tenth before defence, 1000 / 10 - 20 = 80, not (1000 - 20) / 10
    // = 98. The last two rows need sums that saturate at both ends of the range.
    const Row rows[] = {
        {0, false, 100, 0, 0, 150, 0, 0, 1, 10},    // below the floor
        {1, false, 100, 0, 0, 150, 0, 0, 1, 50},
        {2, false, 100, 0, 0, 150, 0, 0, 7, 7},     // the own level
        {3, false, 100, 0, 0, 150, 0, 0, -3, 0},
        {0, true, 1000, 500, 300, 0, 0, 0, 1, 180},  // a tenth of each
        {1, true, 1000, 0, 0, 20, 0, 0, 1, 80},
        {2, true, 1000, 0, 0, 0, 0, 0, 1, 0},        // an evaded blow deals nothing
        {3, true, 1000, 0, 0, 0, 0, 0, 1, 0},
        {0, false, 300, 10, 50, 0, 100, 0, 1, 350},  // a negative second part never lowers
        {0, false, 100, 300, 0, 150, 0, 0, 1, 250},  // a negative main part does
        {0, false, INT_MAX, INT_MAX, INT_MAX, 0, 0, 0, 1, INT_MAX},
        {0, false, INT_MIN, 0, 0, INT_MAX, 0, 0, 1, 10},
    };
    for (const Row& row : rows) {
        target->Defend = row.defend;
        target->Defend2 = row.defend2;
        target->Defend3 = row.defend3;
        target->Level = row.level;
        auto effect = effectOf(arrow, caster);
        effect->Damage = row.damage;
        effect->Damage2 = row.damage2;
        effect->Damage3 = row.damage3;
        EXPECT_EQ(target->computeEffectDamage(effect, row.evaded, row.profile), row.expected)
            << "profile " << row.profile << " damage " << row.damage << " evaded " << row.evaded;
    }
    // Without an effect there is no blow, so not even the minimum of 10 applies.
    EXPECT_EQ(target->computeEffectDamage(nullptr, false, 0), 0);
}

// The effect has no damage set, so the result is the minimum alone: 3 from the game settings in
// place of the usual 10.
TEST_F(EffectDamageTest, MinimumDamageFollowsTheGameProfile)
{
    global().minimumMagicDamage = 3;
    auto effect = effectOf(arrow, caster);
    EXPECT_EQ(target->computeEffectDamage(effect, false, 0), 3);
}

// The magic's Belong indexes the two relation tables, and the entry is compared with the target's
// Belong. A conquer match doubles 100 to 200 and a match entry cuts it to 33, rounded down.
// Profiles 0 and 1 ignore both tables.
TEST_F(EffectDamageTest, LeagueRelationDoublesOrThirdsUnderWholeBlowProfiles)
{
    arrow->Belong = 2;
    target->Belong = 5;
    global().conquer[2] = 5;
    auto effect = effectOf(arrow, caster);
    effect->Damage = 100;
    EXPECT_EQ(target->computeEffectDamage(effect, false, 2), 200);
    EXPECT_EQ(target->computeEffectDamage(effect, false, 0), 100);
    EXPECT_EQ(target->computeEffectDamage(effect, false, 1), 100);
    // Clears the conquer entry first, so that only the match relation is left to act on the next
    // blow.
    global().conquer[2] = -1;
    global().match[2] = 5;
    EXPECT_EQ(target->computeEffectDamage(effect, false, 3), 33);
    EXPECT_EQ(target->computeEffectDamage(effect, false, 0), 100);
}

// Computing damage also tidies the protection list: entries that have expired, are vanishing or
// have finished are dropped, and only the live one absorbs. The call therefore changes the target
// as well as returning a number.
TEST_F(EffectDamageTest, LiveProtectionsAbsorbAndFinishedOnesArePruned)
{
    auto shieldMagic = hitMagic("guard.ini", 13, 3);
    // The main part is absorbed by Effect plus EffectExt, 30 + 5 = 35. These values sit in level
    // 2, the level the effects below are created with.
    shieldMagic->levels[2].Effect = 30;
    shieldMagic->levels[2].EffectExt = 5;
    shieldMagic->levels[2].Effect2 = 40;
    auto live = effectOf(shieldMagic, target, 2);
    auto vanishing = effectOf(shieldMagic, target, 2);
    vanishing->Vanishing = true;
    auto finished = effectOf(shieldMagic, target, 2);
    finished->Doing = 3;
    auto gone = effectOf(shieldMagic, target, 2);
    // The list holds weak references, so resetting `gone` after this line leaves an expired entry
    // at the front. Pruning has to pass over it and still find the live one behind.
    target->protectionEffects = {gone, live, vanishing, finished};
    gone.reset();
    target->Attack3 = 7;  // Effect3 0: the own attack3 absorbs

    auto effect = effectOf(arrow, caster);
    effect->Damage = 100;
    effect->Damage2 = 50;
    effect->Damage3 = 20;
    // 100 - 35 + max(50 - 40, 0) + max(20 - 7, 0)
    EXPECT_EQ(target->computeEffectDamage(effect, false, 0), 88);
    ASSERT_EQ(target->protectionEffects.size(), 1u);
    EXPECT_EQ(target->protectionEffects[0].lock(), live);
}

// A critical blow needs both the rage system and the player as the effect's user. It then replaces
// the damage, 80 becoming 500, and does not add to it.
TEST_F(EffectDamageTest, CriticalOnlyForThePlayerWithTheRageSystem)
{
    player->criticalDamage = 500;
    auto own = effectOf(arrow, player);
    auto other = effectOf(arrow, caster);
    // Starts as true to show that the call clears the flag when no critical blow happens, and does
    // not only set it.
    bool critical = true;
    EXPECT_EQ(target->applyCriticalHit(own, 80, critical), 80);  // rage system off
    EXPECT_FALSE(critical);
    global().rageSystem = true;
    EXPECT_EQ(target->applyCriticalHit(other, 80, critical), 80);
    EXPECT_FALSE(critical);
    draws.script({42});
    EXPECT_EQ(target->applyCriticalHit(own, 80, critical), 500);
    EXPECT_TRUE(critical);
    // The drawn number is handed to the player's own critical roll.
    EXPECT_EQ(player->criticalRolls, (std::vector<std::int32_t>{42}));
}

// 30 - 50 is held at 0. A negative DamageMana is ignored and does not give mana back.
TEST_F(EffectDamageTest, ManaDamageFloorsAtZero)
{
    auto effect = effectOf(arrow, caster);
    target->Mana = 30;
    effect->DamageMana = 50;
    target->applyManaDamage(effect);
    EXPECT_EQ(target->Mana, 0);
    target->Mana = 30;
    effect->DamageMana = -50;
    target->applyManaDamage(effect);
    EXPECT_EQ(target->Mana, 30);
}

// Decides whether the target flinches. Each profile has its own conditions and number of draws, so
// every row scripts just what its profile may use. Profile 0 hurts on a draw of 0 unless a state
// was applied or the target is petrified; profile 1 needs damage above zero.
TEST_F(EffectDamageTest, HurtReactionByProfile)
{
    struct Row {
        std::int32_t profile;
        std::int32_t damage;
        bool stateApplied;
        bool evaded;
        bool petrified;
        bool poisoned;
        std::vector<int> script;
        bool hurts;
    };
    // Profiles 2 and 3 compare two draws: 40 then 40 hurts, 41 then 40 does not. The pair 0 and
    // 100 would hurt, so those rows fail only because of the evasion or the poison.
    const Row rows[] = {
        {0, 0, false, true, false, false, {0}, true},  // damage and evasion play no part
        {0, 50, false, false, false, false, {1}, false},
        {0, 50, true, false, false, false, {0}, false},
        {0, 50, false, false, true, false, {0}, false},
        {1, 0, false, false, false, false, {99}, false},
        {1, 50, false, false, false, false, {60}, true},  // evade 10: r > 59
        {1, 50, false, false, false, false, {59}, false},
        {2, 50, false, true, false, false, {0, 100}, false},
        {2, 50, false, false, false, true, {0, 100}, false},
        {2, 50, false, false, false, false, {40, 40}, true},
        {3, 50, false, false, false, false, {41, 40}, false},
    };
    target->Evade = 10;
    for (const Row& row : rows) {
        global().damageProfile = row.profile;
        target->petrified = row.petrified;
        target->poisoned = row.poisoned;
        draws.script(row.script);
        EXPECT_EQ(target->decideHurtReaction(row.damage, row.stateApplied, row.evaded), row.hurts)
            << "profile " << row.profile << " first draw " << row.script[0];
    }
}

// RestoreType picks the pool, 0 life, 1 mana, 2 thew, and the percentage is taken of the damage
// dealt: 30 x 200% = 60 raises mana from 10 to 70. Type 5 matches no pool and changes nothing.
TEST_F(EffectDamageTest, RestoreByTypeWithCaps)
{
    struct Row {
        std::int32_t type;
        std::int32_t percent;
        std::int32_t amount;
        std::int32_t life, mana, thew;
        std::int32_t expectLife, expectMana, expectThew;
    };
    const Row rows[] = {
        {0, 50, 100, 500, 10, 10, 550, 10, 10},
        {0, 50, 100, 990, 10, 10, 1000, 10, 10},  // capped at LifeMax
        {1, 200, 30, 500, 10, 10, 500, 70, 10},
        {1, 200, 300, 500, 10, 10, 500, 100, 10},  // capped at ManaMax
        {2, 10, 30, 500, 10, 10, 500, 10, 13},
        {2, -100, 30, 500, 10, 10, 500, 10, 0},    // raised to 0
        {5, 100, 30, 500, 10, 10, 500, 10, 10},
    };
    caster->ManaMax = 100;
    caster->ThewMax = 100;
    for (const Row& row : rows) {
        arrow->RestoreType = row.type;
        arrow->RestorePercent = row.percent;
        // A probability of 100 makes the restore certain, so the rows test only the amounts.
        arrow->RestoreProbability = 100;
        caster->Life = row.life;
        caster->Mana = row.mana;
        caster->Thew = row.thew;
        target->restoreCasterOnHit(effectOf(arrow, caster), row.amount);
        EXPECT_EQ(caster->Life, row.expectLife) << "type " << row.type << " percent " << row.percent;
        EXPECT_EQ(caster->Mana, row.expectMana) << "type " << row.type << " percent " << row.percent;
        EXPECT_EQ(caster->Thew, row.expectThew) << "type " << row.type << " percent " << row.percent;
    }
}

// The draw must be below the probability: with 30, a draw of 30 fails and 29 restores 50.
TEST_F(EffectDamageTest, RestoreRollsItsProbabilityAndNeedsACasterInTheWorld)
{
    arrow->RestoreType = 0;
    arrow->RestorePercent = 100;
    arrow->RestoreProbability = 30;
    caster->Life = 100;
    draws.script({30});
    target->restoreCasterOnHit(effectOf(arrow, caster), 50);
    EXPECT_EQ(caster->Life, 100);
    draws.script({29});
    target->restoreCasterOnHit(effectOf(arrow, caster), 50);
    EXPECT_EQ(caster->Life, 150);

    // Once the caster has left the character list, even a draw of 0 restores nothing, although the
    // effect still names it as its user.
    world.npcs->remove(caster);
    draws.script({0});
    target->restoreCasterOnHit(effectOf(arrow, caster), 50);
    EXPECT_EQ(caster->Life, 150);
    target->restoreCasterOnHit(effectOf(arrow, std::make_shared<Effect>()), 50);  // no character
}

// 2000000000 x 200% is 4000000000, beyond a 32-bit integer. Mana has to land on INT_MAX, not on a
// wrapped negative value.
TEST_F(EffectDamageTest, RestoreProductSaturates)
{
    arrow->RestoreType = 1;
    arrow->RestorePercent = 200;
    arrow->RestoreProbability = 100;
    caster->ManaMax = INT_MAX;
    caster->Mana = 0;
    target->restoreCasterOnHit(effectOf(arrow, caster), 2000000000);
    EXPECT_EQ(caster->Mana, INT_MAX);
}

// A negative percentage drains the caster: 40 - 50 = -10. Life is set to 0 and the caster goes
// through its death once.
TEST_F(EffectDamageTest, ALifeRestoreBelowOneKillsTheCaster)
{
    arrow->RestoreType = 0;
    arrow->RestorePercent = -100;
    arrow->RestoreProbability = 100;
    caster->Life = 40;
    target->restoreCasterOnHit(effectOf(arrow, caster), 50);
    EXPECT_EQ(caster->Life, 0);
    EXPECT_EQ(caster->deaths, 1);
}

// A negative percentage asks for a random draw. Zero and above come back unchanged, and 150 is not
// cut to 100.
TEST(ResolvePercentTest, OnlyANegativeRollIsDrawn)
{
    EngineTest::ScriptedRandom draws({37});
    EXPECT_EQ(NPC::resolvePercent(-1), 37);
    EXPECT_EQ(NPC::resolvePercent(0), 0);
    EXPECT_EQ(NPC::resolvePercent(150), 150);
    EXPECT_EQ(draws.draws(), 1u);
}

}  // namespace
