// The attack start toward a tile, the fire moment that launches the
// prepared magic, the immediate attack, and the attack-when-in-reach step
// with its back-off moves.
#include "../ai/AiFixture.h"

#include "RecordingLaunchers.h"
#include "ScriptedRandom.h"

#include "magic/definition/Magic.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace AttackTest {
namespace {

// Fills all the levels with the same MoveKind and LifeFrame, so a launch carries the same data
// whichever level a test ends up using. The loaded flag matters as well: pickNativeAttackMagic
// treats an unloaded magic as absent.
std::shared_ptr<Magic> attackMagic(const std::string& name)
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = name;
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = 1;
        level.LifeFrame = 10;
    }
    return magic;
}

// A character whose attack choice answers what the test sets.
class ChoosingNpc : public NPC {
public:
    // Records the mode before answering, so the modes list shows both which mode was asked and how
    // often a choice was made. A null chosen stands for a character with no usable magic.
    std::shared_ptr<Magic> chooseMagicForAttack(TileCoord, const std::shared_ptr<GameElement>&,
                                                std::int32_t mode) override
    {
        modes.push_back(mode);
        return chosen;
    }
    std::optional<AttackOption> chooseAttackMagic(TileCoord) override { return option; }
    bool usesNativeAttackRule() const override { return native; }
    // Notes the wait kind and returns at once, which lets a test call attackWith without the game
    // loop running the action to its end.
    std::uint32_t waitForScriptAction(std::int32_t waitKind) override
    {
        waits.push_back(waitKind);
        return 0;
    }

    std::shared_ptr<Magic> chosen;
    // Left empty, this tells attackIfInReach that no attack reaches the target. It is separate
    // from chosen, which the attack start asks for later, so a test can make the reach check pass
    // and the start fail.
    std::optional<AttackOption> option;
    bool native = false;
    std::vector<std::int32_t> modes;
    std::vector<std::int32_t> waits;
};

class AttackStartTest : public AiTest::AiFixture {
protected:
    // Sits in the middle of the 40 by 80 layout, so the neighbour tiles in all eight directions
    // and the back-off paths stay on the map.
    static constexpr TileCoord kOwn{20, 40};

    void SetUp() override { load(MoveTest::Layout(40, 80)); }

    // Builds a dressed fighter and adds it to the world's list. The relation defaults to Enemy;
    // the foe below is made with Friend so that the two stand on opposite sides.
    std::shared_ptr<ChoosingNpc> fighter(TileCoord tile, std::int32_t relation = NPCRelation::Enemy)
    {
        auto made = std::make_shared<ChoosingNpc>();
        made->Kind = NPCKind::Fighter;
        made->Relation = relation;
        made->tileX = tile.x;
        made->tileY = tile.y;
        MoveTest::dress(*made);
        made->setTime(kStart);
        world_.npcs->add(made);
        return made;
    }

    std::int32_t currentKind() const { return npc->actionController->currentKind(); }

    // These initialisers run while the fixture is being constructed, before SetUp loads the
    // layout, so fighter() may rely only on what the base fixture's constructor has prepared, such
    // as world_.npcs.
    std::shared_ptr<ChoosingNpc> npc = fighter(kOwn);
    std::shared_ptr<ChoosingNpc> foe = fighter(below(kOwn, 2), NPCRelation::Friend);
    std::shared_ptr<Magic> spell = attackMagic("spell.ini");
};

