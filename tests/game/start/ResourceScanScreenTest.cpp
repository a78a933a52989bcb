// The resource scan screen on a started offscreen engine: what it draws
// (read back from a render target), and how its wait for a drawable
// foreground frame ends.
#include "FakeSleep.h"
#include "RenderedPicture.h"
#include "SdlInput.h"

#include "engine/Engine.h"
#include "game/start/ResourceScanScreen.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ScanScreenTests {
namespace {

// The fill packed as 0xRRGGBB: 18, 14 and 12 give 0x120E0C, the form in which the picture's pixels
// are compared.
constexpr std::uint32_t kFillRgb = (18u << 16) | (14u << 8) | 12u;

class ResourceScanScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The engine is one shared instance, so each test starts it here and shuts it down in
        // TearDown. If init fails, the assertion leaves SetUp before the font is set.
        ASSERT_EQ(engine.init("scan test", 640, 480, FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution,
                              0),
                  0);
        engine.setFontFile(VESKARA_SAMPLE_FONT);
    }
    void TearDown() override
    {
        // The hook goes first because it may refer to locals of the finished test. The queue is
        // flushed last so that events pushed by one test do not reach the next.
        ResourceScanScreen::setAttemptHookForTesting({});
        engine.shutdown();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }

    // The rows and columns holding anything but the fill, within [top, bottom).
    struct Ink {
        // The minima start above any pixel position and the maxima below any, so the first ink
        // pixel replaces all four. With no ink at all, right stays -1, which is how callers detect
        // an empty band.
        int left = 1 << 30;
        int right = -1;
        int top = 1 << 30;
        int bottom = -1;
        bool colourSeen = false;
    };
    static Ink inkBetween(const TestSupport::Picture& picture, int top, int bottom, std::uint32_t colour)
    {
        Ink ink;
        // The band is half-open and clamped to the picture, so a text box reaching past the edge
        // does not read outside it.
        for (int y = std::max(top, 0); y < std::min(bottom, picture.height); ++y)
            for (int x = 0; x < picture.width; ++x) {
                const std::uint32_t rgb = picture.rgb(x, y);
                if (rgb == kFillRgb)
                    continue;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                // Only the low 24 bits of the colour are compared. Smoothed glyph edges blend with
                // the fill and match neither colour, so one exact pixel in the band is enough.
                ink.colourSeen = ink.colourSeen || rgb == (colour & 0xFFFFFFu);
            }
        return ink;
    }

    Engine& engine = Engine::getInstance();
};

TEST_F(ResourceScanScreenTest, FillsTheScreenAndCentresBothTextsAtTheirRows)
{
    const TestSupport::Picture picture =
        TestSupport::renderPicture(engine, [this] { ResourceScanScreen::draw(engine); });
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 480);
    // The four corners show that the fill reaches every edge. The point at row 230 lies between
    // the two texts, whose boxes start at rows 184 and 252.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 230}})
        EXPECT_EQ(picture.rgb(x, y), kFillRgb) << x << "," << y;

    struct Text {
        const char* text;
        int size;
        std::uint32_t colour;
        int top;
    };
    // The rows are offsets from the middle of the 480-pixel screen: 240 - 56 = 184 for the title
    // and 240 + 12 = 252 for the message.
    const std::vector<Text> texts = {
        {ResourceScanScreen::kTitleText, ResourceScanScreen::kTitleSize, ResourceScanScreen::kTitleColour, 240 - 56},
        {ResourceScanScreen::kMessageText, ResourceScanScreen::kMessageSize, ResourceScanScreen::kMessageColour,
         240 + 12},
    };
    // Nothing is drawn above the first text.
    EXPECT_EQ(inkBetween(picture, 0, texts[0].top, 0).right, -1);
    for (const Text& text : texts) {
        SCOPED_TRACE(text.text);
        int width = 0;
        int height = 0;
        // The engine's own measurement gives both the height of the band to search and the width
        // the centring is worked out from, so the test does not depend on the metrics of one font.
        ASSERT_TRUE(engine.getTextSize(text.text, text.size, width, height));
        const Ink ink = inkBetween(picture, text.top, text.top + height, text.colour);
        ASSERT_GE(ink.right, 0) << "the text is missing";
        EXPECT_TRUE(ink.colourSeen);
        // The glyphs sit inside the centred text box.
        const int boxLeft = (640 - width) / 2;
        // One pixel of slack allows for rounding. For a text 200 wide the box starts at 220, so
        // ink may run from 219 to 421.
        EXPECT_GE(ink.left, boxLeft - 1);
        EXPECT_LE(ink.right, boxLeft + width + 1);
        // The ink's middle may be up to 6 pixels off 320, since glyphs need not fill their box
        // evenly on both sides.
        EXPECT_LE(std::abs((ink.left + ink.right) / 2 - 320), 6);
    }
}

