#pragma once

#include "engine/image/ImageHandle.h"

#include <cstddef>
#include <cstdint>
#include <deque>

// Decoded video frames waiting to be shown, oldest first, each a texture
// stamped with its display time. Bounded by count and by texture bytes.
//
// The textures of frames that leave the queue are kept as spares for the
// next frames of the same size and format: making a texture costs more than
// filling it (the renderer allocates and clears it). Spares count towards
// the byte budget and give way to frames, so queued frames and spares
// together never hold more than kMaxBytes.
class VideoFrameQueue {
public:
    static constexpr std::size_t kMaxFrames = 16;
    static constexpr std::int64_t kMaxBytes = 67108864;  // 64 MiB of textures
    static constexpr std::size_t kMaxSpares = 4;

    struct Entry {
        Image image;
        float displayMs = 0.0f;
        std::int64_t bytes = 0;
    };

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::int64_t bytes() const { return bytes_; }
    const Entry& front() const { return entries_.front(); }
    const Entry& back() const { return entries_.back(); }
    const Entry& at(std::size_t index) const { return entries_[index]; }

    // True when a frame of `frameBytes` may join without dropping one.
    bool hasRoomFor(std::int64_t frameBytes) const;
    // Drops spares, oldest first, as far as the new frame needs their room.
    void push(Entry entry);
    // The front frame leaves; its texture stays as a spare unless something
    // else still holds it.
    void popFront();
    // Frames and spares alike.
    void clear();

    // A spare texture of exactly this size and format, its drawing state
    // (colour and alpha modulation, blend and scale mode) reset to that of a
    // new texture; empty when there is none.
    Image takeSpare(int width, int height, SDL_PixelFormat format);
    std::size_t spareCount() const { return spares_.size(); }
    std::int64_t spareBytes() const { return spareBytes_; }

    // The frame to show at video time `timeMs`: the last one whose display
    // time is at most the time in whole milliseconds, else the first.
    // Meaningless for an empty queue.
    std::size_t indexToShow(float timeMs) const;
    // Releases the frames in front of `index`.
    void dropBefore(std::size_t index);

private:
    void dropOldestSpare();

    std::deque<Entry> entries_;
    std::int64_t bytes_ = 0;
    std::deque<Entry> spares_;  // display times unused
    std::int64_t spareBytes_ = 0;
};