TEST_F(AttackStartTest, AttackSpriteDirectionsLimitTheStart)
{
    npc->chosen = spell;
    struct Row {
        // The expected results follow the smallest direction count among the loaded sprites, with
        // 8 divided by that count as the step between allowed directions. For 8/4/8 the step is 2,
        // giving 0, 2, 4 and 6; for 2/8/0 it is 4, giving 0 and 4, and the missing sprite does not
        // count. A count of -3 acts like 1, and no sprite at all forbids the attack.
        std::int32_t attack, attack1, attack2;  // directions; 0 not loaded
        std::array<bool, 8> allowed;
    };
    const Row rows[] = {
        {8, 8, 8, {true, true, true, true, true, true, true, true}},
        {8, 4, 8, {true, false, true, false, true, false, true, false}},
        {2, 8, 0, {true, false, false, false, true, false, false, false}},
        {1, 0, 0, {true, false, false, false, false, false, false, false}},
        {-3, 0, 0, {true, false, false, false, false, false, false, false}},
        {0, 0, 0, {false, false, false, false, false, false, false, false}},
    };
    const std::size_t sprites[] = {ActionResourceIndex::Attack, ActionResourceIndex::Attack1,
                                   ActionResourceIndex::Attack2};
    for (const Row& row : rows) {
        const std::int32_t counts[] = {row.attack, row.attack1, row.attack2};
        for (std::size_t i = 0; i < 3; ++i) {
            // The clamp keeps the frame count positive, 2 for a count of -3, while the negative
            // direction count itself is still passed on to the sprite.
            npc->actionResources[sprites[i]].image =
                counts[i] == 0 ? nullptr : NpcTest::sprite(2 * std::max(counts[i], 1), counts[i]);
        }
        for (std::int32_t dir = 0; dir < 8; ++dir) {
            // Back to Stand for each direction; otherwise the Attack left by an allowed direction
            // would make the next refused one look allowed.
            enter(*npc, NPCActionKind::Stand);
            npc->attackTile(neighborTile(kOwn, dir), nullptr, false);
            EXPECT_EQ(currentKind() == NPCActionKind::Attack, row.allowed[static_cast<std::size_t>(dir)])
                << row.attack << "/" << row.attack1 << "/" << row.attack2 << " toward " << dir;
        }
    }
}

TEST_F(AttackStartTest, NoUsableMagicOrNoSwitchMeansNoAttack)
{
    // Here chosen is still null, so the start gets as far as asking for a magic and then leaves
    // the action, the prepared attack and the follow target untouched.
    enter(*npc, NPCActionKind::Stand);
    npc->attackTile(foe->tile(), foe, false);
    EXPECT_EQ(currentKind(), NPCActionKind::Stand);
    EXPECT_FALSE(npc->attackLaunch.hasPreparedAttackMagic);
    EXPECT_TRUE(npc->followElement.expired());
    EXPECT_EQ(npc->modes, (std::vector<std::int32_t>{2}));

    npc->chosen = spell;
    auto state = enter(*npc, NPCActionKind::Stand);
    // Refuses just the switch to Attack, so a usable magic alone is not enough to start.
    state->accepts = [](std::int32_t kind) { return kind != NPCActionKind::Attack; };
    npc->attackTile(foe->tile(), foe, false);
    EXPECT_EQ(currentKind(), NPCActionKind::Stand) << "the current action refuses";

    enter(*npc, NPCActionKind::Stand);
    npc->petrified = true;
    npc->attackTile(foe->tile(), foe, false);
    EXPECT_EQ(currentKind(), NPCActionKind::Stand) << "petrified";
    // Three starts were tried but only the first reached the choice. The checks for a refusing
    // action and for petrified therefore come before chooseMagicForAttack.
    EXPECT_EQ(npc->modes.size(), 1u) << "no choice is made when the start is refused";
}

