// Decoding speed of the ASF and MPC sprite formats on character-sized sheets
// (8 directions x 16 frames of 128 x 128), beside a memcpy of the same output
// bytes in the same run (into one reused buffer, and into newly allocated
// frames as the decoders must), and the time to load an IMPImage from such a
// file without creating textures (what a loading worker does). Throughput is
// counted in decoded output bytes throughout.

#include "engine/sprites/IMPImageLoader.h"
#include "engine/sprites/SpriteDecoders.h"
#include "engine/sprites/SpriteRunLength.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kDirections = 8;
constexpr int kFramesPerDirection = 16;
constexpr int kFrames = kDirections * kFramesPerDirection;
constexpr int kSide = 128;
constexpr std::size_t kOutputBytes = std::size_t{kFrames} * kSide * kSide * 4;

void putWord(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void appendWord(Bytes& bytes, std::uint32_t value)
{
    bytes.resize(bytes.size() + 4);
    putWord(bytes, bytes.size() - 4, value);
}

// A figure shaped like a character: an ellipse that sways from frame to
// frame, with a soft edge (ASF alpha) and varied palette indexes inside.
// Returns per pixel: 0 transparent, else alpha; fills `indexes`.
void figurePixel(int frame, int x, int y, std::uint8_t& alpha, std::uint8_t& index)
{
    const double cx = 64 + 10 * std::sin(frame * 0.4);
    const double dx = (x - cx) / 34.0;
    const double dy = (y - 70) / 52.0;
    const double d = dx * dx + dy * dy;
    if (d > 1.0) {
        alpha = 0;
        index = 0;
        return;
    }
    alpha = d > 0.85 ? 128 : 255;
    index = static_cast<std::uint8_t>((x * 7 + y * 13 + frame * 3) % 251);
}

Bytes makeAsf()
{
    Bytes file(64, 0);
    std::memcpy(file.data(), "ASF 1.01", 8);
    putWord(file, 16, kSide);
    putWord(file, 20, kSide);
    putWord(file, 24, kFrames);
    putWord(file, 28, kDirections);
    putWord(file, 32, 256);
    putWord(file, 36, 60);
    for (std::uint32_t i = 0; i < 256; ++i) {
        appendWord(file, i * 0x010203u);
    }
    const std::size_t table = file.size();
    file.resize(table + 8 * kFrames);
    for (int f = 0; f < kFrames; ++f) {
        const std::size_t start = file.size();
        for (int y = 0; y < kSide; ++y) {
            int x = 0;
            while (x < kSide) {
                std::uint8_t alpha = 0, index = 0;
                figurePixel(f, x, y, alpha, index);
                int end = x;
                Bytes run;
                while (end < kSide && end - x < 255) {
                    std::uint8_t a = 0, i = 0;
                    figurePixel(f, end, y, a, i);
                    if (a != alpha) {
                        break;
                    }
                    run.push_back(i);
                    ++end;
                }
                file.push_back(static_cast<std::uint8_t>(end - x));
                file.push_back(alpha);
                if (alpha != 0) {
                    file.insert(file.end(), run.begin(), run.end());
                }
                x = end;
            }
        }
        putWord(file, table + 8 * static_cast<std::size_t>(f), static_cast<std::uint32_t>(start));
        putWord(file, table + 8 * static_cast<std::size_t>(f) + 4, static_cast<std::uint32_t>(file.size() - start));
    }
    return file;
}

Bytes makeMpc()
{
    Bytes file(128, 0);
    std::memcpy(file.data(), "MPC File Ver2.0", 15);
    putWord(file, 76, kFrames);
    putWord(file, 80, kDirections);
    putWord(file, 84, 256);
    putWord(file, 88, 60);
    for (std::uint32_t i = 0; i < 256; ++i) {
        appendWord(file, i * 0x010203u);
    }
    const std::size_t table = file.size();
    const std::size_t tableEnd = table + 4 * kFrames;
    file.resize(tableEnd);
    for (int f = 0; f < kFrames; ++f) {
        const std::size_t start = file.size();
        putWord(file, table + 4 * static_cast<std::size_t>(f), static_cast<std::uint32_t>(start - tableEnd));
        file.resize(start + 20);
        putWord(file, start + 4, kSide);
        putWord(file, start + 8, kSide);
        // Rows end at the frame's right edge, so runs cross row ends as the
        // format allows.
        int p = 0;
        while (p < kSide * kSide) {
            std::uint8_t alpha = 0, index = 0;
            figurePixel(f, p % kSide, p / kSide, alpha, index);
            const bool drawn = alpha != 0;
            int end = p;
            Bytes run;
            while (end < kSide * kSide && end - p < (drawn ? 128 : 127)) {
                std::uint8_t a = 0, i = 0;
                figurePixel(f, end % kSide, end / kSide, a, i);
                if ((a != 0) != drawn) {
                    break;
                }
                run.push_back(i);
                ++end;
            }
            if (drawn) {
                file.push_back(static_cast<std::uint8_t>(end - p));
                file.insert(file.end(), run.begin(), run.end());
            } else {
                file.push_back(static_cast<std::uint8_t>(128 + end - p));
            }
            p = end;
        }
        putWord(file, start, static_cast<std::uint32_t>(file.size() - start - 20));
    }
    return file;
}

const Bytes& asfFile()
{
    static const Bytes file = makeAsf();
    return file;
}

const Bytes& mpcFile()
{
    static const Bytes file = makeMpc();
    return file;
}

void BM_MemcpyOutputBaseline(benchmark::State& state)
{
    std::vector<std::uint32_t> source(kOutputBytes / 4, 0x12345678u);
    std::vector<std::uint32_t> target(kOutputBytes / 4);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kOutputBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kOutputBytes));
}

