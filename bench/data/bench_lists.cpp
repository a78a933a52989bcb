// Character and object list loads: the preparation (read and check) and the
// commit (build and replace the live list) of a 4096-character and a
// 4096-object list, each beside the plain INI parse of the same bytes,
// measured in the same run.

#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/lists/PreparedNpcList.h"
#include "actors/lists/PreparedObjectList.h"
#include "game/GameManager.h"
#include "platform/ini/INIReader.h"
#include "world/map/Map.h"
#include "world/map/PreparedMap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Written 64 to a row, the entries cover X 0 to 63 and Y 0 to 63, so no two share a tile and all
// lie inside the 128 x 128 map. A larger count needs the map size checked too: the last entry's
// row is (count - 1) / 64.
constexpr int kListEntries = 4096;
constexpr std::int32_t kListMapSize = 128;

// A list of `kListEntries` sections of a few keys each, as a pack ships it.
std::string listBytes(const char* prefix, bool objects)
{
    std::string text = "[Head]\r\nCount=" + std::to_string(kListEntries) + "\r\nMap=map_001.map\r\n";
    for (int i = 0; i < kListEntries; ++i) {
        char section[32];
        // The padding is a minimum width: entry 7 becomes [NPC007], entry 4095 becomes [NPC4095].
        std::snprintf(section, sizeof section, "[%s%03d]\r\n", prefix, i);
        text += section;
        text += objects ? "ObjName=box" : "Name=guard";
        // The number completes the name begun on the line above, so entry 70 is guard70 or box70,
        // with Dir 6 (70 % 8), MapX 6 and MapY 1.
        text += std::to_string(i) + "\r\nKind=" + (objects ? "0" : "1") + "\r\nDir=" + std::to_string(i % 8);
        text += "\r\nMapX=" + std::to_string(i % 64) + "\r\nMapY=" + std::to_string(i / 64) + "\r\n";
        if (!objects)
            text += "Life=100\r\nLifeMax=100\r\nRelation=1\r\nLevel=3\r\n";
    }
    return text;
}

// Built on the first call and kept, so the load and the parse benchmark read the very same bytes.
const std::string& npcBytes()
{
    static const std::string bytes = listBytes("NPC", false);
    return bytes;
}

const std::string& objectBytes()
{
    static const std::string bytes = listBytes("OBJ", true);
    return bytes;
}

// Returns the static pointer itself, by reference, so that main can release the world through it.
// The initialiser runs only once: after that reset, a further call yields a null pointer.
std::shared_ptr<GameManager>& listWorld()
{
    static std::shared_ptr<GameManager> world = [] {
        GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
        factories.map = [] { return std::make_shared<Map>(); };
        auto made = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
        // The map is assembled in memory and no map file is read: ground and occupancy must have
        // the same size, and an empty tile set is marked ready.
        PreparedMap prepared;
        prepared.mapData = BenchMaps::openGround(kListMapSize, kListMapSize);
        prepared.occupancy.resize(kListMapSize, kListMapSize);
        prepared.tileSets = std::make_shared<MapMpc>();
        prepared.tileSetsReady = true;
        made->map()->commitPreparedMap(std::move(prepared), {}, {});
        return made;
    }();
    return world;
}

void BM_NpcListLoad(benchmark::State& state)
{
    // Fetched before the loop, so building the world on first use stays outside the timing.
    NPCManager& npcs = *listWorld()->npcManager();
    for (auto _ : state) {
        PreparedNpcList list;
        // The list is new in each round, and the commit runs only if the preparation succeeded.
        // The manager outlives the rounds, so later commits meet the list left by the one before.
        if (!NPCManager::prepareNpcListFromBytes("bench.ini", npcBytes(), list) ||
            !npcs.commitPreparedNpcList(list, true, {}, {}, false)) {
            state.SkipWithError("the character list did not load");
            // SkipWithError does not leave the loop by itself.
            break;
        }
    }
    // Read from the live list after the last round, so the report shows how many characters the
    // commit really left.
    state.counters["characters"] = static_cast<double>(npcs.npcs().size());
}

void BM_NpcListIniParse(benchmark::State& state)
{
    for (auto _ : state) {
        INIReader document = INIReader::fromText(npcBytes().c_str());
        benchmark::DoNotOptimize(document.parseError());
    }
}

void BM_ObjectListLoad(benchmark::State& state)
{
    // As with the characters, the world is built before timing starts.
    ObjectManager& objects = *listWorld()->objectManager();
    for (auto _ : state) {
        PreparedObjectList list;
        if (!ObjectManager::parseExactObjectList("bench.ini", objectBytes(), list) ||
            !objects.commitPreparedObjectList(list, {}, {})) {
            state.SkipWithError("the object list did not load");
            break;
        }
    }
    state.counters["objects"] = static_cast<double>(objects.objects().size());
}

void BM_ObjectListIniParse(benchmark::State& state)
{
    for (auto _ : state) {
        INIReader document = INIReader::fromText(objectBytes().c_str());
        benchmark::DoNotOptimize(document.parseError());
    }
}

BENCHMARK(BM_NpcListLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NpcListIniParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectListLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectListIniParse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("list file benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    // The second and third strings must match the registered benchmark names exactly, since
    // results are looked up by them.
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"4096-character list, prepare and commit / the INI parse", "BM_NpcListLoad", "BM_NpcListIniParse"},
        {"4096-object list, prepare and commit / the INI parse", "BM_ObjectListLoad", "BM_ObjectListIniParse"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    // The static pointer would otherwise keep the world alive until after main, past the engine's
    // shutdown.
    listWorld().reset();
    engine.shutdown();
    return result;
}
