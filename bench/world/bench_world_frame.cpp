// One world frame as the frame loop runs it for the characters and effects:
// the time and update passes of the NPC manager and the effect manager
// (with their own updates: deaths, idle pass, alarms, draw order) and the
// map's world draw on the software renderer, on a fake 16 ms clock. The
// scene: a generated 128 x 128 map with 500 characters in view (wanderers
// and two groups of fighters that fight each other) and 1,000 live effects
// whose magic carries eight-direction flying and vanish sprites with pixels,
// as loaded ones have; beside the empty frame of the same map in the same
// run. The characters carry eight-direction sprites with pixels and
// shadows, as loaded ones have. Also: the same frame with 4096 characters, and the manager update
// that settles 500 deaths with drop tables.
//
// Each frame is measured twice: whole, and as its own CPU, with the
// renderer's clip rectangle empty so that the software renderer rasterises
// nothing and what remains is our update and draw calls. The own CPU of the
// frame with effects is set beside the same frame whose effects live but
// are not drawn (their manager hands the map an empty tile index).
//
// Every run plays the same kFrames frames from a fresh scene with the same
// random draws: the crowd's cost changes as its fights start and settle, so
// a run whose length followed the host's speed would average other frames.
#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"
#include "BenchSeededRandom.h"
#include "EffectSceneBuilder.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "engine/sprites/IMPImage.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/routing/RoutingState.h"
#include "world/camera/Camera.h"
#include "world/map/Map.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

enum class ScriptLibraryProfile;

namespace {

constexpr std::int32_t kSide = 128;
constexpr std::uint64_t kFrameMs = 16;
// The frames of one run: eight seconds of the fake clock.
constexpr benchmark::IterationCount kFrames = 500;
constexpr std::size_t kViewCharacters = 500;
constexpr std::size_t kEffects = 1000;
constexpr std::size_t kDeaths = 500;
// The aim for one frame's own CPU with 500 characters and 1,000 effects.
constexpr double kOwnFrameAimSeconds = 2e-3;

// What the frame's effects are: none, live and drawn, or live but left out
// of the draw.
enum EffectsArg { kNoEffects = 0, kDrawnEffects = 1, kUndrawnEffects = 2 };

// An effect manager whose effects the map does not draw: it builds the tile
// index as the game's does (that cost stays in) and hands the map an empty
// one.
class UndrawnEffectManager : public EffectManager {
public:
    const EffectTileIndex& indexEffectsByTile(std::int32_t firstColumn, std::int32_t firstRow,
                                              std::int32_t columnCount, std::int32_t rowCount) override
    {
        benchmark::DoNotOptimize(&EffectManager::indexEffectsByTile(firstColumn, firstRow, columnCount, rowCount));
        return empty_;
    }

private:
    EffectTileIndex empty_;
};

// An eight-direction sprite of `framesPerDirection` frames of 64 x 64 ARGB
// pixels, a soft blob with a clear border as effect sprites have.
IMPImagePtr effectSprite(int framesPerDirection, std::uint32_t colour)
{
    constexpr int kSize = 64;
    auto image = std::make_shared<IMPImage>();
    image->directions = 8;
    image->interval = 50;
    for (int i = 0; i < 8 * framesPerDirection; ++i) {
        IMPFrame& frame = image->frames.emplace_back();
        frame.width = kSize;
        frame.height = kSize;
        frame.offsetX = kSize / 2;
        frame.offsetY = kSize * 3 / 4;
        frame.pixels.assign(static_cast<std::size_t>(kSize * kSize), 0u);
        const int radius = 12 + (i % framesPerDirection) * 4;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const int dx = x - kSize / 2;
                const int dy = y - kSize / 2;
                if (dx * dx + dy * dy <= radius * radius)
                    frame.pixels[static_cast<std::size_t>(y * kSize + x)] = colour;
            }
    }
    return image;
}

// A character's eight-direction sprite of four 48 x 80 frames: an upright
// body with a clear border. The game's characters always carry loaded
// sprites, so the bench's draw them as the game does.
IMPImagePtr characterSprite(std::uint32_t colour)
{
    constexpr int kWidth = 48;
    constexpr int kHeight = 80;
    constexpr int kFramesPerDirection = 4;
    auto image = std::make_shared<IMPImage>();
    image->directions = 8;
    image->interval = 100;
    for (int i = 0; i < 8 * kFramesPerDirection; ++i) {
        IMPFrame& frame = image->frames.emplace_back();
        frame.width = kWidth;
        frame.height = kHeight;
        frame.offsetX = kWidth / 2;
        frame.offsetY = kHeight - 8;
        frame.pixels.assign(static_cast<std::size_t>(kWidth * kHeight), 0u);
        const int sway = i % kFramesPerDirection;
        for (int y = 4; y < kHeight - 4; ++y)
            for (int x = 12 + sway; x < kWidth - 12 + sway; ++x)
                frame.pixels[static_cast<std::size_t>(y * kWidth + x)] = colour;
    }
    return image;
}

