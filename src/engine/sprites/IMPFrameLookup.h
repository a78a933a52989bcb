#pragma once

#include "engine/sprites/IMPImage.h"

#include <cstdint>

// Which frame of an IMPImage to show for a direction and a time. Frames are
// grouped by direction: with n frames and D directions, P = n / D frames
// each (D taken as 1 when n < D); the frames left over at the end belong to
// no direction. Lookups are arithmetic only and return -1 where there is no
// frame, so an image without frames never divides by zero.

namespace IMP {

struct FrameGrouping {
    std::int64_t frameCount = 0;    // n
    std::int64_t directions = 1;    // D, at least 1
    std::int64_t perDirection = 0;  // P
    std::uint64_t interval = 16;    // milliseconds per frame, at least 1
};

FrameGrouping frameGrouping(const IMPImage& image);

// P x interval in milliseconds, clamped to 4,294,967,295; 0 without frames.
std::uint32_t getAnimationLength(const IMPImagePtr& image);

// Over all frames regardless of direction. A looping animation wraps; with
// `once` it stops on its last frame (the first when reversed).
std::int32_t frameIndexAtTime(const IMPImagePtr& image, std::uint64_t timeMs, bool once, bool reverse);

// Within one direction's frames. A negative direction uses direction 0's
// frames; direction D or more wraps around.
std::int32_t directionFrameIndexAtTime(const IMPImagePtr& image, std::int32_t direction, std::uint64_t timeMs,
                                       bool once, bool reverse);

// The first or last frame of a direction (negative: 0, D or more: wraps).
std::int32_t directionEdgeFrameIndex(const IMPImagePtr& image, std::int32_t direction, bool first);

}  // namespace IMP
