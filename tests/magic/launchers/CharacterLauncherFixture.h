/*
 * Builds a game for each test whose player notes what a launcher asks of it instead of acting on
 * it. A test makes a definition, places characters in the world, packs both into launch arguments
 * and calls a launcher, then compares the returned effects with the player's notes and with the
 * effect manager's list. The player factory has to be handed over while the world is constructed,
 * because the fixture's typed player is a cast of the one the world made.
 */
#pragma once

// A world for the character launchers: a recording player (the control it
// is asked to begin, the hits it takes), recording characters listed by
// the NPC manager, and magics made in code.

#include "MagicSpriteBuilder.h"
#include "RecordingNpc.h"
#include "WorldFixture.h"

#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicLaunchTable.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CharacterLauncherTest {

// The overrides do not call the base class, so a hit or a takeover leaves no trace beyond these
// lists.
class RecordingPlayer : public Player {
public:
    void hitByEffect(const std::shared_ptr<Effect>& effect) override { hits.push_back(effect); }
    void beginControllingNpc(const std::shared_ptr<NPC>& character, const std::shared_ptr<Effect>& effect) override
    {
        controlled.emplace_back(character, effect);
    }
    // Weak references, so recording an effect does not prolong its life; a test locks them to
    // compare.
    std::vector<std::weak_ptr<Effect>> hits;
    std::vector<std::pair<std::weak_ptr<NPC>, std::weak_ptr<Effect>>> controlled;
};

// `adjust` runs last and may replace anything set here, including MoveKind and LifeFrame of single
// levels. An empty function is skipped.
inline std::shared_ptr<Magic> characterMagic(std::int32_t moveKind, const std::string& file = "self.ini",
                                             const std::function<void(Magic&)>& adjust = {})
{
    auto magic = std::make_shared<Magic>();
    magic->fileName = file;
    magic->loaded = true;
    for (MagicLevelData& level : magic->levels) {
        level.MoveKind = moveKind;
        level.LifeFrame = 30;
    }
    if (adjust)
        adjust(*magic);
    return magic;
}

class CharacterLauncherWorld : public testing::Test {
protected:
    // The map is 40 tiles wide and 80 high, the bounds that `tileAtSteps` searches.
    CharacterLauncherWorld()
        : world(40, 80, [](GameManager::ChildFactories& factories) {
              factories.player = [] { return std::make_shared<RecordingPlayer>(); };
          })
    {
        // An unchecked cast, valid only because the factory above makes a RecordingPlayer.
        player = std::static_pointer_cast<RecordingPlayer>(world.player);
        player->tileX = 10;
        player->tileY = 20;
    }

    EffectManager& effects() { return *world.manager->effectManager(); }
    Global& global() { return *world.manager->global(); }

    // A recording character of `kind` and `relation` standing on `tile`, listed.
    std::shared_ptr<TestSupport::RecordingNpc> addCharacter(TileCoord tile, std::int32_t kind = NPCKind::Fighter,
                                                            std::int32_t relation = NPCRelation::Enemy)
    {
        auto npc = std::make_shared<TestSupport::RecordingNpc>();
        npc->Kind = kind;
        npc->Relation = relation;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        world.npcs->add(npc);
        return npc;
    }

    static MagicLaunchArguments argumentsFor(std::shared_ptr<Magic> magic, std::shared_ptr<GameElement> user,
                                             TileCoord destination, LaunchExtra extra = {})
    {
        MagicLaunchArguments arguments;
        arguments.magic = std::move(magic);
        // Must come before `user` is moved from on the next line; afterwards the pointer would be
        // empty and every launch would start at the fallback {10, 20}, the tile where the player
        // is placed.
        arguments.origin = user ? user->tile() : TileCoord{10, 20};
        arguments.user = std::move(user);
        arguments.destination = destination;
        arguments.level = 1;
        // Tests count on these fixed values: a summon expects Damage 40, and a transport 50 after
        // a bonus of 10.
        arguments.effectValue = 40;
        arguments.evade = 7;
        arguments.launcher = 1;
        arguments.extra = std::move(extra);
        return arguments;
    }

    // Looks for the same object, not for an equal one.
    bool listed(const std::shared_ptr<Effect>& effect)
    {
        const auto& list = effects().effects();
        return std::find(list.begin(), list.end(), effect) != list.end();
    }

    TestSupport::GameWorld world;
    std::shared_ptr<RecordingPlayer> player;
};

}  // namespace CharacterLauncherTest