IMPImagePtr groundImage()
{
    return BenchMaps::diamondGroundTile(0xFF3A6A4Au);
}

PreparedMap generatedMap(const IMPImagePtr& image)
{
    PreparedMap prepared;
    prepared.mapData = BenchMaps::openGround(kSide, kSide);
    prepared.mapData->mpcRecords[0].name = "ground.mpc";
    for (std::int32_t y = 0; y < kSide; ++y)
        for (std::int32_t x = 0; x < kSide; ++x)
            prepared.mapData->tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)].layers[0] = {0, 1};
    prepared.occupancy.resize(kSide, kSide);
    prepared.tileSets = std::make_shared<MapMpc>();
    (*prepared.tileSets)[0] = image;
    prepared.tileSetsReady = true;
    return prepared;
}

// The pack of the death drops: a body, a gem and a table of two entries.
struct DropPack {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "veskara-bench-world-frame";

    DropPack()
    {
        std::filesystem::create_directories(root / "ini/obj");
        write("ini/obj/bench_body.ini", "[Init]\r\nObjName=body\r\nKind=2\r\n");
        write("ini/obj/bench_gem.ini", "[Init]\r\nObjName=gem\r\nKind=7\r\n");
        write("ini/obj/bench_table.ini",
              "[INIT]\r\nCount=2\r\n[1]\r\nObjFile=bench_gem.ini\r\nOdds=0.5\r\n[2]\r\nObjFile=bench_gem.ini\r\n");
        File::setActivePackRoot(root.string() + "/");
    }
    ~DropPack()
    {
        File::setActivePackRoot("");
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    void write(const std::string& relative, const std::string& text) const
    {
        std::ofstream(root / relative, std::ios::binary) << text;
    }
};

class BenchScene {
public:
    explicit BenchScene(bool drawEffects = true)
    {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        if (!drawEffects)
            factories.effectManager = [] { return std::make_shared<UndrawnEffectManager>(); };
        manager_ = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, factories);
        manager_->map()->commitPreparedMap(generatedMap(image_), {}, {});
        manager_->camera()->tileX = kSide / 2;
        manager_->camera()->tileY = kSide / 2;
    }
    ~BenchScene()
    {
        manager_->npcManager()->clear(true);
        manager_.reset();
    }

    // `count` characters, in view round the camera for the first 500 and
    // out of view for the rest: a third wander, the rest fight in two
    // groups that face each other.
    void addCharacters(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            auto npc = manager_->npcManager()->createNpc();
            for (NPCActionResource& record : npc->actionResources) {
                record.image = body_;
                record.shadow = shadow_;
            }
            if (i < kViewCharacters) {
                const auto slot = static_cast<std::int32_t>(i);
                npc->tileX = kSide / 2 - 10 + (slot * 2) % 20;
                npc->tileY = kSide / 2 - 25 + (slot * 2) / 20;
            } else {
                // Every other tile of the rows a quarter of the map or more
                // above or below the camera: well out of view.
                const auto slot = static_cast<std::int32_t>(i - kViewCharacters);
                const std::int32_t row = (slot * 2) / kSide;
                npc->tileX = (slot * 2) % kSide;
                npc->tileY = (row < kSide / 4 ? row : row + kSide / 2) % kSide;
            }
            if (i % 3 == 0) {
                npc->Action = 1;
            } else {
                npc->Kind = NPCKind::Fighter;
                npc->Relation = NPCRelation::Enemy;
                npc->Group = npc->tileX < kSide / 2 ? 1 : 2;
            }
            manager_->npcManager()->addNpc(npc, false);
        }
    }

    // Tops the live effects up to 1,000.
    void addEffects()
    {
        const std::size_t live = liveEffects();
        if (live >= kEffects)
            return;
        TestSupport::EffectScene scene(20, 40);
        scene.withMagic(magic_).build(static_cast<int>(kEffects - live), nullptr);
        for (const std::shared_ptr<Effect>& effect : scene.effects) {
            effect->tileX += kSide / 2 - 10;
            effect->tileY += kSide / 2 - 20;
            manager_->effectManager()->addEffect(effect);
        }
    }
    std::size_t liveEffects() const { return manager_->effectManager()->effects().size(); }

    // The passes of one frame over both managers, then the world draw.
    void frame()
    {
        Element* managers[] = {manager_->npcManager().get(), manager_->effectManager().get()};
        for (Element* owner : managers) {
            owner->childDelta = kFrameMs;
            const auto timed = owner->children;
            for (const auto& child : timed)
                if (owner->acceptsChild(child))
                    child->updateTime();
            owner->afterTimeUpdate();
        }
        for (Element* owner : managers) {
            const auto updated = owner->children;
            for (const auto& child : updated)
                if (owner->acceptsChild(child))
                    child->update();
            owner->update();
        }
        manager_->map()->drawWorld();
    }

    // 500 characters that finished dying, each with a body and a table.
    void addDeaths()
    {
        for (std::size_t i = 0; i < kDeaths; ++i) {
            auto npc = manager_->npcManager()->createNpc();
            npc->tileX = static_cast<std::int32_t>(i % 100);
            npc->tileY = static_cast<std::int32_t>(i / 100) * 2;
            npc->Kind = NPCKind::Fighter;
            npc->Relation = NPCRelation::Enemy;
            npc->BodyIni = "bench_body.ini";
            npc->DropIni = "bench_table.ini";
            manager_->npcManager()->addNpc(npc, false);
            npc->flags = NPCFlags::DeathFinished;
        }
    }
    NPCManager& characters() { return *manager_->npcManager(); }
    ObjectManager& objects() { return *manager_->objectManager(); }

