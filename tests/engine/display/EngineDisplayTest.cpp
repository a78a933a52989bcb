// The engine's display settings on the offscreen video driver: the settings
// applied at start-up, the stored modes and requested size, the reported
// settings, a refused change undone, and the desktop size. The offscreen
// driver offers no fullscreen modes and cannot place windows, so a thin
// platform over SDL stands in for those two calls and refuses on request.
#include "engine/display/DisplayPlatform.h"
#include "engine/core/EngineBase.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Passes most calls on to the real SDL platform and steps in where the offscreen driver cannot
// answer. It also counts the window changes and can turn down going fullscreen or reading the
// desktop size, which lets the engine's whole path from settings to window and back run without a
// screen.
class HeadlessDisplayPlatform : public SdlDisplayPlatform {
public:
    // Only "fullscreen-on" has an effect here.
    std::set<std::string> refuse;
    // Counts attempts at mode, centring and fullscreen changes, refused ones included. Resizing is
    // not counted.
    int windowChanges = 0;
    bool desktopReadable = true;

    bool getClosestFullscreenMode(SDL_DisplayID, int, int, SDL_DisplayMode& mode) override
    {
        // The requested size is ignored: the answer is 1024 x 768 for any display.
        mode = SDL_DisplayMode{};
        mode.w = 1024;
        mode.h = 768;
        return true;
    }
    bool setWindowFullscreenMode(SDL_Window* window, const SDL_DisplayMode* mode) override
    {
        ++windowChanges;
        // The offscreen display has no modes of its own: an exclusive mode
        // goes fullscreen on its desktop mode, which has the same size.
        return mode ? SdlDisplayPlatform::setWindowFullscreenMode(window, nullptr)
                    : SdlDisplayPlatform::setWindowFullscreenMode(window, mode);
    }
    // Reports success without moving anything, so these tests cannot tell where the window is.
    bool centreWindowOn(SDL_Window*, SDL_DisplayID) override
    {
        ++windowChanges;
        return true;
    }
    bool setWindowFullscreen(SDL_Window* window, bool fullscreen) override
    {
        ++windowChanges;
        // Only going fullscreen is refused. Leaving it still works, so the engine can get back to
        // a window after a refusal.
        if (fullscreen && refuse.count("fullscreen-on")) {
            setError("fullscreen refused");
            return false;
        }
        return SdlDisplayPlatform::setWindowFullscreen(window, fullscreen);
    }
    bool getDesktopSize(SDL_DisplayID display, int& width, int& height) override
    {
        if (!desktopReadable) {
            // The text is set before returning false because the engine puts the platform's error
            // in its log. Width and height stay as the caller had them.
            setError("no desktop mode");
            return false;
        }
        return SdlDisplayPlatform::getDesktopSize(display, width, height);
    }
};

class EngineDisplayTest : public testing::Test {
protected:
    // Returns the engine's init result, 0 on success. The platform must be set before init, which
    // already applies the configured display mode.
    int start(FullScreenMode mode, FullScreenSolutionMode solution, int width = 800, int height = 600)
    {
        engine.setDisplayPlatform(&platform);
        return engine.init("display test", width, height, mode, solution, 0);
    }

    // Asks SDL rather than the engine, so the tests can compare the stored mode with the real
    // state of the window. Without a window the answer is false.
    static bool windowIsFullscreen()
    {
        SDL_Window* window = EngineTest::engineWindow();
        return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    }

    static void windowSize(int& width, int& height)
    {
        SDL_GetWindowSize(EngineTest::engineWindow(), &width, &height);
    }

    // Declared before the engine because members are destroyed in reverse order: the engine was
    // given a pointer to the platform and so goes first.
    HeadlessDisplayPlatform platform;
    EngineBase engine;
};

