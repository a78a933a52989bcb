// The resource selection scene on a collection of 200 packs, each with a
// description and a cover: opening it (start, which lists the packs, builds
// the cards and reads the first pack's files, then the first frame drawn
// and presented) beside listing the collection's folders alone; and a
// steady frame of the open scene beside an empty frame, cleared and
// presented; opening it with a 512-entry online catalog merged into its
// rows (the check fetched from the tests' loopback HTTPS server, collected
// and merged before the first frame) beside opening it without a catalog.
// Then what a player pays per frame while a download runs: the
// progress dialog (dimmed scene, frame, title, the two progress lines and
// the bar) whose byte line changes every frame, as it does while bytes
// arrive, beside the same dialog with an unchanged line; the changing line
// renders a new text image each frame through the scene's bounded text
// cache. Runs on the offscreen video driver with the sample font.

#include "BenchEngine.h"
#include "BenchRatios.h"
#include "LoopbackHttpsServer.h"
#include "SampleControllerHelp.h"
#include "SampleResourceSelectImages.h"

#include "engine/Engine.h"
#include "platform/routing/PreferenceFolder.h"
#include "resources/ResourceManager.h"
#include "resourceselect/scene/ResourceSelectScene.h"
#include "update/https/HttpsTestTrust.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

// The scene's test access, here for the benchmark: it sets the dialog state
// and draws the dialog alone.
struct ResourceSelectSceneTestAccess {
    static void showDownloadProgress(ResourceSelectScene& scene,
                                     const std::shared_ptr<ResourceSelectScene::ResourceInstallWorkerResult>& record)
    {
        scene.dialogMode_ = ResourceSelectScene::DialogMode::Working;
        scene.dialogOperation_ = ResourceSelectScene::DialogOperation::ResourceDownload;
        scene.dialogText_ = "正在下载游戏资源…";
        scene.installResult_ = record;
    }
    static void drawDialog(ResourceSelectScene& scene) { scene.drawDialog(); }
    static std::size_t textCacheSize(const ResourceSelectScene& scene) { return scene.textImageCache_.size(); }
};

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kPacks = 200;
constexpr int kCatalogEntries = 512;

fs::path collectionRoot()
{
    static const fs::path root = fs::temp_directory_path() / ("veskara-selection-bench-" + std::to_string(getpid()));
    return root;
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// 200 packs, each with its manifest, a description of a few paragraphs and
// a 64 x 64 cover; the scene's own pictures beside them.
void writeCollection(const fs::path& root)
{
    std::vector<std::uint32_t> pixels(64 * 64, 0xFF2A3A6Au);
    const std::vector<std::uint8_t> cover = SampleGen::encodeSamplePng(64, 64, pixels);
    std::string description;
    for (int paragraph = 0; paragraph < 6; ++paragraph)
        description += "一个用于测量的示例游戏：标题、地图、对话与战斗各有一例。\n";
    for (int i = 0; i < kPacks; ++i) {
        const fs::path pack = root / ("pack" + std::to_string(i));
        writeFile(pack / "game_profile.ini", "[Game]\nId=bench-" + std::to_string(i) + "\nName=示例游戏 " +
                                                 std::to_string(i) + "\nAuthor=测量\nVersion=1.0." +
                                                 std::to_string(i) +
                                                 "\n[Release]\nCover=cover.png\nDescriptionFile=description.txt\n");
        writeFile(pack / "description.txt", description);
        writeFile(pack / "cover.png", std::string(cover.begin(), cover.end()));
    }
    for (const SampleGen::SampleFile& file : SampleGen::sampleResourceSelectImageFiles())
        writeFile(root / file.path, std::string(file.bytes.begin(), file.bytes.end()));
}

// Opens the scene on every iteration up to its first presented frame; with
// a catalog configured, the check is collected and merged before that frame.
// The rows of the last opening.
std::size_t openToFirstFrame(benchmark::State& state)
{
    Engine& engine = Engine::getInstance();
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto scene = std::make_shared<ResourceSelectScene>("");
        scene->start();
        while (scene->catalogStatus() == OnlineCatalogStatus::Checking) {
            scene->pollOnlineCatalogCheck();
            std::this_thread::yield();
        }
        engine.prepareFrame();
        scene->drawFrame();
        engine.presentFrame();
        rows = scene->rows().size();
        state.PauseTiming();
        scene->exit();
        state.ResumeTiming();
    }
    return rows;
}

void BM_SelectionOpenToFirstFrame(benchmark::State& state)
{
    const std::size_t rows = openToFirstFrame(state);
    if (rows != kPacks)
        state.SkipWithError("the scene does not list every pack");
    state.counters["rows"] = static_cast<double>(rows);
}

// 512 games none of which is installed, each with a full archive.
std::string catalogText()
{
    std::string text = "[Catalog]\nSchemaVersion=1\n";
    for (int i = 0; i < kCatalogEntries; ++i) {
        const std::string id = "online-" + std::to_string(i);
        text += "[Resource." + id + "]\nName=线上游戏 " + std::to_string(i) +
                "\nAuthor=测量\nVersion=1.0.0\nMinimumEngineVersion=1.0.0\nArtifact=packs/" + id +
                ".zip\nSize=1000\nCrc32=0123abcd\nReleaseNotes=一个线上游戏。\n";
    }
    return text;
}

