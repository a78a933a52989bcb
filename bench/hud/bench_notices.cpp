// What a talkative script costs: a push into a full script message log (15
// lines, the oldest dropped, every run of every line rendered again into a
// new image) beside rendering the same line alone in the same font, in the
// same run. The ratio is how many single-line renderings one push costs.
// Runs on the offscreen video driver with the sample font.

#include "BenchEngine.h"
#include "BenchRatios.h"

#include "engine/Engine.h"
#include "menus/hud/notices/SystemNotice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// A line as a script speaks it: a name, a colour tag and a sentence.
const std::string kLine = "\xE5\xBC\xA0\xE4\xB8\x89: <color=255,220,120>\xE6\x88\x91\xE4\xBB\xAC\xE5\xBF\xAB"
                          "\xE8\xB5\xB0\xE5\x90\xA7<color=default>, the night is falling fast";

std::vector<char> sampleFont()
{
    std::ifstream file(VESKARA_SAMPLE_FONT, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The log with the sample font, laid out for the 1280 x 720 screen.
std::shared_ptr<SystemNotice> fullLog(const std::vector<char>& font)
{
    auto log = std::make_shared<SystemNotice>(NoticeLayout::kScriptMessagesMode);
    log->fontData = makeFileBuffer(font.size());
    std::copy(font.begin(), font.end(), log->fontData.get());
    log->fontDataSize = static_cast<std::int32_t>(font.size());
    log->applyLayout(1280, 720);
    for (int i = 0; i < NoticeLayout::kMaxScriptLines; ++i)
        log->push(kLine, 1000000);
    return log;
}

void BM_NoticeLogPushIntoFullLog(benchmark::State& state)
{
    const std::vector<char> font = sampleFont();
    const std::shared_ptr<SystemNotice> log = fullLog(font);
    for (auto _ : state) {
        log->push(kLine, 1000000);
        benchmark::DoNotOptimize(log->textImage.get());
    }
    state.counters["lines"] = static_cast<double>(log->lines.size());
    state.counters["image"] = log->textImage ? 1.0 : 0.0;
}

void BM_NoticeLineRenderedAlone(benchmark::State& state)
{
    Engine& engine = Engine::getInstance();
    const std::vector<char> font = sampleFont();
    Image image;
    for (auto _ : state) {
        image = engine.createTextImageWithFont(font.data(), static_cast<int>(font.size()), kLine, 18, 0xFFF4F4F4u, 0);
        benchmark::DoNotOptimize(image.get());
    }
    state.counters["image"] = image ? 1.0 : 0.0;
}

std::vector<BenchRatios::Comparison> comparisons()
{
    return {
        {"push into a full 15-line script log / the same line rendered alone", "BM_NoticeLogPushIntoFullLog",
         "BM_NoticeLineRenderedAlone", 0.0},
    };
}

}  // namespace

BENCHMARK(BM_NoticeLogPushIntoFullLog)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoticeLineRenderedAlone)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("notice benchmark", 1280, 720))
        return 1;
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons(), reporter);
    Engine::getInstance().shutdown();
    return result;
}
