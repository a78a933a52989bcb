// The engine's teardown: its log lines in order, a second run that only
// repeats them, textures released on other threads destroyed before the
// renderer, an open offscreen drawing let go first, and the keep-alive list.
#include "engine/core/EngineBase.h"
#include "engine/image/TextureKeepAlive.h"

#include "platform/log/Log.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

constexpr const char* kTextureGone = "test texture destroyed";

// The message part of every log line, in order.
std::vector<std::string> logMessages(const std::string& captured)
{
    std::vector<std::string> messages;
    std::istringstream lines(captured);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t start = line.find("]:");
        messages.push_back(start == std::string::npos ? line : line.substr(start + 2));
    }
    return messages;
}

// Where `message` first appears in `messages`; -1 when it does not.
int positionOf(const std::vector<std::string>& messages, const std::string& message, int from = 0)
{
    for (int i = from; i < static_cast<int>(messages.size()); ++i)
        if (messages[static_cast<std::size_t>(i)] == message)
            return i;
    return -1;
}

// Logs kTextureGone when the texture it is attached to is destroyed, so that
// the moment shows among the teardown's own log lines.
void SDLCALL onTextureGone(void*, void*)
{
    logMessage("%s\n", kTextureGone);
}

bool markTexture(SDL_Texture* texture)
{
    return texture &&
           SDL_SetPointerPropertyWithCleanup(SDL_GetTextureProperties(texture), "veskara.test.marker", texture,
                                             onTextureGone, nullptr);
}

class EngineTeardownTest : public testing::Test {
protected:
    void SetUp() override
    {
        int width = 640;
        int height = 480;
        ASSERT_EQ(engine.init("teardown test", width, height, FullScreenMode::Windowed,
                              FullScreenSolutionMode::FixedResolution, 0),
                  0);
    }

    // Runs the teardown and returns what it logged.
    std::vector<std::string> tearDownLogged()
    {
        CaptureStderr();
        engine.teardown();
        return logMessages(GetCapturedStderr());
    }

    EngineBase engine;
};

const std::vector<std::string> kTeardownLines = {
    "Begin to destroy video",     "Destroy video done!",        "Begin destroy sound system",
    "Destroy sound system done!", "Begin destroy SDL",
    "Begin destroy SDL Renderer ", "Begin destroy SDL Window ",  "Destroy SDL done!",
};

TEST_F(EngineTeardownTest, LogsItsStepsInOrderAndASecondRunOnlyRepeatsThem)
{
    std::vector<std::uint8_t> block(256);
    std::vector<std::uint8_t> input(100, 7);
    std::uint64_t length = 0;
    ASSERT_EQ(engine.lzoCompress(input.data(), 100, block.data(), &length), 0);  // work memory to free

    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run == 1 ? "first run" : "second run");
        const std::vector<std::string> messages = tearDownLogged();
        int at = 0;
        for (const std::string& line : kTeardownLines) {
            at = positionOf(messages, line, at);
            ASSERT_GE(at, 0) << "missing or out of order: \"" << line << "\"";
        }
        EXPECT_EQ(positionOf(messages, "SDL_SetRenderTarget Error(renderer shutdown): "), -1);
        EXPECT_EQ(SDL_WasInit(0), 0u);  // SDL is down
    }
    // The engine object's destructor runs it a third time: nothing is left.
}

TEST_F(EngineTeardownTest, TexturesReleasedOnOtherThreadsGoBeforeTheRenderer)
{
    ASSERT_TRUE(engine.prepareFrame());
    Image image = engine.createRenderTargetImage(8, 8);
    ASSERT_TRUE(markTexture(image.get()));
    CaptureStderr();
    std::thread([held = std::move(image)]() mutable { held.reset(); }).join();
    // Off the main thread the texture only waits in the queue.
    EXPECT_EQ(positionOf(logMessages(GetCapturedStderr()), kTextureGone), -1);

    const std::vector<std::string> messages = tearDownLogged();
    const int gone = positionOf(messages, kTextureGone);
    ASSERT_GE(gone, 0);
    EXPECT_LT(gone, positionOf(messages, "Begin destroy SDL Renderer "));
}

TEST_F(EngineTeardownTest, AnOpenOffscreenDrawingIsLetGoBeforeTheRenderer)
{
    ASSERT_TRUE(engine.prepareFrame());
    ASSERT_TRUE(engine.beginDrawOnCanvas(32, 16));
    SDL_Texture* canvas = engine.getRenderTarget();
    ASSERT_TRUE(markTexture(canvas));

    const std::vector<std::string> messages = tearDownLogged();
    const int gone = positionOf(messages, kTextureGone);
    ASSERT_GE(gone, 0);  // reset away from it and released, not kept alive
    EXPECT_LT(gone, positionOf(messages, "Begin destroy SDL Renderer "));
    EXPECT_EQ(positionOf(messages, "SDL_SetRenderTarget Error(render session shutdown): "), -1);
}

int destroyedFakeTextures = 0;

TEST(TextureKeepAliveTest, TakesTheHandleAndNeverReleasesTheTexture)
{
    // A stand-in texture: only its deleter is ever called, and it must not be.
    static int standIn = 0;
    Image image(reinterpret_cast<SDL_Texture*>(&standIn), [](SDL_Texture*) { ++destroyedFakeTextures; });
    Image other = image;
    keepTextureAlive(image);
    EXPECT_FALSE(image);
    other.reset();
    EXPECT_EQ(destroyedFakeTextures, 0);

    Image empty;
    keepTextureAlive(empty);  // nothing to keep
    EXPECT_FALSE(empty);
}

}  // namespace
