/*
 * Gives the hit tests a world in which the consequences of a blow are written down instead of
 * carried out. HitWorldTest builds the world with a factory that makes its player a RewardPlayer,
 * and addStruck puts StruckNpc targets into its character list. A test makes a magic with
 * hitMagic, wraps it with effectOf and lets the effect strike; the overridden methods then add to
 * public counters and vectors, which the test reads back. The settings a test may change are
 * shared by the whole process, so the fixture saves them on construction and puts them back on
 * destruction.
 */
#pragma once

// A live world for the effect-hit and reward tests: the world fixture with a
// player that records its experience and critical rolls, characters that
// record the hit side effects, hurt and death instead of acting them out,
// and effects of in-memory magics. Draws are scripted per test.

#include "RecordingLaunchers.h"
#include "ScriptedRandom.h"
#include "WorldFixture.h"

#include "effects/Effect.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/config/Config.h"
#include "player/core/Player.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace HitTest {

// Neither override calls the Player version, so the two vectors are the only trace these calls
// leave, in call order.
class RewardPlayer : public Player {
public:
    void addExp(std::int32_t amount) override { experience.push_back(amount); }
    // Records the roll even when the blow is not critical. The critical damage replaces the
    // incoming damage and is not added to it: with criticalDamage 0 a blow of 80 stays 80, with
    // 200 it becomes 200 and `critical` is set.
    std::int32_t applyCritical(std::int32_t damage, std::int32_t roll, bool& critical) override
    {
        criticalRolls.push_back(roll);
        critical = criticalDamage > 0;
        return critical ? criticalDamage : damage;
    }

    std::vector<std::int32_t> experience;
    std::vector<std::int32_t> criticalRolls;
    std::int32_t criticalDamage = 0;  // above 0: every blow is critical with this damage
};

// A character whose hit consequences from other parts are recorded.
class StruckNpc : public NPC {
public:
    void applyHitSideEffects(const std::shared_ptr<Effect>&) override { ++sideEffects; }
    // Sets no state on the character. The answer is whatever the test put into statesApply, so
    // code that branches on the result can be driven both ways.
    bool applyHitStates(const std::shared_ptr<Effect>&, std::int32_t level, std::int32_t profile) override
    {
        stateCalls.push_back({level, profile});
        return statesApply;
    }
    // Keeps just the flag; the length of `contested` is the number of calls.
    void applyContestedHitState(const std::shared_ptr<Effect>&, std::int32_t, bool negativeEffects) override
    {
        contested.push_back(negativeEffects);
    }
    void startBounceFromHit(const std::shared_ptr<Effect>&) override { ++bounces; }
    void startBounceFlyFromHit(const std::shared_ptr<Effect>&) override { ++bounceFlights; }
    void hurt(TileCoord source) override { hurtFrom.push_back(source); }
    void enterHurtAction() override { ++hurtActions; }
    // Counts without starting a death action, so more than one call for the same character shows
    // up as a count above 1.
    void onDeath() override { ++deaths; }
    void gainSharedExperience(std::int32_t amount) override { sharedExperience.push_back(amount); }

    struct StateCall {
        std::int32_t level;
        std::int32_t profile;
    };
    std::int32_t sideEffects = 0;
    std::vector<StateCall> stateCalls;
    bool statesApply = false;
    std::vector<bool> contested;
    std::int32_t bounces = 0;
    std::int32_t bounceFlights = 0;
    std::vector<TileCoord> hurtFrom;
    std::int32_t hurtActions = 0;
    std::int32_t deaths = 0;
    std::vector<std::int32_t> sharedExperience;
};

// A loaded magic whose every level has `moveKind` and `specialKind`.
inline std::shared_ptr<Magic> hitMagic(const std::string& fileName, std::int32_t moveKind = 1,
                                       std::int32_t specialKind = 0)
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = fileName;
    magic->loaded = true;
    // Fills every level record, so a test may strike at any level and read the same kinds.
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = moveKind;
        level.SpecialKind = specialKind;
        level.LifeFrame = 10;
    }
    return magic;
}

// A standing effect of `magic` at `level`, cast by `user`.
inline std::shared_ptr<Effect> effectOf(const std::shared_ptr<Magic>& magic, const std::shared_ptr<GameElement>& user,
                                        std::int32_t level = 1)
{
    auto effect = std::make_shared<Effect>();
    effect->User = user;
    // The magic is copied into the effect: a later change to the shared magic does not reach
    // effect->magic. Change the magic first, or change the effect's own copy.
    effect->magic = *magic;
    effect->dispatchContext = makeMagicDispatchContext(magic);
    effect->Level = level;
    effect->Launcher = 0;
    effect->Doing = 1;
    return effect;
}

class HitWorldTest : public testing::Test {
protected:
    HitWorldTest()
        : world(40, 80, [](GameManager::ChildFactories& factories) {
              factories.player = [] { return std::make_shared<RewardPlayer>(); };
          })
    {
        // The cast is unchecked and holds only because the factory above makes a RewardPlayer.
        player = std::static_pointer_cast<RewardPlayer>(world.player);
        savedEvade = Config::settings().evadeAttachedNegativeEffects;
        savedMultiplier = Config::settings().experienceMultiplier;
        savedReduction = Config::settings().partyDamageReductionPercent;
        // Fixed starting values; a test that needs another damage profile or least damage sets it
        // in its own body.
        global().damageProfile = 0;
        global().minimumMagicDamage = 10;
    }
    // Runs even when an ASSERT ends the test body early, so changed settings do not leak into the
    // next test.
    ~HitWorldTest() override
    {
        Config::settings().evadeAttachedNegativeEffects = savedEvade;
        Config::settings().experienceMultiplier = savedMultiplier;
        Config::settings().partyDamageReductionPercent = savedReduction;
    }

    Global& global() { return *world.manager->global(); }

    // A listed recording character on the tile.
    std::shared_ptr<StruckNpc> addStruck(TileCoord tile, std::int32_t kind = NPCKind::Fighter,
                                         std::int32_t relation = NPCRelation::Enemy)
    {
        auto npc = std::make_shared<StruckNpc>();
        npc->Kind = kind;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        // Full life of 1000 keeps the sums plain: one percent is 10 points.
        npc->LifeMax = 1000;
        npc->Life = 1000;
        world.npcs->add(npc);
        return npc;
    }

    // Declared first, so the world is built before the scripted draws and the launchers and is
    // destroyed after them.
    TestSupport::GameWorld world;
    std::shared_ptr<RewardPlayer> player;
    EngineTest::ScriptedRandom draws;
    TestSupport::RecordingLaunchers launchers;
    // Placeholders until the constructor body reads the real settings.
    bool savedEvade = true;
    std::int32_t savedMultiplier = 2;
    std::int32_t savedReduction = 20;
};

}  // namespace HitTest
