// Decoding speed of the ASF and MPC sprite formats, beside what a pack author
// would pick instead: the same frames as one PNG sprite sheet and as
// separate PNG files (decoded by SDL3_image), and as QOI (decoded by the
// engine's picture loader). Two shapes: a character (8 directions x 16
// frames of 128 x 128) and a small UI sprite (4 frames of 32 x 32).
//
// The PNG and QOI pictures hold the pixels the ASF file decodes to. Their
// decoders stop at a surface in the picture's own byte order, while the
// sprite decoders deliver one ARGB buffer per frame, so the comparison
// leaves the pictures' extra work out and favours them.
//
// Also measured, for how close the sprite decoders come to the memory
// limit: a memcpy of the same output bytes (into one reused buffer, and into
// newly allocated frames as the decoders must; the decoders are to take at
// most twice the latter), the ASF run pass alone, and
// loading an IMPImage from such a file without creating textures (what a
// loading worker does). Throughput is counted in decoded output bytes.

#include "BenchRatios.h"
#include "QoiEncoder.h"

#include "engine/image/ImageDecoding.h"
#include "engine/image/ImageEncoding.h"
#include "engine/sprites/IMPImageLoader.h"
#include "engine/sprites/SpriteDecoders.h"
#include "engine/sprites/SpriteRunLength.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3_image/SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct SpriteShape {
    const char* name;
    int side;
    int directions;
    int framesPerDirection;

    int frames() const { return directions * framesPerDirection; }
    std::size_t outputBytes() const { return std::size_t(frames()) * side * side * 4; }
};

constexpr SpriteShape kCharacter{"Character", 128, 8, 16};
constexpr SpriteShape kUi{"UI", 32, 1, 4};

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
// Per pixel: alpha 0 for transparent, else the alpha and a palette index.
void figurePixel(int side, int frame, int x, int y, std::uint8_t& alpha, std::uint8_t& index)
{
    const double scale = side / 128.0;
    const double cx = scale * (64 + 10 * std::sin(frame * 0.4));
    const double dx = (x - cx) / (34.0 * scale);
    const double dy = (y - 70.0 * scale) / (52.0 * scale);
    const double d = dx * dx + dy * dy;
    if (d > 1.0) {
        alpha = 0;
        index = 0;
        return;
    }
    alpha = d > 0.85 ? 128 : 255;
    index = static_cast<std::uint8_t>((x * 7 + y * 13 + frame * 3) % 251);
}

