// Throughput of the INI reader on a large generated document, beside a plain
// line-splitting pass over the same bytes. Every pack file goes through the
// parser, so it should stay within a small factor of the baseline.

#include "platform/ini/IniDocument.h"
#include "platform/ini/IniLineParser.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr std::size_t documentBytes = 10u * 1024 * 1024;

// A deterministic document shaped like pack data: many numbered sections,
// comment lines, inline comments, short keys and some long values, with both
// LF and CR LF line ends.
std::string makeDocument()
{
    std::string text;
    text.reserve(documentBytes + 4096);
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int section = 0; text.size() < documentBytes; ++section) {
        const char* end = section % 3 == 0 ? "\r\n" : "\n";
        text += "; record " + std::to_string(section) + end;
        text += "[NPC" + std::to_string(section) + "]" + end;
        const int keys = 8 + static_cast<int>(next() % 16);
        for (int key = 0; key < keys; ++key) {
            switch (next() % 8) {
            case 0:
                text += "// note about the next key";
                break;
            case 1:
                text += "Description = " + std::string(200 + next() % 1800, 'd') + " ;long value";
                break;
            case 2:
                text += "  Script" + std::to_string(key) + " : script\\npc" + std::to_string(next() % 1000) + ".lua";
                break;
            default:
                text += "Key" + std::to_string(key) + "=" + std::to_string(next() % 100000);
                break;
            }
            text += end;
        }
        text += end;
    }
    return text;
}

const std::string& document()
{
    static const std::string text = makeDocument();
    return text;
}

// Baseline: cut the text into lines at every LF or CR with the C library's
// vectorised search, and look at each line once. No copies.
void BM_LineSplitBaseline(benchmark::State& state)
{
    const std::string_view text = document();
    for (auto _ : state) {
        std::size_t lines = 0;
        std::size_t lineBytes = 0;
        const char* next = text.data();
        const char* const end = text.data() + text.size();
        while (next < end) {
            const char* lineEnd = static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)));
            lineEnd = lineEnd ? lineEnd + 1 : end;
            if (const void* cr = std::memchr(next, '\r', static_cast<std::size_t>(lineEnd - next)))
                lineEnd = static_cast<const char*>(cr) + 1;
            const std::string_view line(next, static_cast<std::size_t>(lineEnd - next));
            ++lines;
            lineBytes += line.size();
            next = lineEnd;
        }
        benchmark::DoNotOptimize(lines);
        benchmark::DoNotOptimize(lineBytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

int countPair(void* user, const char*, const char* key, const char* value)
{
    auto* count = static_cast<std::size_t*>(user);
    *count += static_cast<unsigned char>(key[0]) + static_cast<unsigned char>(value[0]);
    return 1;
}

// The line parser alone, with a handler that only looks at each pair.
void BM_IniParseString(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state) {
        std::size_t count = 0;
        const int result = iniParseString(text.c_str(), countPair, &count);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The parser filling a whole document (copy, lower-casing, maps).
void BM_IniDocument(benchmark::State& state)
{
    const std::string& text = document();
    for (auto _ : state) {
        const IniDocument parsed(text);
        benchmark::DoNotOptimize(parsed.parseResult);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_LineSplitBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniParseString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniDocument)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