TEST_F(AttackStartTest, StartTurnsPreparesAndEndsTheQuietTime)
{
    enter(*npc, NPCActionKind::Stand);
    npc->chosen = spell;
    // The last used option feeds the prepared attack: its level 7 and its additional effect flag
    // must show up there after the start.
    npc->hasLastUsedAttackOption = true;
    npc->lastUsedAttackOption.applyAdditionalEffect = true;
    npc->lastUsedAttackOption.level = 7;
    // Non-zero values, so that the reset to zero by a successful start can be seen.
    npc->outOfCombatTime = 4000;
    npc->regenCarry = {0.5, 0.25, 0.75};
    const TileCoord target = foe->tile();
    npc->attackTile(target, foe, false);

    EXPECT_EQ(currentKind(), NPCActionKind::Attack);
    EXPECT_EQ(npc->direction, directionBetweenTiles(kOwn, target));
    EXPECT_EQ(npc->followElement.lock(), foe);
    EXPECT_EQ(npc->attackLaunch.attackTile, target);
    EXPECT_EQ(npc->attackLaunch.attackTargetMode, 2);
    EXPECT_EQ(npc->outOfCombatTime, 0u);
    EXPECT_EQ(npc->regenCarry, (std::array<double, 3>{}));
    EXPECT_EQ(npc->attackLaunch.preparedAttackMagic, spell);
    EXPECT_TRUE(npc->attackLaunch.preparedApplyAdditionalEffect);
    EXPECT_EQ(npc->attackLaunch.preparedAttackLevel, 7);
    EXPECT_FALSE(npc->attackLaunch.preparedUsesNativeRule);

    // A tile attack without an element is mode 1.
    enter(*npc, NPCActionKind::Stand);
    npc->native = true;
    // The option still holds level 7 and a set flag, yet the prepared values come out as 0 and
    // false: the stored option counts only while hasLastUsedAttackOption is true.
    npc->hasLastUsedAttackOption = false;
    npc->attackTile(neighborTile(kOwn, 2), nullptr, false);
    EXPECT_EQ(npc->attackLaunch.attackTargetMode, 1);
    EXPECT_TRUE(npc->followElement.expired());
    EXPECT_EQ(npc->modes.back(), 1);
    EXPECT_TRUE(npc->attackLaunch.preparedUsesNativeRule);
    EXPECT_FALSE(npc->attackLaunch.preparedApplyAdditionalEffect);
    EXPECT_EQ(npc->attackLaunch.preparedAttackLevel, 0);
}

TEST_F(AttackStartTest, PreparedMagicFlagsAndClearing)
{
    struct Row {
        bool magic;
        std::uint32_t flags;
        bool result, additional;
    };
    // Bit 1 of the flags asks for the additional effect, so 1 and 3 set it and 2 does not. The
    // return value reports that effect, not whether a magic was stored: with a magic and flags 2
    // the call returns false although the magic is prepared. Without a magic the bit is ignored.
    const Row rows[] = {{true, 1, true, true}, {true, 3, true, true}, {true, 2, false, false},
                        {false, 1, false, false}, {false, 0, false, false}};
    for (const Row& row : rows) {
        // Dirties both fields first, to prove that setting a prepared magic resets the native rule
        // and the level. Code that wants either must assign it after the call.
        npc->attackLaunch.preparedUsesNativeRule = true;
        npc->attackLaunch.preparedAttackLevel = 5;
        EXPECT_EQ(npc->setPreparedAttackMagic(row.magic ? spell : nullptr, row.flags), row.result) << row.flags;
        EXPECT_EQ(npc->attackLaunch.hasPreparedAttackMagic, row.magic);
        EXPECT_EQ(npc->attackLaunch.preparedApplyAdditionalEffect, row.additional);
        EXPECT_FALSE(npc->attackLaunch.preparedUsesNativeRule);
        EXPECT_EQ(npc->attackLaunch.preparedAttackLevel, 0);
    }
    npc->setPreparedAttackMagic(spell, 1);
    npc->attackLaunch.attackTile = {3, 4};
    npc->clearPendingAttack();
    EXPECT_FALSE(npc->attackLaunch.hasPreparedAttackMagic);
    EXPECT_EQ(npc->attackLaunch.preparedAttackMagic, nullptr);
    EXPECT_FALSE(npc->attackLaunch.preparedApplyAdditionalEffect);
    EXPECT_EQ(npc->attackLaunch.attackTile, (TileCoord{3, 4})) << "the last attack's tile stays";
}

