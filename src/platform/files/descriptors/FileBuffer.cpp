/*
 * Allocates and frees file buffers under one shared alignment, because memory from the aligned new
 * must go back through delete with the same alignment.
 */
#include "FileBuffer.h"

#include <algorithm>
#include <new>

namespace {

constexpr std::align_val_t kFileBufferAlignment{64};

}  // namespace

void FileBufferRelease::operator()(char* bytes) const noexcept
{
    ::operator delete[](bytes, kFileBufferAlignment);
}

FileBuffer makeFileBuffer(std::size_t bytes)
{
    return FileBuffer(
        static_cast<char*>(::operator new[](std::max<std::size_t>(bytes, 1), kFileBufferAlignment, std::nothrow)));
}
