// What a player pays per frame while the selection scene shows a download:
// the progress dialog (dimmed scene, frame, title, the two progress lines
// and the bar) whose byte line changes every frame, as it does while bytes
// arrive, beside the same dialog with an unchanged line, in the same run.
// The changing line renders a new text image each frame and goes through
// the scene's bounded text cache; the unchanged one draws from it. Offscreen
// video driver, sample font, a 1280 x 720 screen.
#include "BenchEngine.h"
#include "BenchRatios.h"

#include "engine/Engine.h"
#include "resourceselect/scene/ResourceSelectScene.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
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

std::vector<BenchRatios::Comparison> comparisons()
{
    return {
        {"progress dialog with a new byte line / the same dialog unchanged", "BM_DownloadProgressDialogFrame/1",
         "BM_DownloadProgressDialogFrame/0", 0.0},
    };
}

}  // namespace

BENCHMARK(BM_DownloadProgressDialogFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("selection benchmark", 1280, 720))
        return 1;
    Engine::getInstance().setFontFile(VESKARA_SAMPLE_FONT);
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
    Engine::getInstance().shutdown();
    return result;
}