private:
    static std::shared_ptr<Magic> spriteMagic()
    {
        std::shared_ptr<Magic> magic = TestSupport::generatedMagic("benchframe", 2);
        magic->sprites.flying = effectSprite(4, 0xE0FF9030u);
        magic->sprites.vanish = effectSprite(2, 0xC0FFF0A0u);
        return magic;
    }

    IMPImagePtr image_ = groundImage();
    IMPImagePtr body_ = characterSprite(0xFFB08060u);
    IMPImagePtr shadow_ = characterSprite(0x60000000u);
    std::shared_ptr<Magic> magic_ = spriteMagic();
    std::shared_ptr<GameManager> manager_;
};

// Clips every draw away while it lives: the renderer still receives each
// call and runs its queue, but rasterises nothing.
class ClippedAway {
public:
    explicit ClippedAway(bool active) : renderer_(active ? benchRenderer() : nullptr)
    {
        const SDL_Rect none{0, 0, 0, 0};
        if (renderer_)
            SDL_SetRenderClipRect(renderer_, &none);
    }
    ~ClippedAway()
    {
        if (renderer_)
            SDL_SetRenderClipRect(renderer_, nullptr);
    }
    ClippedAway(const ClippedAway&) = delete;
    ClippedAway& operator=(const ClippedAway&) = delete;

private:
    SDL_Renderer* renderer_;
};

// range(0): characters (0, 500 in view, 4096); range(1): EffectsArg;
// range(2): 1 for the whole frame, 0 for its own CPU (nothing rasterised).
void BM_WorldFrame(benchmark::State& state)
{
    const bool effects = state.range(1) != kNoEffects;
    const BenchSeededRandom draws;
    BenchScene scene(state.range(1) != kUndrawnEffects);
    const auto count = static_cast<std::size_t>(state.range(0));
    scene.addCharacters(count);
    Engine::getInstance().prepareFrame();
    const ClippedAway clip(state.range(2) == 0);
    for (auto _ : state) {
        if (effects && scene.liveEffects() < kEffects) {
            state.PauseTiming();
            scene.addEffects();
            state.ResumeTiming();
        }
        scene.frame();
        SDL_FlushRenderer(benchRenderer());
    }
    state.counters["characters"] = static_cast<double>(scene.characters().npcs().size());
    // Those standing in the camera's window at the end: the crowd walks.
    std::size_t inView = 0;
    for (const std::shared_ptr<NPC>& npc : scene.characters().npcs())
        inView += std::abs(npc->tileX - kSide / 2) <= 11 && std::abs(npc->tileY - kSide / 2) <= 25 ? 1 : 0;
    state.counters["in_view"] = static_cast<double>(inView);
    state.counters["effects"] = static_cast<double>(scene.liveEffects());
}

