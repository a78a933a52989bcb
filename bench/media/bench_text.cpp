// Rich wrapping of CJK paragraphs of 200 and 2,000 characters, measuring
// with the engine's font (one text-size query of the growing run per
// character, as the labels wrap) beside the unit measure on the same text in
// the same run. Lines of 400 pixels show the usual case; an unbounded width
// (a label that does not wrap), where nothing can break a line and the
// growing run goes unmeasured, the case that once cost the square of the
// line length. The ratios set each 2,000-character figure beside the
// 200-character one: wrapping is to grow linearly with the text (a ratio
// near 10). Runs on the offscreen video driver with the sample font.

#include "BenchEngine.h"
#include "BenchRatios.h"
#include "engine/Engine.h"
#include "ui/components/text/TextWrap.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kFontSize = 20;

std::string cjkParagraph(int characters)
{
    static const char* const kCharacters[] = {"\xE4\xB8\xAD", "\xE6\x96\x87", "\xE5\xAD\x97", "\xE8\xAF\x8D",
                                              "\xE5\x8F\xA5", "\xE3\x80\x82"};
    std::string text;
    for (int i = 0; i < characters; ++i)
        text += kCharacters[i % 6];
    return text;
}

TextMeasureFunction engineMeasure()
{
    return [](std::string_view text) {
        int width = 0;
        int height = 0;
        Engine::getInstance().getTextSize(text, kFontSize, width, height);
        return width;
    };
}

// `unitsPerPixel` turns the pixel width into units: a CJK character is 5
// units wide and kFontSize pixels, so both measures give the same lines.
void wrapWith(benchmark::State& state, const TextMeasureFunction& measure, double unitsPerPixel)
{
    const std::string text = cjkParagraph(static_cast<int>(state.range(0)));
    const int width = state.range(1) > 0 ? static_cast<int>(static_cast<double>(state.range(1)) * unitsPerPixel)
                                         : INT_MAX;
    std::size_t lines = 0;
    for (auto _ : state) {
        const RichTextLayout layout = wrapRichText(text, width, 0xFFFFFFFFu, measure);
        lines = layout.size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["chars/s"] =
        benchmark::Counter(static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

void BM_WrapRichTextEngineMeasure(benchmark::State& state)
{
    wrapWith(state, engineMeasure(), 1.0);
}

// The baseline: the same text and the same characters per line in units.
void BM_WrapRichTextUnitMeasure(benchmark::State& state)
{
    wrapWith(state, {}, 5.0 / kFontSize);
}

void arguments(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"chars", "width"});
    for (const int characters : {200, 2000})
        for (const int width : {400, 0})
            benchmark->Args({characters, width});
    benchmark->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_WrapRichTextEngineMeasure)->Apply(arguments);
BENCHMARK(BM_WrapRichTextUnitMeasure)->Apply(arguments);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("text benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    engine.setFontFile(VESKARA_SAMPLE_FONT);
    std::vector<BenchRatios::Comparison> comparisons;
    for (const char* measure : {"Engine", "Unit"}) {
        for (const char* width : {"400", "0"}) {
            const std::string name = std::string("BM_WrapRichText") + measure + "Measure/chars:";
            const std::string suffix = std::string("/width:") + width;
            comparisons.push_back({std::string(measure) + " measure, width " + (width[0] == '0' ? "unbounded" : width) +
                                       ": 2,000 / 200 characters",
                                   name + "2000" + suffix, name + "200" + suffix, 12.0});
        }
    }
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    engine.shutdown();
    return result;
}
