/*
 * Gives the engine's callers malloc-backed buffers and LZO compression. Compressing goes through
 * the engine's one lzo_ object and its shared work memory, whereas the bound and decompression are
 * static and need no engine state.
 */
#include "engine/core/EngineBase.h"

#include <cstdlib>

void* EngineBase::allocateBuffer(int size)
{
    return size > 0 ? std::malloc(static_cast<std::size_t>(size)) : nullptr;
}

void EngineBase::freeBuffer(void* block)
{
    std::free(block);
}

int EngineBase::lzoCompressBound(int length)
{
    return LzoCompressor::compressBound(length);
}

int EngineBase::lzoCompress(const void* source, int length, void* destination, std::uint64_t* outLength)
{
    return lzo_.compress(source, length, destination, outLength);
}

int EngineBase::lzoDecompress(const void* source, int length, void* destination, std::uint64_t* inOutLength)
{
    return LzoCompressor::decompress(source, length, destination, inOutLength);
}
