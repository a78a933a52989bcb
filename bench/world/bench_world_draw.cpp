// The world draw of one frame at 1280 x 720 and 1920 x 1080, with the water
// surface off and on, over a 64 x 64 map and over a 512 x 2048 map with 4096
// characters spread across it; beside a loop that copies as many tile
// images as the draw draws, in the same run. Only the window around the
// camera is visited, so both maps should cost about the same. The effect
// pass is measured apart: 1,000 flying effects in view of the big map beside
// the same draw without them.
#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"
#include "EffectSceneBuilder.h"

#include "actors/NPCManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "engine/sprites/IMPImage.h"
#include "engine/sprites/IMPImageTextures.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/map/MapWorldWindow.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class ScriptLibraryProfile;

namespace {

constexpr std::int32_t kSmallSide = 64;
constexpr std::int32_t kBigColumns = 512;
constexpr std::int32_t kBigRows = 2048;
constexpr std::size_t kCharacters = 4096;
constexpr int kViewEffects = 1000;

struct ViewSize {
    int width;
    int height;
};
constexpr ViewSize kViews[] = {{1280, 720}, {1920, 1080}};

// Counts the characters it is asked to draw; draws nothing itself.
class CountingNPCManager : public NPCManager {
public:
    void add(const std::shared_ptr<NPC>& npc) { npcs_.push_back(npc); }
    void drawNpc(const std::shared_ptr<NPC>&, TileCoord, PointI, std::int32_t, PointF) override { ++drawn; }

    std::int64_t drawn = 0;
};

// One opaque 64 x 32 tile frame.
IMPImagePtr tileImage()
{
    return BenchMaps::diamondGroundTile(0xFF4A7A3Au);
}

// Ground on every tile and the middle layer on every fourth, from one set.
PreparedMap groundMap(std::int32_t columns, std::int32_t rows, const IMPImagePtr& image)
{
    PreparedMap prepared;
    prepared.mapData = BenchMaps::openGround(columns, rows);
    prepared.mapData->mpcRecords[0].name = "ground.mpc";
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::int32_t x = 0; x < columns; ++x) {
            MapTile& tile = prepared.mapData->tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            tile.layers[0] = {0, 1};
            if ((x + y) % 4 == 0)
                tile.layers[1] = {0, 1};
        }
    prepared.occupancy.resize(columns, rows);
    prepared.tileSets = std::make_shared<MapMpc>();
    (*prepared.tileSets)[0] = image;
    prepared.tileSetsReady = true;
    return prepared;
}

// The world both draws run in: the big map is the game's, with the
// characters in its index; the small one stands beside it.
struct BenchWorld {
    IMPImagePtr image = tileImage();
    std::shared_ptr<GameManager> manager;
    std::shared_ptr<CountingNPCManager> characters;
    std::shared_ptr<Map> bigMap;
    std::shared_ptr<Map> smallMap = std::make_shared<Map>();

    BenchWorld()
    {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.npcManager = [] { return std::make_shared<CountingNPCManager>(); };
        manager = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, factories);
        characters = std::static_pointer_cast<CountingNPCManager>(manager->npcManager());
        bigMap = manager->map();
        bigMap->commitPreparedMap(groundMap(kBigColumns, kBigRows, image), {}, {});
        smallMap->commitPreparedMap(groundMap(kSmallSide, kSmallSide, image), {}, {});
        for (std::size_t i = 0; i < kCharacters; ++i) {
            auto npc = std::make_shared<NPC>();
            // One tile in 256, rows of both parities.
            npc->tileX = static_cast<std::int32_t>((i % 64) * 8);
            npc->tileY = static_cast<std::int32_t>((i / 64) * 32 + 2 + (i % 2));
            characters->add(npc);
        }
        bigMap->rebuildOccupancy();
    }

    Map& map(bool big) { return big ? *bigMap : *smallMap; }

    // The camera in the middle of the map, the view at its size.
    void setUp(const ViewSize& view, bool big, bool water)
    {
        Engine::getInstance().setScreenSize(view.width, view.height);
        const Map& shown = map(big);
        manager->camera()->tileX = shown.mapData()->tiles.columns() / 2;
        manager->camera()->tileY = shown.mapData()->tiles.rows() / 2;
        manager->global()->waterEnabled = water;
    }

    // The tile frames one draw draws.
    std::int64_t framesPerDraw(const ViewSize& view, bool big)
    {
        const Map& shown = map(big);
        const MapData& data = *shown.mapData();
        const MapWorldWindow window =
            MapWorldWindow::around(manager->camera()->tile(), view.width, view.height, data.tiles.columns(),
                                   data.tiles.rows());
        std::int64_t count = 0;
        for (std::int32_t y = window.rowBegin; y < window.rowEnd; ++y)
            for (std::int32_t x = window.columnBegin; x < window.columnEnd; ++x)
                for (const MapTileLayer& layer :
                     data.tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)].layers)
                    count += layer.mpc != 0 ? 1 : 0;
        return count;
    }
};

// Made on first use and let go before the engine stops, since it holds
// textures.
std::unique_ptr<BenchWorld> benchWorld;

BenchWorld& world()
{
    if (!benchWorld)
        benchWorld = std::make_unique<BenchWorld>();
    return *benchWorld;
}