TEST_F(EngineDisplayTest, StartUpAppliesTheConfiguredFullscreenMode)
{
    ASSERT_EQ(start(FullScreenMode::BorderlessFullScreen, FullScreenSolutionMode::MatchWindow), 0);
    EXPECT_EQ(engine.getFullScreenMode(), FullScreenMode::BorderlessFullScreen);
    EXPECT_TRUE(windowIsFullscreen());
    const DisplaySettings settings = engine.getDisplaySettings();
    // MatchWindow was asked for, but it makes sense only for a window, so KeepAspect is reported
    // in its place.
    EXPECT_EQ(settings.solutionMode, FullScreenSolutionMode::KeepAspect) << "fullscreen has no window to match";
    EXPECT_EQ(settings.width, 800) << "fullscreen reports the requested size";
    EXPECT_EQ(settings.height, 600);
}

TEST_F(EngineDisplayTest, StartUpFallsBackToAWindowWhenTheModeIsRefused)
{
    platform.refuse = {"fullscreen-on"};
    CaptureStderr();
    // A refused mode does not make start-up fail: init still returns 0 and the engine goes on in a
    // window, leaving two messages in the log.
    ASSERT_EQ(start(FullScreenMode::ExclusiveFullScreen, FullScreenSolutionMode::FixedResolution), 0);
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("Unable to apply desktop display settings: fullscreen refused\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Configured desktop display mode was unavailable; using a window\n"), std::string::npos)
        << log;
    EXPECT_EQ(engine.getFullScreenMode(), FullScreenMode::Windowed);
    EXPECT_FALSE(windowIsFullscreen());
}

TEST_F(EngineDisplayTest, AWindowedStartOnTheRealPlatformLogsNoRefusal)
{
    CaptureStderr();
    int width = 800;
    int height = 600;
    ASSERT_EQ(engine.init("display test", width, height, FullScreenMode::Windowed,
                          FullScreenSolutionMode::FixedResolution, 0),
              0);
    const std::string log = GetCapturedStderr();
    // The message texts share these beginnings, so a short search covers both a refused change and
    // a failed rollback.
    EXPECT_EQ(log.find("Unable to"), std::string::npos) << log;
    EXPECT_EQ(log.find("Configured desktop display mode"), std::string::npos) << log;
}

TEST_F(EngineDisplayTest, AppliedSettingsAreStoredAndReported)
{
    ASSERT_EQ(start(FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution), 0);

    // Asks for MatchWindow once more, this time through a change at run time. It has to come back
    // as KeepAspect just as it does at start-up.
    EXPECT_TRUE(engine.applyDisplaySettings(
        {0, 1024, 768, FullScreenMode::ExclusiveFullScreen, FullScreenSolutionMode::MatchWindow}));
    EXPECT_EQ(engine.getFullScreenMode(), FullScreenMode::ExclusiveFullScreen);
    EXPECT_TRUE(windowIsFullscreen());
    EXPECT_EQ(engine.getDisplaySettings(),
              (DisplaySettings{0, 1024, 768, FullScreenMode::ExclusiveFullScreen, FullScreenSolutionMode::KeepAspect}));

    // A window asked for at 320 x 200 opens at 640 x 480; a negative display
    // index is the first display.
    EXPECT_TRUE(engine.applyDisplaySettings(
        {-4, 320, 200, FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution}));
    EXPECT_FALSE(windowIsFullscreen());
    int width = 0;
    int height = 0;
    windowSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // The reported settings hold what was really applied: index 0 for -4, and 640 x 480 for 320 x
    // 200.
    EXPECT_EQ(engine.getDisplaySettings(),
              (DisplaySettings{0, 640, 480, FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution}));
    engine.getLogicalSize(width, height);
    EXPECT_EQ(width, 640) << "the logical screen follows the fixed resolution";

    // A window resized by hand is reported at its own size.
    SDL_SetWindowSize(EngineTest::engineWindow(), 900, 700);
    // Waits until the resize has taken effect; window changes may be asynchronous in SDL, and the
    // old size could be read otherwise.
    SDL_SyncWindow(EngineTest::engineWindow());
    // The last applied settings said 640 x 480, so 900 x 700 can only come from the window itself.
    EXPECT_EQ(engine.getDisplaySettings().width, 900);
    EXPECT_EQ(engine.getDisplaySettings().height, 700);
}