// One manager update that settles 500 deaths: bodies, drop tables, removal.
void BM_DeathsWithDropTables(benchmark::State& state)
{
    DropPack pack;
    BenchScene scene;
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.objects().clearObjects(false);
        scene.addDeaths();
        state.ResumeTiming();
        scene.characters().update();
        objects = scene.objects().objects().size();
    }
    state.counters["objects"] = static_cast<double>(objects);
}

std::string frameName(int characters, int effects, int pixels)
{
    return "BM_WorldFrame/characters:" + std::to_string(characters) + "/effects:" + std::to_string(effects) +
           "/pixels:" + std::to_string(pixels) + "/iterations:" + std::to_string(kFrames);
}

std::vector<BenchRatios::Comparison> comparisons()
{
    std::vector<BenchRatios::Comparison> list;
    for (const int pixels : {1, 0}) {
        const std::string kind = pixels ? "whole" : "own CPU";
        list.push_back({"world frame (" + kind + "), 500 characters and 1,000 effects / empty frame",
                        frameName(500, kDrawnEffects, pixels), frameName(0, kNoEffects, pixels), 0.0});
        list.push_back({"world frame (" + kind + "), 500 characters / empty frame", frameName(500, kNoEffects, pixels),
                        frameName(0, kNoEffects, pixels), 0.0});
        list.push_back({"world frame (" + kind + "), 4096 characters / empty frame", frameName(4096, kNoEffects, pixels),
                        frameName(0, kNoEffects, pixels), 0.0});
        list.push_back({"world frame (" + kind + "), 4096 characters / 500 characters",
                        frameName(4096, kNoEffects, pixels), frameName(500, kNoEffects, pixels), 0.0});
    }
    list.push_back({"world frame own CPU, 500 characters, 1,000 effects drawn / not drawn",
                    frameName(500, kDrawnEffects, 0), frameName(500, kUndrawnEffects, 0), 1.5});
    list.push_back({"world frame, 500 characters and 1,000 effects, whole / own CPU", frameName(500, kDrawnEffects, 1),
                    frameName(500, kDrawnEffects, 0), 0.0});
    return list;
}

// What one character out of view adds to the frame, as a share of what one
// in view adds: (4096-frame - 500-frame) / 3,596 against (500-frame - empty
// frame) / 500, for the whole frame and for its own CPU.
constexpr double kOutOfViewShareAim = 0.25;

void printOutOfViewShares(const BenchRatios::RecordingReporter& reporter)
{
    constexpr double kInView = static_cast<double>(kViewCharacters);
    constexpr double kOutOfView = 4096.0 - kInView;
    std::printf("\nPer character out of view / per character in view (CPU time per iteration):\n");
    for (const int pixels : {1, 0}) {
        const std::string label = std::string("world frame (") + (pixels ? "whole" : "own CPU") + ")";
        const std::optional<double> empty = reporter.seconds(frameName(0, kNoEffects, pixels));
        const std::optional<double> inView = reporter.seconds(frameName(500, kNoEffects, pixels));
        const std::optional<double> crowd = reporter.seconds(frameName(4096, kNoEffects, pixels));
        if (!empty || !inView || !crowd || *inView <= *empty) {
            std::printf("  %-56s not measured\n", label.c_str());
            continue;
        }
        const double each = (*inView - *empty) / kInView;
        const double eachOut = (*crowd - *inView) / kOutOfView;
        const double share = eachOut / each;
        std::printf("  %-56s %8.3f  (%s / %s)  aim <= %.2f: %s\n", label.c_str(), share,
                    BenchRatios::formatSeconds(eachOut).c_str(), BenchRatios::formatSeconds(each).c_str(),
                    kOutOfViewShareAim, share <= kOutOfViewShareAim ? "met" : "MISSED");
    }
    std::fflush(stdout);
}

}  // namespace

BENCHMARK(BM_WorldFrame)
    ->ArgsProduct({{0}, {kNoEffects}, {0, 1}})
    ->ArgsProduct({{500}, {kNoEffects, kDrawnEffects, kUndrawnEffects}, {0, 1}})
    ->ArgsProduct({{4096}, {kNoEffects}, {0, 1}})
    ->ArgNames({"characters", "effects", "pixels"})
    ->Iterations(kFrames)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeathsWithDropTables)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("world frame bench", 1280, 720))
        return 1;
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
    BenchRatios::printLimits(reporter, {{"world frame own CPU, 500 characters and 1,000 effects",
                                         frameName(500, kDrawnEffects, 0), kOwnFrameAimSeconds}});
    printOutOfViewShares(reporter);
    Engine::getInstance().shutdown();
    return result;
}
