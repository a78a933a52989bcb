#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVIOContext;

// A demuxer over a media file that we open and read ourselves: FFmpeg sees
// only our I/O callbacks over that one descriptor, with the safety settings
// of openContainerOnOwnIo (demuxer whitelist, "file" only, nested opens
// refused), so a file disguised as a playlist or concat list cannot make it
// open anything else.
class FileMediaInput {
public:
    // The containers the game's videos come in: AVI, MP4 (and MOV), WMV (ASF)
    // and MPEG program streams.
    static constexpr const char* kVideoDemuxers = "avi,mov,asf,mpeg";

    // Opens the regular file at `path` and its container. Null with FFmpeg's
    // error code in `error` on any failure; nothing is logged.
    static std::unique_ptr<FileMediaInput> open(const std::string& path, const char* allowedDemuxers, int& error);

    ~FileMediaInput();
    FileMediaInput(const FileMediaInput&) = delete;
    FileMediaInput& operator=(const FileMediaInput&) = delete;

    AVFormatContext* format() const { return format_; }

private:
    FileMediaInput() = default;

    int descriptor_ = -1;
    std::int64_t size_ = 0;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;

    static int readCallback(void* opaque, std::uint8_t* out, int capacity);
    static std::int64_t seekCallback(void* opaque, std::int64_t offset, int whence);
};
