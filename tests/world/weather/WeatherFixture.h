#pragma once

// The weather under test: a running engine on the offscreen driver (640 x
// 480) with a fake clock, a temporary pack for custom weather files and
// sounds, scripted random draws, and on request a live world whose effect
// manager and objects the light tests fill. Weather clocks are driven by
// hand (`step`) outside a loop.
#include "../ui/element/ElementLoopFixture.h"
#include "ScriptedRandom.h"
#include "TempDir.h"
#include "WavWriter.h"
#include "WorldFixture.h"

#include "actors/objects/Object.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/weather/Weather.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace WeatherTest {

// An effect that gives the light value the test sets.
class LitEffect : public Effect {
public:
    std::uint8_t lum = 0;
    std::uint8_t lightLum() const override { return lum; }
};

// Places its effects on their own tiles, as the effects subsystem will, and
// remembers the window it was asked for. A gap is an empty entry of the
// list placed on a tile.
class PlacingEffectManager : public EffectManager {
public:
    std::shared_ptr<LitEffect> add(TileCoord tile, std::uint8_t lum, PointF offset = {})
    {
        auto effect = std::make_shared<LitEffect>();
        effect->tileX = tile.x;
        effect->tileY = tile.y;
        effect->offsetX = offset.x;
        effect->offsetY = offset.y;
        effect->lum = lum;
        effects_.push_back(effect);
        placed_.push_back(tile);
        return effect;
    }
    void addGap(TileCoord tile)
    {
        effects_.push_back(nullptr);
        placed_.push_back(tile);
    }

    const EffectTileIndex& indexEffectsByTile(std::int32_t firstColumn, std::int32_t firstRow,
                                              std::int32_t columnCount, std::int32_t rowCount) override
    {
        asked = {firstColumn, firstRow, columnCount, rowCount};
        EffectManager::indexEffectsByTile(firstColumn, firstRow, columnCount, rowCount);
        for (auto& cell : tileIndex_.tiles)  // placed here, empty entries included
            cell.clear();
        for (std::size_t i = 0; i < placed_.size(); ++i) {
            const std::int64_t column = std::int64_t{placed_[i].x} - firstColumn;
            const std::int64_t row = std::int64_t{placed_[i].y} - firstRow;
            if (column >= 0 && row >= 0 && column < columnCount && row < rowCount)
                tileIndex_.tiles[static_cast<std::size_t>(row * columnCount + column)].push_back(i);
        }
        return tileIndex_;
    }

    bool isSuperModeActive() override { return superMode; }

    std::vector<std::int32_t> asked;
    bool superMode = false;

private:
    std::vector<TileCoord> placed_;
};

// Counts the thunder it plays and keeps the channels.
class CountingWeather : public Weather {
public:
    std::vector<SoundChannel> bolts;
    std::vector<std::string> boltPaths;

protected:
    SoundChannel playBoltSound(const std::string& path) override
    {
        boltPaths.push_back(path);
        bolts.push_back(Weather::playBoltSound(path));
        return bolts.back();
    }
};

class WeatherTest : public ElementTest::ElementLoopTest {
protected:
    void SetUp() override
    {
        ElementLoopTest::SetUp();
        resetRoots();
        File::setCollectionRoot((pack / "assets").string() + "/");
        File::setActivePackRoot((pack / "assets/pack").string() + "/");
    }

    void TearDown() override
    {
        worldWeather.reset();
        effects.reset();
        camera.reset();
        objects.clear();
        world.reset();
        resetRoots();
        ElementLoopTest::TearDown();
    }

    static void resetRoots()
    {
        File::setCollectionRoot("");
        File::setActivePackRoot("");
        File::setUiRoot("");
        File::setDependencyRoots({});
        forgetUserDataRootForTesting();
    }

    // A file of the active pack ("ini/map/storm.ini").
    void writePack(std::string_view relative, std::string_view bytes) const
    {
        pack.writeFile("assets/pack/" + std::string(relative), bytes);
    }
    void writeWeather(std::string_view name, std::string_view text) const
    {
        writePack("ini/map/" + std::string(name), text);
    }
    void writeSound(std::string_view name) const
    {
        writePack("sound/" + std::string(name), TestSupport::silentWav(22050));
    }

    // A live world of 40 x 80 tiles whose effect manager places effects;
    // its weather is the world's own.
    void makeWorld()
    {
        world = std::make_unique<TestSupport::GameWorld>(40, 80, [](GameManager::ChildFactories& factories) {
            factories.effectManager = [] { return std::make_shared<PlacingEffectManager>(); };
            factories.weather = [] { return std::make_shared<CountingWeather>(); };
        });
        global = world->manager->global();
        camera = world->manager->camera();
        effects = std::static_pointer_cast<PlacingEffectManager>(world->manager->effectManager());
        worldWeather = std::static_pointer_cast<CountingWeather>(world->manager->weather());
    }

    // A weather of its own, outside any world.
    static std::shared_ptr<CountingWeather> standalone() { return std::make_shared<CountingWeather>(); }

    // One frame of the weather's update with `delta` ms on its clock.
    static void step(Weather& subject, std::uint64_t delta = 16)
    {
        subject.elementTime += delta;
        subject.frameDeltaMs = delta;
        subject.update();
    }

    // Runs `action` and answers what it logged.
    static std::string capturedLog(const std::function<void()>& action)
    {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }

    // An object with the light value standing on the tile, registered in
    // the world map's index.
    std::shared_ptr<Object> addObject(TileCoord tile, std::int32_t lum, PointF offset = {})
    {
        auto object = std::make_shared<Object>();
        object->tileX = tile.x;
        object->tileY = tile.y;
        object->offsetX = offset.x;
        object->offsetY = offset.y;
        object->Lum = lum;
        world->index().registerObject(object);
        world->index().moveObject(object.get(), tile);
        objects.push_back(object);
        return object;
    }

    void placeCamera(TileCoord tile, PointF offset = {})
    {
        camera->followPlayer = false;
        camera->tileX = tile.x;
        camera->tileY = tile.y;
        camera->offsetX = offset.x;
        camera->offsetY = offset.y;
    }

    static std::uint8_t alphaModOf(const Image& image)
    {
        Uint8 alpha = 0;
        SDL_GetTextureAlphaMod(image.get(), &alpha);
        return alpha;
    }

    TestSupport::TempDir pack;
    EngineTest::ScriptedRandom random;
    std::unique_ptr<TestSupport::GameWorld> world;
    Global* global = nullptr;
    std::shared_ptr<Camera> camera;
    std::shared_ptr<PlacingEffectManager> effects;
    std::shared_ptr<CountingWeather> worldWeather;
    std::vector<std::shared_ptr<Object>> objects;
};

}  // namespace WeatherTest
