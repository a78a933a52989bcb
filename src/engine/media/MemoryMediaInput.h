#pragma once

#include <cstdint>
#include <memory>

struct AVFormatContext;
struct AVIOContext;

// A demuxer over encoded media held in memory. FFmpeg reads only through our
// own I/O callbacks over the caller's buffer: no network, no protocol but
// "file", only the demuxers named by the caller, and any attempt of a
// demuxer to open a further file or URL (playlists, references) is refused,
// so the bytes of a pack cannot make FFmpeg reach anything else.
class MemoryMediaInput {
public:
    // Demuxers the game's sounds and music come in: WAV, MP3, Ogg and WMA.
    static constexpr const char* kSoundDemuxers = "wav,mp3,ogg,asf";

    // Opens the container and reads its stream information (with the pixel
    // limit). The buffer is read, never changed, and must outlive the input.
    // Null on any failure; nothing is logged.
    static std::unique_ptr<MemoryMediaInput> open(const void* bytes, std::int64_t size, const char* allowedDemuxers);

    ~MemoryMediaInput();
    MemoryMediaInput(const MemoryMediaInput&) = delete;
    MemoryMediaInput& operator=(const MemoryMediaInput&) = delete;

    AVFormatContext* format() const { return format_; }

    // The read position over the buffer that FFmpeg's callbacks move.
    struct Cursor {
        const std::uint8_t* data = nullptr;
        std::int64_t size = 0;
        std::int64_t position = 0;

        // Copies up to `capacity` bytes; FFmpeg's end-of-file code at the end
        // or for a broken cursor or request.
        int read(std::uint8_t* out, int capacity);
        // SEEK_SET, SEEK_CUR, SEEK_END within 0 .. size (else -1); FFmpeg's
        // size query answers the size.
        std::int64_t seek(std::int64_t offset, int whence);
    };

private:
    MemoryMediaInput() = default;

    Cursor cursor_;
    AVIOContext* io_ = nullptr;
    AVFormatContext* format_ = nullptr;
};
