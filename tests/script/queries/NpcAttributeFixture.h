/*
 * Builds a fresh game world for every test and gives the tests one helper through which they read
 * attribute keys. SetUp lets the base class create the world, then fills in the player, adds the
 * five named characters and links control and summoning through effects. Numbers are chosen so
 * that a key bound to the wrong field answers a visibly wrong value. The fixture members own the
 * effects and the extra summons, so a test makes one vanish by dropping its member. Tests may
 * change all of this freely, because gtest creates a new fixture object for each one.
 */
#pragma once

// A Lua test world with characters whose attribute fields all hold values
// of their own, for the tests of the character attribute table and of the
// state queries built on it:
//   aster  a fighter (Kind 1, Relation 3) the player controls, every
//          numeric field distinct, 64-bit timers above 2^32
//   hero   the player (Kind 2)
//   brin   a partner (Kind 3, Relation 0) with a shown name
//   cato   a summoner (Kind 6, Relation 2) with two live summons, a dead,
//          a hidden and a vanished one
//   dax    summoned by cato through a live summoning effect
//   eda    summoned by brin

#include "ScriptWorld.h"

#include "effects/Effect.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "script/queries/StateQueries.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ScriptQueryTest {

// The answer of a lookup that fails.
inline constexpr std::int64_t kNoAnswer = -999999999;

// Widens the 32-bit answer so that it compares directly with 64-bit expectations. The start value
// 123456 shows whether a failed lookup left its output alone. That check has to be an EXPECT,
// since gtest's ASSERT macros cannot be used in a function that returns a value. No expected value
// may equal kNoAnswer, as it would look like a failure.
inline std::int64_t askAttribute(const std::shared_ptr<NPC>& character, const std::string& key)
{
    std::int32_t value = 123456;
    if (!StateQueries::queryNpcAttribute(character, key, value)) {
        EXPECT_EQ(value, 123456) << "a failed lookup wrote " << key;
        return kNoAnswer;
    }
    return value;
}

// Puts a non-zero count in the upper 32 bits: highTimer(6, 81) is 6 * 2^32 + 81, and the key that
// reads it is expected to answer 81, the low half.
inline constexpr std::uint64_t highTimer(std::uint64_t high, std::uint64_t low)
{
    return (high << 32) + low;
}

class NpcAttributeWorldTest : public TestSupport::ScriptWorldTest {
protected:
    void SetUp() override
    {
        // Must come first: the next line already reads the world that the base class creates.
        TestSupport::ScriptWorldTest::SetUp();
        TestSupport::GameWorld& w = world->world;
        hero = w.player;
        hero->Name = "Hero";
        hero->Kind = 2;
        hero->Relation = 2;
        // The effective values (7001 and up) differ from the raw LifeMax of 6001, so
        // effectivelifemax and rawlifemax cannot be mixed up unnoticed.
        hero->effective.LifeMax = 7001;
        hero->effective.ThewMax = 7002;
        hero->effective.ManaMax = 7003;
        hero->effective.Attack = 7004;
        hero->effective.Defend = 7005;
        hero->effective.Evade = 7006;
        hero->LifeMax = 6001;

        aster = w.addNamedNpc("Aster", 1, 3, TileCoord{5, 5});
        fillAster(*aster);
        brin = w.addNamedNpc("Brin", 3, 0, TileCoord{6, 8});
        brin->ShowName = "Brinny";
        cato = w.addNamedNpc("Cato", 6, 2, TileCoord{8, 8});
        dax = w.addNamedNpc("Dax", 1, 1, TileCoord{9, 12});
        eda = w.addNamedNpc("Eda", 1, 0, TileCoord{10, 12});

        // The player controls aster through a live effect.
        controlEffect = std::make_shared<Effect>();
        hero->controlledCharacter = aster;
        hero->controlEffect = controlEffect;
        // Switches AI off for the world but leaves aster's own flag alone, so isaidisabled answers
        // 1 while islocalaidisabled answers 0.
        world->game().global()->npcAIEnabled = false;

        summonByCato = std::make_shared<Effect>();
        summonByCato->User = cato;
        summonByCato->Launcher = 7;
        summonByCato->Doing = 4;
        dax->summoningEffect = summonByCato;
        summonByBrin = std::make_shared<Effect>();
        summonByBrin->User = brin;
        eda->summoningEffect = summonByBrin;

        auto fen = std::make_shared<NPC>();
        auto dead = std::make_shared<NPC>();
        dead->actionKind = 11;
        auto hidden = std::make_shared<NPC>();
        hidden->actionKind = 255;
        // Nothing owns this one once SetUp returns, which makes it the vanished summon. Of the
        // five entries below, only dax and fen count: one is dead (11), one hidden (255) and one
        // gone, so summonednpccount is 2.
        auto gone = std::make_shared<NPC>();
        cato->summonsByMagic["wolf.ini"] = {dax, dead, gone};
        cato->summonsByMagic["bear.ini"] = {hidden, fen};
        keep = {fen, dead, hidden};
    }

