// Display settings against a simulated platform: the display list with its
// mode filter, the choice of display for an index, and switching a window
// between windowed, borderless and exclusive fullscreen with the previous
// settings put back when the platform refuses.
#include "engine/display/DisplayPlatform.h"
#include "engine/display/DisplaySettings.h"
#include "engine/display/DisplaySwitch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Shorthand for a mode. Refresh rate and pixel density can be varied on their own to make modes
// that differ in something other than size; the remaining fields stay zero.
SDL_DisplayMode mode(int width, int height, float refreshRate = 60.0f, float density = 1.0f)
{
    SDL_DisplayMode result{};
    result.w = width;
    result.h = height;
    result.refresh_rate = refreshRate;
    result.pixel_density = density;
    return result;
}

struct DisplaySize {
    int width = 0;
    int height = 0;
};

// Displays and one window, with every call recorded and any call refusable by name.
class FakeDisplayPlatform : public DisplayPlatform {
public:
    // The ids differ from the list positions, so code that mixes up an index and an id gets
    // caught: index 0 is display 11 and index 1 is display 22.
    std::vector<SDL_DisplayID> displays{11, 22};
    SDL_DisplayID primary = 11;
    std::map<SDL_DisplayID, std::string> names;
    std::map<SDL_DisplayID, DisplaySize> desktops{{11, {1920, 1080}}, {22, {1280, 1024}}};
    // Empty by default, so getUsableSize fails unless a test fills it in.
    std::map<SDL_DisplayID, DisplaySize> usable;
    std::map<SDL_DisplayID, std::vector<SDL_DisplayMode>> modes;

    // The window.
    bool fullscreen = false;
    bool maximized = false;
    // Makes restoreWindow report success while the window stays maximized.
    bool restoreKeepsMaximized = false;
    // Tells whether fullscreenMode counts. Without it a fullscreen window uses the desktop mode of
    // its display.
    bool hasMode = false;
    SDL_DisplayMode fullscreenMode{};
    // Size of the window outside fullscreen. It is kept while the window is fullscreen and applies
    // again afterwards.
    DisplaySize windowed{800, 600};
    SDL_DisplayID windowDisplay = 11;

    // Call names that refused() turns down, such as "size" or "centre-22".
    std::set<std::string> refuse;
    // Names in call order, including the calls that were refused.
    std::vector<std::string> calls;
    std::string error;

    // The size the window has right now: its own when windowed, the chosen mode's when exclusive,
    // otherwise the desktop size of the display it is on.
    DisplaySize windowSize() const
    {
        if (!fullscreen)
            return windowed;
        if (hasMode)
            return {fullscreenMode.w, fullscreenMode.h};
        // Throws if the display has no desktop entry, so a borderless window needs one.
        return desktops.at(windowDisplay);
    }