Bytes makeAsf(const SpriteShape& shape)
{
    const int side = shape.side;
    Bytes file(64, 0);
    std::memcpy(file.data(), "ASF 1.01", 8);
    putWord(file, 16, static_cast<std::uint32_t>(side));
    putWord(file, 20, static_cast<std::uint32_t>(side));
    putWord(file, 24, static_cast<std::uint32_t>(shape.frames()));
    putWord(file, 28, static_cast<std::uint32_t>(shape.directions));
    putWord(file, 32, 256);
    putWord(file, 36, 60);
    for (std::uint32_t i = 0; i < 256; ++i) {
        appendWord(file, i * 0x010203u);
    }
    const std::size_t table = file.size();
    file.resize(table + 8 * static_cast<std::size_t>(shape.frames()));
    for (int f = 0; f < shape.frames(); ++f) {
        const std::size_t start = file.size();
        for (int y = 0; y < side; ++y) {
            int x = 0;
            while (x < side) {
                std::uint8_t alpha = 0, index = 0;
                figurePixel(side, f, x, y, alpha, index);
                int end = x;
                Bytes run;
                while (end < side && end - x < 255) {
                    std::uint8_t a = 0, i = 0;
                    figurePixel(side, f, end, y, a, i);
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

Bytes makeMpc(const SpriteShape& shape)
{
    const int side = shape.side;
    const int area = side * side;
    Bytes file(128, 0);
    std::memcpy(file.data(), "MPC File Ver2.0", 15);
    putWord(file, 76, static_cast<std::uint32_t>(shape.frames()));
    putWord(file, 80, static_cast<std::uint32_t>(shape.directions));
    putWord(file, 84, 256);
    putWord(file, 88, 60);
    for (std::uint32_t i = 0; i < 256; ++i) {
        appendWord(file, i * 0x010203u);
    }
    const std::size_t table = file.size();
    const std::size_t tableEnd = table + 4 * static_cast<std::size_t>(shape.frames());
    file.resize(tableEnd);
    for (int f = 0; f < shape.frames(); ++f) {
        const std::size_t start = file.size();
        putWord(file, table + 4 * static_cast<std::size_t>(f), static_cast<std::uint32_t>(start - tableEnd));
        file.resize(start + 20);
        putWord(file, start + 4, static_cast<std::uint32_t>(side));
        putWord(file, start + 8, static_cast<std::uint32_t>(side));
        // Rows end at the frame's right edge, so runs cross row ends as the
        // format allows.
        int p = 0;
        while (p < area) {
            std::uint8_t alpha = 0, index = 0;
            figurePixel(side, f, p % side, p / side, alpha, index);
            const bool drawn = alpha != 0;
            int end = p;
            Bytes run;
            while (end < area && end - p < (drawn ? 128 : 127)) {
                std::uint8_t a = 0, i = 0;
                figurePixel(side, f, end % side, end / side, a, i);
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

// One shape in every format: the sprite files, and the ASF's decoded frames
// as a sheet (a row per direction) and as separate pictures.
struct SpriteSet {
    SpriteShape shape;
    Bytes asf;
    Bytes mpc;
    Bytes pngSheet;
    Bytes qoiSheet;
    std::vector<Bytes> pngFrames;
    std::vector<Bytes> qoiFrames;
};

Bytes encodePng(const std::uint32_t* pixels, int width, int height)
{
    Bytes png;
    if (encodePngFromPixels(reinterpret_cast<const std::uint8_t*>(pixels), width, height, png) < 0) {
        std::fprintf(stderr, "could not encode a %d x %d PNG: %s\n", width, height, SDL_GetError());
    }
    return png;
}

SpriteSet makeSpriteSet(const SpriteShape& shape)
{
    SpriteSet set{shape, makeAsf(shape), makeMpc(shape), {}, {}, {}, {}};
    DecodedSprite sprite;
    if (!decodeSprite(set.asf.data(), set.asf.size(), sprite)) {
        std::fprintf(stderr, "the generated ASF does not decode\n");
        return set;
    }
    const int side = shape.side;
    const int sheetWidth = side * shape.framesPerDirection;
    std::vector<std::uint32_t> sheet(std::size_t(sheetWidth) * side * shape.directions);
    for (int f = 0; f < shape.frames(); ++f) {
        const PixelBuffer& pixels = sprite.frames[static_cast<std::size_t>(f)].pixels;
        set.pngFrames.push_back(encodePng(pixels.data(), side, side));
        set.qoiFrames.push_back(QoiEncoder::encode(pixels.data(), side, side));
        const int left = (f % shape.framesPerDirection) * side;
        const int top = (f / shape.framesPerDirection) * side;
        for (int y = 0; y < side; ++y) {
            std::memcpy(&sheet[std::size_t(top + y) * sheetWidth + left], pixels.data() + std::size_t(y) * side,
                        std::size_t(side) * 4);
        }
    }
    const int sheetHeight = side * shape.directions;
    set.pngSheet = encodePng(sheet.data(), sheetWidth, sheetHeight);
    set.qoiSheet = QoiEncoder::encode(sheet.data(), sheetWidth, sheetHeight);
    return set;
}

const SpriteSet& characterSet()
{
    static const SpriteSet set = makeSpriteSet(kCharacter);
    return set;
}

const SpriteSet& uiSet()
{
    static const SpriteSet set = makeSpriteSet(kUi);
    return set;
}

const Bytes& asfFile()
{
    return characterSet().asf;
}

std::size_t totalSize(const std::vector<Bytes>& files)
{
    std::size_t total = 0;
    for (const Bytes& file : files) {
        total += file.size();
    }
    return total;
}

void finishDecodeBenchmark(benchmark::State& state, const SpriteShape& shape, std::size_t fileBytes)
{
    // Output bytes, to compare with the memcpy baseline.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.outputBytes()));
    state.counters["fileKiB"] = static_cast<double>(fileBytes) / 1024.0;
}

void decodeSpriteBenchmark(benchmark::State& state, const SpriteShape& shape, const Bytes& file)
{
    for (auto _ : state) {
        DecodedSprite sprite;
        if (!decodeSprite(file.data(), file.size(), sprite)) {
            state.SkipWithError("sprite did not decode");
            break;
        }
        benchmark::DoNotOptimize(sprite.frames.data());
    }
    finishDecodeBenchmark(state, shape, file.size());
}

// Each picture through SDL3_image's PNG decoder into a surface.
void decodePngBenchmark(benchmark::State& state, const SpriteShape& shape, const std::vector<Bytes>& pictures)
{
    for (auto _ : state) {
        for (const Bytes& png : pictures) {
            SDL_IOStream* stream = SDL_IOFromConstMem(png.data(), png.size());
            SDL_Surface* surface = stream ? IMG_LoadPNG_IO(stream) : nullptr;
            if (stream) {
                SDL_CloseIO(stream);
            }
            if (!surface) {
                state.SkipWithError("PNG did not decode");
                return;
            }
            benchmark::DoNotOptimize(surface->pixels);
            SDL_DestroySurface(surface);
        }
    }
    finishDecodeBenchmark(state, shape, totalSize(pictures));
}

// Each picture through the engine's picture loader (header probe, budget,
// then SDL3_image's decoder of the probed kind).
void decodeWithEngineBenchmark(benchmark::State& state, const SpriteShape& shape, const std::vector<Bytes>& pictures)
{
    for (auto _ : state) {
        for (const Bytes& picture : pictures) {
            const SurfaceHandle surface = decodePicture(picture.data(), picture.size());
            if (!surface) {
                state.SkipWithError("picture did not decode");
                return;
            }
            benchmark::DoNotOptimize(surface->pixels);
        }
    }
    finishDecodeBenchmark(state, shape, totalSize(pictures));
}

std::string benchName(const SpriteSet& set, const char* what)
{
    return std::string("BM_") + set.shape.name + "_" + what;
}

void registerSpriteSet(const SpriteSet& set, benchmark::TimeUnit unit)
{
    const std::vector<std::pair<const char*, std::function<void(benchmark::State&)>>> cases = {
        {"ASF", [&set](benchmark::State& s) { decodeSpriteBenchmark(s, set.shape, set.asf); }},
        {"MPC", [&set](benchmark::State& s) { decodeSpriteBenchmark(s, set.shape, set.mpc); }},
        {"PNGSheet", [&set](benchmark::State& s) { decodePngBenchmark(s, set.shape, {set.pngSheet}); }},
        {"PNGFiles", [&set](benchmark::State& s) { decodePngBenchmark(s, set.shape, set.pngFrames); }},
        {"QOISheet", [&set](benchmark::State& s) { decodeWithEngineBenchmark(s, set.shape, {set.qoiSheet}); }},
        {"QOIFiles", [&set](benchmark::State& s) { decodeWithEngineBenchmark(s, set.shape, set.qoiFrames); }},
    };
    for (const auto& [what, run] : cases) {
        benchmark::RegisterBenchmark(benchName(set, what).c_str(), run)->Unit(unit);
    }
}

std::vector<BenchRatios::Comparison> spriteComparisons(const SpriteSet& set)
{
    // ASF and MPC are to decode at least three times as fast as PNG.
    constexpr double kPngAim = 1.0 / 3.0;
    std::vector<BenchRatios::Comparison> comparisons;
    for (const char* ours : {"ASF", "MPC"}) {
        for (const char* peer : {"PNGSheet", "PNGFiles", "QOISheet", "QOIFiles"}) {
            const bool png = std::strncmp(peer, "PNG", 3) == 0;
            comparisons.push_back({std::string(set.shape.name) + " " + ours + " / " + peer, benchName(set, ours),
                                   benchName(set, peer), png ? kPngAim : 0.0});
        }
    }
    return comparisons;
}

void BM_MemcpyOutputBaseline(benchmark::State& state)
{
    const std::size_t bytes = kCharacter.outputBytes();
    std::vector<std::uint32_t> source(bytes / 4, 0x12345678u);
    std::vector<std::uint32_t> target(bytes / 4);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The same copy into newly allocated frame buffers, as a decoder must fill:
// this separates the cost of fresh memory from the cost of decoding.
void BM_MemcpyIntoNewFramesBaseline(benchmark::State& state)
{
    const std::size_t framePixels = std::size_t(kCharacter.side) * kCharacter.side;
    std::vector<std::uint32_t> source(framePixels, 0x12345678u);
    for (auto _ : state) {
        std::vector<std::vector<std::uint32_t>> frames(static_cast<std::size_t>(kCharacter.frames()));
        for (std::vector<std::uint32_t>& frame : frames) {
            frame.assign(source.begin(), source.end());
        }
        benchmark::DoNotOptimize(frames.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCharacter.outputBytes()));
}

// The ASF run-length pass alone, into one reused output buffer: the decoding
// work without the cost of fresh memory, to set beside the reused-buffer memcpy.
void BM_DecodeAsfRunsIntoReusedBuffer(benchmark::State& state)
{
    const Bytes& file = asfFile();
    const std::size_t paletteStart = 64;
    const std::size_t table = paletteStart + 4 * 256;
    const SpritePalette palette(file.data() + paletteStart, 256);
    const int side = kCharacter.side;
    const std::size_t framePixels = std::size_t(side) * side;
    const auto frames = static_cast<std::size_t>(kCharacter.frames());
    std::vector<std::uint32_t> output(framePixels * frames);
    for (auto _ : state) {
        for (std::size_t f = 0; f < frames; ++f) {
            std::uint32_t offset = 0, length = 0;
            std::memcpy(&offset, file.data() + table + 8 * f, 4);
            std::memcpy(&length, file.data() + table + 8 * f + 4, 4);
            const bool ok = decodeAsfFrame({file.data() + offset, length}, side, side, palette,
                                           {output.data() + f * framePixels, framePixels});
            benchmark::DoNotOptimize(ok);
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCharacter.outputBytes()));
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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kCharacter.outputBytes()));
}

}  // namespace

BENCHMARK(BM_MemcpyOutputBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyIntoNewFramesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAsfRunsIntoReusedBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadIMPImageFromFileNoTextures)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    registerSpriteSet(characterSet(), benchmark::kMillisecond);
    registerSpriteSet(uiSet(), benchmark::kMicrosecond);
    std::vector<BenchRatios::Comparison> comparisons = spriteComparisons(characterSet());
    const std::vector<BenchRatios::Comparison> ui = spriteComparisons(uiSet());
    comparisons.insert(comparisons.end(), ui.begin(), ui.end());
    // Decoding is to reach at least half the speed of copying the same
    // output into as many new frames.
    for (const char* format : {"ASF", "MPC"}) {
        comparisons.push_back({std::string("Character ") + format + " / memcpy into new frames",
                               benchName(characterSet(), format), "BM_MemcpyIntoNewFramesBaseline", 2.0});
    }
    BenchRatios::RecordingReporter reporter;
    return BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
}
