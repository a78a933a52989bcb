/*
 * Lets FFmpeg demux a file through a descriptor opened here. open() builds a chain in order:
 * descriptor, size, buffer, I/O context, container. The descriptor, context and container are
 * stored in the object as they appear, so an early return releases them through the destructor.
 * The callbacks get that object as their opaque pointer, and the descriptor's own offset serves as
 * the read position.
 */
#include "engine/media/FileMediaInput.h"

#include "engine/media/OwnIoContainer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kIoBufferBytes = 32768;

}  // namespace

int FileMediaInput::readCallback(void* opaque, std::uint8_t* out, int capacity)
{
    auto* input = static_cast<FileMediaInput*>(opaque);
    if (capacity <= 0)
        return AVERROR_EOF;
    // A short read is passed on as it is. The end of the file has to be reported as AVERROR_EOF,
    // not 0, and a read interrupted by a signal is tried again.
    for (;;) {
        const ssize_t count = ::read(input->descriptor_, out, static_cast<std::size_t>(capacity));
        if (count > 0)
            return static_cast<int>(count);
        if (count == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

std::int64_t FileMediaInput::seekCallback(void* opaque, std::int64_t offset, int whence)
{
    auto* input = static_cast<FileMediaInput*>(opaque);
    // FFmpeg may add this flag to the mode; without it the comparisons below see the plain value.
    whence &= ~AVSEEK_FORCE;
    if (whence == AVSEEK_SIZE)
        return input->size_;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
        return AVERROR(EINVAL);
    const off_t position = ::lseek(input->descriptor_, static_cast<off_t>(offset), whence);
    return position < 0 ? AVERROR(errno) : static_cast<std::int64_t>(position);
}

std::unique_ptr<FileMediaInput> FileMediaInput::open(const std::string& path, const char* allowedDemuxers, int& error)
{
    // Set ahead for the allocation failures, which return without touching it; the other failures
    // overwrite it.
    error = AVERROR(ENOMEM);
    std::unique_ptr<FileMediaInput> input(new (std::nothrow) FileMediaInput());
    if (!input)
        return nullptr;
    input->descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (input->descriptor_ < 0) {
        error = AVERROR(errno);
        return nullptr;
    }
    // Only a regular file: a pipe or device could block reads for ever.
    struct stat status {};
    if (::fstat(input->descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = AVERROR(EINVAL);
        return nullptr;
    }
    input->size_ = static_cast<std::int64_t>(status.st_size);

    auto* ioBuffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (!ioBuffer)
        return nullptr;
    input->io_ = avio_alloc_context(ioBuffer, kIoBufferBytes, 0, input.get(), readCallback, nullptr, seekCallback);
    if (!input->io_) {
        // No context took the buffer over, so it is still ours to free.
        av_free(ioBuffer);
        return nullptr;
    }
    input->format_ = openContainerOnOwnIo(input->io_, allowedDemuxers, error);
    if (!input->format_)
        return nullptr;
    return input;
}

FileMediaInput::~FileMediaInput()
{
    // The container and its I/O context go before the descriptor that their callbacks use.
    closeContainerOnOwnIo(format_, io_);
    if (descriptor_ >= 0)
        ::close(descriptor_);
}