TEST_F(AttackStartTest, FireLaunchesThePreparedMagicWithTheAttackersValues)
{
    TestSupport::RecordingLaunchers launchers;
    // Two effects per launch, so the checks below catch a fire that marks only one of them.
    launchers.effectsPerLaunch = 2;
    npc->handWeaponEffectType = 2;
    // Used when the prepared level is 0, which is what setPreparedAttackMagic leaves behind. The
    // value 14 lies above the limit, so the launch must carry 10.
    npc->AttackLevel = 14;
    EXPECT_FALSE(npc->firePreparedAttack(foe->tile(), foe)) << "nothing prepared";
    EXPECT_TRUE(launchers.launches.empty());

    std::vector<std::shared_ptr<Effect>> made;
    launchers.onEffect = [&made](const std::shared_ptr<Effect>& effect) { made.push_back(effect); };
    npc->setPreparedAttackMagic(spell, 1);
    // Firing uses up the prepared magic, so a second fire needs a new setPreparedAttackMagic call.
    EXPECT_TRUE(npc->firePreparedAttack(foe->tile(), foe));
    EXPECT_FALSE(npc->attackLaunch.hasPreparedAttackMagic) << "consumed";
    ASSERT_EQ(launchers.launches.size(), 1u);
    const MagicLaunchArguments& launch = launchers.launches[0].arguments;
    EXPECT_EQ(launch.user, npc);
    EXPECT_EQ(launch.origin, kOwn);
    EXPECT_EQ(launch.destination, foe->tile());
    EXPECT_EQ(launch.level, 10) << "AttackLevel clamped";
    EXPECT_EQ(launch.evade, npc->evade());
    EXPECT_EQ(launch.launcher, npc->magicLauncher());
    ASSERT_EQ(made.size(), 2u);
    for (const auto& effect : made)
        EXPECT_EQ(effect->AdditionalEffect, 2);
    EXPECT_EQ(npc->lastCombatTarget.lock(), foe) << "a visible target is remembered";
    EXPECT_EQ(npc->currentCombatTarget.lock(), foe);

    // Without the flag the effects keep their own additional effect; a
    // prepared level is used as it stands.
    made.clear();
    npc->setPreparedAttackMagic(spell, 0);
    // Has to come after setPreparedAttackMagic, which zeroes the level. The launch then carries 3
    // and the AttackLevel of 14 plays no part.
    npc->attackLaunch.preparedAttackLevel = 3;
    EXPECT_TRUE(npc->firePreparedAttack(foe->tile(), foe));
    EXPECT_EQ(launchers.launches.back().arguments.level, 3);
    for (const auto& effect : made)
        EXPECT_EQ(effect->AdditionalEffect, 0);
}

TEST_F(AttackStartTest, TargetOutOfSightGetsTheLaunchButNoFightingRefresh)
{
    TestSupport::RecordingLaunchers launchers;
    // The foe stands two tiles below, so a radius of 1 puts it out of sight. Sight decides only
    // whether the target is remembered; the launch still happens.
    npc->VisionRadius = 1;
    npc->setPreparedAttackMagic(spell, 0);
    EXPECT_TRUE(npc->firePreparedAttack(foe->tile(), foe));
    EXPECT_EQ(launchers.launches.size(), 1u);
    EXPECT_TRUE(npc->lastCombatTarget.expired());
    EXPECT_TRUE(npc->currentCombatTarget.expired());
}

TEST_F(AttackStartTest, NativeFireDrawsBetweenTheTwoMagicsAndRemembersNoTarget)
{
    TestSupport::RecordingLaunchers launchers;
    npc->flyIniMagic = attackMagic("fly.ini");
    npc->flyIni2Magic = attackMagic("fly2.ini");
    // A draw of 0 picks flyIni2Magic, while 3 and 7 pick flyIniMagic, which gives the order of the
    // expected names below.
    EngineTest::ScriptedRandom draws({0, 3, 7});
    for (const char* expected : {"fly2.ini", "fly.ini", "fly.ini"}) {
        npc->setPreparedAttackMagic(spell, 0);
        // Set after the magic, since setPreparedAttackMagic clears it. With the native rule the
        // prepared spell only lets the fire go ahead: what is launched is one of the two fly
        // magics.
        npc->attackLaunch.preparedUsesNativeRule = true;
        EXPECT_TRUE(npc->firePreparedAttack(foe->tile(), foe));
        EXPECT_EQ(launchers.launches.back().arguments.magic->fileName, expected);
    }
    EXPECT_TRUE(npc->lastCombatTarget.expired());
    EXPECT_TRUE(npc->currentCombatTarget.expired());

    // Only FlyIni2 loaded: FlyIni is missing, so a miss of the draw launches nothing.
    npc->flyIniMagic->loaded = false;
    draws.script({5});
    // The draw of 5 falls to the unloaded flyIniMagic, and the pick returns null instead of
    // turning to the flyIni2Magic that is still loaded.
    EXPECT_EQ(npc->pickNativeAttackMagic(), nullptr);
    npc->flyIni2Magic->loaded = false;
    EXPECT_EQ(npc->pickNativeAttackMagic(), nullptr);
}

