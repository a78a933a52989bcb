#pragma once

// A live world for the object tests: a game manager that records the
// object scripts and interactions it is asked for, a player that records
// its next actions and the damage it takes, an object manager that lists
// the objects handed to it, open ground, and a temporary pack for resource
// files, sprites and sounds. Objects are timed by hand, one frame at a time.
#include "SaveFolderFixture.h"
#include "WorldFixture.h"

#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "effects/EffectManager.h"
#include "game/GameController.h"
#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "platform/ini/INIReader.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ObjectTest {

class ScriptRecordingWorld : public GameManager {
public:
    using GameManager::GameManager;

    struct ScriptRun {
        std::weak_ptr<Object> object;
        std::string script;
        bool clear = false;
    };
    struct Interaction {
        std::shared_ptr<Object> object;
        bool right = false;
        bool run = false;
        bool touch = false;
    };

    void runObjectScript(const std::shared_ptr<Object>& object, const std::string& script, bool clear) override
    {
        scriptRuns.push_back({object, script, clear});
        if (onScript)
            onScript(object);
    }
    bool requestObjectInteraction(const std::shared_ptr<Object>& object, bool right, bool run, bool touch) override
    {
        interactions.push_back({object, right, run, touch});
        return true;
    }
    bool hasCurrentWorldZoomCanvas() const override { return canvasCurrent; }

    std::vector<ScriptRun> scriptRuns;
    std::vector<Interaction> interactions;
    std::function<void(const std::shared_ptr<Object>&)> onScript;
    bool canvasCurrent = true;
};

class TouchedPlayer : public Player {
public:
    bool requestNextAction(const std::shared_ptr<NextAction>& action) override
    {
        actions.push_back(action);
        return true;
    }
    bool isRunDisabled() const override { return runDisabled; }
    bool canAffordRun() const override { return runAffordable; }
    void takeDamage(std::int32_t amount, bool ignoreDefend) override { damage.emplace_back(amount, ignoreDefend); }

    std::vector<std::shared_ptr<NextAction>> actions;
    std::vector<std::pair<std::int32_t, bool>> damage;
    bool runDisabled = false;
    bool runAffordable = true;
};

class DamagedNpc : public NPC {
public:
    void takeDamage(std::int32_t amount, bool ignoreDefend) override { damage.emplace_back(amount, ignoreDefend); }
    std::vector<std::pair<std::int32_t, bool>> damage;
};

// Lists objects as the live object manager does: on the list, as children
// and in the map's index.
class ListingObjectManager : public ObjectManager {
public:
    void add(const std::shared_ptr<Object>& object)
    {
        objects_.push_back(object);
        addChild(object);
        if (const GameManager* world = GameManager::getInstance(); world && world->map()) {
            world->map()->occupancy().registerObject(object);
            world->map()->occupancy().moveObject(object.get(), object->tile());
        }
    }
};

class TargetingController : public GameController {
public:
    void cancelControllerTargeting(bool forgetTargets) override { cancels.push_back(forgetTargets); }
    std::vector<bool> cancels;
};

class MenuSwitch : public MenuController {
public:
    bool isAnyMenuOpen() override { return menuOpen; }
    bool menuOpen = false;
};

// An effect manager whose super mode the test switches.
class SuperModeSwitch : public EffectManager {
public:
    bool isSuperModeActive() override { return superMode; }
    bool superMode = false;
};