TEST_F(EngineDisplayTest, ARefusedChangeRestoresThePreviousSettings)
{
    ASSERT_EQ(start(FullScreenMode::Windowed, FullScreenSolutionMode::KeepAspect, 700, 500), 0);
    // Taken from the engine rather than written out, so the later comparison covers all the fields
    // as they were reported before.
    const DisplaySettings before = engine.getDisplaySettings();
    platform.refuse = {"fullscreen-on"};
    CaptureStderr();
    // Size, mode and solution mode all differ from the current ones, so a value stored too early
    // would show up after the refusal.
    EXPECT_FALSE(engine.applyDisplaySettings(
        {0, 1280, 1024, FullScreenMode::BorderlessFullScreen, FullScreenSolutionMode::FixedResolution}));
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("Unable to apply desktop display settings: fullscreen refused\n"), std::string::npos) << log;
    // Only the change was refused. The way back must work without a message of its own.
    EXPECT_EQ(log.find("Unable to restore"), std::string::npos) << log;
    EXPECT_EQ(engine.getDisplaySettings(), before);
    EXPECT_FALSE(windowIsFullscreen());
}

TEST_F(EngineDisplayTest, SetFullScreenModeReappliesOnlyAChange)
{
    ASSERT_EQ(start(FullScreenMode::Windowed, FullScreenSolutionMode::KeepAspect), 0);
    // Start-up makes window changes too, so the count begins again here.
    platform.windowChanges = 0;
    engine.setFullScreenMode(FullScreenMode::Windowed);
    // Setting the mode already in use must not touch the window at all.
    EXPECT_EQ(platform.windowChanges, 0);
    engine.setFullScreenMode(FullScreenMode::BorderlessFullScreen);
    EXPECT_GT(platform.windowChanges, 0);
    EXPECT_EQ(engine.getFullScreenMode(), FullScreenMode::BorderlessFullScreen);
    EXPECT_TRUE(windowIsFullscreen());
}

TEST_F(EngineDisplayTest, DesktopSizeAndDisplayList)
{
    // Called before start() on purpose: without a window there is nothing to apply the settings
    // to, and the call returns false.
    EXPECT_FALSE(engine.applyDisplaySettings({0, 800, 600, FullScreenMode::Windowed,
                                              FullScreenSolutionMode::KeepAspect}))
        << "no window yet";
    ASSERT_EQ(start(FullScreenMode::Windowed, FullScreenSolutionMode::KeepAspect), 0);
    int width = 0;
    int height = 0;
    engine.getDesktopSize(width, height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);

    platform.desktopReadable = false;
    // Marker values that no desktop has. Finding 5 and 6 again shows that a failed read leaves the
    // caller's variables alone.
    width = 5;
    height = 6;
    CaptureStderr();
    engine.getDesktopSize(width, height);
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 6);
    EXPECT_NE(log.find("SDL_GetCurrentDisplayMode Error: no desktop mode"), std::string::npos) << log;

    // Desktop sizes still cannot be read at this point, but the display must be listed all the
    // same.
    const std::vector<DisplayInfo> displays = engine.listDisplays();
    ASSERT_FALSE(displays.empty());
    EXPECT_EQ(displays[0].displayIndex, 0);
}

TEST_F(EngineDisplayTest, SetScreenSizeResizesTheLogicalScreenAndTheWindow)
{
    ASSERT_EQ(start(FullScreenMode::Windowed, FullScreenSolutionMode::FixedResolution), 0);
    // The height is below the minimum and is raised from 300 to 480, while the width of 1000 is
    // kept. The logical screen and the window must both get the corrected size.
    engine.setScreenSize(1000, 300);
    SDL_SyncWindow(EngineTest::engineWindow());
    int width = 0;
    int height = 0;
    engine.getLogicalSize(width, height);
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 480);
    windowSize(width, height);
    EXPECT_EQ(width, 1000);
    EXPECT_EQ(height, 480);
    // The change is also left flagged for whoever asks later whether the size has changed.
    EXPECT_TRUE(engine.isSizeChangePending());
}

}  // namespace
