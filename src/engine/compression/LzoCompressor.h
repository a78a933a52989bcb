#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

// Block compression of whole buffers in memory with LZO1X-1, and safe
// decompression that checks every read and write against the given lengths
// (the compressed bytes may come from outside). No stored format of the
// program depends on it.
//
// The compressor keeps one block of work memory, made on the first
// compression and kept until releaseWorkMemory. A mutex guards it, so two
// threads may compress at the same time (one waits for the other).
class LzoCompressor {
public:
    // The LZO1X-1 dictionary: 16,384 entries of 8 bytes.
    static constexpr std::size_t kWorkMemoryBytes = 131072;

    // Checks that the library works on this machine; once at start-up.
    static bool initialiseLibrary();

    // n + n / 16 + 67: the most LZO1X-1 can write for n input bytes. -1 when
    // n is negative or the bound does not fit in an int.
    static int compressBound(int length);

    // Compresses `length` bytes into `destination`, which must hold at least
    // compressBound(length) bytes. 0 with the compressed length in
    // *outLength; -1 (nothing stored) when the arguments are unusable, the
    // work memory cannot be made or the library fails.
    int compress(const void* source, int length, void* destination, std::uint64_t* outLength);

    // Decompresses `length` bytes into `destination`. *inOutLength is the
    // destination's capacity on entry and the bytes produced on return. 0 on
    // success; -1 for corrupt input, a destination too small, input that
    // ends early or is not used up, or unusable arguments.
    static int decompress(const void* source, int length, void* destination, std::uint64_t* inOutLength);

    // Frees the work memory (the next compression makes it again).
    void releaseWorkMemory();
    bool hasWorkMemory() const;

private:
    struct FreeDeleter {
        void operator()(void* block) const { std::free(block); }
    };

    mutable std::mutex mutex_;
    std::unique_ptr<void, FreeDeleter> workMemory_;  // under mutex_
};
