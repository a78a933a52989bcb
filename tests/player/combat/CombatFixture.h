/*
 * Puts a real player, with some of its virtual calls replaced by recorders, into a live test world
 * and brings it to a known state before each test. The factories handed to the world make it build
 * CombatPlayer and NoticeWorld, which is what makes the fixture's static downcasts valid. A test
 * builds blows, enemies and action states with the helpers, calls the player and then reads the
 * recorded counters, lists and state exits. Config settings outlive a single test, so the fixture
 * saves two of them and puts them back when it ends.
 */
#pragma once

// A live world around the real player for its combat: a game manager that
// records its notices, a player whose attack choice is set by the test and
// whose hit consequences owned by other parts (side effects, contested
// states, bounces, Hurt targets) are recorded; death runs for real but is
// counted. Draws are scripted per test.

#include "RecordingLaunchers.h"
#include "ScriptedRandom.h"
#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "engine/sprites/IMPImage.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "npc/records/NPCActionResource.h"
#include "npc/core/NPCKinds.h"
#include "platform/config/Config.h"
#include "player/core/Player.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PlayerCombatTest {

// Messages are kept in order and not passed on to GameManager, so a test can compare the whole
// list.
class NoticeWorld : public GameManager {
public:
    using GameManager::GameManager;
    void showMessage(const std::string& text) override { notices.push_back(text); }
    std::vector<std::string> notices;
};

// Side effects, hit states, bounces and experience are only recorded and do not reach Player. The
// calls hurt and die are recorded first and then run the real code, with hurt doing so only while
// realHurt is set.
class CombatPlayer : public Player {
public:
    std::shared_ptr<Magic> chooseMagicForAttack(TileCoord, const std::shared_ptr<GameElement>&, std::int32_t) override
    {
        // Cleared at each choice, so that a remembered option from an earlier attack does not
        // carry over into this one.
        hasLastUsedAttackOption = false;
        return attackChoice;
    }
    void applyHitSideEffects(const std::shared_ptr<Effect>&) override { ++sideEffects; }
    bool applyHitStates(const std::shared_ptr<Effect>&, std::int32_t, std::int32_t) override
    {
        ++stateCalls;
        return statesApply;
    }
    void applyContestedHitState(const std::shared_ptr<Effect>&, std::int32_t, bool allowed) override
    {
        // Keeps the answer as well as the call, so a test can tell "asked and refused" from "not
        // asked".
        contested.push_back(allowed);
    }
    // Both kinds of bounce share one counter, so a blow that asks for both adds 2.
    void startBounceFromHit(const std::shared_ptr<Effect>&) override { ++bounces; }
    void startBounceFlyFromHit(const std::shared_ptr<Effect>&) override { ++bounces; }
    void hurt(TileCoord source) override
    {
        // Recorded before the switch is looked at, so the tile is known even when the real Hurt is
        // turned off.
        hurtFrom.push_back(source);
        if (realHurt)
            Player::hurt(source);
    }
    void die() override
    {
        // Counted before the real call, so a die that comes from within a running die is counted
        // as well.
        ++deathCalls;
        Player::die();
    }
    void addExp(std::int32_t amount) override { experience.push_back(amount); }

    std::shared_ptr<Magic> attackChoice;
    std::int32_t sideEffects = 0;
    std::int32_t stateCalls = 0;
    bool statesApply = false;
    std::vector<bool> contested;
    std::int32_t bounces = 0;
    std::vector<TileCoord> hurtFrom;
    bool realHurt = true;
    std::int32_t deathCalls = 0;
    std::vector<std::int32_t> experience;
};

// Eight frames of 100 ms over `directions` groups: an animation the
// action rules accept.
inline IMPImagePtr animatedSprite(std::int32_t directions)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = directions;
    image->interval = 100;
    // The total stays 8 whatever the direction count: 8 directions get one frame each, 4 get two
    // and 2 get four.
    image->frames.resize(8);
    return image;
}

// A loaded in-memory magic whose levels fly (MoveKind 1) and live briefly.
inline std::shared_ptr<Magic> combatMagic(const std::string& fileName, std::int32_t moveKind = 1)
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = fileName;
    // Set by hand, since no file is read here.
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = moveKind;
        level.LifeFrame = 10;
    }
    return magic;
}

