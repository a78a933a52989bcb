/*
 * Turns a time and a direction into an index into an image's frames. Each lookup returns early for
 * a null or empty image, gets the direction count, run length and interval from frameGrouping,
 * picks a position in the run and passes it through toIndex. That early return matters: with at
 * least one frame, perDirection is at least 1, so the modulo in pickInRun has a valid divisor.
 */
#include "engine/sprites/IMPFrameLookup.h"

#include <algorithm>
#include <limits>

namespace IMP {

namespace {

std::int32_t toIndex(std::int64_t index, std::int64_t frameCount)
{
    return index >= 0 && index < frameCount ? static_cast<std::int32_t>(index) : -1;
}

// Position k within a run of `count` frames starting at `base`.
std::int64_t pickInRun(std::int64_t base, std::int64_t count, std::uint64_t k, bool once, bool reverse)
{
    const auto length = static_cast<std::uint64_t>(count);
    if (k >= length && once) {
        return reverse ? base : base + count - 1;
    }
    const auto step = static_cast<std::int64_t>(k % length);
    return reverse ? base + count - 1 - step : base + step;
}

}  // namespace

FrameGrouping frameGrouping(const IMPImage& image)
{
    FrameGrouping grouping;
    grouping.frameCount = static_cast<std::int64_t>(image.frames.size());
    grouping.directions = image.directions < 1 ? 1 : image.directions;
    // Ten frames in 4 directions give 2 each, leaving frames 8 and 9 unused by direction lookups.
    // Three frames in 8 directions become one direction of 3.
    if (grouping.frameCount < grouping.directions) {
        grouping.directions = 1;
    }
    grouping.perDirection = grouping.frameCount / grouping.directions;
    grouping.interval = image.interval < 1 ? 16 : static_cast<std::uint64_t>(image.interval);
    return grouping;
}

std::uint32_t getAnimationLength(const IMPImagePtr& image)
{
    if (!image || image->frames.empty()) {
        return 0;
    }
    const FrameGrouping grouping = frameGrouping(*image);
    // P is at most 2^31 and the interval below 2^31, so the product fits.
    const std::uint64_t length = static_cast<std::uint64_t>(grouping.perDirection) * grouping.interval;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(length, std::numeric_limits<std::uint32_t>::max()));
}

std::int32_t frameIndexAtTime(const IMPImagePtr& image, std::uint64_t timeMs, bool once, bool reverse)
{
    if (!image || image->frames.empty()) {
        return -1;
    }
    const FrameGrouping grouping = frameGrouping(*image);
    return toIndex(pickInRun(0, grouping.frameCount, timeMs / grouping.interval, once, reverse), grouping.frameCount);
}

std::int32_t directionFrameIndexAtTime(const IMPImagePtr& image, std::int32_t direction, std::uint64_t timeMs,
                                       bool once, bool reverse)
{
    if (!image || image->frames.empty()) {
        return -1;
    }
    const FrameGrouping grouping = frameGrouping(*image);
    // With 8 directions, 9 maps to 1. Negative values are caught first because % would keep their
    // sign.
    const std::int64_t group = direction < 0 ? 0 : direction % grouping.directions;
    const std::int64_t base = group * grouping.perDirection;
    return toIndex(pickInRun(base, grouping.perDirection, timeMs / grouping.interval, once, reverse),
                   grouping.frameCount);
}

std::int32_t directionEdgeFrameIndex(const IMPImagePtr& image, std::int32_t direction, bool first)
{
    if (!image || image->frames.empty()) {
        return -1;
    }
    const FrameGrouping grouping = frameGrouping(*image);
    const std::int64_t group = direction < 0 ? 0 : direction % grouping.directions;
    const std::int64_t base = group * grouping.perDirection;
    // With 16 frames in 8 directions, direction 3 starts at frame 6 and ends at frame 7.
    return toIndex(first ? base : base + grouping.perDirection - 1, grouping.frameCount);
}

}  // namespace IMP
