// Loading the largest map a pack may hold in rows: a 512 x 2048 MAP file
// whose 255 records name distinct MPC tile sets. Preparing it (read, parse,
// tile sets), committing it into the map element and the whole load (both)
// are set beside reading the same file's bytes alone, and the commit beside
// the preparation; the whole load of a 512 x 512 map of the same pack is set
// beside its own bytes too, so that what a map costs besides its tiles does
// not make a smaller map dear. The texture warm-up of a 1280 x 720 view
// reports how many frame textures it made; building the thumbnail a commit
// owes, as its first ask does (painted from the frames' pixels; the whole
// load leaves it owed, as a game does until its map window shows), and
// rebuilding it once the frames' textures are made (drawn through the
// renderer) are set beside preparing the file. Runs on the offscreen video driver.

#include "BenchEngine.h"
#include "BenchRatios.h"
#include "MapFixtures.h"
#include "SpriteFixtures.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/routing/RoutingState.h"
#include "world/map/Map.h"
#include "world/map/MapPreparation.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kColumns = 512;
constexpr std::int32_t kRows = 2048;
constexpr std::int32_t kFramesPerSet = 4;
constexpr const char* kMapPath = "map\\bench.map";
constexpr std::int32_t kSmallRows = 512;
constexpr const char* kSmallMapPath = "map\\bench512.map";

void writeFile(const fs::path& file, const std::vector<std::uint8_t>& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

// A map of `rows` rows naming the 255 tile sets, whose tiles cycle through
// the sets on the ground and every seventh one carries an object layer too.
MapFixtures::MapDescription benchMap(std::int32_t rows)
{
    MapFixtures::MapDescription map;
    map.columns = kColumns;
    map.rows = rows;
    map.folderField = "mpc\\map\\bench";
    for (int i = 0; i < 255; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "set%03d.mpc", i);
        map.records.push_back({name, 0, i % 16 == 0 ? 1 : 0, 0, 0});
    }
    map.tiles.reserve(static_cast<std::size_t>(kColumns) * rows);
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < kColumns; ++column) {
            const auto cell = static_cast<std::uint32_t>(row * 31 + column * 7);
            const auto ground = static_cast<std::uint8_t>(1 + cell % 255);
            const auto frame = static_cast<std::uint8_t>(cell % kFramesPerSet);
            const bool object = cell % 7 == 0;
            map.tiles.push_back({frame, ground, frame, static_cast<std::uint8_t>(object ? 1 + (cell / 7) % 255 : 0),
                                 0, 0, 0, 0, 0, 0});
        }
    }
    return map;
}

// The pack: 255 tile sets of four 64 x 32 frames each, and the two maps.
void writeBenchPack(const fs::path& root)
{
    for (int i = 0; i < 255; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "set%03d.mpc", i);
        std::vector<SpriteFixtures::SpriteFrame> frames;
        for (int f = 0; f < kFramesPerSet; ++f)
            frames.push_back(SpriteFixtures::makeMpcFrame(64, 32, i * kFramesPerSet + f));
        writeFile(root / "mpc/map/bench" / name, SpriteFixtures::encodeMpc(frames).bytes);
    }
    writeFile(root / "map/bench.map", MapFixtures::encodeMap(benchMap(kRows)).bytes);
    writeFile(root / "map/bench512.map", MapFixtures::encodeMap(benchMap(kSmallRows)).bytes);
}

PreparedMap prepared(const char* path = kMapPath)
{
    PreparedMap out;
    if (!prepareMapFile(path, out, {}, ""))
        std::fputs("the benchmark map did not prepare\n", stderr);
    return out;
}

void readMapFileBytes(benchmark::State& state, const char* path)
{
    for (auto _ : state) {
        FileBuffer buffer;
        std::int32_t size = 0;
        benchmark::DoNotOptimize(File::readFileWithLimit(path, buffer, size, MapFile::kMaxFileSize));
        benchmark::DoNotOptimize(buffer.get());
    }
}

void BM_ReadMapFileBytesBaseline(benchmark::State& state)
{
    readMapFileBytes(state, kMapPath);
}

void BM_ReadSmallMapFileBytesBaseline(benchmark::State& state)
{
    readMapFileBytes(state, kSmallMapPath);
}

void BM_PrepareMapFile(benchmark::State& state)
{
    for (auto _ : state) {
        PreparedMap out = prepared();
        benchmark::DoNotOptimize(out.tileSets.get());
        state.PauseTiming();
        out.clear();  // releasing the decoded sets is not the preparation's cost
        state.ResumeTiming();
    }
}