class CombatFixture : public ::testing::Test {
protected:
    CombatFixture()
        : world(40, 80,
                [](GameManager::ChildFactories& factories) {
                    // Has to return a CombatPlayer, because the cast that fills `player` does not
                    // check the type.
                    factories.player = [] { return std::make_shared<CombatPlayer>(); };
                },
                [](GameManager::ChildFactories factories) -> std::shared_ptr<GameManager> {
                    return std::make_shared<NoticeWorld>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                         std::move(factories));
                }),
          notices(std::static_pointer_cast<NoticeWorld>(world.manager)),
          player(std::static_pointer_cast<CombatPlayer>(world.player))
    {
        savedEvade = Config::settings().evadeAttachedNegativeEffects;
        savedReduction = Config::settings().partyDamageReductionPercent;
        // With no reduction the damage lands in full: a blow of 50 takes Life from 1000 to 950.
        Config::settings().partyDamageReductionPercent = 0;
        global().damageProfile = 0;
        global().rageSystem = false;
        // A clock away from 0 lets a test tell a recorded time from a zero.
        player->setTime(10000);
        player->moveToTile({10, 20}, true, false);
        player->LifeMax = 1000;
        player->ThewMax = 100;
        player->ManaMax = 100;
        // Refreshed after the maxima are set, so the effective attributes are worked out from
        // them. The current values are then filled up to those maxima.
        player->updateEffectiveAttributes();
        player->Life = 1000;
        player->Thew = 100;
        player->Mana = 100;
        // Sprites with 8 directions leave the attack free to go any way; a test that wants fewer
        // replaces them.
        for (std::size_t index : {ActionResourceIndex::Attack, ActionResourceIndex::Hurt, ActionResourceIndex::Death})
            player->actionResources[index].image = animatedSprite(8);
        standing = enterAction(NPCActionKind::Stand);
    }
    ~CombatFixture() override
    {
        Config::settings().evadeAttachedNegativeEffects = savedEvade;
        Config::settings().partyDamageReductionPercent = savedReduction;
    }

    Global& global() { return *world.manager->global(); }

    std::shared_ptr<TestSupport::TestActionState> enterAction(std::int32_t kind)
    {
        // The returned pointer keeps the state alive, so its recorded exits can still be read
        // after the player has moved on to another action.
        auto state = std::make_shared<TestSupport::TestActionState>(player.get(), kind);
        player->actionController->installAction(state, false);
        return state;
    }

    // A standing effect of `magic` cast by `user` with the given damage.
    std::shared_ptr<Effect> blowFrom(const std::shared_ptr<GameElement>& user, std::int32_t damage,
                                     std::int32_t launcher = 0)
    {
        auto effect = std::make_shared<Effect>();
        effect->User = user;
        // The magic and the dispatch context both come from the fixture's arrow. The flight vector
        // is not set here, so a test that needs one sets it on the result.
        effect->magic = *arrow;
        effect->dispatchContext = makeMagicDispatchContext(arrow);
        effect->Level = 1;
        effect->Launcher = launcher;
        // A bonus effect still counts at Doing 2 and no longer at 3, so 1 stands for an effect
        // that is acting.
        effect->Doing = 1;
        effect->Damage = damage;
        return effect;
    }

    std::shared_ptr<NPC> addEnemy(TileCoord tile)
    {
        auto npc = std::make_shared<NPC>();
        npc->Kind = NPCKind::Fighter;
        npc->Relation = NPCRelation::Enemy;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        npc->LifeMax = 100;
        npc->Life = 100;
        // Being in the world's list is what lets the player remember this character as an
        // attacker; one made outside the list is not remembered.
        world.npcs->add(npc);
        return npc;
    }

    // Has to stay above notices and player: members are initialised in the order they are
    // declared, and both are taken from the world.
    TestSupport::GameWorld world;
    std::shared_ptr<NoticeWorld> notices;
    std::shared_ptr<CombatPlayer> player;
    std::shared_ptr<TestSupport::TestActionState> standing;
    std::shared_ptr<Magic> arrow = combatMagic("arrow.ini");
    EngineTest::ScriptedRandom draws;
    TestSupport::RecordingLaunchers launchers;
    bool savedEvade = true;
    std::int32_t savedReduction = 20;
};

}  // namespace PlayerCombatTest
