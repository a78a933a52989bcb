// LZO1X-1 compression and safe decompression: the bound, round trips,
// refusal of corrupt or oversized input, blocks exchanged with the lzop
// tool, and compression from two threads at once.
#include "engine/Engine.h"
#include "engine/compression/LzoCompressor.h"

#include "LzoInteropFixture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Wraps the compressor's pointer-and-length calls in byte vectors sized to the limit, so the
// sanitizers can notice a write past the end. GoogleTest builds a new fixture for each test, so
// the compressor starts without work memory.
class LzoCompressorTest : public testing::Test {
protected:
    // Runs once before the first test of this suite, ahead of any compression.
    static void SetUpTestSuite() { ASSERT_TRUE(LzoCompressor::initialiseLibrary()); }

    // Compresses `input` into a buffer of exactly the bound; empty on failure.
    static Bytes compress(LzoCompressor& compressor, const Bytes& input)
    {
        const int length = static_cast<int>(input.size());
        // The compressor isn't told how large the output is, so the buffer must hold the worst
        // case that compressBound gives.
        Bytes output(static_cast<std::size_t>(LzoCompressor::compressBound(length)));
        std::uint64_t produced = 0;
        if (compressor.compress(input.data(), length, output.data(), &produced) != 0)
            return {};
        EXPECT_LE(produced, output.size());
        output.resize(produced);
        return output;
    }

    // Decompresses into `capacity` bytes; the result code and what came out.
    static int decompress(const Bytes& block, std::size_t capacity, Bytes& output)
    {
        output.assign(capacity, 0);
        // Goes in as the room available and comes back as the number of bytes written.
        std::uint64_t length = capacity;
        const int result =
            LzoCompressor::decompress(block.data(), static_cast<int>(block.size()), output.data(), &length);
        EXPECT_LE(length, capacity);
        output.resize(static_cast<std::size_t>(length));
        return result;
    }

    // Repeatable pseudo-random bytes: the same seed gives the same data. The multiplication wraps
    // at 32 bits, and the top byte is taken because the low bits of such a generator repeat after
    // a short period.
    static Bytes noise(std::size_t size, std::uint32_t seed)
    {
        Bytes data(size);
        for (auto& byte : data) {
            seed = seed * 1664525u + 1013904223u;
            byte = static_cast<std::uint8_t>(seed >> 24);
        }
        return data;
    }

    LzoCompressor compressor;
};

