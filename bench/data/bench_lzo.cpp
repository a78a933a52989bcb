// The engine's LZO wrapper (LZO1X-1 compression, checked decompression)
// beside zlib at level 1, the usual fast choice elsewhere, on the same
// buffers: INI-like text and sprite-like pixels. Throughput is counted in
// uncompressed bytes both ways; `percent` is the compressed size as a
// percentage of the input.

#include "BenchRatios.h"

#include "engine/compression/LzoCompressor.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// These values are passed as benchmark arguments, so the text run of a benchmark is named with the
// suffix /0 and the pixel run with /1. The comparisons in main look runs up by those names, so a
// changed number must be changed there too.
enum BufferKind : int {
    textBuffer = 0,
    pixelBuffer = 1,
};

// About 4 MiB of data-file text: sections of short keys and numbers.
Bytes makeText()
{
    std::string text;
    std::uint32_t seed = 2024;
    // Unsigned arithmetic wraps modulo 2^32, so the fixed seed gives the same sequence on every
    // run. The shift drops the eight lowest bits, which repeat with short periods in a generator
    // of this kind and would make the remainders below too regular.
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    // The size is tested only between sections, so the text ends with a complete section and runs
    // slightly past 4 MiB.
    for (int section = 0; text.size() < 4u * 1024 * 1024; ++section) {
        text += "[NPC" + std::to_string(section) + "]\r\n";
        text += "Name=Guard " + std::to_string(next() % 500) + "\r\n";
        text += "Level=" + std::to_string(next() % 60) + "\r\nLife=" + std::to_string(next() % 9999) + "\r\n";
        text += "Script=script\\npc" + std::to_string(next() % 1000) + ".lua\r\n";
        text += "MapX=" + std::to_string(next() % 400) + "\r\nMapY=" + std::to_string(next() % 400) + "\r\n\r\n";
    }
    return Bytes(text.begin(), text.end());
}

// 1024 x 1024 ARGB words (4 MiB): figures on a transparent ground, each
// with a soft edge and palette-like colours, as decoded sprite frames hold.
Bytes makePixels()
{
    constexpr int side = 1024;
    // Zero is a fully transparent word, so the pixels that the loop skips are already right.
    std::vector<std::uint32_t> pixels(side * side, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The picture is a grid of 8 x 8 cells of 128 pixels, numbered row by row. For x = 300
            // and y = 130, cellX is 44, cellY is 2 and cell is 2 + 8 * 1 = 10.
            const int cellX = x % 128, cellY = y % 128, cell = (x / 128) + 8 * (y / 128);
            // Each figure is an ellipse with radii 34 and 52. Its centre sways between x = 54 and
            // x = 74 from cell to cell, so it stays within columns 20 to 108 and rows 18 to 122
            // and is never cut by the cell's border.
            const double dx = (cellX - 64 - 10 * std::sin(cell * 0.4)) / 34.0;
            const double dy = (cellY - 70) / 52.0;
            const double d = dx * dx + dy * dy;
            if (d > 1.0)
                continue;
            // The remainder keeps the index at 250 or less. The largest product below is then 250
            // * 0x010203 = 16,512,750, which is under 2^24, so the colour never spills into the
            // alpha byte.
            const std::uint32_t index = static_cast<std::uint32_t>((cellX * 7 + cellY * 13 + cell * 3) % 251);
            // d reaches 1 at the outline, so the band above 0.85 is the rim and gets half alpha,
            // while the inside is opaque.
            pixels[static_cast<std::size_t>(y) * side + x] = (d > 0.85 ? 0x80000000u : 0xFF000000u) | index * 0x010203u;
        }
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pixels.data());
    return Bytes(bytes, bytes + pixels.size() * 4);
}

// Both buffers are built on the first call, whichever one is asked for. The benchmarks call this
// before their timed loop, so generation is not measured, and LZO and zlib work on the very same
// bytes.
const Bytes& buffer(const benchmark::State& state)
{
    static const Bytes text = makeText();
    static const Bytes pixels = makePixels();
    return state.range(0) == textBuffer ? text : pixels;
}

// Prepares the input of the decompression benchmark. A failed compression yields an empty vector,
// not an error code.
Bytes lzoCompressed(const Bytes& input)
{
    LzoCompressor compressor;
    // The buffer is sized for the worst case, as data that does not compress can grow, and is cut
    // to the real length afterwards.
    Bytes out(static_cast<std::size_t>(LzoCompressor::compressBound(static_cast<int>(input.size()))));
    std::uint64_t length = 0;
    if (compressor.compress(input.data(), static_cast<int>(input.size()), out.data(), &length) != 0)
        return {};
    out.resize(length);
    return out;
}

