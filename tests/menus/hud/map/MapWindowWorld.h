#pragma once

// The map window in the menu world: the real window built from the sample
// pack, over the world's open-ground map (40 x 80 tiles, no thumbnail
// picture); the other windows are the menu world's doubles. Header-only.
#include "MenuWorld.h"
#include "SampleMapWindow.h"

#include "menus/hud/map/MapThumbnailMenu.h"
#include "player/core/Player.h"
#include "ui/components/containers/ImageContainer.h"
#include "ui/components/core/BaseComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace MapThumbnailTest {

using TestSupport::MenuWorld;

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
class MapWindowTest : public testing::Test {
protected:
    void SetUp() override { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

// The world's manager, which a test may tell that a script runs.
class MapGameManager : public TestSupport::BuiltGameManager {
public:
    using BuiltGameManager::BuiltGameManager;
    bool isScriptRunning() const override { return scriptBusy || GameManager::isScriptRunning(); }
    bool scriptBusy = false;
};

inline MenuWorld::Options mapOptions(const std::function<void(Global&)>& configure = {}, int width = 640,
                                     int height = 480)
{
    MenuWorld::Options options;
    options.screenWidth = width;
    options.screenHeight = height;
    options.makeManager = [](GameManager::ChildFactories factories) {
        return std::make_shared<MapGameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
    };
    options.adjust = [](MenuController::WindowFactories& factories) {
        factories.mapThumbnailMenu = &MapThumbnailMenu::createDefault;
    };
    options.configure = [configure](Global& global) {
        if (configure)
            configure(global);
    };
    return options;
}

class MapWorld {
public:
    explicit MapWorld(const std::function<void(Global&)>& configure = {}, int width = 640, int height = 480)
        : world(mapOptions(configure, width, height))
    {
    }
    ~MapWorld() { world.controller().freeResource(); }
    MapWorld(const MapWorld&) = delete;
    MapWorld& operator=(const MapWorld&) = delete;

    MapThumbnailMenu& map() { return *world.controller().mapThumbnailMenu; }
    Player& player() { return *world.game().player(); }
    MapGameManager& manager() { return static_cast<MapGameManager&>(world.game()); }
    Rect container()
    {
        const ImageContainer& c = *map().thumbnailContainer;
        return {c.x, c.y, c.w, c.h};
    }
    void show() { world.controller().showMapThumbnail(true); }
    // The pad plugged in, the player on the tile, the window shown.
    void showOnPad(TileCoord playerTile)
    {
        world.connectPad();
        player().tileX = playerTile.x;
        player().tileY = playerTile.y;
        show();
    }

    MenuWorld world;
};

// The window centred on 640 x 480.
inline constexpr int kWindowX = (640 - SampleGen::kSampleMapWindowWidth) / 2;
inline constexpr int kWindowY = (480 - SampleGen::kSampleMapWindowHeight) / 2;
inline constexpr Rect kLayoutContainer{kWindowX + SampleGen::kSampleMapContainerLeft,
                                kWindowY + SampleGen::kSampleMapContainerTop, SampleGen::kSampleMapContainerWidth,
                                SampleGen::kSampleMapContainerHeight};

}  // namespace MapThumbnailTest
