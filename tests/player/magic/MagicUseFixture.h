/*
 * Builds the world through factories that swap in recording doubles, then hands tests typed
 * pointers to them. A cast test makes a magic with costMagic, places it with putOnBar and aims at
 * a tile from toward; the outcome is read from the player's launches and sounds, the manager's
 * notices and the slot itself. A control test adds characters with addCommanded and pairs one with
 * a bare effect. The world owns the game objects, and the other members are views into it, so it
 * has to be built first.
 */
#pragma once

// A live world of open ground around the real player, for its magic use and
// its control of characters: a game manager that records its notices, a
// player that records the launches and sounds of its casts, magics made in
// memory and put on the bottom bar, and characters with every action sprite.

#include "MagicListBuilder.h"
#include "PlayerWorldDoubles.h"
#include "WorldFixture.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "actors/actions/NPCActionBase.h"
#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "player/core/Player.h"
#include "player/goods/Goods.h"
#include "player/inventory/GoodsManager.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PlayerMagicTest {

using MagicNoticeWorld = PlayerTestDoubles::NoticeWorld;
using ControlObjectList = PlayerTestDoubles::ObjectList;

// The arguments of one useMagicAt call, without the target, which the recorder drops.
struct RecordedLaunch {
    std::shared_ptr<Magic> magic;
    TileCoord tile;
    std::int32_t level = 0;
};

class CastingPlayer : public Player {
public:
    // Does not call the base class, so a launch is noted here and no magic enters the world.
    void useMagicAt(const std::shared_ptr<Magic>& magic, TileCoord tile, std::int32_t level,
                    const std::shared_ptr<GameElement>&) override
    {
        launches.push_back({magic, tile, level});
    }
    void playActionSound(std::int32_t kind) override { sounds.push_back(kind); }
    std::vector<RecordedLaunch> launches;
    std::vector<std::int32_t> sounds;
};

// A character under control that records the attacks it is told to make.
class CommandedNpc : public NPC {
public:
    // Starts no attack action, so the character's action stays what it was before the command; the
    // last argument is ignored.
    void attackTile(TileCoord tile, const std::shared_ptr<GameElement>& target, bool) override
    {
        attacks.emplace_back(tile, target);
    }
    // Holds strong references: a recorded target stays alive as long as this character or until
    // the list is cleared.
    std::vector<std::pair<TileCoord, std::shared_ptr<GameElement>>> attacks;
};

// Frames are empty and four per direction, so 8 directions give 32 frames. The direction count is
// what the cast tests vary.
inline IMPImagePtr magicUseSprite(std::int32_t directions)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = directions;
    image->interval = 50;
    image->frames.resize(static_cast<std::size_t>(directions) * 4);
    return image;
}

// A separate image is made for each action, so a test can replace or reset one without touching
// the others.
inline void giveActionSprites(NPC& character)
{
    for (std::size_t i : {ActionResourceIndex::Stand, ActionResourceIndex::Walk, ActionResourceIndex::Run,
                          ActionResourceIndex::Jump, ActionResourceIndex::Attack, ActionResourceIndex::Magic,
                          ActionResourceIndex::Hurt, ActionResourceIndex::Death})
        character.actionResources[i].image = magicUseSprite(8);
}

class MagicUseFixture : public ::testing::Test {
protected:
    static constexpr TileCoord kHome{10, 20};

    // The static casts are unchecked; they hold because the factories passed to the world create
    // exactly these types. Changing a factory means changing the matching cast and member.
    MagicUseFixture()
        : world(40, 80,
                [](GameManager::ChildFactories& factories) {
                    factories.player = [] { return std::make_shared<CastingPlayer>(); };
                    factories.objectManager = [] { return std::make_shared<ControlObjectList>(); };
                },
                [](GameManager::ChildFactories factories) -> std::shared_ptr<GameManager> {
                    return std::make_shared<MagicNoticeWorld>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                              std::move(factories));
                }),
          game(std::static_pointer_cast<MagicNoticeWorld>(world.manager)),
          player(std::static_pointer_cast<CastingPlayer>(world.player)),
          magics(*world.manager->magicManager()),
          objects(std::static_pointer_cast<ControlObjectList>(world.manager->objectManager()))
    {
        giveActionSprites(*player);
        player->setTime(100000);
        player->moveToTile(kHome, true, false);
        // Base and effective maxima are set to the same 100, so a cost can be read straight off
        // the remaining value: a cost of 5 leaves 95.
        player->Life = player->LifeMax = player->effective.LifeMax = 100;
        player->Thew = player->ThewMax = player->effective.ThewMax = 100;
        player->Mana = player->ManaMax = player->effective.ManaMax = 100;
        player->Level = 3;
    }

    // A loaded magic of `file` whose level 1 has the given costs.
    static std::shared_ptr<Magic> costMagic(const std::string& file, std::int32_t mana = 0, std::int32_t thew = 0,
                                            std::int32_t life = 0, std::int32_t rage = 0)
    {
        auto magic = TestSupport::MagicListBuilder::definition(file);
        // Costs go to level 1 alone; a test that casts at another level does not get them from
        // here.
        MagicLevelData& level = magic->levels[1];
        level.ManaCost = mana;
        level.ThewCost = thew;
        level.LifeCost = life;
        level.RageCost = rage;
        return magic;
    }

    // Puts `magic` at bottom-bar position `position` and selects it.
    MagicSlot& putOnBar(std::int32_t position, const std::shared_ptr<Magic>& magic, std::int32_t level = 1)
    {
        // The bar position and the index in the magic list are different numbers: the slot is
        // stored under the converted index, while currentMagicIndex keeps the bar position.
        const std::int32_t index = magics.bottomSlotToIndex(position);
        MagicSlot& slot = TestSupport::MagicListBuilder::put(magics.activeSlots, static_cast<std::size_t>(index),
                                                             magic, level);
        player->currentMagicIndex = position;
        return slot;
    }

    // The tile next to home in direction `dir`.
    static TileCoord toward(std::int32_t dir) { return neighborTile(kHome, dir); }

    void holdGoods(const std::string& file, std::int32_t count)
    {
        // Takes over the first slot, so a second call replaces the goods of the first.
        GoodsSlot& slot = world.manager->goodsManager()->slots().at(0);
        slot.iniFile = file;
        slot.count = count;
        slot.goods = std::make_shared<Goods>();
    }

    std::int32_t goodsCount(const std::string& file) const
    {
        return world.manager->goodsManager()->countByFile(file);
    }

    std::shared_ptr<CommandedNpc> addCommanded(TileCoord tile)
    {
        auto npc = std::make_shared<CommandedNpc>();
        giveActionSprites(*npc);
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        world.npcs->add(npc);
        // A clock far above zero lets a test place an event in the past by subtracting from it
        // without going below zero.
        npc->setTime(100000);
        npc->Life = npc->LifeMax = 100;
        return npc;
    }

    // The caller has to keep the returned pointer: the player refers to the effect weakly, and
    // control ends once it is gone.
    static std::shared_ptr<Effect> controlEffectFor()
    {
        return std::make_shared<Effect>();
    }

    Camera& camera() { return *world.manager->camera(); }

    // Declared first because the members below are initialised from it in declaration order, and
    // destroyed last so that the magics reference does not outlive its manager.
    TestSupport::GameWorld world;
    std::shared_ptr<MagicNoticeWorld> game;
    std::shared_ptr<CastingPlayer> player;
    MagicManager& magics;
    std::shared_ptr<ControlObjectList> objects;
};

}  // namespace PlayerMagicTest
