// The effect persistence file as a save and a load use it: 4096 effects, a
// trail per detached caster (500 characters outside the world) and 1,000
// listed characters, saved and loaded by the effect manager, beside writing
// and parsing the same document with INIReader alone in the same run. The
// difference is what the references, the caster sections and rebuilding
// the effects cost.

#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"

#include "actors/NPCManager.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "effects/save/EffectPersistenceFile.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "save/folders/SaveRoot.h"
#include "world/map/Map.h"
#include "world/map/PreparedMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kMapSize = 128;
constexpr std::int32_t kListed = 1000;
constexpr std::int32_t kCasters = 500;
constexpr std::int32_t kEffects = 4096;

// The one instance lives in projWorld(). It has no destructor of its own, so main drops the game
// and removes the folder under root.
struct ProjWorld {
    fs::path root;
    std::shared_ptr<GameManager> game;
    std::string bareText;  // the saved document, for the INIReader-only runs
};

// Needs the pack roots set, because the magic is loaded by file name, and needs the listed
// characters added, because it indexes npcs() up to kListed - 1.
void fillManager(ProjWorld& made)
{
    auto magic = std::make_shared<Magic>();
    magic->loadFromFile("bolt.ini");
    EffectManager& manager = *made.game->effectManager();
    const auto& listed = made.game->npcManager()->npcs();
    for (std::int32_t i = 0; i < kEffects; ++i) {
        auto effect = std::make_shared<Effect>();
        // The listed characters take turns as users. As 4096 = 4 * 1000 + 96, the first 96 have
        // five effects each and the others four.
        effect->User = listed[static_cast<std::size_t>(i % kListed)];
        effect->Level = 1 + i % 10;
        effect->setMagic(magic, nullptr);
        // Effects fill the map row by row: effect 300 lands on x = 44, y = 2. The 4096 effects
        // take 32 rows of 128, well inside the map.
        effect->tileX = i % kMapSize;
        effect->tileY = i / kMapSize;
        manager.addEffect(effect);
    }
    for (std::int32_t i = 0; i < kCasters; ++i) {
        // A new NPC for every trail, so no two trails share a caster. None of them is given to the
        // NPC manager, unlike the users above.
        auto caster = std::make_shared<NPC>();
        caster->Kind = NPCKind::Fighter;
        manager.addTrail(magic, caster, 2, 10, 1, 1, makeMagicDispatchContext(magic));
    }
}

// The order matters: files and roots first, then the game, its map, the characters, the effects,
// and last the text taken from all of them.
ProjWorld makeProjWorld()
{
    ProjWorld made;
    // The process id keeps the folders of two simultaneous runs apart.
    made.root = fs::temp_directory_path() / ("veskara-bench-projini-" + std::to_string(getpid()));
    fs::create_directories(made.root / "assets/pack/ini/magic");
    std::ofstream(made.root / "assets/pack/ini/magic/bolt.ini", std::ios::binary)
        << "[Init]\r\nName=bolt\r\nMoveKind=1\r\nSpeed=8\r\nKeepMilliseconds=2000\r\n";
    File::setCollectionRoot((made.root / "assets").string() + "/");
    File::setActivePackRoot((made.root / "assets/pack").string() + "/");
    File::setSaveNamespace("bench");
    forgetUserDataRootForTesting();

    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    // Only the map factory is replaced; the other children come from the defaults.
    factories.map = [] { return std::make_shared<Map>(); };
    made.game = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
    // The map is put together in memory, so no map file is needed. The ground and the occupancy
    // grid must have the same size, and the tile sets are an empty object marked as ready.
    PreparedMap prepared;
    prepared.mapData = BenchMaps::openGround(kMapSize, kMapSize);
    prepared.occupancy.resize(kMapSize, kMapSize);
    prepared.tileSets = std::make_shared<MapMpc>();
    prepared.tileSetsReady = true;
    made.game->map()->commitPreparedMap(std::move(prepared), {}, {});
    for (std::int32_t i = 0; i < kListed; ++i) {
        auto npc = std::make_shared<NPC>();
        // Every tenth character is a partner, which gives 100 partners and 900 fighters.
        npc->Kind = i % 10 == 0 ? NPCKind::Partner : NPCKind::Fighter;
        npc->tileX = i % kMapSize;
        // Only even rows are used: character 300 stands on x = 44, y = 4, and the last one, 999,
        // on x = 103, y = 14. No two share a tile.
        npc->tileY = 2 * (i / kMapSize);
        made.game->npcManager()->addNpc(npc, false);
    }
    fillManager(made);
    // Must follow fillManager, or the text would hold no effects. It is not changed later, so the
    // bare write benchmarks start from the same document in any order.
    INIReader document;
    made.game->effectManager()->writeSections(document);
    made.bareText = document.toText();
    return made;
}

