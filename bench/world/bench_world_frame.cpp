// One world frame as the frame loop runs it for the characters and effects:
// the time and update passes of the NPC manager and the effect manager
// (with their own updates: deaths, idle pass, alarms, draw order) and the
// map's world draw on the software renderer, on a fake 16 ms clock. The
// scene: a generated 128 x 128 map with 500 characters in view (wanderers
// and two groups of fighters that fight each other) and 1,000 live effects,
// beside the empty frame of the same map in the same run. Also: the same
// frame with 4096 characters, and the manager update that settles 500
// deaths with drop tables.
#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"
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
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

enum class ScriptLibraryProfile;

namespace {

constexpr std::int32_t kSide = 128;
constexpr std::uint64_t kFrameMs = 16;
constexpr std::size_t kViewCharacters = 500;
constexpr std::size_t kEffects = 1000;
constexpr std::size_t kDeaths = 500;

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
    BenchScene()
    {
        manager_ = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                 GameManager::ChildFactories::defaults());
        manager_->map()->commitPreparedMap(generatedMap(image_), {}, {});
        manager_->camera()->tileX = kSide / 2;
        manager_->camera()->tileY = kSide / 2;
    }
    ~BenchScene()
    {
        manager_->npcManager()->clear(true);
        manager_.reset();
    }

    // `count` characters round the camera, in view for the first 500: a
    // third wander, the rest fight in two groups that face each other.
    void addCharacters(std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            auto npc = std::make_shared<NPC>();
            const auto slot = static_cast<std::int32_t>(i);
            const std::int32_t width = i < kViewCharacters ? 20 : kSide;
            const std::int32_t top = i < kViewCharacters ? kSide / 2 - 25 : 0;
            npc->tileX = (i < kViewCharacters ? kSide / 2 - 10 : 0) + (slot * 2) % width;
            npc->tileY = top + ((slot * 2) / width) % (i < kViewCharacters ? 50 : kSide);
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
        scene.withMagic(TestSupport::generatedMagic("benchframe", 2)).build(static_cast<int>(kEffects - live), nullptr);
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
            auto npc = std::make_shared<NPC>();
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
    IMPImagePtr image_ = groundImage();
    std::shared_ptr<GameManager> manager_;
};

// range(0): characters (0, 500 in view, 4096); range(1): effects on or off.
void BM_WorldFrame(benchmark::State& state)
{
    BenchScene scene;
    const auto count = static_cast<std::size_t>(state.range(0));
    scene.addCharacters(count);
    const bool effects = state.range(1) != 0;
    Engine::getInstance().prepareFrame();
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

std::string frameName(int characters, int effects)
{
    return "BM_WorldFrame/characters:" + std::to_string(characters) + "/effects:" + std::to_string(effects);
}

std::vector<BenchRatios::Comparison> comparisons()
{
    return {
        {"world frame, 500 characters and 1,000 effects in view / empty frame", frameName(500, 1), frameName(0, 0),
         0.0},
        {"world frame, 500 characters in view / empty frame", frameName(500, 0), frameName(0, 0), 0.0},
        {"world frame, 4096 characters / empty frame", frameName(4096, 0), frameName(0, 0), 0.0},
    };
}

}  // namespace

BENCHMARK(BM_WorldFrame)
    ->Args({0, 0})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Args({4096, 0})
    ->ArgNames({"characters", "effects"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeathsWithDropTables)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("world frame bench", 1280, 720))
        return 1;
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
    Engine::getInstance().shutdown();
    return result;
}
