#pragma once

// A live world of open ground around the real player with move, jump and
// sit sprites: a game manager that records its notices and the object
// scripts it runs, an object manager that lists objects handed to it, and
// a player that records the fight, cast, hurt and death requests that other
// parts of the player carry out and that a test can give a controlled
// character.

#include "PlayerWorldDoubles.h"
#include "WorldFixture.h"

#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "game/GameManager.h"
#include "platform/config/Config.h"
#include "player/core/Player.h"
#include "world/global/Global.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PlayerNextActionTest {

using NoticeWorld = PlayerTestDoubles::NoticeWorld;
using ObjectList = PlayerTestDoubles::ObjectList;

class ActingPlayer : public Player {
public:
    void attackTile(TileCoord tile, const std::shared_ptr<GameElement>&, bool) override
    {
        log.push_back("attack " + std::to_string(tile.x));
    }
    void castMagic(TileCoord tile, const std::weak_ptr<GameElement>&, bool) override
    {
        log.push_back("cast " + std::to_string(tile.x));
    }
    void hurt(TileCoord) override { log.push_back("hurt"); }
    void die() override { log.push_back("die"); }
    void playSpecial() override { log.push_back("special"); }
    // The character under the player's control, set by a test; none by default.
    std::shared_ptr<NPC> controlledNpc() const override
    {
        return controlled ? controlled : Player::controlledNpc();
    }
    std::vector<std::string> log;
    std::shared_ptr<NPC> controlled;
};

inline IMPImagePtr nextActionSprite(std::int32_t directions)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = directions;
    image->interval = 50;
    image->frames.resize(static_cast<std::size_t>(directions) * 4);
    return image;
}

class NextActionFixture : public ::testing::Test {
protected:
    static constexpr TileCoord kHome{10, 20};

    NextActionFixture()
        : world(40, 80,
                [](GameManager::ChildFactories& factories) {
                    factories.player = [] { return std::make_shared<ActingPlayer>(); };
                    factories.objectManager = [] { return std::make_shared<ObjectList>(); };
                },
                [](GameManager::ChildFactories factories) -> std::shared_ptr<GameManager> {
                    return std::make_shared<NoticeWorld>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                         std::move(factories));
                }),
          game(std::static_pointer_cast<NoticeWorld>(world.manager)),
          objects(std::static_pointer_cast<ObjectList>(world.manager->objectManager())),
          player(std::static_pointer_cast<ActingPlayer>(world.player))
    {
        savedSettings = Config::settings();
        for (std::size_t i : {ActionResourceIndex::Stand, ActionResourceIndex::Walk, ActionResourceIndex::Run,
                              ActionResourceIndex::Jump, ActionResourceIndex::Sit, ActionResourceIndex::Attack,
                              ActionResourceIndex::Magic, ActionResourceIndex::Hurt, ActionResourceIndex::Death})
            player->actionResources[i].image = nextActionSprite(8);
        player->setTime(100000);
        player->moveToTile(kHome, true, false);
        player->Thew = 100;
        player->ThewMax = 100;
    }
    ~NextActionFixture() override { Config::settings() = savedSettings; }

    static std::shared_ptr<NextAction> record(std::int32_t kind, TileCoord tile, std::int32_t mode = 0)
    {
        auto r = std::make_shared<NextAction>();
        r->kind = kind;
        r->tile = tile;
        r->interactionMode = mode;
        return r;
    }

    // The tile `count` steps from home in direction 4.
    static TileCoord ahead(std::int32_t count)
    {
        TileCoord t = kHome;
        for (std::int32_t i = 0; i < count; ++i)
            t = neighborTile(t, 4);
        return t;
    }

    std::int32_t thewNotices() const
    {
        std::int32_t n = 0;
        for (const std::string& text : game->notices)
            n += text == "体力不足!" ? 1 : 0;
        return n;
    }

    TestSupport::GameWorld world;
    std::shared_ptr<NoticeWorld> game;
    std::shared_ptr<ObjectList> objects;
    std::shared_ptr<ActingPlayer> player;
    ConfigSettings savedSettings;
};

}  // namespace PlayerNextActionTest