TEST_F(AttackStartTest, ImmediateAttackUsesTheChoiceAndTheLastOption)
{
    TestSupport::RecordingLaunchers launchers;
    EXPECT_FALSE(npc->attackTarget(foe->tile(), foe, 2)) << "no magic chosen";
    npc->chosen = spell;
    npc->hasLastUsedAttackOption = true;
    npc->lastUsedAttackOption.level = 4;
    // Chooses and fires within the one call, so the launch is already recorded on return. The
    // level 4 comes from the last used option, as it does for a normal start.
    EXPECT_TRUE(npc->attackTarget(foe->tile(), foe, 2));
    ASSERT_EQ(launchers.launches.size(), 1u);
    EXPECT_EQ(launchers.launches[0].arguments.level, 4);
    // The failed first call asked for a choice too, hence two entries.
    EXPECT_EQ(npc->modes, (std::vector<std::int32_t>{2, 2}));
}

TEST_F(AttackStartTest, ScriptedAttackWaitsForTheAction)
{
    enter(*npc, NPCActionKind::Stand);
    npc->chosen = spell;
    // Starts the attack as attackTile does and then asks to wait until the character is idle; the
    // stub answers straight away, so the Attack action is still current afterwards.
    npc->attackWith(foe->tile(), foe);
    EXPECT_EQ(currentKind(), NPCActionKind::Attack);
    EXPECT_EQ(npc->waits, (std::vector<std::int32_t>{ScriptWaitKind::UntilIdle}));
}

TEST_F(AttackStartTest, AttackIfInReachStandsOutTheIdlePause)
{
    npc->chosen = spell;
    AttackOption option;
    option.magic = spell;
    npc->option = option;
    npc->attackOptions.push_back(option);
    // With a pause of 3 and a counter of 2 the character must stand a little longer, yet the call
    // answers true because the target is in reach. At 3 the pause is over: the counter goes back
    // to 0 and the attack starts.
    npc->Idle = 3;
    npc->idleCounter = 2;
    // Starts from Walk so that the change to Stand is visible.
    enter(*npc, NPCActionKind::Walk);
    EXPECT_TRUE(npc->attackIfInReach(foe->tile(), foe));
    EXPECT_EQ(currentKind(), NPCActionKind::Stand);

    npc->idleCounter = 3;
    EXPECT_TRUE(npc->attackIfInReach(foe->tile(), foe));
    EXPECT_EQ(npc->idleCounter, 0);
    EXPECT_EQ(currentKind(), NPCActionKind::Attack);
    EXPECT_TRUE(npc->actionPlan.active);
    EXPECT_EQ(npc->actionPlan.target.lock(), foe);

    // Out of reach: stands, and the answer is whether it attacks.
    npc->option.reset();
    enter(*npc, NPCActionKind::Walk);
    EXPECT_FALSE(npc->attackIfInReach(foe->tile(), foe));
    EXPECT_EQ(currentKind(), NPCActionKind::Stand);
    // Without a target element: whether it is idle.
    enter(*npc, NPCActionKind::Walk);
    EXPECT_TRUE(npc->attackIfInReach(foe->tile(), nullptr));
}

TEST_F(AttackStartTest, FailedStartResetsThePlan)
{
    AttackOption option;
    // The option says the target is in reach while chosen stays null, so the failure happens at
    // the start itself. The plan must not stay active after that, or it would keep a target that
    // is not being attacked.
    option.magic = spell;
    npc->option = option;
    npc->attackOptions.push_back(option);
    enter(*npc, NPCActionKind::Stand);
    EXPECT_FALSE(npc->attackIfInReach(foe->tile(), foe)) << "no magic chosen at the start";
    EXPECT_FALSE(npc->actionPlan.active);
}

