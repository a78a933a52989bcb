// The game manager's world frame at 150 % with a screen colour, at 1280 x 720
// and 1920 x 1080, beside the same frame unzoomed and untinted, in the same
// run. The zoom draws the world into the centre of a canvas, the part it
// shows, and copies that centre stretched over the screen; a tint is one
// pass over the centre before the copy. Against the plain frame, which draws
// the world straight to the screen, that is a clear, a copy and the tint
// more but less of the world drawn (aim: at most 1.3 times the plain frame).
// The zoom alone and the tint alone are measured too, to show which part of
// the copy costs what.
#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImage.h"
#include "game/GameManager.h"
#include "platform/config/Config.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class ScriptLibraryProfile;

namespace {

constexpr std::int32_t kColumns = 128;
constexpr std::int32_t kRows = 512;
constexpr std::uint32_t kTint = 0x808080;
constexpr double kAim = 1.3;

// What the frame shows: nothing special, both, the zoom alone, the tint alone.
enum Look { kPlain = 0, kZoomedTinted = 1, kZoomed = 2, kTinted = 3 };

struct ViewSize {
    int width;
    int height;
};
constexpr ViewSize kViews[] = {{1280, 720}, {1920, 1080}};

// Ground on every tile and the middle layer on every fourth, from one set.
PreparedMap groundMap(const IMPImagePtr& image)
{
    PreparedMap prepared;
    prepared.mapData = BenchMaps::openGround(kColumns, kRows);
    prepared.mapData->mpcRecords[0].name = "ground.mpc";
    for (std::int32_t y = 0; y < kRows; ++y)
        for (std::int32_t x = 0; x < kColumns; ++x) {
            MapTile& tile = prepared.mapData->tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            tile.layers[0] = {0, 1};
            if ((x + y) % 4 == 0)
                tile.layers[1] = {0, 1};
        }
    prepared.occupancy.resize(kColumns, kRows);
    prepared.tileSets = std::make_shared<MapMpc>();
    (*prepared.tileSets)[0] = image;
    prepared.tileSetsReady = true;
    return prepared;
}

// The game manager with its own children over the ground map, the camera
// standing in the middle.
struct ZoomBenchWorld {
    IMPImagePtr image = BenchMaps::diamondGroundTile(0xFF4A7A3Au);
    std::shared_ptr<GameManager> manager;

    ZoomBenchWorld()
    {
        manager = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr);
        manager->map()->commitPreparedMap(groundMap(image), {}, {});
        Camera& camera = *manager->camera();
        camera.followPlayer = false;
        camera.tileX = kColumns / 2;
        camera.tileY = kRows / 2;
    }
};

// Made for the view size in use and let go before the engine stops, since
// it holds textures.
std::unique_ptr<ZoomBenchWorld> benchWorld;
int engineWidth = 0;

// The engine at the view's size. A running engine asked for another size
// keeps its requested one at the next window event, so it starts again.
bool startEngineAt(const ViewSize& view)
{
    if (engineWidth == view.width)
        return true;
    benchWorld.reset();
    if (engineWidth != 0)
        Engine::getInstance().shutdown();
    engineWidth = 0;
    if (!startHeadlessBenchEngine("world zoom bench", view.width, view.height))
        return false;
    engineWidth = view.width;
    benchWorld = std::make_unique<ZoomBenchWorld>();
    return true;
}

void BM_WorldFrame(benchmark::State& state)
{
    const ViewSize view = kViews[state.range(0)];
    const auto look = static_cast<Look>(state.range(1));
    if (!startEngineAt(view)) {
        state.SkipWithError("the engine did not start");
        return;
    }
    GameManager& manager = *benchWorld->manager;
    Engine& engine = Engine::getInstance();
    Config::settings().worldZoomPercent = look == kZoomedTinted || look == kZoomed ? 150 : 100;
    manager.global()->screenColor = look == kZoomedTinted || look == kTinted ? kTint : 0xFFFFFFu;
    engine.prepareFrame();
    // The first frame makes the canvas and settles the camera.
    manager.drawFrame();
    SDL_FlushRenderer(benchRenderer());
    for (auto _ : state) {
        manager.drawFrame();
        SDL_FlushRenderer(benchRenderer());
    }
    int width = 0;
    int height = 0;
    engine.getLogicalSize(width, height);
    state.counters["screenWidth"] = width;
    manager.worldViewSize(width, height);
    state.counters["viewWidth"] = width;
    state.counters["canvas"] = manager.worldZoomCanvas().worldCanvas ? 1 : 0;
}

std::string frameName(int view, Look look)
{
    return "BM_WorldFrame/view:" + std::to_string(view) + "/look:" + std::to_string(static_cast<int>(look));
}

std::vector<BenchRatios::Comparison> comparisons()
{
    std::vector<BenchRatios::Comparison> list;
    const char* views[] = {"1280x720", "1920x1080"};
    for (int view = 0; view < 2; ++view) {
        const std::string prefix = std::string("world frame ") + views[view];
        list.push_back({prefix + ", 150% tinted / unzoomed", frameName(view, kZoomedTinted), frameName(view, kPlain),
                        kAim});
        list.push_back({prefix + ", 150% untinted / unzoomed", frameName(view, kZoomed), frameName(view, kPlain), 0.0});
        list.push_back({prefix + ", 100% tinted / unzoomed", frameName(view, kTinted), frameName(view, kPlain), 0.0});
    }
    return list;
}

}  // namespace

BENCHMARK(BM_WorldFrame)
    ->ArgsProduct({{0, 1}, {kPlain, kZoomedTinted, kZoomed, kTinted}})
    ->ArgNames({"view", "look"})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
    benchWorld.reset();
    if (engineWidth != 0)
        Engine::getInstance().shutdown();
    return result;
}