// Built on the first call, which the benchmarks make before their timed loop. The reference is not
// const because main resets the game through it.
ProjWorld& projWorld()
{
    static ProjWorld made = makeProjWorld();
    return made;
}

// Call this after projWorld(), which sets the roots and the save namespace; both callers do.
std::string barePath()
{
    return SaveFileManager::currentSaveRoot() + "bare.ini";
}

void BM_ProjIniSave(benchmark::State& state)
{
    EffectManager& manager = *projWorld().game->effectManager();
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.saveProjIni());
    state.counters["effects"] = static_cast<double>(manager.effects().size());
}

// Building the document alone, without the checks and the write: most of
// what the save adds to the bare write.
void BM_ProjIniBuild(benchmark::State& state)
{
    EffectManager& manager = *projWorld().game->effectManager();
    for (auto _ : state) {
        // A fresh document on each pass, so that every iteration builds from nothing and does not
        // overwrite existing keys.
        INIReader document;
        manager.writeSections(document);
        benchmark::DoNotOptimize(document);
    }
}

void BM_ProjIniBareWrite(benchmark::State& state)
{
    // Parsed once outside the loop, which leaves only saveToFile in the timing.
    const INIReader document = INIReader::fromText(projWorld().bareText.c_str());
    const std::string path = barePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(document.saveToFile(path));
}

// The same document built key by key with INIReader alone and written: the
// bare INI side of the save, document building included.
void BM_ProjIniBareBuildWrite(benchmark::State& state)
{
    struct Entry {
        std::string section, key, value;
    };
    const INIReader source = INIReader::fromText(projWorld().bareText.c_str());
    // The document is flattened into owned strings before timing, so the loop pays for setString
    // and the write but not for looking values up in the source.
    std::vector<Entry> entries;
    for (const std::string& section : source.getSections())
        for (const std::string& key : source.getKeys(section))
            entries.push_back({section, key, source.getString(section, key, "")});
    const std::string path = barePath();
    for (auto _ : state) {
        INIReader document;
        for (const Entry& entry : entries)
            document.setString(entry.section, entry.key, entry.value);
        benchmark::DoNotOptimize(document.saveToFile(path));
    }
}

void BM_ProjIniLoad(benchmark::State& state)
{
    EffectManager& manager = *projWorld().game->effectManager();
    // Writes the file first, so the load has something to read even when this benchmark is run
    // alone.
    manager.saveProjIni();
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.loadProjIni());
    // Read after the last load, so the counters show what the manager holds after loading, not
    // what was set up.
    state.counters["effects"] = static_cast<double>(manager.effects().size());
    state.counters["trails"] = static_cast<double>(manager.trails().size());
}

void BM_ProjIniBareParse(benchmark::State& state)
{
    // Has the manager write the file, so the parser alone reads the same kind of document as the
    // load benchmark.
    projWorld().game->effectManager()->saveProjIni();
    const std::string path = EffectPersistence::filePath();
    for (auto _ : state) {
        const INIReader document = INIReader::fromResource(path);
        benchmark::DoNotOptimize(document.parseError());
    }
}

// Benchmarks run in the order of registration by default. The save and build runs come before the
// load, and so measure the world as it was set up.
BENCHMARK(BM_ProjIniSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjIniBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjIniBareWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjIniBareBuildWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjIniLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjIniBareParse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // The engine has to be running before the first projWorld() call, which happens inside the
    // benchmarks.
    if (!startHeadlessBenchEngine("Effect persistence file benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"proj.ini save / INIReader write of the same document", "BM_ProjIniSave", "BM_ProjIniBareWrite"},
        {"proj.ini save / INIReader build and write of the same document", "BM_ProjIniSave",
         "BM_ProjIniBareBuildWrite"},
        {"proj.ini load / INIReader parse of the same document", "BM_ProjIniLoad", "BM_ProjIniBareParse"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    // The world is a static object that would otherwise live until after main. Its effects and
    // game are released here, while the engine is still up, and the engine is shut down last.
    projWorld().game->effectManager()->freeResource();
    projWorld().game.reset();
    // With an error code remove_all reports a failure without throwing, so a failed cleanup does
    // not alter the result.
    std::error_code ignored;
    fs::remove_all(projWorld().root, ignored);
    engine.shutdown();
    return result;
}
