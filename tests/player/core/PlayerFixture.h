#pragma once

// A live world around the real player: a game manager that records the trap
// and object scripts it is asked to run, a menu controller that counts its
// refreshes, and a player that records what its frame hands to the parts
// that join later (death, next action, control), applies its life changes,
// and counts the ticks of its action clock. Frames run on element time.

#include "TestActionState.h"
#include "WorldFixture.h"

#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "player/core/Player.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PlayerCoreTest {

class CountingMenus : public MenuController {
public:
    void refreshStatusWindow() override { ++statusRefreshes; }
    void refreshGoodsMoney() override { ++moneyRefreshes; }
    std::int32_t statusRefreshes = 0;
    std::int32_t moneyRefreshes = 0;
};

class ScriptWorld : public GameManager {
public:
    using GameManager::GameManager;
    void runTrapScript(std::int32_t index) override { trapRuns.push_back(index); }
    void runObjectScript(const std::shared_ptr<Object>& object, const std::string& script, bool clear) override
    {
        objectRuns.push_back(object->ObjName);
        scripts.push_back(script);
        clears.push_back(clear);
        if (onObjectScript)
            onObjectScript(object);
    }
    std::vector<std::int32_t> trapRuns;
    std::vector<std::string> objectRuns;
    std::vector<std::string> scripts;
    std::vector<bool> clears;
    std::function<void(const std::shared_ptr<Object>&)> onObjectScript;
};

// Lists objects handed to it, so that the touch scripts find them.
class ListedObjects : public ObjectManager {
public:
    std::shared_ptr<Object> add(const std::string& objectName, TileCoord tile, std::int32_t justTouch)
    {
        auto object = std::make_shared<Object>();
        object->ObjName = objectName;
        object->ScriptFile = objectName + ".lua";
        object->ScriptFileJustTouch = justTouch;
        object->setTilePosition(tile.x, tile.y);
        objects_.push_back(object);
        return object;
    }
};

class CorePlayer : public Player {
public:
    void die() override { ++deaths; }
    void changeLife(std::int32_t delta) override
    {
        lifeChanges.push_back(delta);
        Player::changeLife(delta);
    }
    void tickTargetTimer(std::uint64_t elapsedMs) override
    {
        ticks.push_back(elapsedMs);
        Player::tickTargetTimer(elapsedMs);
    }
    std::shared_ptr<NPC> controlledNpc() const override { return controlled; }
    void updateControlledNpc() override { log.push_back("control"); }
    void commandControlledNpc(const std::shared_ptr<NextAction>& action) override
    {
        log.push_back("command " + std::to_string(action->kind));
    }
    bool tryInteractWithTarget() override
    {
        log.push_back("arrive");
        return arrivalActs;
    }
    bool approachInteractionTarget() override
    {
        log.push_back("approach");
        return approachActs;
    }
    void performNextAction(const std::shared_ptr<NextAction>& action) override
    {
        log.push_back("perform " + std::to_string(action->kind));
    }

    std::int32_t deaths = 0;
    std::vector<std::int32_t> lifeChanges;
    std::vector<std::uint64_t> ticks;
    std::shared_ptr<NPC> controlled;
    bool arrivalActs = false;
    bool approachActs = false;
    std::vector<std::string> log;
};

class PlayerFixture : public ::testing::Test {
protected:
    static constexpr const char* kMapName = "map_core.map";

    PlayerFixture()
        : world(40, 80,
                [](GameManager::ChildFactories& factories) {
                    factories.player = [] { return std::make_shared<CorePlayer>(); };
                    factories.menuController = [] { return std::make_shared<CountingMenus>(); };
                    factories.objectManager = [] { return std::make_shared<ListedObjects>(); };
                },
                [](GameManager::ChildFactories factories) -> std::shared_ptr<GameManager> {
                    return std::make_shared<ScriptWorld>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                         std::move(factories));
                }),
          scripts(std::static_pointer_cast<ScriptWorld>(world.manager)),
          menus(std::static_pointer_cast<CountingMenus>(world.manager->menuController())),
          objects(std::static_pointer_cast<ListedObjects>(world.manager->objectManager())),
          player(std::static_pointer_cast<CorePlayer>(world.player))
    {
        global().mapName = kMapName;
        player->setTime(10000);
    }

    Global& global() { return *world.manager->global(); }

    // One frame of `elapsedMs`: the time pass's clock and delta, then the update.
    void frame(std::uint64_t elapsedMs)
    {
        player->setTime(player->time() + elapsedMs);
        player->frameDeltaMs = elapsedMs;
        player->update();
    }

    // A state of the given kind on the player, entered as the controller switches.
    std::shared_ptr<TestSupport::TestActionState> enterAction(std::int32_t kind)
    {
        auto state = std::make_shared<TestSupport::TestActionState>(player.get(), kind);
        player->actionController->installAction(state, false);
        return state;
    }

    // Life, thew and mana maxima through the base fields and the starter
    // recomputation.
    void setMaxima(std::int32_t life, std::int32_t thew, std::int32_t mana)
    {
        player->LifeMax = life;
        player->ThewMax = thew;
        player->ManaMax = mana;
        player->updateEffectiveAttributes();
    }

    TestSupport::GameWorld world;
    std::shared_ptr<ScriptWorld> scripts;
    std::shared_ptr<CountingMenus> menus;
    std::shared_ptr<ListedObjects> objects;
    std::shared_ptr<CorePlayer> player;
};

}  // namespace PlayerCoreTest
