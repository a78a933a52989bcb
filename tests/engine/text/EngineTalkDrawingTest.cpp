// The facade's text entries and the talk drawing session: the main-thread
// rule with its log lines, one session per process, the owner thread's
// rights, text replacing the canvas, and the engine lock held by a session
// in multithread mode without blocking the session's own thread.
#include "engine/Engine.h"

#include "EngineImageFixture.h"
#include "FontTestSupport.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

constexpr const char* kNoSessionMessage = "Must use beginDrawTalk() on this thread before drawTalk()";

class EngineTalkDrawingTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(engine.init("talk drawing test", 640, 480, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
        ASSERT_TRUE(engine.prepareFrame());
        engine.setFontFile(FontTest::kLatinFont);
    }
    void TearDown() override
    {
        engine.endDrawTalk();
        Engine::setMultiThreadMode(false);
        engine.shutdown();
    }

    // The message `call` logs when made on another thread.
    static std::string loggedOnAnotherThread(const std::function<void()>& call)
    {
        CaptureStderr();
        std::thread(call).join();
        return GetCapturedStderr();
    }

    // The drawn image's pixel as 0xAARRGGBB.
    std::uint32_t pixelOf(const Image& image, int x, int y)
    {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> bytes;
        if (!engine.getImageSize(image, width, height) || engine.saveImageToPixels(image, width, height, bytes) < 0)
            return 0xDEADBEEFu;
        std::uint32_t word = 0;
        std::memcpy(&word, bytes.data() + 4 * std::size_t(y * width + x), 4);
        return word;
    }

    Engine& engine = Engine::getInstance();
};