void BM_CommitPreparedMap(benchmark::State& state)
{
    Map map;
    for (auto _ : state) {
        state.PauseTiming();
        PreparedMap next = prepared();
        state.ResumeTiming();
        benchmark::DoNotOptimize(map.commitPreparedMap(std::move(next), {}, {}));
    }
}

void BM_PrepareAndCommitMap(benchmark::State& state)
{
    Map map;
    for (auto _ : state)
        benchmark::DoNotOptimize(map.commitPreparedMap(prepared(), {}, {}));
}

void BM_PrepareAndCommitSmallMap(benchmark::State& state)
{
    Map map;
    for (auto _ : state)
        benchmark::DoNotOptimize(map.commitPreparedMap(prepared(kSmallMapPath), {}, {}));
}

void BM_PrewarmTileFrames1280x720(benchmark::State& state)
{
    Map map;
    std::int32_t created = 0;
    std::int32_t visited = 0;
    for (auto _ : state) {
        state.PauseTiming();
        map.commitPreparedMap(prepared(), {}, {});
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            map.prewarmTileFrames(1280, 720, {kColumns / 2, kRows / 2}, [] { return true; }, Map::kPrewarmBatch,
                                  &created, &visited));
    }
    state.counters["textures"] = created;
    state.counters["frames"] = visited;
}

// A map element whose thumbnail nothing but the benchmark builds.
class MapCommittedWithoutThumbnail : public Map {
public:
    void refreshThumbnail() override {}
};

void BM_ThumbnailFromFramePixels(benchmark::State& state)
{
    MapCommittedWithoutThumbnail map;
    for (auto _ : state) {
        state.PauseTiming();
        map.commitPreparedMap(prepared(), {}, {});
        state.ResumeTiming();
        map.Map::refreshThumbnail();
    }
    state.counters["built"] = map.thumbnailImage() ? 1 : 0;
}

void BM_RefreshThumbnail(benchmark::State& state)
{
    Map map;
    map.commitPreparedMap(prepared(), {}, {});
    // The frames' textures made, as a long-shown map has them: their pixels
    // are gone, so the thumbnail is drawn through the renderer.
    for (const IMPImagePtr& set : map.tileSets()->slots)
        IMP::createFrameTextures(set);
    for (auto _ : state)
        map.refreshThumbnail();
    state.counters["built"] = map.thumbnailImage() ? 1 : 0;
}

BENCHMARK(BM_ReadMapFileBytesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareMapFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitPreparedMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PrepareAndCommitMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSmallMapFileBytesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareAndCommitSmallMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrewarmTileFrames1280x720)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ThumbnailFromFramePixels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshThumbnail)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("map benchmark", 1280, 720))
        return 1;
    Engine& engine = Engine::getInstance();

    char pattern[] = "/tmp/veskara-bench-map-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::fputs("no temporary folder\n", stderr);
        return 1;
    }
    const fs::path root = fs::path(pattern) / "pack";
    writeBenchPack(root);
    File::setCollectionRoot(root.string() + "/");
    File::setActivePackRoot(root.string() + "/");

    const std::vector<BenchRatios::Comparison> comparisons = {
        {"prepare the map file / read its bytes", "BM_PrepareMapFile", "BM_ReadMapFileBytesBaseline"},
        {"commit the prepared map / read its bytes", "BM_CommitPreparedMap", "BM_ReadMapFileBytesBaseline"},
        {"commit the prepared map / prepare the map file", "BM_CommitPreparedMap", "BM_PrepareMapFile", 3.0},
        {"prepare and commit / read its bytes", "BM_PrepareAndCommitMap", "BM_ReadMapFileBytesBaseline", 30.0},
        {"prepare and commit a 512-row map / read its bytes", "BM_PrepareAndCommitSmallMap",
         "BM_ReadSmallMapFileBytesBaseline", 30.0},
        {"thumbnail from the frames' pixels / prepare the map file", "BM_ThumbnailFromFramePixels",
         "BM_PrepareMapFile"},
        {"rebuild the map thumbnail (frames made) / prepare the map file", "BM_RefreshThumbnail",
         "BM_PrepareMapFile"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    engine.shutdown();
    std::error_code ec;
    fs::remove_all(pattern, ec);
    return result;
}
