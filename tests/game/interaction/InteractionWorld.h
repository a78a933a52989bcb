#pragma once

// A live world for the interaction searches and requests: open ground with
// walls a test may raise, characters and objects placed at chosen tiles,
// a player that notes its touch requests and may be given a controlled
// character, and a game controller that counts how often its targeting was
// cancelled.

#include "WorldFixture.h"

#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "engine/sprites/IMPImage.h"
#include "game/GameController.h"
#include "game/GameManager.h"
#include "npc/core/NPCKinds.h"
#include "npc/records/NPCActionResource.h"
#include "platform/config/Config.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace InteractionTest {

// Lists the objects handed to it as the live manager does.
class PlacedObjects : public ObjectManager {
public:
    std::shared_ptr<Object> add(TileCoord tile, std::string script, std::string rightScript = {})
    {
        auto object = std::make_shared<Object>();
        object->ScriptFile = std::move(script);
        object->ScriptFileRight = std::move(rightScript);
        object->setTilePosition(tile.x, tile.y);
        listObject(object);
        return object;
    }
};

class InteractingPlayer : public Player {
public:
    bool requestNextAction(const std::shared_ptr<NextAction>& record) override
    {
        if (record)
            touchRequests.push_back(*record);
        return Player::requestNextAction(record);
    }
    bool isRunDisabled() const override { return runDisabled; }
    // The character under the player's control, set by a test, whatever
    // state it is in.
    std::shared_ptr<NPC> controlledNpc() const override { return controlled; }

    std::vector<NextAction> touchRequests;
    bool runDisabled = false;
    std::shared_ptr<NPC> controlled;
};

class CancelCountingController : public GameController {
public:
    void cancelControllerTargeting(bool forgetTargets) override { cancels.push_back(forgetTargets); }
    std::vector<bool> cancels;
};

// A sprite that lets a character walk and run.
inline IMPImagePtr moveSprite()
{
    auto image = std::make_shared<IMPImage>();
    image->directions = 8;
    image->interval = 50;
    image->frames.resize(32);
    return image;
}

inline void giveMoveSprites(NPC& character)
{
    for (std::size_t i : {ActionResourceIndex::Stand, ActionResourceIndex::Walk, ActionResourceIndex::Run})
        character.actionResources[i].image = moveSprite();
}

// The tile `steps` single steps from `from` in `direction`.
inline TileCoord stepsFrom(TileCoord from, std::int32_t direction, std::int32_t steps)
{
    for (std::int32_t i = 0; i < steps; ++i)
        from = neighborTile(from, direction);
    return from;
}

class InteractionWorldTest : public ::testing::Test {
protected:
    static constexpr TileCoord kHome{20, 40};

    InteractionWorldTest()
        : world(40, 80,
                [](GameManager::ChildFactories& factories) {
                    factories.player = [] { return std::make_shared<InteractingPlayer>(); };
                    factories.objectManager = [] { return std::make_shared<PlacedObjects>(); };
                    factories.gameController = [] { return std::make_shared<CancelCountingController>(); };
                }),
          manager(*world.manager),
          player(std::static_pointer_cast<InteractingPlayer>(world.player)),
          objects(std::static_pointer_cast<PlacedObjects>(world.manager->objectManager())),
          controller(std::static_pointer_cast<CancelCountingController>(world.manager->gameController()))
    {
        savedSettings = Config::settings();
        giveMoveSprites(*player);
        player->setTime(100000);
        player->moveToTile(kHome, true, false);
        player->Thew = 100;
        player->ThewMax = 100;
    }
    ~InteractionWorldTest() override { Config::settings() = savedSettings; }

    // A listed character of the kind and relation `steps` steps from home.
    std::shared_ptr<NPC> npcAt(std::int32_t direction, std::int32_t steps, std::int32_t kind = NPCKind::Plain,
                               std::int32_t relation = NPCRelation::Friend)
    {
        auto npc = world.addNpc(stepsFrom(kHome, direction, steps), kind);
        npc->Relation = relation;
        return npc;
    }
    std::shared_ptr<Object> objectAt(std::int32_t direction, std::int32_t steps, std::string script,
                                     std::string rightScript = {})
    {
        return objects->add(stepsFrom(kHome, direction, steps), std::move(script), std::move(rightScript));
    }

    void wall(TileCoord tile)
    {
        world.map->mapData()->tiles[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)].barrier = 0x80;
    }

    // Takes every character, object and wall away again.
    void clearPlacements()
    {
        const std::vector<std::shared_ptr<NPC>> listed = world.npcs->npcs();
        for (const std::shared_ptr<NPC>& npc : listed)
            world.npcs->remove(npc);
        objects->clearObjects(false);
        MapTileGrid& tiles = world.map->mapData()->tiles;
        for (std::int32_t row = 0; row < tiles.rows(); ++row)
            for (MapTile& tile : tiles[static_cast<std::size_t>(row)])
                tile.barrier = 0;
    }

    // The target of the queued action, none without one.
    std::shared_ptr<GameElement> queuedTarget() const
    {
        return player->nextAction ? player->nextAction->target.lock() : nullptr;
    }

    TestSupport::GameWorld world;
    GameManager& manager;
    std::shared_ptr<InteractingPlayer> player;
    std::shared_ptr<PlacedObjects> objects;
    std::shared_ptr<CancelCountingController> controller;
    ConfigSettings savedSettings;
};

}  // namespace InteractionTest
