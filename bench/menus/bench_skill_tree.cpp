// The skill tree window on a 512-node tree: its first opening (the node
// buttons made, every node's magic file read, the first layout and detail)
// and a second one, beside reading the tree's JSON and its magic files
// alone; and a frame with the window shown (every node's caption and look
// rebuilt, the field drawn) beside the same frame with it hidden. Same run,
// offscreen video driver, sample font.

#include "BenchEngine.h"
#include "BenchPack.h"
#include "BenchRatios.h"
#include "BenchSampleFiles.h"

#include "engine/Engine.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "menus/inventory/character/SkillTreeMenu.h"
#include "player/core/Player.h"
#include "player/skilltree/SkillTreeDefinition.h"
#include "world/global/Global.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

enum class ScriptLibraryProfile;

namespace {

namespace fs = std::filesystem;

constexpr int kTreeNodes = 512;
constexpr int kTreeGroups = 4;

// A node's magic file: every node names its own (the tree allows no repeat).
std::string nodeMagicFile(int node)
{
    return "bench-skill-" + std::to_string(node) + ".ini";
}

void writePack(const fs::path& pack)
{
    for (int node = 0; node < kTreeNodes; ++node) {
        const std::string text = "[Init]\r\nName=Skill " + std::to_string(node) +
                                 "\r\nIntro=A skill of the benchmark tree, <color=255,200,0>level by level<color=Default> "
                                 "stronger than the one before it.\r\n";
        writeBenchFile(pack / "ini" / "magic" / nodeMagicFile(node), text.data(), text.size());
    }
}

// Four branches of 128 nodes each, in columns of four, each node the child
// of the one above it.
std::string bigTreeJson()
{
    std::string text = "{\"Groups\":[";
    const int perGroup = kTreeNodes / kTreeGroups;
    for (int group = 0; group < kTreeGroups; ++group) {
        text += std::string(group > 0 ? "," : "") + "{\"GroupId\":" + std::to_string(group + 1) +
                ",\"GroupName\":\"branch " + std::to_string(group) + "\",\"Nodes\":[";
        for (int node = 0; node < perGroup; ++node) {
            const std::string id = "n" + std::to_string(group) + "-" + std::to_string(node);
            const std::string child = "n" + std::to_string(group) + "-" + std::to_string(node + 4);
            text += std::string(node > 0 ? "," : "") + "{\"Id\":\"" + id +
                    "\",\"SkillFile\":\"" + nodeMagicFile(group * perGroup + node) + "\",\"MaxLevel\":3,\"Position\":{\"X\":" +
                    std::to_string((node % 4) * 100) + ",\"Y\":" + std::to_string((node / 4) * 80) + "}" +
                    (node + 4 < perGroup ? ",\"ChildIds\":[\"" + child + "\"]" : std::string()) + "}";
        }
        text += "]}";
    }
    return text + "]}";
}

class TreeScene {
public:
    TreeScene()
    {
        GameManager::ChildFactories children = GameManager::ChildFactories::defaults();
        children.menuController = [] {
            MenuController::WindowFactories windows;
            windows.skillTreeMenu = &SkillTreeMenu::createDefault;
            return std::make_shared<MenuController>(windows);
        };
        manager_ = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, children);
        manager_->initMenus();
        if (manager_->global())
            manager_->global()->skillTreeEnabled = true;
        std::string message;
        MagicManager* magics = manager_->magicManager();
        loaded_ = magics && loadSkillTree(magics->skillTreeState, bigTreeJson(), message);
        if (loaded_)
            magics->refreshSkillTreeState();
    }
    ~TreeScene() { manager_.reset(); }

    MenuController& menus() { return *manager_->menuController(); }
    SkillTreeMenu* window() { return menus().skillTreeMenu.get(); }

    // What is missing for a measurement; null when nothing is.
    const char* missing()
    {
        if (!loaded_)
            return "the tree did not load";
        if (!manager_->player())
            return "the world has no player";
        return nullptr;
    }