void BM_DrawWorld(benchmark::State& state)
{
    const ViewSize view = kViews[state.range(0)];
    const bool big = state.range(1) != 0;
    BenchWorld& bench = world();
    bench.setUp(view, big, state.range(2) != 0);
    Engine& engine = Engine::getInstance();
    engine.prepareFrame();
    bench.characters->drawn = 0;
    for (auto _ : state) {
        bench.map(big).drawWorld();
        SDL_FlushRenderer(benchRenderer());
    }
    state.counters["tiles"] = static_cast<double>(bench.framesPerDraw(view, big));
    // Characters drawn per frame: only those in the window are visited.
    state.counters["characters"] =
        static_cast<double>(bench.characters->drawn) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    bench.manager->global()->waterEnabled = false;
}

// The same number of tile images copied straight to the screen.
void BM_CopyTileImages(benchmark::State& state)
{
    const ViewSize view = kViews[state.range(0)];
    const bool big = state.range(1) != 0;
    BenchWorld& bench = world();
    bench.setUp(view, big, false);
    const std::int64_t count = bench.framesPerDraw(view, big);
    Engine& engine = Engine::getInstance();
    engine.prepareFrame();
    const Image frame = IMP::getFrame(bench.image, 0);
    for (auto _ : state) {
        for (std::int64_t i = 0; i < count; ++i)
            engine.renderCopy(frame, static_cast<int>((i * 32) % view.width) - 32,
                              static_cast<int>((i / (view.width / 32)) * 16 % view.height) - 16);
        SDL_FlushRenderer(benchRenderer());
    }
    state.counters["tiles"] = static_cast<double>(count);
}

// An eight-direction projectile sprite of 32 x 32 frames, turned in code
// toward the exact flight (direction compensation 2).
IMPImagePtr projectileSprite()
{
    auto image = std::make_shared<IMPImage>();
    image->directions = 8;
    image->interval = 50;
    for (int i = 0; i < 16; ++i) {
        IMPFrame& frame = image->frames.emplace_back();
        frame.width = 32;
        frame.height = 32;
        frame.offsetX = 16;
        frame.offsetY = 24;
        frame.pixels.assign(32 * 32, 0xC0FF8020u);
    }
    return image;
}

// 1,000 effects of the scene builder in flight on the tiles around the
// camera, with varied headings; listed with the game's effect manager.
std::vector<std::shared_ptr<Effect>> effectsInView(BenchWorld& bench)
{
    auto magic = TestSupport::generatedMagic("benchdraw", 2);
    magic->sprites.flying = projectileSprite();
    magic->FlyingImageDirectionCompensation = 2;
    TestSupport::EffectScene scene(20, 50);
    scene.withMagic(magic).build(kViewEffects, nullptr);
    const TileCoord centre = bench.manager->camera()->tile();
    for (std::size_t i = 0; i < scene.effects.size(); ++i) {
        Effect& effect = *scene.effects[i];
        effect.tileX += centre.x - 10;
        effect.tileY += centre.y - 25;
        effect.directionVectorX = static_cast<std::int32_t>(i % 7) - 3;
        effect.directionVectorY = static_cast<std::int32_t>(i % 5) - 2;
        bench.manager->effectManager()->addEffect(scene.effects[i]);
    }
    return scene.effects;
}

// The big map's draw with or without the effects in view.
void BM_DrawWorldEffects(benchmark::State& state)
{
    const ViewSize view = kViews[state.range(0)];
    BenchWorld& bench = world();
    bench.setUp(view, true, false);
    std::vector<std::shared_ptr<Effect>> effects;
    if (state.range(1) != 0)
        effects = effectsInView(bench);
    Engine::getInstance().prepareFrame();
    for (auto _ : state) {
        bench.bigMap->drawWorld();
        SDL_FlushRenderer(benchRenderer());
    }
    state.counters["effects"] = static_cast<double>(effects.size());
    for (const std::shared_ptr<Effect>& effect : effects)
        bench.manager->effectManager()->removeEffect(effect);
}

std::string effectsName(int view, int effects)
{
    return "BM_DrawWorldEffects/view:" + std::to_string(view) + "/effects:" + std::to_string(effects);
}

std::string drawName(int view, int map, int water)
{
    return "BM_DrawWorld/view:" + std::to_string(view) + "/big:" + std::to_string(map) +
           "/water:" + std::to_string(water);
}

std::string copyName(int view, int map)
{
    return "BM_CopyTileImages/view:" + std::to_string(view) + "/big:" + std::to_string(map);
}

std::vector<BenchRatios::Comparison> comparisons()
{
    std::vector<BenchRatios::Comparison> list;
    const char* views[] = {"1280x720", "1920x1080"};
    const char* maps[] = {"64x64", "512x2048 with 4096 characters"};
    for (int view = 0; view < 2; ++view)
        for (int map = 0; map < 2; ++map)
            for (int water = 0; water < 2; ++water)
                list.push_back({std::string("world draw ") + views[view] + ", " + maps[map] +
                                    (water ? ", water" : "") + " / tile copies",
                                drawName(view, map, water), copyName(view, map), 0.0});
    // Only the window is visited: the big crowded map costs what the small
    // one does, give or take the rows the small map's 64 cut off the window
    // (the "tiles" counter shows both counts).
    for (int view = 0; view < 2; ++view)
        list.push_back({std::string("world draw ") + views[view] + ", big map / small map", drawName(view, 1, 0),
                        drawName(view, 0, 0), 0.0});
    for (int view = 0; view < 2; ++view)
        list.push_back({std::string("world draw ") + views[view] + ", 1,000 effects in view / none",
                        effectsName(view, 1), effectsName(view, 0), 0.0});
    return list;
}

}  // namespace

BENCHMARK(BM_DrawWorld)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"view", "big", "water"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawWorldEffects)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"view", "effects"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyTileImages)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"view", "big"})->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("world draw bench", 1280, 720))
        return 1;
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
    benchWorld.reset();
    Engine::getInstance().shutdown();
    return result;
}