// The collection names the catalog while the benchmark runs; the server
// lives as long as the program.
void BM_SelectionOpenWithCatalogToFirstFrame(benchmark::State& state)
{
    static TestSupport::LoopbackHttpsServer server;
    OnlineUpdate::setCertificateAuthorityForTesting(server.certificateAuthority().string());
    server.serveBytes("/catalog.ini", catalogText());
    ResourceManager& manager = ResourceManager::instance();
    writeFile(collectionRoot() / "resources.ini", "[Collection]\nResourceCatalogUrl=" + server.url("/catalog.ini") + "\n");
    manager.refreshCatalog();
    const std::size_t rows = openToFirstFrame(state);
    std::error_code ignored;
    fs::remove(collectionRoot() / "resources.ini", ignored);
    manager.refreshCatalog();
    OnlineUpdate::setCertificateAuthorityForTesting("");
    if (rows != kPacks + kCatalogEntries)
        state.SkipWithError("the scene does not list every pack and catalog game");
    state.counters["rows"] = static_cast<double>(rows);
}

// The peer: the collection's folders listed and each manifest's presence
// checked, nothing parsed or drawn.
void BM_ListCollectionFolders(benchmark::State& state)
{
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(collectionRoot(), error))
            if (entry.is_directory(error) && fs::exists(entry.path() / "game_profile.ini", error))
                ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["packs"] = static_cast<double>(found);
}

void BM_SelectionSteadyFrame(benchmark::State& state)
{
    Engine& engine = Engine::getInstance();
    const auto scene = std::make_shared<ResourceSelectScene>("");
    scene->start();
    engine.prepareFrame();
    scene->drawFrame();
    engine.presentFrame();
    for (auto _ : state) {
        engine.prepareFrame();
        scene->drawFrame();
        engine.presentFrame();
    }
    scene->exit();
}

// The peer: a frame with nothing drawn, cleared and presented.
void BM_EmptyFrame(benchmark::State& state)
{
    Engine& engine = Engine::getInstance();
    for (auto _ : state) {
        engine.prepareFrame();
        engine.presentFrame();
    }
}

using Access = ResourceSelectSceneTestAccess;

// range(0): 1 when the transferred bytes change every frame, 0 when they stay.
void BM_DownloadProgressDialogFrame(benchmark::State& state)
{
    auto scene = std::make_shared<ResourceSelectScene>("");
    scene->w = 1280;
    scene->h = 720;
    auto record = std::make_shared<ResourceSelectScene::ResourceInstallWorkerResult>();
    // Below 100 MiB the line shows tenths of a MiB, so 0.1 MiB a frame
    // gives a new line every frame.
    constexpr std::uint64_t kTotal = 90ull << 20;
    constexpr std::uint64_t kStart = 1ull << 20;
    record->totalBytes = kTotal;
    record->itemCount = 3;
    record->transferredBytes = kStart;
    Access::showDownloadProgress(*scene, record);
    const bool moving = state.range(0) != 0;
    Engine& engine = Engine::getInstance();
    engine.prepareFrame();
    Access::drawDialog(*scene);  // warms the cache with the steady texts
    std::uint64_t done = kStart;
    for (auto _ : state) {
        if (moving) {
            done += 104858;  // 0.1 MiB a frame, starting over before the total
            if (done >= kTotal)
                done = kStart;
            record->transferredBytes = done;
        }
        Access::drawDialog(*scene);
        SDL_FlushRenderer(benchRenderer());
    }
    state.counters["cached texts"] = static_cast<double>(Access::textCacheSize(*scene));
}

BENCHMARK(BM_SelectionOpenToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionOpenWithCatalogToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListCollectionFolders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionSteadyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DownloadProgressDialogFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("selection benchmark", kWidth, kHeight))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);
    const fs::path root = collectionRoot();
    writeCollection(root);
    // The remembered choice and the log stay in the temporary folder.
    const std::string preferences = (root / "preferences").generic_string() + "/";
    setPreferencePathProviderForTesting([preferences] { return preferences; });
    int result = 1;
    if (ResourceManager::instance().initialize(root.generic_string())) {
        BenchRatios::RecordingReporter reporter;
        result = BenchRatios::runAndCompare(
            argc, argv,
            {{"opening the scene on 200 packs / listing their folders", "BM_SelectionOpenToFirstFrame",
              "BM_ListCollectionFolders", 0.0},
             {"opening it with a 512-entry catalog merged / without a catalog",
              "BM_SelectionOpenWithCatalogToFirstFrame", "BM_SelectionOpenToFirstFrame", 0.0},
             {"a steady frame of the scene / an empty frame", "BM_SelectionSteadyFrame", "BM_EmptyFrame", 0.0},
             {"progress dialog with a new byte line / the same dialog unchanged", "BM_DownloadProgressDialogFrame/1",
              "BM_DownloadProgressDialogFrame/0", 0.0}},
            reporter);
    }
    setPreferencePathProviderForTesting({});
    engine.shutdown();
    std::error_code ignored;
    fs::remove_all(root, ignored);
    return result;
}
