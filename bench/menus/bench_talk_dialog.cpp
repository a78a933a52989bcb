// Showing one long talk line: the talk dialog's layoutText of a 4,000-
// character line (the layout around a portrait with its content measured,
// the page layout of about a dozen pages, the first page started) plus the
// first drawn frame, beside the text component's page layout of the same
// text alone, in the same run. The difference is what the dialog adds to
// the page layout: the portrait's content read-back, the placement and the
// frame. Runs on the offscreen video driver with the sample font.

#include "BenchEngine.h"
#include "BenchPack.h"
#include "BenchSampleFiles.h"
#include "BenchRatios.h"
#include "SampleTalkDialog.h"

#include "engine/Engine.h"
#include "menus/dialogs/talk/Dialog.h"
#include "platform/routing/RoutingState.h"
#include "ui/components/core/BaseComponent.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kLineLength = 4000;  // characters

// The sample dialog's files and portraits, with a window wide and tall
// enough for 45 characters in 8 rows: about a dozen pages of the line.
void writeTalkPack(const fs::path& pack)
{
    writeSampleFiles(pack, SampleGen::sampleTalkDialogFiles());
    writeBenchFile(pack / SampleGen::kSampleDialogWindow,
                   "[Init]\nWidth=1200\nHeight=280\nAlign=alBottomCenter\nImage=mpc\\ui\\dialog\\window.mpc\n");
    writeBenchFile(pack / SampleGen::kSampleDialogLabel,
                   "[Init]\nLeft=20\nTop=20\nWidth=1160\nHeight=200\nFont=24\n");
    writeBenchFile(pack / SampleGen::kSampleDialogHead1,
                   "[Init]\nLeft=20\nTop=180\nWidth=64\nHeight=80\nCropContent=1\n");
    writeBenchFile(pack / SampleGen::kSampleDialogHead2,
                   "[Init]\nLeft=1116\nTop=180\nWidth=64\nHeight=80\nCropContent=1\n");
    writeBenchFile(pack / SampleGen::kSampleDialogHint,
                   "[Init]\nLeft=550\nTop=240\nWidth=100\nHeight=20\nFont=14\nText=点击继续\n");
}

// Chinese prose with its punctuation, cut to kLineLength characters.
std::string longLine()
{
    const std::string phrase = "远方的客人请你留下来，这里的风景最美丽。";  // 20 characters
    std::string line;
    for (int characters = 0; characters < kLineLength; characters += 20)
        line += phrase;
    return line;
}

std::shared_ptr<Dialog> makeDialog()
{
    auto dialog = Dialog::createDefault();
    dialog->setPortrait(SampleGen::kSamplePortrait1);
    return dialog;
}

void BM_TalkDialogLineAndFirstFrame(benchmark::State& state)
{
    const auto dialog = makeDialog();
    const std::string line = longLine();
    Engine::getInstance().prepareFrame();
    for (auto _ : state) {
        dialog->layoutText(line);
        dialog->drawFrame();
        SDL_FlushRenderer(benchRenderer());
        benchmark::DoNotOptimize(dialog->pages.size());
    }
    if (!dialog->textLabel || dialog->pages.size() < 10)
        state.SkipWithError("the line was not laid out in pages");
    state.counters["pages"] = static_cast<double>(dialog->pages.size());
}

// The peer: the same text cut into pages by the text component alone, at
// the size the dialog gives it.
void BM_TalkPagesAlone(benchmark::State& state)
{
    const auto dialog = makeDialog();
    const std::string line = longLine();
    dialog->layoutText(line);
    if (!dialog->textLabel) {
        state.SkipWithError("no text component");
        return;
    }
    const TalkLabel& label = *dialog->textLabel;
    for (auto _ : state)
        benchmark::DoNotOptimize(label.layoutPages(line).size());
}

BENCHMARK(BM_TalkDialogLineAndFirstFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TalkPagesAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("talk dialog benchmark", 1280, 720))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);

    BenchRatios::RecordingReporter reporter;
    int result = 0;
    {
        const ScopedBenchPack pack("talk-bench", [](const fs::path& at) { writeTalkPack(at); });
        result = BenchRatios::runAndCompare(
            argc, argv,
            {{"talk line laid out and drawn / its pages alone", "BM_TalkDialogLineAndFirstFrame", "BM_TalkPagesAlone",
              0.0}},
            reporter);
    }
    engine.shutdown();
    return result;
}
