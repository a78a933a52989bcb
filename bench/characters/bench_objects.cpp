// One frame of the live objects: 4096 objects on a 64 x 64 block round the
// camera, half of them sound sources (looping and interval) over 64 WAV
// files, each given the time pass and the update pass, then the manager's
// sound pass; beside a plain loop over the same list that only advances the
// clocks, measured in the same run.

#include "BenchEngine.h"
#include "BenchMaps.h"
#include "BenchRatios.h"

#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "engine/Engine.h"
#include "game/GameManager.h"
#include "platform/routing/RoutingState.h"
#include "world/camera/Camera.h"
#include "world/map/Map.h"
#include "world/map/PreparedMap.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The block reaches kBlock / 2 = 32 tiles back from kCentre, so it covers tiles 16 to 79 on both
// axes and leaves 16 tiles of the 96-tile map free on every side. Changing one of these sizes
// means checking the others.
constexpr std::int32_t kSize = 96;
constexpr std::int32_t kBlock = 64;
constexpr std::int32_t kWavFiles = 64;
constexpr std::uint64_t kFrameMs = 16;
constexpr TileCoord kCentre{48, 48};

// A 22050 Hz 16-bit mono WAV file of a short quiet tone.
std::string shortWav()
{
    // 2205 frames at 22050 Hz last a tenth of a second.
    constexpr std::uint32_t kFrames = 2205;
    std::string bytes;
    // RIFF numbers are little-endian, so both helpers push the low byte first, whatever the byte
    // order of the machine.
    const auto put32 = [&bytes](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&bytes](std::uint16_t value) {
        bytes.push_back(static_cast<char>(value & 0xFF));
        bytes.push_back(static_cast<char>(value >> 8));
    };
    bytes += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the format chunk
    // and 8 of the data chunk's header make 36, plus 4410 bytes of samples.
    put32(36 + kFrames * 2);
    bytes += "WAVEfmt ";
    // A 16-byte format chunk: PCM, one channel, frames per second, bytes per second, bytes per
    // frame, bits per sample. The byte figures follow from 16-bit mono and must change with it.
    put32(16);
    put16(1);
    put16(1);
    put32(22050);
    put32(22050 * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(kFrames * 2);
    // A square wave with a period of 50 frames, which is 441 Hz. The cast turns -200 into 65336,
    // the same 16 bits in two's complement.
    for (std::uint32_t i = 0; i < kFrames; ++i)
        put16(static_cast<std::uint16_t>(i % 50 < 25 ? 200 : -200));
    return bytes;
}

// The object files in a temporary pack, written once and removed at the end.
class ObjectPack {
public:
    // The process id in the folder name keeps two runs at the same time from writing into, or
    // removing, each other's pack.
    ObjectPack() : root_(fs::temp_directory_path() / ("veskara-bench-objects-" + std::to_string(getpid())))
    {
        const std::string wav = shortWav();
        for (std::int32_t i = 0; i < kWavFiles; ++i) {
            const std::string name = "hum" + std::to_string(i);
            write("sound/" + name + ".wav", wav);
            write("ini/obj/loop" + std::to_string(i) + ".ini",
                  "[Init]\r\nObjName=loop\r\nKind=3\r\nWavFile=" + name + ".wav\r\n");
            write("ini/obj/tick" + std::to_string(i) + ".ini",
                  "[Init]\r\nObjName=tick\r\nKind=4\r\nWavFile=" + name + ".wav\r\n");
        }
        write("ini/obj/box.ini", "[Init]\r\nObjName=box\r\nKind=0\r\nTimerScriptInterval=100000\r\n");
        File::setActivePackRoot((root_ / "pack").string() + "/");
    }
    ~ObjectPack()
    {
        // The error_code overload reports a failed removal instead of throwing, which in a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    // A copy would remove the folder in its destructor while the other pack still used it.
    ObjectPack(const ObjectPack&) = delete;
    ObjectPack& operator=(const ObjectPack&) = delete;

private:
    void write(const std::string& relative, const std::string& text) const
    {
        const fs::path path = root_ / "pack" / relative;
        fs::create_directories(path.parent_path());
        // Binary mode keeps the \r\n of the ini texts and the WAV bytes as given. The stream is a
        // temporary, so the file is closed when the statement ends.
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path root_;
};

// Members are destroyed in reverse order, so the pack's folder outlives the world and the object
// manager.
struct ObjectScene {
    std::unique_ptr<ObjectPack> pack;
    std::shared_ptr<GameManager> world;
    std::shared_ptr<ObjectManager> objects;
};

// Every other object is a sound source; the sources cycle through the
// files, a quarter of them interval sources.
std::string objectFileFor(std::int32_t index)
{
    if (index % 2 == 0)
        return "box.ini";
    // Index 7 is source 3 and gives tick3.ini; index 129 is source 64, which wraps to loop0.ini.
    // As kWavFiles is a multiple of 4, a WAV number keeps the same prefix on every round.
    const std::int32_t source = index / 2;
    const std::string wav = std::to_string(source % kWavFiles);
    return (source % 4 == 3 ? "tick" : "loop") + wav + ".ini";
}

ObjectScene makeObjectScene()
{
    ObjectScene scene;
    // The pack comes first because its constructor writes the files and sets the pack root that
    // addObjectFromFile needs below.
    scene.pack = std::make_unique<ObjectPack>();
    GameManager::ChildFactories factories = GameManager::ChildFactories::defaults();
    factories.map = [] { return std::make_shared<Map>(); };
    scene.world = std::make_shared<GameManager>(static_cast<ScriptLibraryProfile>(0), nullptr, std::move(factories));
    std::shared_ptr<MapData> ground = BenchMaps::openGround(kSize, kSize);
    BenchMaps::commitGround(*scene.world->map(), std::move(ground), kSize, kSize);
    scene.world->camera()->tileX = kCentre.x;
    scene.world->camera()->tileY = kCentre.y;
    scene.objects = scene.world->objectManager();
    // Fills the block row by row: index 0 lands on (16, 16), 63 on (79, 16), 64 on (16, 17) and
    // 4095 on (79, 79).
    for (std::int32_t i = 0; i < kBlock * kBlock; ++i) {
        const std::int32_t x = kCentre.x - kBlock / 2 + i % kBlock;
        const std::int32_t y = kCentre.y - kBlock / 2 + i / kBlock;
        scene.objects->addObjectFromFile(objectFileFor(i), x, y, 0, {0.0f, 0.0f});
    }
    return scene;
}

ObjectScene& objectScene()
{
    // Built on the first call, which must come after the engine has started. Both benchmarks share
    // it, so the object clocks run on from one to the other.
    static ObjectScene made = makeObjectScene();
    return made;
}

// Both benchmarks call this same step, so their difference lies in the other work of the frame.
void advanceObjectClock(Object& object)
{
    object.setTime(object.time() + kFrameMs);
    object.frameDeltaMs = kFrameMs;
}

void BM_ObjectFrame(benchmark::State& state)
{
    ObjectManager& manager = *objectScene().objects;
    for (auto _ : state) {
        // Taken by value, so the loop walks a list of its own, whatever an update does to the
        // manager's.
        const auto listed = manager.objects();
        for (const std::shared_ptr<Object>& object : listed) {
            // An object the manager does not accept gets neither the time step nor the update in
            // this frame.
            if (!manager.acceptsChild(object))
                continue;
            advanceObjectClock(*object);
            object->update();
        }
        // Runs after the whole object loop, so the manager's pass sees every clock and update of
        // this frame finished.
        manager.update();
    }
    state.counters["objects"] = static_cast<double>(manager.objects().size());
}

void BM_PlainObjectLoop(benchmark::State& state)
{
    ObjectManager& manager = *objectScene().objects;
    for (auto _ : state) {
        const auto listed = manager.objects();
        for (const std::shared_ptr<Object>& object : listed) {
            advanceObjectClock(*object);
            // Keeps the compiler from dropping the clock writes as unused.
            benchmark::DoNotOptimize(object->frameDeltaMs);
        }
    }
}

// Registration only stores the functions; the scene is not built here, before main has started the
// engine.
BENCHMARK(BM_ObjectFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainObjectLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!startHeadlessBenchEngine("object benchmark", 640, 480))
        return 1;
    Engine& engine = Engine::getInstance();
    // This first call also builds the scene, so the benchmarks do not time it. A short count ends
    // the run, since the figures are labelled as 4096 objects.
    if (objectScene().objects->objects().size() != static_cast<std::size_t>(kBlock * kBlock)) {
        std::fputs("the objects were not all made\n", stderr);
        return 1;
    }
    // objectFileFor gives 2048 of the 4096 objects a file that names a WAV, so that is the count
    // to expect here.
    std::size_t sources = 0;
    for (const std::shared_ptr<Object>& object : objectScene().objects->objects())
        sources += object->sound ? 1 : 0;
    std::printf("  %zu of the objects are sound sources\n", sources);
    // The last two strings must match the registered function names.
    const std::vector<BenchRatios::Comparison> comparisons = {
        {"4096 objects, one frame / the plain loop", "BM_ObjectFrame", "BM_PlainObjectLoop"},
    };
    BenchRatios::RecordingReporter reporter;
    const int result = BenchRatios::runAndCompare(argc, argv, comparisons, reporter);
    // Without a recorded time for this benchmark the line is left out.
    if (const std::optional<double> frame = reporter.seconds("BM_ObjectFrame"))
        std::printf("  one frame of 4096 objects takes %s\n", BenchRatios::formatSeconds(*frame).c_str());
    // The scene is static and would otherwise outlive main, so it is emptied by hand before the
    // engine shuts down: first the manager, then the world, and last the pack, which deletes its
    // folder.
    objectScene().objects.reset();
    objectScene().world.reset();
    objectScene().pack.reset();
    engine.shutdown();
    return result;
}
