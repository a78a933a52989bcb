/*
 * Checks the arithmetic that turns a time and a direction into a frame index, with no engine
 * running. The images hold default frames, so the results rest on the frame count, the directions
 * and the interval alone. The tests go from grouping by direction, through one-shot and reversed
 * playback, to images with nothing to show and lengths that do not fit in 32 bits.
 */
#include "engine/sprites/IMPFrameLookup.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

IMPImagePtr imageWith(std::size_t frames, std::int32_t directions, std::int32_t interval)
{
    auto image = std::make_shared<IMPImage>();
    image->frames.resize(frames);
    image->directions = directions;
    image->interval = interval;
    return image;
}

// The frames a direction walks through over its cycle.
std::vector<std::int32_t> directionCycle(const IMPImagePtr& image, std::int32_t direction, int steps)
{
    std::vector<std::int32_t> frames;
    for (int k = 0; k < steps; ++k) {
        // Samples are 100 ms apart, the interval the callers give their images, so each step moves
        // on by one frame.
        frames.push_back(IMP::directionFrameIndexAtTime(image, direction, std::uint64_t(k) * 100, false, false));
    }
    return frames;
}

TEST(IMPFrameLookup, GroupsFramesByDirection)
{
    // 10 frames over 4 directions: 2 each, frames 8 and 9 unreached.
    const IMPImagePtr image = imageWith(10, 4, 100);
    EXPECT_EQ(directionCycle(image, 0, 3), (std::vector<std::int32_t>{0, 1, 0}));
    EXPECT_EQ(directionCycle(image, 3, 3), (std::vector<std::int32_t>{6, 7, 6}));
    // Directions past the last wrap: 5 % 4 = 1, which owns frames 2 and 3. Negative ones do not
    // wrap to the end but count as direction 0.
    EXPECT_EQ(directionCycle(image, 5, 2), (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(directionCycle(image, -1, 2), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(IMP::directionEdgeFrameIndex(image, 5, true), 2);
    EXPECT_EQ(IMP::directionEdgeFrameIndex(image, 5, false), 3);
    EXPECT_EQ(IMP::directionEdgeFrameIndex(image, -7, false), 1);
    EXPECT_EQ(IMP::directionEdgeFrameIndex(image, INT_MAX, true), (INT_MAX % 4) * 2);

    // Fewer frames than directions: all frames form one direction.
    const IMPImagePtr few = imageWith(3, 8, 100);
    EXPECT_EQ(directionCycle(few, 6, 4), (std::vector<std::int32_t>{0, 1, 2, 0}));
    EXPECT_EQ(IMP::directionEdgeFrameIndex(few, 6, false), 2);
}

TEST(IMPFrameLookup, OnceAndReversePlayback)
{
    const IMPImagePtr image = imageWith(4, 1, 0);  // interval 0 counts as 16 ms
    struct Case {
        std::uint64_t time;
        bool once;
        bool reverse;
        std::int32_t frame;
    };
    // Four frames of 16 ms make a 64 ms cycle. At 64 a looping image is back on frame 0, while a
    // one-shot holds frame 3. Reversed playback mirrors the index: at 16 ms it is 3 - 1 = 2.
    const Case cases[] = {
        {0, false, false, 0},  {15, false, false, 0}, {16, false, false, 1}, {63, false, false, 3},
        {64, false, false, 0}, {64, true, false, 3},  {9999, true, false, 3}, {0, false, true, 3},
        {16, false, true, 2},  {64, false, true, 3},  {64, true, true, 0},    {9999, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(IMP::frameIndexAtTime(image, c.time, c.once, c.reverse), c.frame);
        // With a single direction both lookups cover the same frames and must agree.
        EXPECT_EQ(IMP::directionFrameIndexAtTime(image, 0, c.time, c.once, c.reverse), c.frame);
    }
    EXPECT_EQ(IMP::getAnimationLength(image), 64u);

    // getFrameAtTime runs over every frame regardless of direction.
    const IMPImagePtr directed = imageWith(6, 2, 10);
    // 50 / 10 = 5 picks frame 5 of all six. Direction 1 owns frames 3 to 5 and lasts 30 ms, so at
    // 50 ms a one-shot has stopped on 5, or on 3 when reversed.
    EXPECT_EQ(IMP::frameIndexAtTime(directed, 50, false, false), 5);
    EXPECT_EQ(IMP::directionFrameIndexAtTime(directed, 1, 50, true, false), 5);
    EXPECT_EQ(IMP::directionFrameIndexAtTime(directed, 1, 50, true, true), 3);
    EXPECT_EQ(IMP::getAnimationLength(directed), 30u);
}

TEST(IMPFrameLookup, ImageWithoutFramesHasNoFrameToShow)
{
    // Zero directions, a zero interval and a null image must give the same answers as a plain
    // empty image.
    for (const IMPImagePtr& image : {imageWith(0, 4, 100), imageWith(0, 0, 0), IMPImagePtr{}}) {
        EXPECT_EQ(IMP::getAnimationLength(image), 0u);
        EXPECT_EQ(IMP::frameIndexAtTime(image, 500, false, false), -1);
        EXPECT_EQ(IMP::frameIndexAtTime(image, 500, true, true), -1);
        EXPECT_EQ(IMP::directionFrameIndexAtTime(image, 2, 500, false, false), -1);
        EXPECT_EQ(IMP::directionEdgeFrameIndex(image, 2, false), -1);
    }
}

TEST(IMPFrameLookup, LongAnimationsClampTheirLength)
{
    const IMPImagePtr image = imageWith(100, 1, INT_MAX);
    // The true length, 100 * 2147483647 ms, exceeds 32 bits and is clamped. The frame index below
    // still follows from the full 64-bit time, not from the clamped length.
    EXPECT_EQ(IMP::getAnimationLength(image), 4294967295u);
    EXPECT_EQ(IMP::frameIndexAtTime(image, UINT64_MAX, false, false), static_cast<std::int32_t>((UINT64_MAX / INT_MAX) % 100));
}

}  // namespace
