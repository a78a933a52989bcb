// Throughput of the INI layer on a large generated document, beside inih
// (the small C parser most engines embed) on the same bytes, and beside a
// plain line-splitting pass that marks the memory limit. Every pack file
// goes through the parser, so it should be at least as fast as inih while
// keeping our dialect (lines of any length up to 1 MiB, "//" comments, ":"
// separators, a ";" comment only after whitespace).
//
// As Debian builds it, inih holds lines of up to 199 bytes and reads the
// rest of a longer line as further (bad) lines; it does the same scanning
// and copying of the bytes either way.

#include "BenchRatios.h"

#include "platform/ini/INIReader.h"
#include "platform/ini/IniDocument.h"
#include "platform/ini/IniLineParser.h"
#include "platform/ini/IniSectionBuilder.h"
#include "platform/ini/IniSections.h"

#include <benchmark/benchmark.h>
#include <ini.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t documentBytes = 10u * 1024 * 1024;

// The two document shapes, the benchmarks' argument.
enum DocumentShape : int {
    // One key in eight holds a long description (200 to 2000 bytes): most
    // bytes are in long lines.
    withLongValues = 0,
    // Every line short, as in settings and most data files.
    shortLinesOnly = 1,
};

// A deterministic document shaped like pack data: many numbered sections,
// comment lines, inline comments, short keys and, in the first shape, some
// long values, with both LF and CR LF line ends.
std::string makeDocument(DocumentShape shape)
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
                if (shape == withLongValues)
                    text += "Description = " + std::string(200 + next() % 1800, 'd') + " ;long value";
                else
                    text += "Name = Guard captain of the north gate " + std::to_string(next() % 100) + " ;title";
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

const std::string& document(DocumentShape shape)
{
    static const std::string withLong = makeDocument(withLongValues);
    static const std::string shortLines = makeDocument(shortLinesOnly);
    return shape == withLongValues ? withLong : shortLines;
}

const std::string& document(const benchmark::State& state)
{
    return document(static_cast<DocumentShape>(state.range(0)));
}

// Baseline: cut the text into lines at every LF or CR with the C library's
// vectorised search, and look at each line once. No copies.
void BM_LineSplitBaseline(benchmark::State& state)
{
    const std::string_view text = document(state);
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
    const std::string& text = document(state);
    for (auto _ : state) {
        std::size_t count = 0;
        const int result = iniParseString(text.c_str(), countPair, &count);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The peer: inih's parser with the same handler.
void BM_InihParseString(benchmark::State& state)
{
    const std::string& text = document(state);
    for (auto _ : state) {
        std::size_t count = 0;
        const int result = ini_parse_string(text.c_str(), countPair, &count);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The parser filling a whole document (copy, lower-casing, maps).
void BM_IniDocument(benchmark::State& state)
{
    const std::string& text = document(state);
    for (auto _ : state) {
        const IniDocument parsed(text);
        benchmark::DoNotOptimize(parsed.parseResult);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The editable document the game data is read into.
void BM_INIReaderFromText(benchmark::State& state)
{
    const std::string& text = document(state);
    for (auto _ : state) {
        const INIReader parsed = INIReader::fromText(text.c_str());
        benchmark::DoNotOptimize(parsed.parseError());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The peer of both documents: inih's parser filling the same section store
// through the same builder, so that only the parsers differ.
void BM_InihIntoSameStore(benchmark::State& state)
{
    const std::string& text = document(state);
    for (auto _ : state) {
        IniSectionMap sections;
        IniSectionBuilder builder(sections, false);
        const int result = ini_parse_string(text.c_str(), &IniSectionBuilder::onPair, &builder);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(sections.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// One untimed pass of the readers over both documents before the timed
// runs: the documents are built and the heap has grown once, so the first
// benchmark to run (whichever the interleaving picks) does not also pay for
// fresh memory.
void warmUp()
{
    for (const DocumentShape shape : {withLongValues, shortLinesOnly}) {
        const std::string& text = document(shape);
        const IniDocument parsedDocument(text);
        const INIReader parsedReader = INIReader::fromText(text.c_str());
        IniSectionMap sections;
        IniSectionBuilder builder(sections, false);
        const int result = ini_parse_string(text.c_str(), &IniSectionBuilder::onPair, &builder);
        benchmark::DoNotOptimize(parsedDocument.parseResult);
        benchmark::DoNotOptimize(parsedReader.parseError());
        benchmark::DoNotOptimize(result);
    }
}

}  // namespace

BENCHMARK(BM_LineSplitBaseline)->Arg(withLongValues)->Arg(shortLinesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniParseString)->Arg(withLongValues)->Arg(shortLinesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InihParseString)->Arg(withLongValues)->Arg(shortLinesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniDocument)->Arg(withLongValues)->Arg(shortLinesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_INIReaderFromText)->Arg(withLongValues)->Arg(shortLinesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InihIntoSameStore)->Arg(withLongValues)->Arg(shortLinesOnly)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The parser at least as fast as inih, and each document at least twice
    // as fast as inih filling the same store, for both shapes.
    std::vector<BenchRatios::Comparison> comparisons;
    for (const auto& [shape, label] : {std::pair{withLongValues, "long values"}, {shortLinesOnly, "short lines"}}) {
        const std::string arg = "/" + std::to_string(shape);
        const std::string in = std::string(" (") + label + ")";
        comparisons.push_back({"parser alone / inih" + in, "BM_IniParseString" + arg, "BM_InihParseString" + arg, 1.0});
        comparisons.push_back({"IniDocument / inih, same store" + in, "BM_IniDocument" + arg,
                               "BM_InihIntoSameStore" + arg, 0.5});
        comparisons.push_back({"INIReader::fromText / inih, same store" + in, "BM_INIReaderFromText" + arg,
                               "BM_InihIntoSameStore" + arg, 0.5});
        comparisons.push_back({"parser alone / line split baseline" + in, "BM_IniParseString" + arg,
                               "BM_LineSplitBaseline" + arg, 0.0});
    }
    warmUp();
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