Bytes zlibCompressed(const Bytes& input)
{
    // zlib reads this as the capacity of the output and overwrites it with the compressed size.
    uLongf length = compressBound(static_cast<uLong>(input.size()));
    Bytes out(length);
    if (compress2(out.data(), &length, input.data(), static_cast<uLong>(input.size()), 1) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

// Call this after the timed loop, when the iteration count is final. Compressing 4 MiB to 1 MiB
// would give a percent of 25.
void finish(benchmark::State& state, const Bytes& input, std::size_t compressedBytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
    state.counters["percent"] = 100.0 * static_cast<double>(compressedBytes) / static_cast<double>(input.size());
}

void BM_LzoCompress(benchmark::State& state)
{
    const Bytes& input = buffer(state);
    // The compressor and the output buffer are made once, outside the loop, so setting them up is
    // not timed.
    LzoCompressor compressor;
    Bytes out(static_cast<std::size_t>(LzoCompressor::compressBound(static_cast<int>(input.size()))));
    std::uint64_t length = 0;
    for (auto _ : state) {
        if (compressor.compress(input.data(), static_cast<int>(input.size()), out.data(), &length) != 0) {
            state.SkipWithError("compression failed");
            return;
        }
        // Nothing reads the output, so this keeps the compiler from treating the work as dead.
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, input, length);
}

void BM_ZlibLevel1Compress(benchmark::State& state)
{
    const Bytes& input = buffer(state);
    Bytes out(compressBound(static_cast<uLong>(input.size())));
    uLongf length = 0;
    for (auto _ : state) {
        // Must be set again on each pass: compress2 has replaced it with the compressed size, and
        // the next call would take that for the buffer's capacity.
        length = static_cast<uLongf>(out.size());
        if (compress2(out.data(), &length, input.data(), static_cast<uLong>(input.size()), 1) != Z_OK) {
            state.SkipWithError("compression failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, input, length);
}

void BM_LzoDecompress(benchmark::State& state)
{
    const Bytes& input = buffer(state);
    // Packed once before the loop, so only decompression is timed.
    const Bytes packed = lzoCompressed(input);
    Bytes out(input.size());
    for (auto _ : state) {
        // Goes in as the capacity and comes back as the unpacked size. Comparing it with the input
        // size makes a short result count as a failure.
        std::uint64_t length = out.size();
        if (LzoCompressor::decompress(packed.data(), static_cast<int>(packed.size()), out.data(), &length) != 0 ||
            length != input.size()) {
            state.SkipWithError("decompression failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, input, packed.size());
}

void BM_ZlibDecompress(benchmark::State& state)
{
    const Bytes& input = buffer(state);
    const Bytes packed = zlibCompressed(input);
    Bytes out(input.size());
    for (auto _ : state) {
        // Reset for the same reason as in the compression loop, since uncompress also writes its
        // result here.
        uLongf length = static_cast<uLongf>(out.size());
        if (uncompress(out.data(), &length, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
            length != input.size()) {
            state.SkipWithError("decompression failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    finish(state, input, packed.size());
}

}  // namespace

BENCHMARK(BM_LzoCompress)->Arg(textBuffer)->Arg(pixelBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibLevel1Compress)->Arg(textBuffer)->Arg(pixelBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzoDecompress)->Arg(textBuffer)->Arg(pixelBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDecompress)->Arg(textBuffer)->Arg(pixelBuffer)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // LZO has to be initialised before any other use, so this comes ahead of all benchmarks.
    if (!LzoCompressor::initialiseLibrary()) {
        std::fprintf(stderr, "the LZO library does not work on this machine\n");
        return 1;
    }
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"LZO / zlib-1 compress (text)", "BM_LzoCompress/0", "BM_ZlibLevel1Compress/0", 0.0},
        {"LZO / zlib-1 compress (pixels)", "BM_LzoCompress/1", "BM_ZlibLevel1Compress/1", 0.0},
        {"LZO / zlib decompress (text)", "BM_LzoDecompress/0", "BM_ZlibDecompress/0", 0.0},
        {"LZO / zlib decompress (pixels)", "BM_LzoDecompress/1", "BM_ZlibDecompress/1", 0.0},
    };
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
