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

namespace MapThumbnailTest {

using TestSupport::MenuWorld;

// Every test starts and ends with an empty picture cache: a picture drawn
// under an earlier test's engine holds textures of a renderer that is gone.
class MapWindowTest : public testing::Test {
protected:
    void SetUp() override { BaseComponent::purgeImageCache(); }
    void TearDown() override { BaseComponent::purgeImageCache(); }
};

inline MenuWorld::Options mapOptions(const std::function<void(Global&)>& configure = {})
{
    MenuWorld::Options options;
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
    explicit MapWorld(const std::function<void(Global&)>& configure = {}) : world(mapOptions(configure)) {}
    ~MapWorld() { world.controller().freeResource(); }
    MapWorld(const MapWorld&) = delete;
    MapWorld& operator=(const MapWorld&) = delete;

    MapThumbnailMenu& map() { return *world.controller().mapThumbnailMenu; }
    Player& player() { return *world.game().player(); }
    Rect container()
    {
        const ImageContainer& c = *map().thumbnailContainer;
        return {c.x, c.y, c.w, c.h};
    }
    void show() { world.controller().showMapThumbnail(true); }

    MenuWorld world;
};

// The window centred on 640 x 480.
inline constexpr int kWindowX = (640 - SampleGen::kSampleMapWindowWidth) / 2;
inline constexpr int kWindowY = (480 - SampleGen::kSampleMapWindowHeight) / 2;
inline constexpr Rect kLayoutContainer{kWindowX + SampleGen::kSampleMapContainerLeft,
                                kWindowY + SampleGen::kSampleMapContainerTop, SampleGen::kSampleMapContainerWidth,
                                SampleGen::kSampleMapContainerHeight};

}  // namespace MapThumbnailTest
