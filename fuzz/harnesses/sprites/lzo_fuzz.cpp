// LZO decompression of bytes from outside, through the engine's safe
// decompressor; then a round trip of the same bytes through the compressor.
//
// Input: a 4-byte little-endian word whose low 16 bits are the destination's
// capacity (the caller's buffer, up to 64 KiB), then the compressed block.
#include "FuzzSupport.h"
#include "engine/compression/LzoCompressor.h"

#include <bit>
#include <climits>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint32_t kCapacityMask = 0xFFFF;

// The LZO library is not built with coverage, so the fuzzer cannot see how
// far into a block it got. The result and the length produced (by power of
// two) stand in for that, as counters libFuzzer reads besides its own.
__attribute__((section("__libfuzzer_extra_counters"))) std::uint8_t progress[2][18];

LzoCompressor& compressor()
{
    static LzoCompressor instance;
    static const bool initialised = LzoCompressor::initialiseLibrary();
    FUZZ_REQUIRE(initialised);
    return instance;
}

void decompressBlock(const std::uint8_t* block, std::size_t size, std::uint32_t capacity)
{
    // The LZO library is not built with the sanitizers, so a guard band after
    // the destination shows a write past its capacity.
    constexpr std::size_t kGuard = 64;
    const std::unique_ptr<std::uint8_t[]> destination(new std::uint8_t[capacity + kGuard]);
    std::memset(destination.get() + capacity, 0xA5, kGuard);
    std::uint64_t length = capacity;
    const int result = LzoCompressor::decompress(block, static_cast<int>(size), destination.get(), &length);
    FUZZ_REQUIRE(result == 0 || result == -1);
    FUZZ_REQUIRE(length <= capacity);
    ++progress[result == 0 ? 1 : 0][std::bit_width(length)];
    for (std::size_t i = 0; i < kGuard; ++i)
        FUZZ_REQUIRE(destination[capacity + i] == 0xA5);
}

void roundTrip(const std::uint8_t* data, std::size_t size)
{
    const int length = static_cast<int>(size);
    const int bound = LzoCompressor::compressBound(length);
    FUZZ_REQUIRE(bound >= length);
    const std::unique_ptr<std::uint8_t[]> packed(new std::uint8_t[static_cast<std::size_t>(bound)]);
    std::uint64_t packedLength = 0;
    FUZZ_REQUIRE(compressor().compress(data, length, packed.get(), &packedLength) == 0);
    FUZZ_REQUIRE(packedLength <= static_cast<std::uint64_t>(bound));

    const std::unique_ptr<std::uint8_t[]> unpacked(new std::uint8_t[size]);
    std::uint64_t unpackedLength = size;
    FUZZ_REQUIRE(LzoCompressor::decompress(packed.get(), static_cast<int>(packedLength), unpacked.get(),
                                           &unpackedLength) == 0);
    FUZZ_REQUIRE(unpackedLength == size && std::memcmp(unpacked.get(), data, size) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > INT_MAX / 2)
        return -1;
    compressor();
    Fuzz::Reader reader(data, size);
    const std::uint32_t capacity = reader.takeWord() & kCapacityMask;
    decompressBlock(reader.rest(), reader.restSize(), capacity);
    roundTrip(data, size);
    return 0;
}
