#pragma once

// The game manager drawing the sample collection's map on the offscreen
// renderer, with doubles around it: a renderer that can fail single canvas
// steps and counts them, a weather and a menu controller that each paint one
// solid block, and a game controller that counts pointer claims. Pictures
// of the frame (and of the canvas the world went into) are read back.
#include "Headless.h"
#include "RenderedPicture.h"
#include "SavedRouting.h"
#include "WorldFixture.h"

#include "engine/Engine.h"
#include "game/GameController.h"
#include "game/GameManager.h"
#include "game/zoom/ZoomCanvasRenderer.h"
#include "menus/control/MenuController.h"
#include "platform/config/Config.h"
#include "platform/routing/RoutingState.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/map/MapPreparation.h"
#include "world/weather/Weather.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZoomTest {

using TestSupport::Picture;

// Counts the canvas steps and fails the chosen ones; otherwise the engine
// does the work. A failed restore still restores, so the frame's own target
// comes back.
class ScriptedZoomRenderer : public ZoomCanvasRenderer {
public:
    struct DrawnText {
        std::string text;
        int x;
        int y;
        int size;
        std::uint32_t colour;
        bool operator==(const DrawnText&) const = default;
    };

    Image createCanvas(int width, int height) override
    {
        ++creations;
        return failCreate ? Image{} : ZoomCanvasRenderer::createCanvas(width, height);
    }
    bool setNearestScaling(const Image& image) override
    {
        ++scalings;
        return !failScale && ZoomCanvasRenderer::setNearestScaling(image);
    }
    bool setTarget(const Image& image) override
    {
        ++targetSwitches;
        return !failTarget && ZoomCanvasRenderer::setTarget(image);
    }
    bool restoreTarget(SDL_Texture* previous, const Image& image) override
    {
        const bool restored = ZoomCanvasRenderer::restoreTarget(previous, image);
        return restored && !failRestore;
    }
    bool copyStretchedTinted(const Image& image, const Rect& source, const Rect& destination, std::uint8_t red,
                             std::uint8_t green, std::uint8_t blue) override
    {
        ++copies;
        return !failCopy && ZoomCanvasRenderer::copyStretchedTinted(image, source, destination, red, green, blue);
    }
    void copyTinted(const Image& image, std::uint8_t red, std::uint8_t green, std::uint8_t blue) override
    {
        ++copies;
        ZoomCanvasRenderer::copyTinted(image, red, green, blue);
    }
    void drawText(std::string_view text, int x, int y, int size, std::uint32_t colour) override
    {
        texts.push_back({std::string(text), x, y, size, colour});
    }

    // Every attempt to make or switch to the canvas.
    int attempts() const { return creations + scalings + targetSwitches; }

    bool failCreate = false;
    bool failScale = false;
    bool failTarget = false;
    bool failRestore = false;
    bool failCopy = false;
    int creations = 0;
    int scalings = 0;
    int targetSwitches = 0;
    int copies = 0;
    std::vector<DrawnText> texts;
};

// One solid block of the world's own (the weather's) or of the interface's
// (the menus'), in logical pixels.
struct Block {
    Rect area;
    std::uint32_t colour;  // 0xRRGGBB
};

inline void paint(Engine& engine, const Block& block)
{
    engine.fillRect(block.area.x, block.area.y, block.area.w, block.area.h,
                    static_cast<std::uint8_t>(block.colour >> 16), static_cast<std::uint8_t>(block.colour >> 8),
                    static_cast<std::uint8_t>(block.colour), 255);
}

constexpr Block kWeatherBlock{{400, 300, 40, 30}, 0xC02040};
constexpr Block kMenuBlock{{1100, 600, 60, 50}, 0xE0C020};

class BlockWeather : public Weather {
public:
    void draw() override
    {
        ++draws;
        paint(*engine, kWeatherBlock);
        if (onDraw)
            onDraw();
    }
    int draws = 0;
    // Runs inside the world's drawing, before the picture is composed.
    std::function<void()> onDraw;
};

class BlockMenus : public MenuController {
public:
    void draw() override
    {
        ++draws;
        paint(*engine, kMenuBlock);
    }
    int draws = 0;
};

class ClaimCountingController : public GameController {
public:
    // Counts the zoom's claims; a relayout's panel rebuild claims as well.
    void createTouchPanels() override
    {
        rebuilding = true;
        GameController::createTouchPanels();
        rebuilding = false;
    }
    void claimActivePointers() override
    {
        if (!rebuilding)
            ++claims;
    }
    bool rebuilding = false;
    void draw() override { ++draws; }
    int claims = 0;
    int draws = 0;
};

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr TileCoord kCameraTile{12, 20};  // the middle of the 24 x 40 sample map