    std::vector<SDL_DisplayID> getDisplays() override { return displays; }
    SDL_DisplayID getPrimaryDisplay() override { return primary; }
    std::string getDisplayName(SDL_DisplayID display) override { return names[display]; }
    bool getDesktopSize(SDL_DisplayID display, int& width, int& height) override
    {
        return read(desktops, display, width, height);
    }
    bool getUsableSize(SDL_DisplayID display, int& width, int& height) override
    {
        return read(usable, display, width, height);
    }
    std::vector<SDL_DisplayMode> getFullscreenModes(SDL_DisplayID display) override { return modes[display]; }
    bool getClosestFullscreenMode(SDL_DisplayID display, int width, int height, SDL_DisplayMode& found) override
    {
        // refused() comes first so that the call is recorded even when the display has no modes.
        if (refused("closest") || modes[display].empty())
            return fail("no display mode");
        found = modes[display].front();
        // The distance is the sum of the differences in width and height. For 1000 x 700, 1280 x
        // 1024 is 280 + 324 = 604 away, 1024 x 768 is 24 + 68 = 92 and 800 x 600 is 200 + 100 =
        // 300, so 1024 x 768 wins. On a tie the earlier mode stays.
        for (const SDL_DisplayMode& candidate : modes[display])
            if (std::abs(candidate.w - width) + std::abs(candidate.h - height) <
                std::abs(found.w - width) + std::abs(found.h - height))
                found = candidate;
        return true;
    }
    SDL_DisplayID getWindowDisplay(SDL_Window*) override { return windowDisplay; }
    bool getWindowSize(SDL_Window*, int& width, int& height) override
    {
        width = windowSize().width;
        height = windowSize().height;
        return true;
    }
    bool setWindowFullscreen(SDL_Window*, bool on) override
    {
        // Switching on and off have separate names, so a test can refuse the way in and still
        // allow the way back. A refused call changes no state.
        if (refused(on ? "fullscreen-on" : "fullscreen-off"))
            return false;
        fullscreen = on;
        return true;
    }
    bool setWindowFullscreenMode(SDL_Window*, const SDL_DisplayMode* chosen) override
    {
        // A null mode means the desktop mode, and it is recorded under its own name.
        if (refused(chosen ? "exclusive-mode" : "desktop-mode"))
            return false;
        hasMode = chosen != nullptr;
        if (chosen)
            fullscreenMode = *chosen;
        return true;
    }
    bool centreWindowOn(SDL_Window*, SDL_DisplayID display) override
    {
        // The display id is part of the name, so the call record shows where the window was sent.
        if (refused("centre-" + std::to_string(display)))
            return false;
        windowDisplay = display;
        return true;
    }
    bool setWindowSize(SDL_Window*, int width, int height) override
    {
        if (refused("size"))
            return false;
        // Changes the windowed size only; a fullscreen window keeps reporting its mode or desktop
        // size.
        windowed = {width, height};
        return true;
    }
    bool isWindowMaximized(SDL_Window*) override { return maximized; }
    bool restoreWindow(SDL_Window*) override
    {
        if (refused("restore"))
            return false;
        maximized = restoreKeepsMaximized;
        return true;
    }
    // Recorded, but it cannot be refused, as it has no result to return.
    void syncWindow(SDL_Window*) override { calls.push_back("sync"); }
    std::string getError() override { return error; }
    void setError(const std::string& message) override { error = message; }

private:
    // Records the call, then returns true if the test wants it turned down. The error text names
    // the call, which lets the log checks tell which step failed.
    bool refused(const std::string& name)
    {
        calls.push_back(name);
        if (!refuse.count(name))
            return false;
        error = "refused " + name;
        return true;
    }
    bool fail(const std::string& message)
    {
        // Keeps a message already set by refused(): a refused "closest" must report "refused
        // closest" and not the general text. rfind from position 0 tests only the start of the
        // string.
        if (error.rfind("refused", 0) != 0)
            error = message;
        return false;
    }
    // Leaves width and height untouched when the display has no entry, so the caller has to heed
    // the result.
    static bool read(const std::map<SDL_DisplayID, DisplaySize>& sizes, SDL_DisplayID display, int& width, int& height)
    {
        const auto found = sizes.find(display);
        if (found == sizes.end())
            return false;
        width = found->second.width;
        height = found->second.height;
        return true;
    }
};

SDL_Window* const kWindow = nullptr;  // the fake keeps the one window itself

// The index is a position in the display list, not a display id. The solution mode is fixed
// because these tests do not depend on it.
DisplaySettings settings(int index, int width, int height, FullScreenMode fullScreenMode)
{
    return {index, width, height, fullScreenMode, FullScreenSolutionMode::KeepAspect};
}

TEST(DisplaySettingsTest, AnIndexOutsideTheListSelectsTheFirstDisplay)
{
    FakeDisplayPlatform platform;
    platform.displays = {11, 22, 33};
    const struct {
        int index;
        SDL_DisplayID expected;
    } cases[] = {{0, 11}, {2, 33}, {-1, 11}, {3, 11}, {1000, 11}};
    // With three displays 0 to 2 are valid; -1, 3 and 1000 fall back to the first entry instead of
    // failing.
    for (const auto& c : cases)
        EXPECT_EQ(displayIdForIndex(platform, c.index), c.expected) << c.index;
    platform.displays.clear();
    // An id that is not in any list, so the result can only come from getPrimaryDisplay.
    platform.primary = 7;
    EXPECT_EQ(displayIdForIndex(platform, 1), 7u) << "no display list: the primary display";
}