// The world with the recording parts above and open ground of 40 x 80 tiles.
class ObjectWorld {
public:
    ObjectWorld()
    {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.map = [] { return std::make_shared<Map>(); };
        factories.npcManager = [] { return std::make_shared<TestSupport::ListingNPCManager>(); };
        factories.objectManager = [] { return std::make_shared<ListingObjectManager>(); };
        factories.player = [] { return std::make_shared<TouchedPlayer>(); };
        factories.gameController = [] { return std::make_shared<TargetingController>(); };
        factories.menuController = [] { return std::make_shared<MenuSwitch>(); };
        factories.effectManager = [] { return std::make_shared<SuperModeSwitch>(); };
        manager = std::make_shared<ScriptRecordingWorld>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                         std::move(factories));
        manager->map()->commitPreparedMap(TestSupport::GameWorld::openGround(40, 80), {}, {});
        objects = std::static_pointer_cast<ListingObjectManager>(manager->objectManager());
        npcs = std::static_pointer_cast<TestSupport::ListingNPCManager>(manager->npcManager());
        player = std::static_pointer_cast<TouchedPlayer>(manager->player());
        controller = std::static_pointer_cast<TargetingController>(manager->gameController());
        menus = std::static_pointer_cast<MenuSwitch>(manager->menuController());
        effects = std::static_pointer_cast<SuperModeSwitch>(manager->effectManager());
    }
    ~ObjectWorld() { manager.reset(); }
    ObjectWorld(const ObjectWorld&) = delete;
    ObjectWorld& operator=(const ObjectWorld&) = delete;

    std::shared_ptr<ScriptRecordingWorld> manager;
    std::shared_ptr<ListingObjectManager> objects;
    std::shared_ptr<TestSupport::ListingNPCManager> npcs;
    std::shared_ptr<TouchedPlayer> player;
    std::shared_ptr<TargetingController> controller;
    std::shared_ptr<MenuSwitch> menus;
    std::shared_ptr<SuperModeSwitch> effects;
};

// A sprite of `frames` 20 x 20 frames in `directions` groups, `interval` ms
// each, anchored at (10, 20); each frame opaque in `colour` but for its
// right five columns.
inline IMPImagePtr objectSprite(int frames, int directions = 1, int interval = 100,
                                std::uint32_t colour = 0xFFFFFFFFu)
{
    auto image = std::make_shared<IMPImage>();
    image->directions = directions;
    image->interval = interval;
    for (int i = 0; i < frames; ++i) {
        IMPFrame frame;
        frame.width = 20;
        frame.height = 20;
        frame.offsetX = 10;
        frame.offsetY = 20;
        frame.pixels.assign(400, colour);
        for (int row = 0; row < 20; ++row)
            for (int column = 15; column < 20; ++column)
                frame.pixels[static_cast<std::size_t>(row * 20 + column)] = 0x00000000u;
        image->frames.push_back(std::move(frame));
    }
    return image;
}

// One frame of `deltaMs`: the time pass's clock and delta, then the update.
inline void frame(Object& object, std::uint64_t deltaMs)
{
    object.setTime(object.time() + deltaMs);
    object.frameDeltaMs = deltaMs;
    object.update();
}

class ObjectFixture : public TestSupport::SaveFolderFixture {
protected:
    void SetUp() override
    {
        SaveFolderFixture::SetUp();
        world = std::make_unique<ObjectWorld>();
    }
    void TearDown() override
    {
        world.reset();
        SaveFolderFixture::TearDown();
    }

    // A listed object of `kind` on the tile, clock at 10000 ms.
    std::shared_ptr<Object> addObject(TileCoord tile, std::int32_t kind = ObjectKind::Obstacle)
    {
        auto object = std::make_shared<Object>();
        object->tileX = tile.x;
        object->tileY = tile.y;
        object->setTime(10000);
        object->setKind(kind);
        world->objects->add(object);
        return object;
    }
    // A recording character of `kind` on the tile, listed.
    std::shared_ptr<DamagedNpc> addNpc(TileCoord tile, std::int32_t kind)
    {
        auto npc = std::make_shared<DamagedNpc>();
        npc->Kind = kind;
        npc->tileX = tile.x;
        npc->tileY = tile.y;
        world->npcs->add(npc);
        return npc;
    }
    // The document of one section's text.
    static INIReader section(const std::string& keys) { return INIReader::fromText(("[OBJ000]\r\n" + keys).c_str()); }

    std::unique_ptr<ObjectWorld> world;
};

}  // namespace ObjectTest
