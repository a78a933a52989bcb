/*
 * Demuxes a buffer in memory by giving FFmpeg read and seek callbacks that forward to a cursor
 * over it. open() sets up the cursor, the I/O context that points at it, the container, and last
 * the stream probe. The context and container belong to the object once stored, so a later failure
 * releases them through the destructor. FFmpeg keeps the cursor's address, so the cursor must stay
 * where it is, inside the heap object, for as long as the context exists.
 */
#include "engine/media/MemoryMediaInput.h"

#include "engine/media/FfmpegStreamInfo.h"
#include "engine/media/OwnIoContainer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int kIoBufferBytes = 32768;

int readCallback(void* opaque, std::uint8_t* out, int capacity)
{
    return static_cast<MemoryMediaInput::Cursor*>(opaque)->read(out, capacity);
}

std::int64_t seekCallback(void* opaque, std::int64_t offset, int whence)
{
    return static_cast<MemoryMediaInput::Cursor*>(opaque)->seek(offset, whence);
}

}  // namespace

int MemoryMediaInput::Cursor::read(std::uint8_t* out, int capacity)
{
    if (!data || !out || size < 0 || position < 0 || position > size || capacity <= 0)
        return AVERROR_EOF;
    // With 100 bytes left and a capacity of 32768 this copies 100; the next call finds 0 left and
    // reports the end.
    const std::int64_t count = std::min<std::int64_t>(size - position, capacity);
    if (count == 0)
        return AVERROR_EOF;
    std::memcpy(out, data + position, static_cast<std::size_t>(count));
    position += count;
    return static_cast<int>(count);
}

std::int64_t MemoryMediaInput::Cursor::seek(std::int64_t offset, int whence)
{
    whence &= ~AVSEEK_FORCE;
    // A query for the total length, which must leave the position alone.
    if (whence == AVSEEK_SIZE)
        return size;
    std::int64_t base = 0;
    if (whence == SEEK_CUR)
        base = position;
    else if (whence == SEEK_END)
        base = size;
    else if (whence != SEEK_SET)
        return -1;
    // Both sides are within 0 .. size or the offset is checked first, so the
    // sum cannot overflow.
    if (offset < -base || offset > size - base)
        return -1;
    // A refused seek has not moved the position. At 30 of 100, SEEK_CUR accepts offsets from -30
    // to 70; landing on 100 is valid, and the next read then reports the end.
    position = base + offset;
    return position;
}

std::unique_ptr<MemoryMediaInput> MemoryMediaInput::open(const void* bytes, std::int64_t size,
                                                         const char* allowedDemuxers)
{
    if (!bytes || size <= 0 || !allowedDemuxers)
        return nullptr;
    std::unique_ptr<MemoryMediaInput> input(new (std::nothrow) MemoryMediaInput());
    if (!input)
        return nullptr;
    input->cursor_ = Cursor{static_cast<const std::uint8_t*>(bytes), size, 0};

    auto* ioBuffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (!ioBuffer)
        return nullptr;
    input->io_ = avio_alloc_context(ioBuffer, kIoBufferBytes, 0, &input->cursor_, readCallback, nullptr, seekCallback);
    if (!input->io_) {
        av_free(ioBuffer);
        return nullptr;
    }
    int error = 0;
    AVFormatContext* format = openContainerOnOwnIo(input->io_, allowedDemuxers, error);
    if (!format)
        return nullptr;
    // Stored before the probe, so that the container is closed if the probe fails.
    input->format_ = format;
    if (findStreamInfoWithPixelLimit(format) < 0)
        return nullptr;
    return input;
}

MemoryMediaInput::~MemoryMediaInput()
{
    closeContainerOnOwnIo(format_, io_);
}
