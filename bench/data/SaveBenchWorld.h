// The large world the save and load benchmarks share: 500 characters and
// 1,000 live effects on a 512 x 2048 map, run by a game manager whose pack
// and save tree live in a temporary folder, inside one frame of a running
// loop as the game saves and loads. Also the baselines both set their
// figures beside: the slot's files copied with plain reads and writes, and
// the same with each file and the folder flushed to the disk.
#pragma once

#include "BenchMaps.h"
#include "BenchPack.h"
#include "EffectSceneBuilder.h"

#include "actors/NPCManager.h"
#include "effects/EffectManager.h"
#include "game/GameManager.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/routing/UserDataRoot.h"
#include "ui/element/Element.h"
#include "world/camera/Camera.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/state/Traps.h"
#include "world/state/VariableList.h"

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

// The shared characters, every other one with a talk script.
inline std::shared_ptr<NPC> savedCharacter(std::size_t i)
{
    std::shared_ptr<NPC> npc = character(i);
    npc->ScriptFile = i % 2 == 0 ? "talk" + std::to_string(i % 50) + ".lua" : "";
    return npc;
}

// Open ground of one tile set, committed in memory as a loaded map is.
inline PreparedMap generatedMap()
{
    PreparedMap prepared;
    prepared.mapData = BenchMaps::openGround(kMapWidth, kMapHeight);
    prepared.mapData->mpcRecords[0].name = "ground.mpc";
    for (std::int32_t y = 0; y < kMapHeight; ++y)
        for (std::int32_t x = 0; x < kMapWidth; ++x)
            prepared.mapData->tiles[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)].layers[0] = {0, 1};
    prepared.occupancy.resize(kMapWidth, kMapHeight);
    prepared.tileSets = std::make_shared<MapMpc>();
    (*prepared.tileSets)[0] = BenchMaps::diamondGroundTile(0xFF3A6A4Au);
    prepared.tileSetsReady = true;
    return prepared;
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
    // The world as a started game on the town map has it: the map, the
    // variables and traps of the (empty) current save, the shared
    // characters and the live effects of `magicName`.
    void populate(const std::string& magicName)
    {
        manager->map()->commitPreparedMap(generatedMap(), {}, {});
        manager->camera()->tileX = kMapWidth / 2;
        manager->camera()->tileY = kMapHeight / 2;
        manager->global()->mapName = "town.map";
        manager->variableList()->load();
        manager->traps()->loadFromSaveFolder();
        setCharacters(kCharacters);
        addEffects(*manager, magicName);
    }
    // Exactly the first `count` shared characters, whatever an earlier
    // benchmark left in the list.
    void setCharacters(std::size_t count)
    {
        manager->npcManager()->clear(false);
        for (std::size_t i = 0; i < count; ++i)
            manager->npcManager()->addNpc(savedCharacter(i), false);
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

// Writes the bytes as the file and flushes it to the disk; false on any
// failure.
inline bool writeFlushed(const fs::path& path, const std::string& content)
{
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return false;
    std::size_t written = 0;
    while (written < content.size()) {
        const ::ssize_t step = ::write(descriptor, content.data() + written, content.size() - written);
        if (step <= 0)
            break;
        written += static_cast<std::size_t>(step);
    }
    const bool flushed = written == content.size() && ::fsync(descriptor) == 0;
    return ::close(descriptor) == 0 && flushed;
}

inline bool flushFolder(const fs::path& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool flushed = ::fsync(descriptor) == 0;
    return ::close(descriptor) == 0 && flushed;
}

// How a baseline copy writes: with plain streams (no flushes, no renames, no
// checks), or with each file flushed and then the folder, as a save that
// lasts past a crash must at least.
enum class CopyWrites { Plain, Flushed };

// The files of a save folder, each read whole and written into another
// folder.
inline void copyFiles(benchmark::State& state, const fs::path& from, const fs::path& to, CopyWrites writes)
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
            if (writes == CopyWrites::Plain)
                std::ofstream(to / file.filename(), std::ios::binary) << content;
            else if (!writeFlushed(to / file.filename(), content))
                state.SkipWithError("a flushed write failed");
            bytes += content.size();
        }
        if (writes == CopyWrites::Flushed && !flushFolder(to))
            state.SkipWithError("the folder could not be flushed");
    }
    state.counters["files"] = static_cast<double>(files.size());
    state.counters["KiB"] = static_cast<double>(bytes) / 1024.0;
}

inline void copyFilesPlainly(benchmark::State& state, const fs::path& from, const fs::path& to)
{
    copyFiles(state, from, to, CopyWrites::Plain);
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