    // Opens the window as the magic window's button does; closes it first.
    bool reopen()
    {
        if (window())
            window()->close(false);
        return menus().openSkillTreeMenu() && window() && window()->nodeButtons.size() == kTreeNodes;
    }

    void frame()
    {
        if (SkillTreeMenu* tree = window(); tree && tree->visible)
            tree->update();
        manager_->drawFrame();
    }

private:
    std::shared_ptr<GameManager> manager_;
    bool loaded_ = false;
};

void BM_SkillTreeFirstOpening(benchmark::State& state)
{
    std::unique_ptr<TreeScene> scene;
    for (auto _ : state) {
        // A new world each time, made and dropped outside the measured time.
        state.PauseTiming();
        scene.reset();
        scene = std::make_unique<TreeScene>();
        if (const char* missing = scene->missing()) {
            state.SkipWithError(missing);
            return;
        }
        state.ResumeTiming();
        if (!scene->reopen()) {
            state.SkipWithError("the window did not open on the tree");
            return;
        }
    }
}

void BM_SkillTreeSecondOpening(benchmark::State& state)
{
    TreeScene scene;
    if (const char* missing = scene.missing(); missing || !scene.reopen()) {
        state.SkipWithError(missing ? missing : "the window did not open on the tree");
        return;
    }
    for (auto _ : state)
        if (!scene.reopen()) {
            state.SkipWithError("the window did not open again");
            return;
        }
}

// The peer: the tree's JSON read and every node's magic file loaded, nothing built.
void BM_SkillTreeFilesReadAlone(benchmark::State& state)
{
    const std::string json = bigTreeJson();
    for (auto _ : state) {
        SkillTreeDefinition tree;
        std::string message;
        if (!loadSkillTree(tree, json, message)) {
            state.SkipWithError(("the tree did not load: " + message).c_str());
            return;
        }
        std::size_t named = 0;
        for (const SkillTreeNode& node : tree.nodes) {
            Magic magic;
            magic.loadFromFile(node.skillFile, false);
            named += magic.loaded ? 1 : 0;
        }
        benchmark::DoNotOptimize(named);
    }
}

// range(0): 1 with the window shown, 0 with it hidden.
void BM_SkillTreeFrame(benchmark::State& state)
{
    TreeScene scene;
    const bool shown = state.range(0) != 0;
    if (const char* missing = scene.missing(); missing || !scene.reopen()) {
        state.SkipWithError(missing ? missing : "the window did not open on the tree");
        return;
    }
    if (!shown)
        scene.window()->close(false);
    Engine::getInstance().prepareFrame();
    scene.frame();  // warms the texts
    for (auto _ : state) {
        scene.frame();
        SDL_FlushRenderer(benchRenderer());
    }
}

}  // namespace

BENCHMARK(BM_SkillTreeFirstOpening)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkillTreeSecondOpening)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkillTreeFilesReadAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkillTreeFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("skill tree benchmark", 1280, 720))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);
    BenchRatios::RecordingReporter reporter;
    int result = 0;
    {
        const ScopedBenchPack pack("skill-tree-bench", [](const fs::path& at) { writePack(at); });
        result = BenchRatios::runAndCompare(
            argc, argv,
            {{"skill tree window, first opening / its JSON and magic files read alone", "BM_SkillTreeFirstOpening",
              "BM_SkillTreeFilesReadAlone", 0.0},
             {"skill tree window, second opening / its JSON and magic files read alone",
              "BM_SkillTreeSecondOpening", "BM_SkillTreeFilesReadAlone", 0.0},
             {"frame with the skill tree shown / the same frame, hidden", "BM_SkillTreeFrame/1",
              "BM_SkillTreeFrame/0", 0.0}},
            reporter);
    }
    engine.shutdown();
    return result;
}