TEST_F(EngineTalkDrawingTest, OffTheMainThreadEachEntryLogsAndGivesNothing)
{
    const std::string source = "Engine: cached font source changes must run on the SDL main thread\n";
    const std::string measurement = "Engine: cached text measurement must run on the SDL main thread\n";
    const std::string rendering = "Engine: cached text rendering must run on the SDL main thread\n";
    const std::string talk = "Engine: talk drawing must run on the SDL main thread\n";
    bool result = true;
    int width = -1;
    int height = -1;
    Image image;
    const struct {
        const char* name;
        std::function<void()> call;
        const std::string& message;
    } entries[] = {
        {"setFontFile", [&] { engine.setFontFile(FontTest::kCjkFont); }, source},
        {"setFontData",
         [&] {
             int size = 0;
             engine.setFontData(FontTest::fontBuffer(FontTest::kCjkFont, size), size, nullptr, 0);
         },
         source},
        {"getTextSize", [&] { result = engine.getTextSize("Hello", 20, width, height); }, measurement},
        {"createTextImage", [&] { image = engine.createTextImage("Hello", 20, 0xFFFFFFFFu); }, rendering},
        {"drawText", [&] { engine.drawText("Hello", 0, 0, 20, 0xFFFFFFFFu); }, rendering},
        {"beginDrawTalkCanvas", [&] { result = engine.beginDrawTalkCanvas(32, 32); }, talk},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        const std::string logged = loggedOnAnotherThread(entry.call);
        EXPECT_NE(logged.find("]:" + entry.message), std::string::npos) << logged;
        EXPECT_EQ(logged.find("]:", logged.find("]:") + 2), std::string::npos) << "one line only: " << logged;
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_FALSE(image);

    // The source stayed the Latin font: measuring the same text again agrees.
    int mainWidth = 0;
    int mainHeight = 0;
    ASSERT_TRUE(engine.getTextSize("Hello", 20, mainWidth, mainHeight));
    engine.setFontFile(FontTest::kLatinFont);
    int latinWidth = 0;
    int latinHeight = 0;
    ASSERT_TRUE(engine.getTextSize("Hello", 20, latinWidth, latinHeight));
    EXPECT_EQ(mainWidth, latinWidth);
}

TEST_F(EngineTalkDrawingTest, OneSessionAtATimeOwnedByTheThreadThatBeganIt)
{
    EXPECT_THROW(engine.drawTalk("no session", 0, 0, 20, 0xFFFFFFFFu), std::logic_error);
    EXPECT_FALSE(engine.endDrawTalk());

    ASSERT_TRUE(engine.beginDrawTalkCanvas(64, 32));
    EXPECT_FALSE(engine.beginDrawTalkCanvas(64, 32));  // also refused on the owner thread

    std::string thrown;
    Image endedElsewhere;
    std::thread([&] {
        try {
            engine.drawTalk("intruder", 0, 0, 20, 0xFFFFFFFFu);
        } catch (const std::logic_error& error) {
            thrown = error.what();
        }
        endedElsewhere = engine.endDrawTalk();
    }).join();
    EXPECT_EQ(thrown, kNoSessionMessage);
    EXPECT_FALSE(endedElsewhere);

    // The session stayed open for its owner.
    engine.drawTalk("Hi", 0, 0, 20, 0xFFFFFFFFu);
    const Image drawn = engine.endDrawTalk();
    ASSERT_TRUE(drawn);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(engine.getImageSize(drawn, width, height));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_FALSE(engine.endDrawTalk());
    EXPECT_TRUE(engine.beginDrawTalkCanvas(8, 8));  // idle again
    EXPECT_TRUE(engine.endDrawTalk());
}

TEST_F(EngineTalkDrawingTest, TalkTextReplacesTheCanvasPixelsUnderIt)
{
    const Image canvas = engine.createRenderTargetImage(64, 32);
    ASSERT_TRUE(canvas);
    ASSERT_TRUE(engine.beginDrawTalkOnImage(canvas));
    engine.renderClear(0, 0, 255, 255);
    const char* block = "\xE2\x96\x88";
    engine.drawTalk(block, 0, 0, 20, 0x80FF0000u);
    const Image drawn = engine.endDrawTalk();
    ASSERT_EQ(drawn, canvas);

    int textWidth = 0;
    int textHeight = 0;
    ASSERT_TRUE(engine.getTextSize(block, 20, textWidth, textHeight));
    // Inside the block: the text's half-opaque red, not blended with blue.
    EXPECT_TRUE(EngineTest::colourNear(pixelOf(drawn, textWidth / 2, textHeight / 2), 0x80FF0000u, 3))
        << std::hex << pixelOf(drawn, textWidth / 2, textHeight / 2);
    // Beyond the text the canvas keeps its blue.
    EXPECT_EQ(pixelOf(drawn, 60, 28), 0xFF0000FFu);
}

// A fault once let a talk session in multithread mode deadlock its own
// thread: the session held the engine lock and the thread's next locked
// engine call waited for it.
TEST_F(EngineTalkDrawingTest, ASessionInMultithreadModeHoldsTheLockWithoutBlockingItsOwnThread)
{
    Engine::setMultiThreadMode(true);
    ASSERT_TRUE(engine.beginDrawTalkCanvas(128, 32));

    std::atomic<bool> otherThreadDone{false};
    std::thread other([&] {
        engine.getTicks();  // a locked call: waits for the session
        otherThreadDone.store(true);
    });

    const std::uint64_t takenBefore = EngineLock::timesTaken();
    int width = 0;
    int height = 0;
    EXPECT_TRUE(engine.getTextSize("Hello", 20, width, height));
    EXPECT_TRUE(engine.createTextImage("Hello", 20, 0xFFFFFFFFu));
    engine.drawText("Hello", 0, 0, 20, 0xFFFFFFFFu);
    engine.drawTalk("Hello", 0, 0, 20, 0xFFFFFFFFu);
    EXPECT_EQ(EngineLock::timesTaken(), takenBefore);  // the session's lock served them
    EXPECT_FALSE(otherThreadDone.load());

    EXPECT_TRUE(engine.endDrawTalk());
    other.join();
    EXPECT_TRUE(otherThreadDone.load());
}

TEST_F(EngineTalkDrawingTest, TextImagesInAFontGivenForOneCall)
{
    const std::vector<char> latin = FontTest::fileBytes(FontTest::kLatinFont);
    const std::vector<char> cjk = FontTest::fileBytes(FontTest::kCjkFont);
    const int latinLength = static_cast<int>(latin.size());
    const int cjkLength = static_cast<int>(cjk.size());

    EXPECT_FALSE(engine.createTextImageWithFont(nullptr, latinLength, "A", 20, 0xFFFFFFFFu, 0));
    EXPECT_FALSE(engine.createTextImageWithFont(latin.data(), 0, "A", 20, 0xFFFFFFFFu, 0));
    EXPECT_FALSE(engine.createTextImageWithFont(latin.data(), latinLength, "", 20, 0xFFFFFFFFu, 0));
    EXPECT_FALSE(engine.createTextImageWithFont(latin.data(), latinLength, "A", 0, 0xFFFFFFFFu, 0));
    EXPECT_FALSE(engine.createTextImageWithFont(cjk.data(), 100, "A", 20, 0xFFFFFFFFu, 0));  // not a font

    const Image withFallback = engine.createTextImageWithFont(latin.data(), latinLength, FontTest::kCjkText, 32,
                                                              0x80FF0000u, 0, cjk.data(), cjkLength);
    ASSERT_TRUE(withFallback);
    Uint8 alpha = 0;
    SDL_GetTextureAlphaMod(withFallback.get(), &alpha);
    EXPECT_EQ(alpha, 128);

    // Wrapped: two words on two lines.
    int oneLineWidth = 0, oneLineHeight = 0, wrappedWidth = 0, wrappedHeight = 0;
    const Image oneLine = engine.createTextImageWithFont(latin.data(), latinLength, "Hello Hello", 20, 0xFFFFFFFFu, 0);
    const Image wrapped =
        engine.createTextImageWithFont(latin.data(), latinLength, "Hello Hello", 20, 0xFFFFFFFFu, 70);
    ASSERT_TRUE(engine.getImageSize(oneLine, oneLineWidth, oneLineHeight));
    ASSERT_TRUE(engine.getImageSize(wrapped, wrappedWidth, wrappedHeight));
    EXPECT_GT(wrappedHeight, oneLineHeight);
    EXPECT_LT(wrappedWidth, oneLineWidth);

    // A bitmap font: drawn at its own height, then scaled to the size; its
    // wrap width shrinks with it (48 at size 24 is 24 of its pixels: "abc").
    const std::string bitmap = FontTest::bitmapFontText();
    const int bitmapLength = static_cast<int>(bitmap.size());
    int width = 0;
    int height = 0;
    const Image bitmapText =
        engine.createTextImageWithFont(bitmap.data(), bitmapLength, "abc", 24, 0xFFFFFFFFu, 0);
    ASSERT_TRUE(engine.getImageSize(bitmapText, width, height));
    EXPECT_EQ(width, 48);
    EXPECT_EQ(height, 24);
    SDL_ScaleMode mode = SDL_SCALEMODE_LINEAR;
    SDL_GetTextureScaleMode(bitmapText.get(), &mode);
    EXPECT_EQ(mode, SDL_SCALEMODE_NEAREST);
    const Image bitmapWrapped =
        engine.createTextImageWithFont(bitmap.data(), bitmapLength, "abc abc", 24, 0xFFFFFFFFu, 48);
    ASSERT_TRUE(engine.getImageSize(bitmapWrapped, width, height));
    EXPECT_EQ(height, 48);
    EXPECT_LE(width, 48);
}

}  // namespace
