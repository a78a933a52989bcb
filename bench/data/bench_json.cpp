// Throughput of the JSON reader and the skill tree loader on a generated
// definition at the file's limits (about 1 MiB, 32 groups, 512 nodes, UTF-8
// text with escapes), beside a plain byte scan of the same text and, when it
// is installed, a common JSON library from Debian. A second document, a
// 1 MiB flat array of 0, shows the document's worst allocation cost per
// byte. Each parse also reports "alloc_x", the bytes one parse allocates as a
// multiple of the text's size.

#include "BenchRatios.h"

#include "player/json/JsonReader.h"
#include "player/skilltree/SkillTreeDefinition.h"

#include <benchmark/benchmark.h>

#ifdef VESKARA_BENCH_NLOHMANN_JSON
#include <nlohmann/json.hpp>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

namespace {

// Bytes requested from operator new since the start; the benchmarks run on
// one thread.
std::size_t allocatedBytes = 0;

}  // namespace

void* operator new(std::size_t size)
{
    allocatedBytes += size;
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

// Kept out of line: inlined, the compiler takes each delete for a free() of
// a block from new.
[[gnu::noinline]] void operator delete(void* block) noexcept
{
    std::free(block);
}

[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

constexpr std::size_t kTargetBytes = SkillTreeLimits::kMaxTextBytes;
constexpr std::size_t kGroups = SkillTreeLimits::kMaxGroups;
constexpr std::size_t kNodes = SkillTreeLimits::kMaxNodes;

// Ids mix CJK text, escapes and the node number; decoded they stay unique.
std::string nodeId(std::size_t index)
{
    char number[8];
    std::snprintf(number, sizeof number, "%03zu", index);
    return "\xE6\x8A\x80\xE8\x83\xBD\\u00e9-" + std::string(number) + "-\\\"\xE5\x89\x91\xE6\xB3\x95\\\\";
}

std::string linkList(std::size_t from, std::size_t count, std::size_t stride)
{
    std::string text = "[";
    for (std::size_t k = 1; k <= count; ++k)
        text += (k > 1 ? ",\"" : "\"") + nodeId((from + k * stride) % kNodes) + "\"";
    return text + "]";
}

std::string nodeText(std::size_t index, std::size_t links)
{
    const std::string number = std::to_string(index);
    return "{\"Id\":\"" + nodeId(index) + "\",\"SkillFile\":\"magic\\\\skill-" + number +
           ".ini\",\"Icon\":\"asf/magic/icon-" + number + ".asf\",\"RequiredLevel\":" + std::to_string(index % 90) +
           ",\"RequiredPoints\":1,\"RequiredTotalPoints\":" + std::to_string(index % 17) +
           ",\"MaxLevel\":10,\"Position\":{\"X\":" + std::to_string(index % 8) + ".5,\"Y\":-" +
           std::to_string(index / 8) + "e1},\"ChildIds\":" + linkList(index, links, 1) +
           ",\"RequiredSkillIds\":" + linkList(index, links / 2, 7) + "}";
}

// The whole definition with `links` children and half as many prerequisites
// per node.
std::string treeText(std::size_t links)
{
    std::string text = "{\n  \"Groups\": [\n";
    const std::string description(1000, 'd');
    for (std::size_t g = 0; g < kGroups; ++g) {
        text += std::string(g ? ",\n" : "") + "    {\"GroupId\":" + std::to_string(g) +
                ",\"GroupName\":\"\xE7\xBB\x84 " + std::to_string(g) + " \\t\\u4e00\",\"GroupDescription\":\"" +
                description + "\\n\",\"Nodes\":[\n";
        const std::size_t per = kNodes / kGroups;
        for (std::size_t n = 0; n < per; ++n)
            text += std::string(n ? ",\n      " : "      ") + nodeText(g * per + n, links);
        text += "\n    ]}";
    }
    return text + "\n  ]\n}\n";
}

// The most links per node that keeps the text within the loader's cap.
std::string makeTree()
{
    std::size_t links = 1;
    while (treeText(links + 1).size() <= kTargetBytes)
        ++links;
    return treeText(links);
}

const std::string& tree()
{
    static const std::string text = makeTree();
    return text;
}

const std::string& zeroArray()
{
    static const std::string text = [] {
        std::string out = "[0";
        while (out.size() + 3 <= kTargetBytes)
            out += ",0";
        return out + "]";
    }();
    return text;
}

void setBytes(benchmark::State& state, const std::string& text)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}

// The bytes that one run of `parse` allocates, as a multiple of the text's.
template <typename Parse>
void setAllocation(benchmark::State& state, const std::string& text, Parse parse)
{
    const std::size_t before = allocatedBytes;
    parse();
    state.counters["alloc_x"] = static_cast<double>(allocatedBytes - before) / static_cast<double>(text.size());
}

// Baseline: one pass over the bytes that notes the structural ones, the
// least any reader does.
void scanBytes(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        std::size_t structural = 0;
        for (const char c : text)
            structural += (c == '"' || c == '\\' || c == ',' || c == ':' || c == '{' || c == '[') ? 1 : 0;
        benchmark::DoNotOptimize(structural);
    }
    setBytes(state, text);
}

void parseDocument(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        JsonDocument document;
        JsonReader reader(text);
        if (!reader.parseDocument(document)) {
            state.SkipWithError(reader.errorMessage().c_str());
            return;
        }
        benchmark::DoNotOptimize(document);
    }
    setBytes(state, text);
    setAllocation(state, text, [&] {
        JsonDocument document;
        JsonReader reader(text);
        benchmark::DoNotOptimize(reader.parseDocument(document));
    });
}

void BM_TreeByteScanBaseline(benchmark::State& state)
{
    scanBytes(state, tree());
}

void BM_TreeParseDocument(benchmark::State& state)
{
    parseDocument(state, tree());
}

void BM_TreeLoadSkillTree(benchmark::State& state)
{
    const std::string& text = tree();
    for (auto _ : state) {
        SkillTreeDefinition definition;
        std::string message;
        if (!loadSkillTree(definition, text, message)) {
            state.SkipWithError(message.c_str());
            return;
        }
        benchmark::DoNotOptimize(definition);
    }
    setBytes(state, text);
}

void BM_ZeroArrayByteScanBaseline(benchmark::State& state)
{
    scanBytes(state, zeroArray());
}

void BM_ZeroArrayParseDocument(benchmark::State& state)
{
    parseDocument(state, zeroArray());
}

BENCHMARK(BM_TreeByteScanBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeParseDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeLoadSkillTree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZeroArrayByteScanBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZeroArrayParseDocument)->Unit(benchmark::kMicrosecond);

#ifdef VESKARA_BENCH_NLOHMANN_JSON
// The peer library, parsing into its own tree (it reads UTF-8 strictly too).
void parseWithPeer(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
        if (root.is_discarded()) {
            state.SkipWithError("the peer library refused the text");
            return;
        }
        benchmark::DoNotOptimize(root);
    }
    setBytes(state, text);
    setAllocation(state, text, [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text, nullptr, false)); });
}

void BM_TreePeerLibrary(benchmark::State& state)
{
    parseWithPeer(state, tree());
}

void BM_ZeroArrayPeerLibrary(benchmark::State& state)
{
    parseWithPeer(state, zeroArray());
}

BENCHMARK(BM_TreePeerLibrary)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZeroArrayPeerLibrary)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

int main(int argc, char** argv)
{
    return BenchRatios::runAll(argc, argv);
}
