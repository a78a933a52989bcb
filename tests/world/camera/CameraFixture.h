#pragma once

// A live world for the camera tests: the loop fixture's running engine and
// fake clock, the world fixture with a camera that sees a generated map, an
// NPC manager that answers which characters are active and counts its
// draw-order sorts, and a game speed at which one 16 ms frame is one unit.
#include "../ui/element/ElementLoopFixture.h"
#include "WorldFixture.h"
#include "WorldPrinters.h"
#include "map/MapTestSupport.h"

#include "platform/config/Config.h"
#include "world/camera/Camera.h"
#include "world/camera/CameraGeometry.h"
#include "world/global/Global.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace CameraTest {

// A camera that reads the map data the test hands it.
class MapCamera : public Camera {
public:
    MapDataPtr data;

protected:
    MapDataPtr loadedMapData() const override { return data; }
};

class ActiveNPCManager : public TestSupport::ListingNPCManager {
public:
    bool isActiveNpc(const std::shared_ptr<NPC>& character) const override
    {
        return character && std::find(active.begin(), active.end(), character.get()) != active.end();
    }
    void sortChildrenByDrawOrder() override { ++sorts; }

    std::vector<const NPC*> active;
    int sorts = 0;
};

// A generated map of columns x rows whose `blankLeft` and `blankRight`
// outer columns hold nothing.
inline MapDataPtr makeMap(std::int32_t columns, std::int32_t rows, std::int32_t blankLeft = 0,
                          std::int32_t blankRight = 0)
{
    MapFixtures::MapDescription description;
    description.columns = columns;
    description.rows = rows;
    for (std::int32_t row = 0; row < rows; ++row)
        for (std::int32_t column = 0; column < columns; ++column) {
            const bool blank = column < blankLeft || column >= columns - blankRight;
            description.tiles.push_back(blank ? MapTest::kBlankTile : MapFixtures::TileBytes{1, 1});
        }
    return MapTest::parseOrNull(MapFixtures::encodeMap(description).bytes);
}

inline PointF absolute(const GameElement& element)
{
    return CameraGeometry::absolutePixel(element);
}

// The speed factor at which a 16 ms frame gives one distance unit.
inline constexpr float kUnitSpeedFactor = 1.0f / 256.0f;

class CameraTest : public ElementTest::ElementLoopTest {
protected:
    void SetUp() override
    {
        ElementLoopTest::SetUp();
        previousFactor_ = Config::getSpeedFactor();
        Config::setSpeedFactor(kUnitSpeedFactor);
        world = std::make_unique<TestSupport::GameWorld>(40, 80, [](GameManager::ChildFactories& factories) {
            factories.camera = [] { return std::make_shared<MapCamera>(); };
            factories.npcManager = [] { return std::make_shared<ActiveNPCManager>(); };
        });
        camera = std::static_pointer_cast<MapCamera>(world->manager->camera());
        npcs = std::static_pointer_cast<ActiveNPCManager>(world->manager->npcManager());
        player = world->player;
        global = world->manager->global();
        camera->data = makeMap(200, 400);
    }

    void TearDown() override
    {
        camera.reset();
        npcs.reset();
        player.reset();
        world.reset();
        Config::setSpeedFactor(previousFactor_);
        ElementLoopTest::TearDown();
    }

    // One camera frame of `delta` ms, outside any loop.
    void step(std::uint64_t delta = 16)
    {
        camera->frameDeltaMs = delta;
        camera->update();
    }

    // Puts the camera at a tile and offset, standing.
    void standAt(TileCoord tile, PointF offset = {})
    {
        camera->followPlayer = false;
        camera->tileX = tile.x;
        camera->tileY = tile.y;
        camera->offsetX = offset.x;
        camera->offsetY = offset.y;
    }

    static void place(GameElement& element, TileCoord tile, PointF offset = {})
    {
        element.tileX = tile.x;
        element.tileY = tile.y;
        element.offsetX = offset.x;
        element.offsetY = offset.y;
    }

    // Runs `blockingCall` with `advance` ms per frame and `onFrame` at the
    // start of every frame; returns the frames the camera's loop ran. A loop
    // that does not end by itself is ended after 5000 frames.
    int runBlocking(const std::function<void()>& blockingCall, std::uint64_t advance = 16,
                    std::function<void()> onFrame = {})
    {
        auto frames = std::make_shared<int>(0);
        Element::setFrameBeginHook([this, frames, advance, onFrame](Engine*) {
            if (!camera->running)
                return;
            if (++*frames > 5000) {
                camera->exitLoop(0);
                return;
            }
            clock.advance(advance);
            if (onFrame)
                onFrame();
        });
        blockingCall();
        Element::setFrameBeginHook({});
        return *frames;
    }

    std::unique_ptr<TestSupport::GameWorld> world;
    std::shared_ptr<MapCamera> camera;
    std::shared_ptr<ActiveNPCManager> npcs;
    std::shared_ptr<Player> player;
    Global* global = nullptr;

private:
    float previousFactor_ = 0.0f;
};

}  // namespace CameraTest
