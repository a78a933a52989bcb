/*
 * Wraps the LZO library's whole-buffer calls, turning its result codes into 0 or -1 with a log
 * line. Compression needs scratch memory, which is allocated on first use, reused by later calls
 * and guarded by the mutex. Decompression needs none, so it takes no lock and can run beside a
 * compression.
 */
#include "engine/compression/LzoCompressor.h"

#include "platform/log/Log.h"

#include <lzo/lzo1x.h>

#include <climits>

// The library is not told the size of the work memory, so a block that is too small would be
// overrun.
static_assert(LZO1X_1_MEM_COMPRESS <= LzoCompressor::kWorkMemoryBytes, "work memory too small for LZO1X-1");

bool LzoCompressor::initialiseLibrary()
{
    return lzo_init() == LZO_E_OK;
}

int LzoCompressor::compressBound(int length)
{
    if (length < 0)
        return -1;
    // In 64 bits: for inputs near INT_MAX the bound itself passes INT_MAX.
    const long long bound = static_cast<long long>(length) + length / 16 + 67;
    // For 100 bytes the bound is 100 + 6 + 67 = 173; for INT_MAX bytes it no longer fits and the
    // answer is -1.
    return bound > INT_MAX ? -1 : static_cast<int>(bound);
}

int LzoCompressor::compress(const void* source, int length, void* destination, std::uint64_t* outLength)
{
    if (!source || !destination || !outLength || compressBound(length) < 0) {
        logMessage("LZO compression refused: bad arguments (length %d)\n", length);
        return -1;
    }
    // Held through the whole compression, so releaseWorkMemory() cannot free the block while the
    // library is writing to it.
    std::lock_guard lock(mutex_);
    if (!workMemory_) {
        workMemory_.reset(std::malloc(kWorkMemoryBytes));
        if (!workMemory_) {
            logMessage("LZO compression failed: no work memory\n");
            return -1;
        }
    }
    lzo_uint produced = 0;
    const int result = lzo1x_1_compress(static_cast<const unsigned char*>(source), static_cast<lzo_uint>(length),
                                        static_cast<unsigned char*>(destination), &produced, workMemory_.get());
    if (result != LZO_E_OK) {
        logMessage("LZO compression failed: %d\n", result);
        return -1;
    }
    *outLength = produced;
    return 0;
}

int LzoCompressor::decompress(const void* source, int length, void* destination, std::uint64_t* inOutLength)
{
    if (!source || !destination || !inOutLength || length < 0) {
        logMessage("LZO decompression refused: bad arguments (length %d)\n", length);
        return -1;
    }
    // The safe decompressor checks every read against `length` and every
    // write against the capacity, so corrupt input cannot overrun either.
    lzo_uint produced = static_cast<lzo_uint>(*inOutLength);
    const int result = lzo1x_decompress_safe(static_cast<const unsigned char*>(source), static_cast<lzo_uint>(length),
                                             static_cast<unsigned char*>(destination), &produced, nullptr);
    *inOutLength = produced;
    // The produced count has replaced the capacity even on failure, so a caller that tries again
    // must set *inOutLength anew.
    if (result != LZO_E_OK) {
        logMessage("LZO decompression failed: %d\n", result);
        return -1;
    }
    return 0;
}

void LzoCompressor::releaseWorkMemory()
{
    std::lock_guard lock(mutex_);
    workMemory_.reset();
}

bool LzoCompressor::hasWorkMemory() const
{
    std::lock_guard lock(mutex_);
    return workMemory_ != nullptr;
}