// The same copy into newly allocated frame buffers, as a decoder must fill:
// this separates the cost of fresh memory from the cost of decoding.
void BM_MemcpyIntoNewFramesBaseline(benchmark::State& state)
{
    const std::size_t framePixels = std::size_t{kSide} * kSide;
    std::vector<std::uint32_t> source(framePixels, 0x12345678u);
    for (auto _ : state) {
        std::vector<std::vector<std::uint32_t>> frames(kFrames);
        for (std::vector<std::uint32_t>& frame : frames) {
            frame.assign(source.begin(), source.end());
        }
        benchmark::DoNotOptimize(frames.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kOutputBytes));
}

void decodeBenchmark(benchmark::State& state, const Bytes& file)
{
    for (auto _ : state) {
        DecodedSprite sprite;
        const bool ok = decodeSprite(file.data(), file.size(), sprite);
        if (!ok) {
            state.SkipWithError("sprite did not decode");
            break;
        }
        benchmark::DoNotOptimize(sprite.frames.data());
    }
    // Output bytes, to compare with the memcpy baseline.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kOutputBytes));
    state.counters["fileKiB"] = static_cast<double>(file.size()) / 1024.0;
}

void BM_DecodeAsf(benchmark::State& state)
{
    decodeBenchmark(state, asfFile());
}

void BM_DecodeMpc(benchmark::State& state)
{
    decodeBenchmark(state, mpcFile());
}

// The ASF run-length pass alone, into one reused output buffer: the decoding
// work without the cost of fresh memory, to set beside the reused-buffer memcpy.
void BM_DecodeAsfRunsIntoReusedBuffer(benchmark::State& state)
{
    const Bytes& file = asfFile();
    const std::size_t paletteStart = 64;
    const std::size_t table = paletteStart + 4 * 256;
    const SpritePalette palette(file.data() + paletteStart, 256);
    const std::size_t framePixels = std::size_t{kSide} * kSide;
    std::vector<std::uint32_t> output(framePixels * kFrames);
    for (auto _ : state) {
        for (std::size_t f = 0; f < kFrames; ++f) {
            std::uint32_t offset = 0, length = 0;
            std::memcpy(&offset, file.data() + table + 8 * f, 4);
            std::memcpy(&length, file.data() + table + 8 * f + 4, 4);
            const bool ok = decodeAsfFrame({file.data() + offset, length}, kSide, kSide, palette,
                                           {output.data() + f * framePixels, framePixels});
            benchmark::DoNotOptimize(ok);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kOutputBytes));
}

// Read from disk and load into an IMPImage, frames left as raw pixels.
void BM_LoadIMPImageFromFileNoTextures(benchmark::State& state)
{
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "veskara_bench_sprite.asf";
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(asfFile().data()), static_cast<std::streamsize>(asfFile().size()));
    }
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const IMPImagePtr image = IMP::createIMPImageFromMemory(bytes.data(), bytes.size());
        if (!image) {
            state.SkipWithError("image did not load");
            break;
        }
        benchmark::DoNotOptimize(image->frames.data());
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kOutputBytes));
}

}  // namespace

BENCHMARK(BM_MemcpyOutputBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyIntoNewFramesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAsf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeMpc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAsfRunsIntoReusedBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIMPImageFromFileNoTextures)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