TEST_F(LzoCompressorTest, BoundIsLengthPlusOneSixteenthPlus67AndRefusesWhatAnIntCannotHold)
{
    // The division rounds down: 16 gives 16 + 1 + 67 = 84, and 1000000 gives 1000000 + 62500 + 67.
    // For 2021161017 the sum is exactly INT_MAX, so one more byte has no bound that fits and
    // yields -1, as negative lengths do.
    const struct {
        int length;
        int bound;
    } cases[] = {
        {0, 67}, {1, 68}, {16, 84}, {1000000, 1062567}, {-1, -1}, {INT_MIN, -1}, {INT_MAX, -1},
        // The largest length whose bound still fits, and the next.
        {2021161017, INT_MAX}, {2021161018, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LzoCompressor::compressBound(c.length), c.bound) << "length " << c.length;
}

TEST_F(LzoCompressorTest, RoundTripsRestoreEveryKindOfInput)
{
    // Noise has almost nothing to match, so its block comes out larger than the input and needs
    // the extra room of the bound. The run of a million zeros is the other extreme.
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"one byte", Bytes{0x42}},
        {"mixed sample", LzoTest::interopSample()},
        {"noise (grows)", noise(100000, 7)},
        {"a long run", Bytes(1 << 20, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes block = compress(compressor, c.data);
        // The helper returns an empty vector on failure, and a successful block isn't empty even
        // for tiny input.
        ASSERT_FALSE(block.empty());
        Bytes restored;
        ASSERT_EQ(decompress(block, c.data.size(), restored), 0);
        EXPECT_EQ(restored, c.data);
    }
    // Nothing in: a block that decompresses to nothing.
    const std::uint8_t none = 0;
    // 67 bytes is the bound for length 0. Even an empty input produces some output, which marks
    // the end of the block.
    Bytes emptyBlock(67);
    std::uint64_t produced = 0;
    ASSERT_EQ(compressor.compress(&none, 0, emptyBlock.data(), &produced), 0);
    emptyBlock.resize(produced);
    Bytes restored;
    // There is room for 16 bytes, so the empty result shows that the length is set to what was
    // really written.
    EXPECT_EQ(decompress(emptyBlock, 16, restored), 0);
    EXPECT_TRUE(restored.empty());
}

TEST_F(LzoCompressorTest, WorkMemoryIsMadeOnceReusedAndReleased)
{
    EXPECT_FALSE(compressor.hasWorkMemory());
    const Bytes first = compress(compressor, LzoTest::interopSample());
    EXPECT_TRUE(compressor.hasWorkMemory());
    const Bytes second = compress(compressor, LzoTest::interopSample());
    EXPECT_FALSE(second.empty());
    // The second run finds the work memory as the first left it. Equal blocks show that such
    // leftovers don't influence the output.
    EXPECT_EQ(first, second);
    compressor.releaseWorkMemory();
    compressor.releaseWorkMemory();  // a second release does nothing
    EXPECT_FALSE(compressor.hasWorkMemory());
    // Compressing after a release has to make the work memory again and give the same block.
    EXPECT_EQ(compress(compressor, LzoTest::interopSample()), first);
}

TEST_F(LzoCompressorTest, DecompressionIntoTooSmallABufferFails)
{
    const Bytes sample = LzoTest::interopSample();
    const Bytes block = compress(compressor, sample);
    Bytes output;
    // One byte short is enough to fail. The exact size below succeeds, so the limit is neither too
    // strict nor too loose.
    EXPECT_EQ(decompress(block, sample.size() - 1, output), -1);
    EXPECT_EQ(decompress(block, 0, output), -1);
    EXPECT_EQ(decompress(block, sample.size(), output), 0);
    EXPECT_EQ(output.size(), sample.size());
}

TEST_F(LzoCompressorTest, CorruptTruncatedOrPaddedBlocksFailWithoutOverrunningAnything)
{
    const Bytes sample = LzoTest::interopSample();
    const Bytes block = compress(compressor, sample);
    Bytes output;

    // Without its last byte the block has no complete end, which must be an error even if the data
    // before it decodes.
    const Bytes truncated(block.begin(), block.end() - 1);
    EXPECT_EQ(decompress(truncated, sample.size(), output), -1);
    Bytes padded = block;
    // Bytes left over after the end of the block count as an error too, so the length passed in
    // must be exact.
    padded.push_back(0);
    EXPECT_EQ(decompress(padded, sample.size(), output), -1);

    // Every single-byte change and a series of random overwrites: the
    // sanitizers catch any read or write outside the buffers.
    for (std::size_t at = 0; at < block.size(); ++at) {
        Bytes changed = block;
        // XOR with a non-zero value changes every byte it is applied to. The result code isn't
        // checked, because a changed literal can still form a valid block that decodes to other
        // data.
        changed[at] ^= 0xA5;
        decompress(changed, sample.size(), output);
    }
    Bytes garbage = noise(4096, 99);
    for (int round = 0; round < 64; ++round) {
        // Each round overwrites a different byte, 61 further on, and earlier changes stay. The
        // last one is at 63 * 61 = 3843, still inside the 4096 bytes.
        garbage[static_cast<std::size_t>(round) * 61 % garbage.size()] = static_cast<std::uint8_t>(round);
        EXPECT_EQ(decompress(garbage, 256, output), -1);
    }
}

TEST_F(LzoCompressorTest, UnusableArgumentsAreRefused)
{
    std::uint8_t buffer[128] = {};
    // Starts at 128 so that a refused compress call which stored a length would show in the check
    // further down.
    std::uint64_t length = sizeof buffer;
    // Each call spoils one argument. The others stay usable, with input and output in separate
    // halves of the buffer where both are given.
    EXPECT_EQ(compressor.compress(nullptr, 4, buffer, &length), -1);
    EXPECT_EQ(compressor.compress(buffer, 4, nullptr, &length), -1);
    EXPECT_EQ(compressor.compress(buffer, 4, buffer + 64, nullptr), -1);
    EXPECT_EQ(compressor.compress(buffer, -1, buffer + 64, &length), -1);
    EXPECT_EQ(length, sizeof buffer);  // nothing stored on refusal
    EXPECT_EQ(LzoCompressor::decompress(buffer, -1, buffer + 64, &length), -1);
    EXPECT_EQ(LzoCompressor::decompress(nullptr, 4, buffer, &length), -1);
    EXPECT_EQ(LzoCompressor::decompress(buffer, 4, nullptr, &length), -1);
    EXPECT_EQ(LzoCompressor::decompress(buffer, 4, buffer + 64, nullptr), -1);
}

TEST_F(LzoCompressorTest, BlocksMatchTheLzopTool)
{
    const Bytes sample = LzoTest::interopSample();
    // lzop's block decompresses here...
    Bytes restored;
    // Asserted first, since comparing the bytes says little if decoding failed.
    ASSERT_EQ(decompress(LzoTest::lzopBlockOfSample(), sample.size(), restored), 0);
    EXPECT_EQ(restored, sample);
    // ...and ours is the very block lzop writes, so lzop reads ours.
    EXPECT_EQ(compress(compressor, sample), LzoTest::lzopBlockOfSample());
}

TEST_F(LzoCompressorTest, TheLzopToolDecompressesOurBlocks)
{
    // The shell's command -v returns non-zero when lzop isn't on the path, and the test is then
    // skipped, not failed.
    if (std::system("command -v lzop >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "the lzop tool is not installed";
    TestSupport::TempDir dir;
    const Bytes original = [] {
        Bytes data = LzoTest::interopSample();
        for (int copy = 0; copy < 3; ++copy)
            data.insert(data.end(), data.begin(), data.begin() + 5000);
        return data;
    }();
    const Bytes file = LzoTest::lzopFile(original, compress(compressor, original));
    const auto packed = dir.path() / "ours.lzo";
    const auto unpacked = dir.path() / "ours.out";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // lzop opens the file.
    std::ofstream(packed, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                  static_cast<std::streamsize>(file.size()));
    // Single quotes keep a temporary path with spaces in one piece.
    const std::string command = "lzop -d -q -o '" + unpacked.string() + "' '" + packed.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(unpacked, std::ios::binary);
    const Bytes result{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(result, original);
}

// The work memory is shared, so two threads compressing at once must not
// corrupt each other's output.
TEST_F(LzoCompressorTest, TwoThreadsMayCompressAtTheSameTime)
{
    // The inputs differ in content, so bytes from one thread ending up in the other's block would
    // show after decompression.
    const Bytes inputs[2] = {LzoTest::interopSample(), noise(20000, 3)};
    // Each thread writes its own element and the main thread reads them after the joins, so plain
    // bools need no lock.
    bool intact[2] = {true, true};
    auto work = [&](int which) {
        for (int round = 0; round < 200; ++round) {
            const Bytes block = compress(compressor, inputs[which]);
            Bytes restored;
            // The order of the tests matters: a failed compression gives an empty block, which
            // must not be decompressed, and restored is compared only if decoding succeeded.
            if (block.empty() || decompress(block, inputs[which].size(), restored) != 0 || restored != inputs[which])
                intact[which] = false;
        }
    };
    std::thread first(work, 0);
    std::thread second(work, 1);
    // Both threads use the fixture's compressor and locals of this test, so they must be joined
    // before it returns.
    first.join();
    second.join();
    EXPECT_TRUE(intact[0]);
    EXPECT_TRUE(intact[1]);
}

TEST(EngineBuffersTest, BuffersOfNoSizeAreRefused)
{
    Engine& engine = Engine::getInstance();
    // Zero and negative sizes give null, not a small block, so callers can treat null as the one
    // sign of failure.
    EXPECT_EQ(engine.allocateBuffer(0), nullptr);
    EXPECT_EQ(engine.allocateBuffer(-8), nullptr);
    void* block = engine.allocateBuffer(32);
    ASSERT_NE(block, nullptr);
    engine.freeBuffer(block);
    // Freeing null is accepted and does nothing, so callers need no check of their own.
    engine.freeBuffer(nullptr);
}

TEST(EngineBuffersTest, TheFacadeCompressesAndDecompresses)
{
    Engine& engine = Engine::getInstance();
    const Bytes sample = LzoTest::interopSample();
    // The same sum as in the bound test: 16 + 1 + 67.
    EXPECT_EQ(engine.lzoCompressBound(16), 84);
    Bytes block(static_cast<std::size_t>(engine.lzoCompressBound(static_cast<int>(sample.size()))));
    std::uint64_t length = 0;
    ASSERT_EQ(engine.lzoCompress(sample.data(), static_cast<int>(sample.size()), block.data(), &length), 0);
    Bytes restored(sample.size());
    // Must hold the room in restored before the call; left at 0, it would make decompression fail
    // for lack of space.
    std::uint64_t produced = restored.size();
    // Passes the length compression reported, not the size of block, which is still the larger
    // bound. The unused bytes at its end would count as padding and be refused.
    ASSERT_EQ(engine.lzoDecompress(block.data(), static_cast<int>(length), restored.data(), &produced), 0);
    EXPECT_EQ(produced, sample.size());
    EXPECT_EQ(restored, sample);
}

}  // namespace