TEST(DisplaySettingsTest, ListedModesAreFilteredSortedAndOncePerSize)
{
    FakeDisplayPlatform platform;
    platform.names[11] = "Main";
    platform.usable[11] = {1920, 1040};
    // 640 x 400 and 320 x 240 are below the minimum of 640 x 480 and drop out. The three entries
    // for 1920 x 1080 differ only in refresh rate or density and become one. Sorting goes by
    // width, then height, which puts 1280 x 720 before 1280 x 1024.
    platform.modes[11] = {mode(1920, 1080, 60.0f), mode(800, 600),       mode(1920, 1080, 144.0f),
                          mode(640, 400),          mode(1920, 1080, 60.0f, 2.0f), mode(640, 480),
                          mode(1280, 1024),        mode(1280, 720),       mode(320, 240)};
    platform.usable[22] = {0, 1000};  // unusable: the desktop size stands in
    platform.desktops.erase(22);      // and no desktop mode either

    const std::vector<DisplayInfo> displays = listDisplays(platform);
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[0].displayIndex, 0);
    EXPECT_EQ(displays[0].name, "Main");
    EXPECT_EQ(displays[0].desktopWidth, 1920);
    EXPECT_EQ(displays[0].usableHeight, 1040);
    const std::vector<DisplayModeSize> expected{{640, 480}, {800, 600}, {1280, 720}, {1280, 1024}, {1920, 1080}};
    EXPECT_EQ(displays[0].modes, expected);

    EXPECT_EQ(displays[1].displayIndex, 1);
    EXPECT_EQ(displays[1].name, "");
    // With neither a usable area nor a desktop mode there is nothing to fall back on, so the sizes
    // are 0, yet the display keeps its place in the list and its index.
    EXPECT_EQ(displays[1].desktopWidth, 0);
    EXPECT_EQ(displays[1].usableWidth, 0);
    EXPECT_EQ(displays[1].usableHeight, 0);
    EXPECT_TRUE(displays[1].modes.empty());

    // The example of a display offering one size at two refresh rates.
    EXPECT_EQ(usableModeSizes({{1920, 1080}, {1920, 1080}, {800, 600}, {640, 400}}),
              (std::vector<DisplayModeSize>{{800, 600}, {1920, 1080}}));

    platform.displays.clear();
    EXPECT_TRUE(listDisplays(platform).empty());
}

TEST(DisplaySwitchTest, EachModeReachesItsWindowState)
{
    FakeDisplayPlatform platform;
    platform.modes[22] = {mode(1280, 1024), mode(1024, 768), mode(800, 600)};

    // Index 1 is display 22, so the window has to move there as well as take the closest mode.
    ASSERT_TRUE(
        DisplaySwitch::switchTo(platform, kWindow, settings(1, 1000, 700, FullScreenMode::ExclusiveFullScreen)));
    EXPECT_TRUE(platform.fullscreen);
    EXPECT_EQ(platform.windowSize().width, 1024) << "the closest mode";
    EXPECT_EQ(platform.windowDisplay, 22u);

    // Going from exclusive to borderless has to drop the earlier mode, or the window would stay at
    // 1024 wide.
    ASSERT_TRUE(
        DisplaySwitch::switchTo(platform, kWindow, settings(0, 1000, 700, FullScreenMode::BorderlessFullScreen)));
    EXPECT_TRUE(platform.fullscreen);
    EXPECT_FALSE(platform.hasMode);
    EXPECT_EQ(platform.windowSize().width, 1920) << "the desktop mode";
    EXPECT_EQ(platform.windowDisplay, 11u);

    // Cleared so that the order checked below belongs to the last switch alone.
    platform.calls.clear();
    ASSERT_TRUE(DisplaySwitch::switchTo(platform, kWindow, settings(1, 320, 200, FullScreenMode::Windowed)));
    EXPECT_FALSE(platform.fullscreen);
    EXPECT_EQ(platform.windowSize().width, 640) << "raised to the minimum";
    EXPECT_EQ(platform.windowSize().height, 480);
    // Fullscreen is left before the window is moved, and the sync comes before the mode and size
    // are changed. Centring is repeated at the end, when the window has its final size.
    EXPECT_EQ(platform.calls, (std::vector<std::string>{"fullscreen-off", "centre-22", "sync", "desktop-mode", "size",
                                                         "centre-22"}));
}