    static void fillAster(NPC& c)
    {
        c.direction = 5;
        c.ScriptFileRight = "right.lua";
        c.BuyIniFile = "shop.ini";
        c.VisibleVariableName = "seen";
        c.VisibleVariableValue = 57;
        c.specialStateRemaining = highTimer(6, 81);
        c.specialStateEndsOnAction = true;
        c.DialogRadius = 54;
        c.CanInteractDirectly = 55;
        c.TimerScriptInterval = highTimer(1, 56);
        c.IsSignalShow = true;
        c.SignalIndex = 58;
        c.SignalType = " T1 ";
        c.blindRemaining = highTimer(7, 82);
        c.disableMoveRemaining = highTimer(8, 83);
        c.disableSkillRemaining = highTimer(9, 84);
        // Frozen and poisoned have their flag set but their visual effect off. Immobilized and
        // petrified have a running timer and the visual effect on, but no flag. The state keys
        // must therefore follow the flags: isfrozen is 1 and isimmobilized 0, although both timers
        // run.
        c.frozen = true;
        c.frozenRemaining = highTimer(10, 85);
        c.IsFronzenVisualEffect = false;
        c.immobilizedRemaining = highTimer(12, 86);
        c.IsImmobilizedVisualEffect = true;
        c.poisoned = true;
        c.poisonRemaining = highTimer(13, 87);
        c.IsPoisionVisualEffect = false;
        c.petrifiedRemaining = highTimer(14, 88);
        c.IsPetrifiedVisualEffect = true;
        c.AI_TYPE = 2;
        c.Idle = 59;
        c.NoAutoAttackPlayer = 60;
        c.StopFindingTarget = 61;
        c.Group = 62;
        c.PathFinder = 63;
        c.state = 64;
        c.Action = 65;
        c.idleCounter = 66;
        c.actionPlan.kind = 1;

        c.Lum = 11;
        c.KindValue = 12;
        c.KindValueMax = 13;
        c.Life = 14;
        c.Thew = 15;
        c.Mana = 16;
        c.Attack = 17;
        c.Attack2 = 18;
        c.Attack3 = 19;
        c.Defend = 20;
        c.Defend2 = 21;
        c.Defend3 = 22;
        c.Evade = 23;
        c.Duck = 24;
        c.Dodge_BeginFrame = 25;
        c.hasDodgeBeginFrame = true;
        c.Dodge_EndFrame = 26;
        // The end frame has a value but is not marked as given: dodge_endframe still answers 26
        // while hasdodge_endframe answers 0.
        c.hasDodgeEndFrame = false;
        c.Exp = 27;
        c.ExpBonus = 28;
        c.Level = 29;
        c.LevelUpExp = 30;
        c.CanLevelUp = 31;
        c.CanEquip = 32;
        c.AttackLevel = 33;
        c.MagicLevel = 34;
        c.Invincible = 35;
        c.WalkSpeed = 36;
        c.StandSpeed = 37;
        c.AttackSpeed = 38;
        c.hasAttackSpeed = true;
        c.Steal = 39;
        c.Eloquence = 40;
        c.Leechcraft = 41;
        c.AutoRunScript = 42;
        c.hasAutoRunScript = true;
        c.Arm = 43;
        c.EvadeN = 44;
        c.hasEvadeN = true;
        c.Gengu = 45;
        c.Neixi = 46;
        c.hasNeixi = true;
        c.Physique = 47;
        c.LifeMax = 1048;
        c.ThewMax = 1049;
        c.ManaMax = 1050;
        c.runSpeed = 51;
        c.VisionRadius = 52;
        c.AttackRadius = 53;
        // Order is LifeMax, ThewMax, ManaMax, the three attacks, the three defends, Evade. Real
        // values add these to the base: LifeMax 1048 + 500 = 1548, Defend 20 + 506 = 526.
        c.equipmentBonus = {500, 501, 502, 503, 504, 505, 506, 507, 508, 509};

        c.ReviveMilliseconds = highTimer(2, 67);
        c.LeftMillisecondsToRevive = highTimer(3, 68);
        c.LifeMilliseconds = highTimer(4, 69);
        c.IsBodyIniAdded = 70;
        c.UseSpecialDeath = true;
        c.NoDropWhenDie = 71;
        c.BodyIni = "body.ini";

        c.LifeLowPercent = 72;
        c.KeepRadiusWhenLifeLow = 73;
        c.KeepRadiusWhenFriendDeath = 74;
        c.MagicDirectionWhenBeAttacked = 75;
        c.MagicDirectionWhenDeath = 76;
        c.HurtPlayerInterval = highTimer(5, 77);
        c.HurtPlayerLife = 78;
        c.HurtPlayerRadius = 79;
        c.lifeLowMagic = std::make_shared<Magic>();
        c.lifeLowMagic->loaded = true;
        // Present but not marked loaded, in contrast to the life-low magic; the magic for death is
        // not set at all. Only the first of the three loaded keys answers 1.
        c.beAttackedMagic = std::make_shared<Magic>();

        // The two percentages add up: 80 - 45 = 35, a speed factor of 1.35 or 1350 per mille. Walk
        // speed 36 then gives 36 * 1350 = 48600.
        c.AddMoveSpeedPercent = 80;
        c.equipmentMoveSpeedPercent = -45;
        c.KeepAttackX = 89;
        c.KeepAttackY = 90;
        c.lifeRegenRate = 0.05f;
        c.lifeRegenElapsed = highTimer(11, 91);
        c.baseMagicEffectPercent = 92;
        c.baseMagicEffectAmount = 93;
        // The name keys sum over the entries: percent 10 + 30 = 40, amount 20 + 40 = 60, count 2.
        c.magicEffectBonusByName = {{"fire.ini", {10, 20}}, {"ice.ini", {30, 40}}};
        c.magicEffectBonusByType = {{"sword", {5, 6}}};
    }

    std::shared_ptr<Player> hero;
    std::shared_ptr<NPC> aster;
    std::shared_ptr<NPC> brin;
    std::shared_ptr<NPC> cato;
    std::shared_ptr<NPC> dax;
    std::shared_ptr<NPC> eda;
    std::shared_ptr<Effect> controlEffect;
    std::shared_ptr<Effect> summonByCato;
    std::shared_ptr<Effect> summonByBrin;
    std::vector<std::shared_ptr<NPC>> keep;
};

}  // namespace ScriptQueryTest
