#pragma once

#include "engine/image/ImageHandle.h"

#include <cstddef>
#include <cstdint>
#include <deque>

// Decoded video frames waiting to be shown, oldest first, each a texture
// stamped with its display time. Bounded by count and by texture bytes.
class VideoFrameQueue {
public:
    static constexpr std::size_t kMaxFrames = 16;
    static constexpr std::int64_t kMaxBytes = 67108864;  // 64 MiB of textures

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
    void push(Entry entry);
    void popFront();
    void clear();

    // The frame to show at video time `timeMs`: the last one whose display
    // time is at most the time in whole milliseconds, else the first.
    // Meaningless for an empty queue.
    std::size_t indexToShow(float timeMs) const;
    // Releases the frames in front of `index`.
    void dropBefore(std::size_t index);

private:
    std::deque<Entry> entries_;
    std::int64_t bytes_ = 0;
};