TEST(DisplaySwitchTest, AWindowMustLeaveTheMaximizedState)
{
    FakeDisplayPlatform platform;
    platform.maximized = true;
    EXPECT_TRUE(DisplaySwitch::switchTo(platform, kWindow, settings(0, 800, 600, FullScreenMode::Windowed)));
    EXPECT_FALSE(platform.maximized);

    platform.maximized = true;
    // The restore call itself succeeds here, so the switch can notice the problem only by asking
    // for the maximized state again.
    platform.restoreKeepsMaximized = true;
    EXPECT_FALSE(DisplaySwitch::switchTo(platform, kWindow, settings(0, 800, 600, FullScreenMode::Windowed)));
    EXPECT_EQ(platform.error, "The window is still maximized after restoring it");
}

TEST(DisplaySwitchTest, ARefusedCentringDoesNotBlockTheChange)
{
    FakeDisplayPlatform platform;
    // Both displays refuse, so neither the first centring nor the one after the resize can
    // succeed. The size must still be applied.
    platform.refuse = {"centre-11", "centre-22"};
    EXPECT_TRUE(DisplaySwitch::switchTo(platform, kWindow, settings(0, 900, 700, FullScreenMode::Windowed)));
    EXPECT_EQ(platform.windowSize().width, 900);
}

TEST(DisplaySwitchTest, ARefusalRestoresThePreviousSettings)
{
    struct Case {
        const char* name;
        std::set<std::string> refuse;
        FullScreenMode wanted;
        DisplaySwitch::Result result;
        std::vector<const char*> logLines;
    };
    // In the last case "size" is not reached while going borderless, because "fullscreen-on" fails
    // first. It fails on the way back to the window, which gives the second log message and the
    // result Failed.
    const Case cases[] = {
        {"borderless refused", {"fullscreen-on"}, FullScreenMode::BorderlessFullScreen,
         DisplaySwitch::Result::Restored, {"Unable to apply desktop display settings: refused fullscreen-on\n"}},
        {"no display mode", {"closest"}, FullScreenMode::ExclusiveFullScreen, DisplaySwitch::Result::Restored,
         {"Unable to apply desktop display settings: refused closest\n"}},
        {"restore refused too", {"fullscreen-on", "size"}, FullScreenMode::BorderlessFullScreen,
         DisplaySwitch::Result::Failed,
         {"Unable to apply desktop display settings: refused fullscreen-on\n",
          "Unable to restore previous display settings: refused size\n"}},
    };
    for (const Case& c : cases) {
        FakeDisplayPlatform platform;
        platform.modes[22] = {mode(1024, 768)};
        // The window starts on the second display with the size given in previous, while the
        // wanted settings name the first. A rollback therefore has to bring back the display as
        // well as the size.
        platform.windowDisplay = 22;
        platform.windowed = {700, 500};
        platform.refuse = c.refuse;
        const DisplaySettings previous = settings(1, 700, 500, FullScreenMode::Windowed);
        CaptureStderr();
        const DisplaySwitch::Result result =
            DisplaySwitch::apply(platform, kWindow, settings(0, 1024, 768, c.wanted), previous);
        const std::string log = GetCapturedStderr();
        EXPECT_EQ(result, c.result) << c.name;
        // Searched for rather than compared as a whole, so other log output does not matter.
        for (const char* line : c.logLines)
            EXPECT_NE(log.find(line), std::string::npos) << c.name << ": " << log;
        EXPECT_FALSE(platform.fullscreen) << c.name;
        // After a failed rollback neither place nor size is promised, so they are checked only
        // when the result is Restored.
        if (c.result == DisplaySwitch::Result::Restored) {
            EXPECT_EQ(platform.windowDisplay, 22u) << c.name << ": back on the previous display";
            EXPECT_EQ(platform.windowSize().width, 700) << c.name;
        }
    }
}

}  // namespace