TEST_F(ResourceScanScreenTest, PresentsOnceAndLogsTheSubmission)
{
    int attempts = 0;
    ResourceScanScreen::setAttemptHookForTesting([&](int) { ++attempts; });
    testing::internal::CaptureStderr();
    EXPECT_EQ(ResourceScanScreen::show(engine), ResourceScanScreen::Outcome::Shown);
    const std::string log = testing::internal::GetCapturedStderr();
    // With the application in the foreground the first attempt succeeds, so there is no second
    // one.
    EXPECT_EQ(attempts, 1);
    EXPECT_NE(log.find("Game: resource scan screen submitted"), std::string::npos) << log;
    EXPECT_FALSE(engine.isQuitRequested());
}

TEST_F(ResourceScanScreenTest, CloseOrQuitWhileWaitingForTheForegroundEndsIt)
{
    for (const Uint32 ending : {SDL_EVENT_WINDOW_CLOSE_REQUESTED, SDL_EVENT_QUIT}) {
        SCOPED_TRACE(ending);
        // The quit request stays in the shared engine after the first round. Left there, it would
        // end the second round before any attempt, as the last test shows.
        engine.clearQuitRequest();
        EngineTest::FakeSleep sleep;
        // First the application goes to the background, so the frame waits;
        // the window is closed while it waits.
        ResourceScanScreen::setAttemptHookForTesting([&](int attempt) {
            // The hook pushes its event during the attempt. Attempt 0 sends the application to the
            // background, so the frame has to wait; attempt 1 then delivers the close or quit that
            // ends the waiting.
            const Uint32 type = attempt == 0 ? Uint32{SDL_EVENT_DID_ENTER_BACKGROUND} : ending;
            SDL_Event event = TestSupport::sdlEvent(type);
            SDL_PushEvent(&event);
        });
        testing::internal::CaptureStderr();
        EXPECT_EQ(ResourceScanScreen::show(engine), ResourceScanScreen::Outcome::Quit);
        const std::string log = testing::internal::GetCapturedStderr();
        // One recorded sleep means one background wait between the two attempts. The sleep is
        // faked, and it is created anew each round so that the list starts empty.
        EXPECT_EQ(sleep.asked(), std::vector<std::uint32_t>{ResourceScanScreen::kBackgroundWaitMs});
        EXPECT_TRUE(engine.isQuitRequested());
        EXPECT_EQ(log.find("submitted"), std::string::npos) << log;
        // The application is brought back to the foreground for the next round, which would
        // otherwise start with the background state of this one. After the last round TearDown
        // flushes the event if it is still queued.
        SDL_Event back = TestSupport::sdlEvent(SDL_EVENT_DID_ENTER_FOREGROUND);
        SDL_PushEvent(&back);
    }
}

TEST_F(ResourceScanScreenTest, AlreadyRequestedQuitShowsNothing)
{
    engine.requestQuit();
    int attempts = 0;
    ResourceScanScreen::setAttemptHookForTesting([&](int) { ++attempts; });
    EXPECT_EQ(ResourceScanScreen::show(engine), ResourceScanScreen::Outcome::Quit);
    // The request is noticed before the first attempt, so the hook is not called at all.
    EXPECT_EQ(attempts, 0);
}

}  // namespace
}  // namespace ScanScreenTests
