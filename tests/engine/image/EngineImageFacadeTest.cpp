// The facade's image and drawing entries: radians turned into degrees, the
// composed operations, and which entries take the engine lock.
#include "engine/Engine.h"

#include "EngineImageFixture.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using EngineTest::kBlue;
using EngineTest::kRed;
using EngineTest::readPixel;

// Each test starts the shared engine afresh and begins a frame, because the draws below need a
// current frame target to land on and to be read back from. A failed start is an ASSERT, so the
// test body does not run on a dead engine.
class EngineImageFacadeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(engine.init("facade image test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        ASSERT_TRUE(engine.prepareFrame());
    }
    void TearDown() override
    {
        // The mode is set on the class, not on one instance, so it would carry over into later
        // tests. Resetting it here also covers a test that stopped early.
        Engine::setMultiThreadMode(false);
        engine.shutdown();
    }

    Engine& engine = Engine::getInstance();
};

TEST_F(EngineImageFacadeTest, AnglesArriveInRadians)
{
    // A 10 x 2 bar, red on the left and blue on the right, half turned.
    std::vector<std::uint32_t> bar(20);
    // i % 10 is the column, so both rows hold red in columns 0 to 4 and blue in 5 to 9.
    for (int i = 0; i < 20; ++i)
        bar[std::size_t(i)] = i % 10 < 5 ? kRed : kBlue;
    const Image image = engine.createImageFromPixels(bar.data(), 10, 2);
    engine.renderCopy(image, 100, 100, 3.14159265f);
    // A half turn about the centre moves column x to 9 - x: screen 101 shows column 8, blue, and
    // 108 shows column 1, red. Were the angle taken as 3.14 degrees, the colours would stay on
    // their own sides.
    EXPECT_EQ(readPixel(101, 100), kBlue);
    EXPECT_EQ(readPixel(108, 101), kRed);
}

TEST_F(EngineImageFacadeTest, CopyWithAlphaLeavesTheImageOpaque)
{
    const std::uint32_t white = 0xFFFFFFFFu;
    const Image image = engine.createImageFromPixels(&white, 1, 1);
    // This 40 is not brought back after the draw: the composed call leaves 255 behind, whatever
    // was set before.
    engine.setImageAlpha(image, 40);
    engine.renderCopyWithAlpha(image, 0, 0, 128);
    Uint8 alpha = 0;
    SDL_GetTextureAlphaMod(image.get(), &alpha);
    EXPECT_EQ(alpha, 255);
    // Half of white over the transparent black of a new frame.
    EXPECT_TRUE(EngineTest::colourNear(readPixel(0, 0), 0x80808080u));

    engine.setImageColorMod(image, 10, 20, 30);
    const Rect area{5, 5, 1, 1};
    EXPECT_TRUE(engine.renderCopyRectTinted(image, nullptr, &area, 255, 0, 0));
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetTextureColorMod(image.get(), &r, &g, &b);
    // A channel holds at most 255, so the sum reaches 765 only when all three are back at full.
    EXPECT_EQ(r + g + b, 3 * 255);
}

TEST_F(EngineImageFacadeTest, LockedEntriesTakeTheEngineLockInMultithreadMode)
{
    const std::uint32_t red = kRed;
    const Image image = engine.createImageFromPixels(&red, 1, 1);
    struct Entry {
        const char* name;
        std::function<void()> call;
        std::uint64_t locks;
    };
    // The composed entries count each nested taking, so a count changes when their inner calls do.
    // The capture end follows its begin, so no capture is left open for the teardown.
    const Entry entries[] = {
        {"createMask", [&] { engine.createMask(1, 2, 3, 4); }, 1},
        {"renderCopy", [&] { engine.renderCopy(image, 0, 0); }, 1},
        {"getGreyCopy", [&] { engine.getGreyCopy(image); }, 1},
        {"loadImageFromMem without bytes", [&] { engine.loadImageFromMem(nullptr, 10); }, 0},
        {"loadImageFromMem of length 0", [&] { engine.loadImageFromMem(&red, 0); }, 0},
        {"renderCopyWithAlpha", [&] { engine.renderCopyWithAlpha(image, 0, 0, 9); }, 3},
        {"fillScreen", [&] { engine.fillScreen(0, 0, 0, 0); }, 2},
        {"beginScreenCapture", [&] { engine.beginScreenCapture(); }, 0},
        {"endScreenCapture", [&] { engine.endScreenCapture(); }, 0},
    };
    Engine::setMultiThreadMode(true);
    for (const Entry& entry : entries) {
        // The counter is a running total, so only the difference across one call belongs to that
        // entry.
        const std::uint64_t before = EngineLock::timesTaken();
        entry.call();
        EXPECT_EQ(EngineLock::timesTaken() - before, entry.locks) << entry.name;
    }
}

}  // namespace
