#pragma once

#include <cstddef>
#include <memory>

// A block that holds a file's bytes. Blocks start on a 64-byte boundary:
// the allocator places a large block 16 bytes past a page boundary, and the
// kernel copies a file into such a block several times slower than into one
// that starts at least 32 bytes away from the file's page offsets.
struct FileBufferRelease {
    void operator()(char* bytes) const noexcept;
};

using FileBuffer = std::unique_ptr<char[], FileBufferRelease>;

// An uninitialised block of `bytes` bytes (at least one), or an empty
// buffer when there is no memory for it. Every FileBuffer holds such a
// block: its release returns it the way it was taken.
FileBuffer makeFileBuffer(std::size_t bytes);
