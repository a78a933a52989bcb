// SetMapNpcAttr on a character list of 4,096 sections in the save folder
// (read, parsed, one section edited, written back atomically), beside the
// bare parse and checked write of the same bytes.
#include "BenchEngine.h"
#include "BenchRatios.h"

#include "game/GameManager.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"
#include "save/folders/SaveRoot.h"
#include "script/api/entityfiles/EntityFileOperations.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr const char* kListName = "bench-night.npc";
constexpr const char* kPlainName = "bench-plain.npc";

std::string bigList()
{
    std::string text = "[Head]\r\nCount=4096\r\nMap=bench.map\r\n";
    // The limit has to agree with the Count written in the head section. Numbers are padded to at
    // least three digits, so the sections run from NPC000 to NPC4095. Villager 2048, the one the
    // benchmark edits, starts at MapX 2048 % 200 = 48 and MapY 2048 / 200 = 10.
    for (int i = 0; i < 4096; ++i) {
        char section[16];
        std::snprintf(section, sizeof section, "%03d", i);
        const std::string n = std::to_string(i);
        text += std::string("[NPC") + section + "]\r\nName=villager" + n + "\r\nKind=0\r\nNPCIni=villager.ini\r\n" +
                "MapX=" + std::to_string(i % 200) + "\r\nMapY=" + std::to_string(i / 200) +
                "\r\nDir=2\r\nLevel=3\r\nLife=100\r\nLifeMax=100\r\nRelation=0\r\nScriptFile=talk" + n + ".lua\r\n";
    }
    return text;
}

// A temporary pack and save folder with the big list in it, and a game manager made while the file
// routing points there. The process id in the folder name keeps runs going on at the same time
// apart.
class BenchWorld {
public:
    BenchWorld()
    {
        root_ = std::filesystem::temp_directory_path() / ("veskara-bench-entity-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "pack");
        std::filesystem::create_directories(root_ / "user/save/bench/game");
        // Taken before the setters below, because the destructor puts the pack root and save
        // namespace back from it.
        saved_ = File::snapshotRoutingState();
        File::setActivePackRoot((root_ / "pack").string() + "/");
        File::setSaveNamespace("bench");
        forgetUserDataRootForTesting();
        File::initUserDataRoot((root_ / "user").string(), "");
        // The stream is a temporary, so the list is flushed and closed when this statement ends,
        // before the manager is made.
        std::ofstream(root_ / "user/save/bench/game" / kListName, std::ios::binary) << bigList();
        manager_ = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr);
    }
    ~BenchWorld()
    {
        // The manager goes first, while its routing still holds and its files still exist.
        manager_.reset();
        File::setActivePackRoot(saved_.activePackRoot);
        File::setSaveNamespace(saved_.saveNamespace);
        forgetUserDataRootForTesting();
        std::error_code ignored;
        // With an error_code a failed removal does not throw; an exception leaving a destructor
        // would end the program.
        std::filesystem::remove_all(root_, ignored);
    }
    GameManager& game() { return *manager_; }
    std::string listBytes() const
    {
        std::ifstream in(root_ / "user/save/bench/game" / kListName, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path root_;
    RoutingState saved_;
    std::shared_ptr<GameManager> manager_;
};

BenchWorld* world = nullptr;

void BM_SetMapNpcAttr(benchmark::State& state)
{
    GameManager& game = world->game();
    int column = 0;
    for (auto _ : state) {
        // MapX runs from 0 to 99 and wraps, so successive calls ask for different values and the
        // section's text keeps changing.
        EntityFileOperations::setMapNpcAttr(game, "villager2048", "MapX:" + std::to_string(column++ % 100) + ";MapY:7",
                                            kListName);
    }
    // bigList writes the key as MapX and the search is case-sensitive, so the lower-case form
    // shows that the edit wrote the file back.
    if (world->listBytes().find("mapx=") == std::string::npos)
        state.SkipWithError("the list was not rewritten");
}

void BM_ParseAndSaveSameBytes(benchmark::State& state)
{
    // Read once, outside the timed loop. If the edit benchmark has already run, these are the
    // bytes it left.
    const std::string bytes = world->listBytes();
    // A separate file, so this benchmark leaves the edited list alone.
    const std::string path = SaveFileManager::currentSaveRoot() + kPlainName;
    for (auto _ : state) {
        const INIReader document = INIReader::fromText(bytes.c_str());
        if (!document.saveToFile(path))
            state.SkipWithError("the write failed");
    }
}

std::vector<BenchRatios::Comparison> comparisons()
{
    return {
        {"SetMapNpcAttr on 4096 sections / INIReader::fromText + saveToFile of the same bytes", "BM_SetMapNpcAttr",
         "BM_ParseAndSaveSameBytes", 0.0},
    };
}

}  // namespace

BENCHMARK(BM_SetMapNpcAttr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndSaveSameBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("entity list edit bench", 320, 240))
        return 1;
    int result = 0;
    {
        // Declared inside the block so that its destructor drops the manager and removes the
        // folder before the engine shuts down.
        BenchWorld scene;
        world = &scene;
        BenchRatios::RecordingReporter reporter;
        result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
        world = nullptr;
    }
    Engine::getInstance().shutdown();
    return result;
}
