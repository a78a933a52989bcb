// Which sprites show nothing: the answer must be the frame look-up's own
// (no index gives a frame) for sprites of every kind of frame, the memo
// must give it again from what it keeps, and only inside its scope.
#include "world/sprites/SpriteShowMemo.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

enum class FrameKind { Blank, Pixels, ShortPixels, Picture, EmptyPicture, BrokenPicture };

// A 4 x 4 opaque BMP: 54 bytes of headers and 16 pixels of 32 bits.
std::vector<std::uint8_t> bmpBytes()
{
    std::vector<std::uint8_t> bytes(54 + 64, 0);
    const auto put32 = [&bytes](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bytes.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 4);
    put32(22, 4);
    bytes[26] = 1;
    bytes[28] = 32;
    put32(34, 64);
    for (std::size_t i = 54; i < bytes.size(); ++i)
        bytes[i] = (i % 4 == 1) ? 0xFF : 0x40;
    return bytes;
}

IMPFrame frameOf(FrameKind kind)
{
    IMPFrame frame;
    switch (kind) {
    case FrameKind::Blank:
        break;
    case FrameKind::Pixels:
        frame.width = 2;
        frame.height = 3;
        frame.pixels.assign(6, 0xFF00FF00u);
        break;
    case FrameKind::ShortPixels:  // a size its buffer does not back
        frame.width = 2;
        frame.height = 3;
        frame.pixels.assign(5, 0xFF00FF00u);
        break;
    case FrameKind::Picture:
        frame.encodedBytes = bmpBytes();
        frame.encodedSize = static_cast<std::int32_t>(frame.encodedBytes.size());
        break;
    case FrameKind::EmptyPicture:  // a size with no bytes behind it
        frame.encodedSize = 40;
        break;
    case FrameKind::BrokenPicture:  // bytes that do not decode
        frame.encodedBytes.assign(16, 0x5Au);
        frame.encodedSize = 16;
        break;
    }
    return frame;
}

IMPImagePtr spriteOf(const std::vector<FrameKind>& kinds, std::int32_t directions = 1)
{
    auto sprite = std::make_shared<IMPImage>();
    sprite->directions = directions;
    for (const FrameKind kind : kinds)
        sprite->frames.push_back(frameOf(kind));
    return sprite;
}

class SpriteShowMemoTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(engine.init("sprite show test", 64, 64, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
    }
    void TearDown() override { engine.shutdown(); }

    Engine& engine = Engine::getInstance();
};

TEST_F(SpriteShowMemoTest, AnswersWhatTheFrameLookUpGives)
{
    using K = FrameKind;
    struct Case {
        const char* label;
        std::vector<FrameKind> frames;
        bool blank;
    };
    const Case cases[] = {
        {"no frames", {}, true},
        {"blank frames", {K::Blank, K::Blank, K::Blank}, true},
        {"pixels", {K::Pixels}, false},
        {"pixels after blanks", {K::Blank, K::Blank, K::Pixels}, false},
        {"pixels the size does not fit", {K::ShortPixels, K::Blank}, true},
        {"a picture", {K::Blank, K::Picture}, false},
        {"a size without picture bytes", {K::EmptyPicture}, true},
        {"a picture that does not decode", {K::BrokenPicture, K::Blank}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const bool memo : {false, true}) {
            const IMPImagePtr sprite = spriteOf(c.frames);
            SpriteShowMemo shows;
            const bool answer = memo ? shows.showsNothing(sprite) : spriteShowsNothing(*sprite);
            EXPECT_EQ(answer, c.blank) << (memo ? "memo" : "plain");
            // Asked before any frame is made: a frame that never makes a
            // texture (a picture that does not decode) still counted as one
            // that might.
            bool anyFrame = false;
            for (std::int32_t i = 0; i < static_cast<std::int32_t>(sprite->frames.size()); ++i)
                anyFrame = IMP::getFrame(sprite, i) != nullptr || anyFrame;
            if (answer) {
                EXPECT_FALSE(anyFrame) << "a sprite said to show nothing gave a frame";
            }
            if (memo) {
                EXPECT_EQ(shows.showsNothing(sprite), answer) << "asked again";
                // Made now: a textured frame shows, a failed one is blank.
                EXPECT_EQ(spriteShowsNothing(*sprite), !anyFrame);
            }
        }
    }
}

// Frames of many sizes, more than the memo keeps, asked in turn and again:
// each answer is the engine's measure of that frame, and a frame that has
// no texture has no size.
TEST_F(SpriteShowMemoTest, FrameSizesAreTheEnginesMeasure)
{
    std::vector<Image> frames;
    for (int i = 0; i < 150; ++i) {
        const int width = 1 + i % 17;
        const int height = 1 + i / 17;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), 0xFF102030u);
        frames.push_back(engine.createImageFromPixels(pixels.data(), width, height));
        ASSERT_TRUE(frames.back());
    }
    SpriteShowMemo memo;
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i << ", round " << round);
            int width = -1;
            int height = -1;
            ASSERT_TRUE(memo.frameSize(engine, frames[i], width, height));
            EXPECT_EQ(width, 1 + static_cast<int>(i) % 17);
            EXPECT_EQ(height, 1 + static_cast<int>(i) / 17);
        }
    int width = 0;
    int height = 0;
    EXPECT_FALSE(memo.frameSize(engine, Image{}, width, height));
}

TEST(SpriteShowMemo, NoSpriteShowsNothing)
{
    SpriteShowMemo memo;
    EXPECT_TRUE(memo.showsNothing(nullptr));
}

TEST(SpriteShowMemo, CurrentOnlyInsideItsScopes)
{
    EXPECT_EQ(SpriteShowMemo::current(), nullptr);
    SpriteShowMemo outer;
    SpriteShowMemo inner;
    {
        const SpriteShowMemo::Scope outerScope(outer);
        EXPECT_EQ(SpriteShowMemo::current(), &outer);
        {
            const SpriteShowMemo::Scope innerScope(inner);
            EXPECT_EQ(SpriteShowMemo::current(), &inner);
        }
        EXPECT_EQ(SpriteShowMemo::current(), &outer);
    }
    EXPECT_EQ(SpriteShowMemo::current(), nullptr);
}

// The memo keeps what it answered for: a sprite let go by everyone else
// stays alive, so no new sprite takes its address and its answer. Once
// full, it answers for a sprite it does not know as for one that shows.
TEST(SpriteShowMemo, KeepsItsSpritesAndCountsUnknownOnesAsShowingWhenFull)
{
    SpriteShowMemo memo;
    std::weak_ptr<IMPImage> first;
    {
        const IMPImagePtr blank = spriteOf({FrameKind::Blank});
        first = blank;
        EXPECT_TRUE(memo.showsNothing(blank));
    }
    EXPECT_FALSE(first.expired());

    std::vector<IMPImagePtr> blanks;
    for (int i = 0; i < 200; ++i)
        blanks.push_back(spriteOf({FrameKind::Blank}));
    std::size_t answeredBlank = 0;
    for (const IMPImagePtr& sprite : blanks)
        answeredBlank += memo.showsNothing(sprite) ? 1 : 0;
    EXPECT_GT(answeredBlank, 0u);
    EXPECT_LT(answeredBlank, blanks.size()) << "a full memo counts a sprite it does not know as showing";
    // What it knows it still answers.
    EXPECT_TRUE(memo.showsNothing(first.lock()));
    EXPECT_TRUE(memo.showsNothing(blanks.front()));
    const IMPImagePtr shown = spriteOf({FrameKind::Pixels});
    EXPECT_FALSE(memo.showsNothing(shown));
}

}  // namespace