TEST_F(AttackStartTest, BackOffMovesOnlyEverStepAway)
{
    npc->chosen = spell;
    npc->AttackRadius = 4;
    for (const bool approach : {false, true}) {
        enter(*npc, NPCActionKind::Stand);
        // The foe is 2 steps away and 5 are wanted, so both calls must lay a path that ends up
        // farther from the foe than the character stands now.
        const bool moved = approach ? npc->approachElement(foe->tile(), foe, 5) : npc->walkToElement(foe->tile(), foe, 5);
        EXPECT_TRUE(moved) << approach;
        ASSERT_FALSE(npc->path.empty()) << approach;
        EXPECT_GT(tileStepDistance(npc->path.back(), foe->tile()), tileStepDistance(kOwn, foe->tile())) << approach;
        // Nothing walks the path here, so it is cleared to keep the second round from passing on
        // the first round's path.
        npc->path.clear();
    }
    // Far enough already: it attacks instead.
    for (const bool approach : {false, true}) {
        enter(*npc, NPCActionKind::Stand);
        // The wanted distance of 2 is already met, so no step back is needed.
        EXPECT_TRUE(approach ? npc->approachElement(foe->tile(), foe, 2) : npc->walkToElement(foe->tile(), foe, 2));
        EXPECT_EQ(currentKind(), NPCActionKind::Attack) << approach;
    }
}

}  // namespace
}  // namespace AttackTest

namespace AttackTest {
namespace {

TEST_F(AttackStartTest, FullLifeMagicIsAffordableOnlyAtFullLife)
{
    spell->LifeFullToUse = 1;
    // One point short of full is enough to refuse a magic with LifeFullToUse set, whatever the
    // second argument. With the field at 0, even a life of 1 will do.
    npc->Life = npc->lifeMax() - 1;
    EXPECT_FALSE(npc->canAffordMagic(nullptr, false));
    EXPECT_FALSE(npc->canAffordMagic(spell, true));
    npc->Life = npc->lifeMax();
    EXPECT_TRUE(npc->canAffordMagic(spell, false));
    spell->LifeFullToUse = 0;
    npc->Life = 1;
    EXPECT_TRUE(npc->canAffordMagic(spell, false));
}

TEST_F(AttackStartTest, TargetValidityByMode)
{
    // Mode 1 aims at a tile and needs no element; mode 2 does, so null fails there.
    EXPECT_TRUE(npc->isTargetValidFor(nullptr, 1));
    EXPECT_FALSE(npc->isTargetValidFor(nullptr, 2));
    EXPECT_TRUE(npc->isTargetValidFor(foe, 2));
    EXPECT_TRUE(npc->isTargetValidFor(foe, 0));
    npc->VisionRadius = 1;
    EXPECT_FALSE(npc->isTargetValidFor(foe, 2)) << "out of sight";
    // The radius is still 1 at this point, so the changed kind alone turns the answer.
    npc->Kind = NPCKind::Player;
    EXPECT_TRUE(npc->isTargetValidFor(foe, 2)) << "the player's character needs no sight";
}

TEST_F(AttackStartTest, LifeLowMagicAimsAtTheTileAhead)
{
    npc->lifeLowMagic = spell;
    npc->LifeMax = 1000;
    npc->Life = 900;
    npc->direction = 2;
    enter(*npc, NPCActionKind::Stand);
    EXPECT_FALSE(npc->castLifeLowMagic()) << "life is not low";
    // 900 of 1000 does not count as low and 100 does; the exact limit between them is not pinned
    // here.
    npc->Life = 100;
    // Low life and a full-life requirement exclude each other, which makes this a simple way to
    // have the affordability check stop the cast.
    spell->LifeFullToUse = 1;
    EXPECT_FALSE(npc->castLifeLowMagic()) << "not affordable";
    spell->LifeFullToUse = 0;
    EXPECT_TRUE(npc->castLifeLowMagic());
    EXPECT_EQ(currentKind(), NPCActionKind::Magic);
    // The target is the neighbour tile in the facing direction, 2, with no element attached, even
    // though a foe stands close by.
    EXPECT_EQ(npc->preparedMagic.pendingTargetTile, neighborTile(kOwn, 2));
    EXPECT_TRUE(npc->preparedMagic.pendingTarget.expired());
}

}  // namespace
}  // namespace AttackTest