// A running engine of 1280 x 720 with the sample collection as the active
// pack, the game manager with the doubles above and the sample map, the
// camera standing still over it.
class ZoomWorldTest : public testing::Test {
protected:
    void SetUp() override
    {
        Config::settings() = ConfigSettings{};
        Element::resetGlobals();
        ASSERT_EQ(engine.init("zoom test", kWidth, kHeight, FullScreenMode::Windowed, solutionMode, 0), 0);
        File::setCollectionRoot(TestSupport::sampleAssetsRoot().string() + "/");
        File::setActivePackRoot((TestSupport::sampleAssetsRoot() / "sample").string() + "/");
        world = std::make_unique<TestSupport::GameWorld>(4, 4, [this](GameManager::ChildFactories& factories) {
            factories.weather = [this] { return weather = std::make_shared<BlockWeather>(); };
            factories.menuController = [this] { return menus = std::make_shared<BlockMenus>(); };
            factories.gameController = [this] { return controller = std::make_shared<ClaimCountingController>(); };
        });
        manager = world->manager;
        manager->worldZoomCanvas().setRenderer(renderer);
        PreparedMap prepared;
        ASSERT_TRUE(prepareMapFile("map\\sample.map", prepared, {}, ""));
        ASSERT_TRUE(world->map->commitPreparedMap(std::move(prepared), {}, {}));
        world->map->setTime(0);  // the animated tiles show their first frame
        Camera& camera = *manager->camera();
        camera.followPlayer = false;
        camera.tileX = kCameraTile.x;
        camera.tileY = kCameraTile.y;
        camera.offsetX = 0.0f;
        camera.offsetY = 0.0f;
    }
    void TearDown() override
    {
        manager.reset();
        weather.reset();
        menus.reset();
        controller.reset();
        world.reset();
        engine.shutdown();
        savedRouting_.restore();
        Element::resetGlobals();
        Config::settings() = ConfigSettings{};
    }

    void setZoom(std::int32_t percent) { Config::settings().worldZoomPercent = percent; }
    static SDL_Window* engineWindow()
    {
        int count = 0;
        SDL_Window** windows = SDL_GetWindows(&count);
        SDL_Window* window = (windows && count > 0) ? windows[0] : nullptr;
        SDL_free(windows);
        return window;
    }
    // Moves the platform's mouse to the window point; the next frame reads it.
    static void pointAt(float x, float y) { SDL_WarpMouseInWindow(engineWindow(), x, y); }
    ZoomRects storedRects() const { return manager->worldZoomCanvas().rects(); }

    // One frame of the game manager's draw on the screen, not read back.
    void step()
    {
        ASSERT_TRUE(engine.prepareFrame());
        manager->drawFrame();
    }
    // One frame of the game manager's draw, read back.
    Picture frame()
    {
        return TestSupport::renderPicture(engine, [this] { manager->drawFrame(); });
    }
    // The canvas the last frame drew the world into.
    Picture canvas()
    {
        Picture picture;
        const Image& image = manager->worldZoomCanvas().worldCanvas;
        if (!image || !engine.getImageSize(image, picture.width, picture.height))
            return picture;
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(engine.saveImageToPixels(image, picture.width, picture.height, bytes),
                  picture.width * picture.height * 4);
        picture.pixels.resize(bytes.size() / 4);
        std::memcpy(picture.pixels.data(), bytes.data(), picture.pixels.size() * 4);
        return picture;
    }

    // Runs `action` and answers what it logged.
    static std::string capturedLog(const std::function<void()>& action)
    {
        testing::internal::CaptureStderr();
        action();
        return testing::internal::GetCapturedStderr();
    }

    // How the logical screen follows the window; a suite that resizes the
    // window sets another before SetUp.
    FullScreenSolutionMode solutionMode = FullScreenSolutionMode::FixedResolution;
    Engine& engine = Engine::getInstance();
    std::shared_ptr<ScriptedZoomRenderer> renderer = std::make_shared<ScriptedZoomRenderer>();
    std::unique_ptr<TestSupport::GameWorld> world;
    std::shared_ptr<GameManager> manager;
    std::shared_ptr<BlockWeather> weather;
    std::shared_ptr<BlockMenus> menus;
    std::shared_ptr<ClaimCountingController> controller;

private:
    SavedRouting savedRouting_;
};

}  // namespace ZoomTest
