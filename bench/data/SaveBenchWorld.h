// The large world the save and load benchmarks share: 500 characters and
// 1,000 live effects on a 512 x 2048 map, run by a game manager whose pack
// and save tree live in a temporary folder, inside one frame of a running
// loop as the game saves and loads. Also the baseline both set their figures
// beside: the slot's files copied with plain reads and writes.
#pragma once

#include "BenchPack.h"
#include "EffectSceneBuilder.h"

#include "actors/NPCManager.h"
#include "effects/EffectManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/routing/UserDataRoot.h"
#include "ui/element/Element.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class ScriptLibraryProfile;

namespace SaveBench {

namespace fs = std::filesystem;

constexpr std::int32_t kMapWidth = 512;
constexpr std::int32_t kMapHeight = 2048;
constexpr std::size_t kCharacters = 500;
constexpr int kEffects = 1000;
constexpr std::int32_t kSlot = 4;

// The log lines of every save and load would bury the table.
class QuietLog {
public:
    QuietLog() : saved_(::dup(2)), nowhere_(::open("/dev/null", O_WRONLY)) { ::dup2(nowhere_, 2); }
    ~QuietLog()
    {
        ::dup2(saved_, 2);
        ::close(saved_);
        ::close(nowhere_);
    }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    int saved_;
    int nowhere_;
};

// The i-th character: ordinary ones that the NPC list keeps, and enemy
// fighters that stand about, spread over the map.
inline std::shared_ptr<NPC> character(std::size_t i)
{
    auto npc = std::make_shared<NPC>();
    const auto slot = static_cast<std::int32_t>(i);
    npc->Name = "villager" + std::to_string(i);
    npc->name = "npc-" + std::to_string(i);
    npc->tileX = 8 + (slot * 7) % (kMapWidth - 16);
    npc->tileY = 8 + (slot * 13) % (kMapHeight - 16);
    if (i % 4 == 3) {
        npc->Kind = NPCKind::Fighter;
        npc->Relation = NPCRelation::Enemy;
    }
    return npc;
}

// The live effects of a linked magic, spread over the map.
inline void addEffects(GameManager& manager, const std::string& magicName)
{
    TestSupport::EffectScene scene(kMapWidth, kMapHeight);
    scene.withMagic(TestSupport::generatedMagic(magicName, 2)).build(kEffects, nullptr);
    for (const std::shared_ptr<Effect>& effect : scene.effects)
        manager.effectManager()->addEffect(effect);
}

// A game manager with its pack and save tree in a temporary folder.
class World {
public:
    World(const std::string& packName, const std::function<void(const fs::path&)>& writePack)
        : pack_(packName, writePack)
    {
        File::setSaveNamespace("bench");
        manager = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr,
                                                GameManager::ChildFactories::defaults());
    }
    ~World()
    {
        manager->npcManager()->clear(true);
        manager.reset();
        File::setSaveNamespace("");
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // A folder of the save tree by its leaf name.
    static fs::path saveFolder(const std::string& leaf)
    {
        return fs::path(File::getUserDataRoot()) / "save" / "bench" / leaf;
    }

    std::shared_ptr<GameManager> manager;

private:
    ScopedBenchPack pack_;
};

// The files of a save folder, each read whole and written into another
// folder with plain streams (no flushes, no renames, no checks).
inline void copyFilesPlainly(benchmark::State& state, const fs::path& from, const fs::path& to)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    fs::create_directories(to);
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::string content{std::istreambuf_iterator<char>(in), {}};
            std::ofstream(to / file.filename(), std::ios::binary) << content;
            bytes += content.size();
        }
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["KiB"] = static_cast<double>(bytes) / 1024.0;
}

// The loop the world runs in; its one frame runs the benchmarks.
class OneFrameLoop : public Element {
public:
    void update() override
    {
        if (auto once = std::exchange(body, nullptr))
            once();
        exitLoop(0);
    }
    std::function<void()> body;
};

}  // namespace SaveBench
