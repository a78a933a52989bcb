// Giving characters their look: setNpcIni for 4,096 characters over 16
// npcres files (each naming a full set of eighteen sprites and shadows) with
// the NPC manager's image cache already warm, beside 4,096 INIReader parses
// of the same npcres bytes from memory in the same run. The difference is
// the file lookup and read, the record bookkeeping and the cache lookups.

#include "BenchEngine.h"
#include "BenchRatios.h"
#include "CharacterSpriteSet.h"

#include "actors/NPCManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/RoutingState.h"
#include "platform/routing/UserDataRoot.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLooks = 16;
constexpr int kCharacters = 4096;

// The looks' sprites and npcres files in a temporary pack, written once and
// removed at the end, and the world whose NPC manager caches the sprites.
class LookPack {
public:
    LookPack() : root_(fs::temp_directory_path() / ("veskara-bench-npcres-" + std::to_string(getpid())))
    {
        const fs::path pack = root_ / "assets/pack";
        const auto write = [&pack](const std::string& path, std::string_view bytes) {
            fs::create_directories((pack / path).parent_path());
            std::ofstream(pack / path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        };
        for (int look = 0; look < kLooks; ++look) {
            const std::string name = "look" + std::to_string(look);
            TestSupport::writeCharacterSpriteSet(write, name);
            texts_.push_back(TestSupport::characterNpcResText(name));
            write("ini/npcres/" + name + ".ini", texts_.back());
            names_.push_back(name + ".ini");
        }
        File::setCollectionRoot((root_ / "assets").string() + "/");
        File::setActivePackRoot((pack).string() + "/");
        forgetUserDataRootForTesting();
    }
    ~LookPack()
    {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    const std::vector<std::string>& names() const { return names_; }
    const std::vector<std::string>& texts() const { return texts_; }

private:
    fs::path root_;
    std::vector<std::string> names_;
    std::vector<std::string> texts_;
};

const LookPack& pack()
{
    static const LookPack looks;
    return looks;
}

void BM_SetNpcIniWarmCache(benchmark::State& state)
{
    const LookPack& looks = pack();
    auto world = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr);
    std::vector<std::shared_ptr<NPC>> characters;
    for (int i = 0; i < kCharacters; ++i)
        characters.push_back(std::make_shared<NPC>());
    // The first pass fills the cache; the measured ones find every sprite there.
    for (int i = 0; i < kCharacters; ++i)
        characters[i]->setNpcIni(looks.names()[i % kLooks]);
    if (!characters[0]->actionResources[0].image)
        state.SkipWithError("the sprites did not load");
    int round = 1;
    for (auto _ : state) {
        for (int i = 0; i < kCharacters; ++i)
            characters[i]->setNpcIni(looks.names()[(i + round) % kLooks]);
        ++round;
        benchmark::DoNotOptimize(characters.back()->actionResources[0].image.get());
    }
    characters.clear();
    world.reset();
}

void BM_ParseNpcResFromMemory(benchmark::State& state)
{
    const LookPack& looks = pack();
    int round = 1;
    for (auto _ : state) {
        for (int i = 0; i < kCharacters; ++i) {
            const INIReader document = INIReader::fromText(looks.texts()[(i + round) % kLooks].c_str());
            benchmark::DoNotOptimize(document.parseError());
        }
        ++round;
    }
}

}  // namespace

BENCHMARK(BM_ParseNpcResFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetNpcIniWarmCache)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("npcres benchmark", 640, 480))
        return 1;
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"setNpcIni x 4096, warm cache / INIReader parse x 4096", "BM_SetNpcIniWarmCache",
         "BM_ParseNpcResFromMemory", 0.0},
    };
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
