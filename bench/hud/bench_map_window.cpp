// A game frame with the map window shown over a 128 x 128 map with 4,096
// characters of every relation (one marker each, the player's faded at the
// edge), beside the same frame with the window hidden, in the same run.
// Built from the sample pack's map window files and marker sprites;
// offscreen video, sample font.
#include "BenchEngine.h"
#include "BenchFrames.h"
#include "BenchMaps.h"
#include "BenchPack.h"
#include "BenchRatios.h"
#include "BenchSampleFiles.h"
#include "SampleMapWindow.h"

#include "actors/NPCManager.h"
#include "engine/Engine.h"
#include "game/GameManager.h"
#include "menus/control/MenuController.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/map/Map.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

enum class ScriptLibraryProfile;

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kMapSize = 128;
constexpr std::int32_t kCharacters = 4096;

class MapWindowScene {
public:
    MapWindowScene()
    {
        GameManager::ChildFactories children = GameManager::ChildFactories::defaults();
        children.map = [] { return std::make_shared<Map>(); };
        children.menuController = [] {
            MenuController::WindowFactories windows;
            windows.mapThumbnailMenu = &MapThumbnailMenu::createDefault;
            return std::make_shared<MenuController>(windows);
        };
        manager_ = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, children);
        BenchMaps::commitGround(*manager_->map(), BenchMaps::openGround(kMapSize, kMapSize), kMapSize, kMapSize);
        manager_->initMenus();
        // 64 x 64 characters on every other tile, their relations 0 to 4
        // in turn, so that runs of one kind are short.
        for (std::int32_t i = 0; i < kCharacters; ++i) {
            auto npc = std::make_shared<NPC>();
            npc->tileX = 2 * (i % 64);
            npc->tileY = 2 * (i / 64);
            npc->Relation = i % 5;
            manager_->npcManager()->addNpc(npc, false);
        }
        if (const std::shared_ptr<Player>& player = manager_->player()) {
            player->tileX = 0;
            player->tileY = kMapSize / 2;
        }
    }
    ~MapWindowScene() { manager_.reset(); }

    MenuController& menus() { return *manager_->menuController(); }

    // What is missing for the measured state; null when nothing is.
    const char* missing(bool shown)
    {
        const std::shared_ptr<MapThumbnailMenu>& map = menus().mapThumbnailMenu;
        if (!map || !map->thumbnailContainer)
            return "the map window was not made from the pack";
        if (manager_->npcManager()->npcs().size() < static_cast<std::size_t>(kCharacters))
            return "the characters were not listed";
        if ((map->visible != 0) != shown)
            return shown ? "the window did not show" : "the window did not hide";
        return nullptr;
    }

    // The window's per-frame update, then the whole frame drawn.
    void frame()
    {
        menus().mapThumbnailMenu->update();
        manager_->drawFrame();
    }

private:
    std::shared_ptr<GameManager> manager_;
};

// range(0): 1 with the window shown, 0 with it hidden.
void BM_MapWindowFrame(benchmark::State& state)
{
    MapWindowScene scene;
    const bool shown = state.range(0) != 0;
    scene.menus().showMapThumbnail(shown);
    if (const char* missing = scene.missing(shown)) {
        state.SkipWithError(missing);
        return;
    }
    timeBenchFrames(state, [&scene] { scene.frame(); });
}

std::vector<BenchRatios::Comparison> comparisons()
{
    return {
        {"frame with the map window over 4096 characters / the same frame, window hidden", "BM_MapWindowFrame/1",
         "BM_MapWindowFrame/0", 0.0},
    };
}

}  // namespace

BENCHMARK(BM_MapWindowFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("map window benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);
    BenchRatios::RecordingReporter reporter;
    int result = 0;
    {
        const ScopedBenchPack pack("map-window-bench",
                                   [](const fs::path& at) { writeSampleFiles(at, SampleGen::sampleMapWindowFiles()); });
        result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
    }
    engine.shutdown();
    return result;
}
