// The display settings page: the size choices per display and mode, the
// rows' texts and steps, the defaults, applying and saving through the real
// engine, the window size it follows, and its geometry and drawing.
#include "SceneFixture.h"

#include "engine/core/EngineBase.h"
#include "engine/display/DisplayPlatform.h"
#include "platform/config/Config.h"
#include "platform/ini/INIReader.h"
#include "platform/routing/UserDataRoot.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace SceneTest {
namespace {

using Sizes = std::vector<DisplayModeSize>;

// The offscreen driver's one display, optionally with a second one without
// modes, or no display at all; switching to fullscreen can be refused.
class PageDisplayPlatform : public SdlDisplayPlatform {
public:
    // The overrides tell the two displays apart by this id alone, so it must not equal an id SDL
    // gives to the real offscreen display.
    static constexpr SDL_DisplayID kSecond = 0x7000;
    // The three flags are read on each call, so a test can flip them between two openings of the
    // page while the same platform stays installed.
    bool noDisplays = false;
    bool secondDisplay = false;
    bool refuseFullscreen = false;

    // noDisplays wins over secondDisplay. The second display is appended, so the real one keeps
    // the first place in the list.
    std::vector<SDL_DisplayID> getDisplays() override
    {
        if (noDisplays)
            return {};
        std::vector<SDL_DisplayID> displays = SdlDisplayPlatform::getDisplays();
        if (secondDisplay)
            displays.push_back(kSecond);
        return displays;
    }
    std::string getDisplayName(SDL_DisplayID display) override
    {
        return display == kSecond ? "Second" : SdlDisplayPlatform::getDisplayName(display);
    }
    // SDL knows nothing of the second display, so its size is answered here without asking the
    // base class.
    bool getDesktopSize(SDL_DisplayID display, int& width, int& height) override
    {
        if (display != kSecond)
            return SdlDisplayPlatform::getDesktopSize(display, width, height);
        width = 1920;
        height = 1080;
        return true;
    }
    // The usable area equals the whole desktop for both displays, so a taskbar or panel on the
    // host cannot change which windowed sizes fit.
    bool getUsableSize(SDL_DisplayID display, int& width, int& height) override
    {
        return getDesktopSize(display, width, height);
    }
    std::vector<SDL_DisplayMode> getFullscreenModes(SDL_DisplayID display) override
    {
        return display == kSecond ? std::vector<SDL_DisplayMode>{} : SdlDisplayPlatform::getFullscreenModes(display);
    }
    // Only entering fullscreen is refused. A call with fullscreen false still reaches SDL, so
    // going back to a window keeps working while the flag is set.
    bool setWindowFullscreen(SDL_Window* window, bool fullscreen) override
    {
        if (fullscreen && refuseFullscreen) {
            setError("fullscreen refused");
            return false;
        }
        return SdlDisplayPlatform::setWindowFullscreen(window, fullscreen);
    }
};

// The facade keeps the engine's display seam to itself; the tests reach the
// engine part under it.
EngineBase& engineBase(Engine& facade)
{
    // A C-style cast may convert to an inaccessible base class, where static_cast would not
    // compile. The result refers to the same object as the facade, so changes made through it show
    // in the facade.
    return (EngineBase&)facade;  // NOLINT: the base is private to the facade
}

// Gives each test a started scene at 640 x 480 over one pack, with a user data root of its own.
// Font, display settings and data root outlive a single test, so SetUp notes or resets them and
// TearDown puts them back or forgets them.
class ResourceSelectDisplaySettings : public SceneLoopTest {
protected:
    void SetUp() override
    {
        SceneLoopTest::SetUp();
        // Font and display settings are noted before any step that could change them, because
        // TearDown restores exactly these values.
        savedFont = Config::settings().font;
        savedDisplay = engine.getDisplaySettings();
        // Any earlier root is dropped first, so that the settings are written below this test's
        // own folder, where settingsFile looks for them.
        forgetUserDataRootForTesting();
        ASSERT_TRUE(File::initUserDataRoot((folder / "home").generic_string(), ""));
        pack("a", manifest("first"));
        ASSERT_TRUE(startManager());
        s = makeScene();
        // A fatal failure in SetUp skips the test body but still runs TearDown, so TearDown has to
        // cope with a scene that was never made; resetting an empty pointer does nothing.
        ASSERT_TRUE(s->start());
        s->w = 640;
        s->h = 480;
    }
    void TearDown() override
    {
        // The order matters: the scene goes while the engine is still as the test left it, then
        // the engine gives up its pointer to the platform member before the fixture is destroyed.
        // The display settings are restored after that, so a refuseFullscreen flag left on has no
        // say in it.
        s.reset();
        engineBase(engine).setDisplayPlatform(nullptr);
        engine.applyDisplaySettings(savedDisplay);
        Config::settings().font = savedFont;
        forgetUserDataRootForTesting();
        SceneLoopTest::TearDown();
    }

    // Opens the page, then gives it these displays (and the font "default" alone).
    void openWith(const std::vector<DisplayInfo>& displays, const DisplaySettings& edited)
    {
        // Opening comes first because it loads the page's lists and edited values from the engine,
        // which would overwrite anything set earlier. A failed ASSERT_TRUE below leaves only this
        // helper; the calling test carries on.
        s->openDisplaySettings(false);
        ASSERT_TRUE(Access::displaySettingsOpen(*s));
        Access::displayList(*s) = displays;
        Access::fontOptions(*s) = {FontListEntry{"default", "默认字体", ""}};
        Access::editedDisplaySettings(*s) = edited;
        // The lists were replaced directly, so the size choices and buttons must be brought in
        // line with them before a test steps or reads a row.
        s->refreshDisplayOptions();
    }
    // A second font in the collection's list, "kai", whose file opens as a font.
    void listSecondFont()
    {
        // The bytes are copied from a font installed on the system. If that font is missing, the
        // stream yields nothing, kai.ttf is written empty, and the tests that need it as a usable
        // font fail.
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", std::ios::binary);
        folder.writeFile("packs/engine/font/kai.ttf",
                         std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        // The File entry is relative to the engine folder, so font/kai.ttf names the file written
        // just above. Call this before opening the page, as the font list is read then.
        folder.writeFile("packs/engine/font/fonts.ini",
                         "[Fonts]\nCount=1\n[Font0]\nId=kai\nName=楷体\nFile=font/kai.ttf\n");
    }
    // A missing file reads as an empty string, which is how the tests check that nothing has been
    // saved.
    std::string settingsFile() const
    {
        std::ifstream in(folder / "home" / "save" / "config.ini", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static bool usable(const Element& control) { return control.visible && control.inputEnabled; }
    // Indexes 0 to 9 are the arrows, two for each of the five rows, so row 3 has 6 and 7. The
    // action buttons follow from 10: 10 applies, 11 restores the defaults and 13 closes the page.
    // The index is not range checked.
    const std::shared_ptr<FlatTextButton>& button(std::size_t index)
    {
        return Access::displaySettingsButtons(*s)[index];
    }

    std::shared_ptr<ResourceSelectScene> s;
    std::string savedFont;
    DisplaySettings savedDisplay;
    PageDisplayPlatform platform;
};

// The desktop is 1366 x 768, but by default only 728 of its height is usable. A size 768 high
// therefore fits the borderless limit and not the windowed one, which lets the tests tell the two
// limits apart.
DisplayInfo display(std::int32_t index, const char* name, Sizes modes, std::int32_t usableHeight = 728)
{
    return DisplayInfo{index, name, 1366, 768, 1366, usableHeight, std::move(modes)};
}

DisplaySettings settings(std::int32_t index, std::int32_t width, std::int32_t height, FullScreenMode mode,
                         FullScreenSolutionMode solution = FullScreenSolutionMode::KeepAspect)
{
    return DisplaySettings{index, width, height, mode, solution};
}

// Runs rebuildResolutionOptions on its own for each case. The call does two things, and both are
// checked: it fills the list of choices, and it corrects the edited size and mode so that they
// agree with that list.
TEST_F(ResourceSelectDisplaySettings, ResolutionChoicesFollowTheModeAndTheDisplay)
{
    const Sizes laptopModes{{1024, 768}, {1366, 768}};
    // In the first case 1024 x 768 is too high for the 728 usable lines and is offered only
    // because it is a display mode; the third case has no modes and lacks it. For the snapping
    // case, 1300 x 700 is 20 off 1280 x 720 in each direction but 66 and 68 off 1366 x 768. In the
    // tie, 1290 x 730 is 10 off both entries in each direction.
    const struct Case {
        const char* name;
        DisplayInfo display;
        DisplaySettings edited;
        // Ascending and without duplicates: a current size such as 1100 x 650 is sorted in between
        // its neighbours, and 1280 x 720, both current and standard, appears once.
        Sizes expected;
        DisplayModeSize chosen;
        // The mode after the rebuild. It differs from the edited one only where exclusive
        // fullscreen was asked for on a display without modes.
        FullScreenMode mode;
    } cases[] = {
        {"windowed: modes, standard sizes in the usable area 1366 x 728, the current size",
         display(0, "", laptopModes), settings(0, 1100, 650, FullScreenMode::Windowed),
         {{640, 480}, {800, 600}, {1024, 768}, {1100, 650}, {1280, 720}, {1366, 768}},
         {1100, 650}, FullScreenMode::Windowed},
        {"borderless: the desktop 1366 x 768 is the limit", display(0, "", {}),
         settings(0, 1280, 720, FullScreenMode::BorderlessFullScreen),
         {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}}, {1280, 720}, FullScreenMode::BorderlessFullScreen},
        {"windowed below the minimum: the current size is raised to 640 x 480", display(0, "", {}),
         settings(0, 320, 200, FullScreenMode::Windowed), {{640, 480}, {800, 600}, {1280, 720}}, {640, 480},
         FullScreenMode::Windowed},
        {"exclusive: the modes alone, 1300 x 700 snaps to 1280 x 720",
         display(0, "", {{1280, 720}, {1366, 768}}), settings(0, 1300, 700, FullScreenMode::ExclusiveFullScreen),
         {{1280, 720}, {1366, 768}}, {1280, 720}, FullScreenMode::ExclusiveFullScreen},
        {"exclusive: an equal distance goes to the earlier entry", display(0, "", {{1280, 720}, {1300, 740}}),
         settings(0, 1290, 730, FullScreenMode::ExclusiveFullScreen), {{1280, 720}, {1300, 740}}, {1280, 720},
         FullScreenMode::ExclusiveFullScreen},
        {"exclusive without modes falls back to borderless", display(0, "", {}),
         settings(0, 1024, 768, FullScreenMode::ExclusiveFullScreen),
         {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}}, {1024, 768}, FullScreenMode::BorderlessFullScreen},
        {"an unknown display index takes the first display", display(5, "", {{1280, 720}}),
         settings(2, 1000, 700, FullScreenMode::ExclusiveFullScreen), {{1280, 720}}, {1280, 720},
         FullScreenMode::ExclusiveFullScreen},
    };
    s->openDisplaySettings(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Access::displayList(*s) = {c.display};
        Access::editedDisplaySettings(*s) = c.edited;
        s->rebuildResolutionOptions();
        EXPECT_EQ(Access::resolutionOptions(*s), c.expected);
        const DisplaySettings& edited = Access::editedDisplaySettings(*s);
        // The extra parentheses keep the preprocessor from splitting the braced value at its comma
        // into two macro arguments.
        EXPECT_EQ((DisplayModeSize{edited.width, edited.height}), c.chosen);
        EXPECT_EQ(edited.fullScreenMode, c.mode);
    }
    Access::displayList(*s).clear();
    s->rebuildResolutionOptions();
    EXPECT_TRUE(Access::resolutionOptions(*s).empty()) << "no display, no choices";
}

TEST_F(ResourceSelectDisplaySettings, RowTextsShowTheEditedValues)
{
    // The four texts belong to rows 0 to 3. The display number is the index plus one, so index 1
    // reads "2  Wide". The custom mark needs a size that is neither standard nor a mode of the
    // chosen display, and a mode other than exclusive.
    const struct Case {
        const char* name;
        DisplaySettings edited;
        const char* texts[4];
    } cases[] = {
        {"named display, windowed, custom size", settings(1, 1100, 650, FullScreenMode::Windowed),
         {"2  Wide", "窗口", "1100 × 650（自定义）", "保持设定比例"}},
        {"a mode of the display is no custom size", settings(1, 1366, 768, FullScreenMode::Windowed),
         {"2  Wide", "窗口", "1366 × 768", "保持设定比例"}},
        {"borderless, standard size, fixed resolution",
         settings(1, 800, 600, FullScreenMode::BorderlessFullScreen, FullScreenSolutionMode::FixedResolution),
         {"2  Wide", "无边框全屏", "800 × 600", "固定设定分辨率"}},
        {"exclusive never shows the mark", settings(1, 1100, 650, FullScreenMode::ExclusiveFullScreen),
         {"2  Wide", "独占全屏", "1100 × 650", "保持设定比例"}},
        {"unnamed display", settings(0, 640, 480, FullScreenMode::Windowed),
         {"1", "窗口", "640 × 480", "保持设定比例"}},
        {"no such display: every odd size is custom", settings(9, 1366, 768, FullScreenMode::Windowed),
         {"默认显示器", "窗口", "1366 × 768（自定义）", "保持设定比例"}},
    };
    s->openDisplaySettings(false);
    Access::displayList(*s) = {display(0, "", {}), display(1, "Wide", {{1366, 768}})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The choices are not rebuilt here, so the texts come from the values as they stand, even
        // ones the page would correct, such as index 9 or an exclusive 1100 x 650.
        Access::editedDisplaySettings(*s) = c.edited;
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(Access::displayRowValueText(*s, row), c.texts[row]) << "row " << row;
    }
    // The font row names the last option with the chosen id, or nothing.
    Access::fontOptions(*s) = {{"default", "默认", ""}, {"kai", "楷体", "font/kai.ttf"}, {"kai", "楷体二", "font/k.ttf"}};
    Access::selectedFontId(*s) = "kai";
    EXPECT_EQ(Access::displayRowValueText(*s, 4), "楷体二");
    Access::selectedFontId(*s) = "gone";
    EXPECT_EQ(Access::displayRowValueText(*s, 4), "");
}

TEST_F(ResourceSelectDisplaySettings, EveryRowStepsAroundItsChoicesAndClearsTheMessage)
{
    // The indexes 3 and 7 differ from the list positions 0 and 1, so the steps below pass only if
    // the page walks the list and stores the display's own index.
    openWith({display(3, "A", {{1366, 768}}), display(7, "", {})}, settings(3, 1366, 768, FullScreenMode::Windowed));
    Access::fontOptions(*s) = {{"default", "默认", ""}, {"kai", "楷体", "font/kai.ttf"}};
    Access::selectedFontId(*s) = "default";
    const DisplaySettings& edited = Access::editedDisplaySettings(*s);
    // A leftover message is planted before each step, so finding it gone shows that this very step
    // cleared it.
    const auto step = [this](int row, int by) {
        Access::displaySettingsMessage(*s) = "缓存已清理";
        s->stepDisplayOption(row, by);
        EXPECT_EQ(Access::displaySettingsMessage(*s), "") << "row " << row;
    };

    // Display: 3 -> 7 -> 3, and back from 3 to 7.
    step(0, 1);
    EXPECT_EQ(edited.displayIndex, 7);
    step(0, 1);
    EXPECT_EQ(edited.displayIndex, 3);
    step(0, -1);
    EXPECT_EQ(edited.displayIndex, 7);
    // Returns to display 3, the one with a mode, so that the size choices below belong to it.
    step(0, -1);

    // Size: the last choice wraps to the first and back.
    const Sizes options = Access::resolutionOptions(*s);
    // With a single choice the first and last would be the same entry and wrapping could not be
    // seen. The next check makes sure the walk starts at the last entry, so that one step forward
    // has to wrap.
    ASSERT_GE(options.size(), 2u);
    ASSERT_EQ((DisplayModeSize{edited.width, edited.height}), options.back());
    step(2, 1);
    EXPECT_EQ((DisplayModeSize{edited.width, edited.height}), options.front());
    step(2, -1);
    EXPECT_EQ((DisplayModeSize{edited.width, edited.height}), options.back());

    // Scaling toggles 1 and 2; the font wraps.
    step(3, 1);
    EXPECT_EQ(edited.solutionMode, FullScreenSolutionMode::FixedResolution);
    step(3, -1);
    EXPECT_EQ(edited.solutionMode, FullScreenSolutionMode::KeepAspect);
    // The chosen font is the first entry, so one step back must wrap to the last.
    step(4, -1);
    EXPECT_EQ(Access::selectedFontId(*s), "kai");
    step(4, 1);
    EXPECT_EQ(Access::selectedFontId(*s), "default");
}

TEST_F(ResourceSelectDisplaySettings, TheModeRowSkipsExclusiveWithoutModesAndLeavesMatchWindow)
{
    // The numbers in the case names are the modes: 0 windowed, 1 borderless, 2 exclusive. Without
    // modes, a step back from 0 would reach 2, which is skipped, and so lands on 1.
    const struct Case {
        const char* name;
        Sizes modes;
        std::vector<int> steps;
        std::vector<FullScreenMode> expected;
    } cases[] = {
        {"no modes: 0 -> 1 -> 0, then back to 1", {}, {1, 1, -1},
         {FullScreenMode::BorderlessFullScreen, FullScreenMode::Windowed, FullScreenMode::BorderlessFullScreen}},
        {"with modes: 0 -> 1 -> 2 -> 0 -> 2", {{1280, 720}}, {1, 1, 1, -1},
         {FullScreenMode::BorderlessFullScreen, FullScreenMode::ExclusiveFullScreen, FullScreenMode::Windowed,
          FullScreenMode::ExclusiveFullScreen}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh opening. On the first pass no page is open yet, so closing has
        // to accept that too.
        s->closeDisplaySettings(false);
        openWith({display(0, "", c.modes)}, settings(0, 1280, 720, FullScreenMode::Windowed,
                                                     FullScreenSolutionMode::MatchWindow));
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            s->stepDisplayOption(1, c.steps[i]);
            EXPECT_EQ(Access::editedDisplaySettings(*s).fullScreenMode, c.expected[i]) << "step " << i;
        }
        // MatchWindow was put in, but the scaling row offers only KeepAspect and FixedResolution,
        // so the page must have moved to KeepAspect by now.
        EXPECT_EQ(Access::editedDisplaySettings(*s).solutionMode, FullScreenSolutionMode::KeepAspect);
    }
}

TEST_F(ResourceSelectDisplaySettings, SingleChoicesKeepInertArrowsAndNoDisplayLeavesTheFontRowAlone)
{
    // One display, one size, one font: every arrow shows, only mode and scaling take presses.
    openWith({display(0, "", {{1280, 720}})}, settings(0, 1280, 720, FullScreenMode::ExclusiveFullScreen));
    // Exclusive mode offers the display's modes alone, so one mode means one size. In a window the
    // standard sizes would join it and the size row would become steppable.
    ASSERT_EQ(Access::resolutionOptions(*s).size(), 1u);
    const bool interactive[5] = {false, true, false, true, false};
    for (int row = 0; row < 5; ++row)
        for (std::size_t side = 0; side < 2; ++side) {
            const auto& arrow = button(static_cast<std::size_t>(row) * 2 + side);
            EXPECT_TRUE(arrow->visible) << "row " << row;
            EXPECT_EQ(arrow->inputEnabled != 0, interactive[row]) << "row " << row;
        }
    // The steps below call the scene directly and bypass the inert arrows, so stepping itself must
    // also leave a row with a single choice unchanged.
    const DisplaySettings before = Access::editedDisplaySettings(*s);
    s->stepDisplayOption(0, 1);
    s->stepDisplayOption(2, 1);
    s->stepDisplayOption(4, 1);
    EXPECT_EQ(Access::editedDisplaySettings(*s), before);
    EXPECT_EQ(Access::selectedFontId(*s), "default");

    // No display: rows 0 to 3 hidden and never stepped, the font row first.
    Access::displayList(*s).clear();
    // A second font gives the font row something to step to; with one its arrows would stay inert.
    Access::fontOptions(*s).push_back({"kai", "楷体", "font/kai.ttf"});
    // The lists were changed without the page's knowledge, so the buttons must be refreshed before
    // their visibility means anything.
    s->refreshDisplaySettingsButtons(true);
    EXPECT_EQ(s->firstDisplaySettingsRow(), 4);
    // Buttons 0 to 7 are the arrow pairs of rows 0 to 3; 8 and 9 belong to the font row.
    for (std::size_t index = 0; index < 8; ++index)
        EXPECT_FALSE(button(index)->visible || button(index)->inputEnabled) << index;
    EXPECT_TRUE(usable(*button(8)) && usable(*button(9)));
    s->stepDisplayOption(1, 1);
    EXPECT_EQ(Access::editedDisplaySettings(*s), before);
    // Its clicks step the font; the page's buttons close with the page.
    Access::press(*s, button(9));
    EXPECT_EQ(Access::selectedFontId(*s), "kai");
    Access::press(*s, button(13));
    EXPECT_FALSE(Access::displaySettingsOpen(*s));
    for (const auto& each : Access::displaySettingsButtons(*s))
        EXPECT_FALSE(each->visible || each->inputEnabled);
}

// Focus goes to the next arrow of the first row that can be stepped. With one display the display
// row is shown but inert, so focus passes on to the mode row.
TEST_F(ResourceSelectDisplaySettings, OpeningFocusesTheFirstUsefulRow)
{
    const struct Case {
        const char* name;
        bool noDisplays;
        bool secondDisplay;
        const char* focused;
    } cases[] = {
        {"no display: the font row", true, false, "display-settings-next-4"},
        {"one display: the mode row", false, false, "display-settings-next-1"},
        {"two displays: the display row", false, true, "display-settings-next-0"},
    };
    engineBase(engine).setDisplayPlatform(&platform);
    listSecondFont();  // so the font row's arrows take presses
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags are set while the page is closed, because the displays are asked for when it
        // opens.
        platform.noDisplays = c.noDisplays;
        platform.secondDisplay = c.secondDisplay;
        s->openDisplaySettings(false);
        EXPECT_EQ(Access::focusScope(*s).focusedName(), c.focused);
        s->closeDisplaySettings(false);
    }
}

TEST_F(ResourceSelectDisplaySettings, DefaultsChangeOnlyThePage)
{
    openWith({display(4, "", {{1366, 768}}), display(5, "", {})},
             settings(5, 1366, 768, FullScreenMode::ExclusiveFullScreen, FullScreenSolutionMode::FixedResolution));
    Access::selectedFontId(*s) = "kai";
    // Taken before the press, to show afterwards that restoring the defaults left the real window
    // alone.
    const DisplaySettings window = engine.getDisplaySettings();
    Access::press(*s, button(11));
    // The default display is the first in the list, index 4, and not the one being edited, index
    // 5. The size and mode are fixed: 1280 x 720 in a window.
    EXPECT_EQ(Access::editedDisplaySettings(*s),
              settings(4, 1280, 720, FullScreenMode::Windowed, FullScreenSolutionMode::KeepAspect));
    EXPECT_EQ(Access::selectedFontId(*s), "default");
    EXPECT_EQ(Access::displaySettingsMessage(*s), "已恢复默认选项，点击“应用”后生效");
    EXPECT_EQ(engine.getDisplaySettings(), window);
    EXPECT_EQ(settingsFile(), "") << "nothing saved";
}

// Walks one scene through the outcomes in turn: bad font, refused switch, success, changed font,
// no display, failed write. The steps build on each other, since each starts from the settings,
// font and file that the previous ones left.
TEST_F(ResourceSelectDisplaySettings, ApplyReportsEachOutcomeAndSavesOnlyWhatWasApplied)
{
    engineBase(engine).setDisplayPlatform(&platform);
    listSecondFont();
    // Makes the stored font known, because the success message depends on whether the chosen font
    // differs from it.
    Config::settings().font = "default";

    // An unusable font: nothing applied or saved.
    s->openDisplaySettings(false);
    Access::selectedFontId(*s) = "no-such-font";
    // A mode change is pending along with the bad font. The window staying windowed shows that the
    // font is checked before any display change is made.
    Access::editedDisplaySettings(*s).fullScreenMode = FullScreenMode::BorderlessFullScreen;
    Access::press(*s, button(10));
    EXPECT_EQ(Access::displaySettingsMessage(*s), "字体不可用，请更新公共资源或选择默认字体");
    EXPECT_EQ(engine.getDisplaySettings().fullScreenMode, FullScreenMode::Windowed);
    EXPECT_EQ(settingsFile(), "");

    // A refused switch: the window as before, the refused values kept, nothing saved.
    Access::selectedFontId(*s) = "default";
    platform.refuseFullscreen = true;
    const DisplaySettings window = engine.getDisplaySettings();
    // Keeps the expected error output out of the test log. Each capture must be ended before the
    // next begins, as GoogleTest allows only one at a time.
    testing::internal::CaptureStderr();
    s->applyDisplaySettings();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Access::displaySettingsMessage(*s), "应用失败，已恢复原来的显示设置");
    EXPECT_EQ(engine.getDisplaySettings(), window);
    EXPECT_EQ(Access::editedDisplaySettings(*s).fullScreenMode, FullScreenMode::BorderlessFullScreen);
    EXPECT_EQ(settingsFile(), "");
    platform.refuseFullscreen = false;

    // Success with the font unchanged; then with the font changed.
    Access::editedDisplaySettings(*s) = settings(0, 800, 600, FullScreenMode::Windowed,
                                                 FullScreenSolutionMode::FixedResolution);
    s->applyDisplaySettings();
    EXPECT_EQ(Access::displaySettingsMessage(*s), "显示设置已应用并保存");
    EXPECT_EQ(Access::editedDisplaySettings(*s), engine.getDisplaySettings());
    INIReader saved = INIReader::fromText(settingsFile().c_str());
    // The fallback of -1 tells a missing key from a stored 0, which is the number for windowed.
    // The 2 below is FixedResolution.
    EXPECT_EQ(saved.getInteger("game", "fullscreenmode", -1), 0);
    EXPECT_EQ(saved.getInteger("game", "fullscreensolutionmode", -1), 2);
    EXPECT_EQ(saved.getString("game", "font", "?"), "default");

    Access::selectedFontId(*s) = "kai";
    s->applyDisplaySettings();
    EXPECT_EQ(Access::displaySettingsMessage(*s), "已保存，字体在进入游戏后生效");
    EXPECT_EQ(INIReader::fromText(settingsFile().c_str()).getString("game", "font", "?"), "kai");

    // No display: only the font is saved, and the message says so even unchanged.
    s->closeDisplaySettings(false);
    // Set between closing and opening, so the new opening finds no display. It also loads the font
    // saved a moment ago, which is why "kai" is expected without choosing it again.
    platform.noDisplays = true;
    s->openDisplaySettings(false);
    EXPECT_EQ(Access::selectedFontId(*s), "kai");
    s->applyDisplaySettings();
    EXPECT_EQ(Access::displaySettingsMessage(*s), "已保存，字体在进入游戏后生效");
    EXPECT_EQ(INIReader::fromText(settingsFile().c_str()).getString("game", "font", "?"), "kai");

    // A settings file that cannot be written.
    std::filesystem::remove(folder / "home" / "save" / "config.ini");
    std::filesystem::create_directories(folder / "home" / "save" / "config.ini" / "in-the-way");
    testing::internal::CaptureStderr();
    s->applyDisplaySettings();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Access::displaySettingsMessage(*s), "设置保存失败，请重试");
}

TEST_F(ResourceSelectDisplaySettings, AResizedWindowShowsItsSizeOnlyWhileWindowed)
{
    s->openDisplaySettings(false);
    ASSERT_EQ(Access::editedDisplaySettings(*s).fullScreenMode, FullScreenMode::Windowed);
    const struct Case {
        int width;
        int height;
        const char* text;
    } cases[] = {{1100, 650, "1100 × 650（自定义）"}, {800, 600, "800 × 600"}};
    for (const Case& c : cases) {
        // The engine's window is resized first and the page is told through relayout after, so
        // both agree on the size when the row is read.
        engine.setScreenSize(c.width, c.height);
        s->relayout(c.width, c.height);
        EXPECT_EQ(Access::displayRowValueText(*s, 2), c.text);
    }
    // In fullscreen the page's size is its own.
    Access::editedDisplaySettings(*s).fullScreenMode = FullScreenMode::BorderlessFullScreen;
    // The page still holds 800 x 600 from the last case, so the different window size would show
    // if relayout copied it in fullscreen as well.
    engine.setScreenSize(1100, 650);
    s->relayout(1100, 650);
    EXPECT_EQ(Access::editedDisplaySettings(*s).width, 800);
    EXPECT_EQ(Access::editedDisplaySettings(*s).height, 600);
}

// Checks the geometry against numbers worked out by hand. The layout is filled in directly, so the
// expected places depend on the panel height and the display list, not on the window.
TEST_F(ResourceSelectDisplaySettings, RowsAndButtonsFollowThePanel)
{
    s->openDisplaySettings(false);
    ResourceSelectLayout& l = Access::mutableLayout(*s);
    l.innerMargin = 20;
    l.innerX = 120;
    l.innerWidth = 600;  // label column 168
    // Row 1 lies one step below the first row, which starts 86 below the panel's top, or 118 in
    // the two tallest panels. The arrows are 6 lower than the step but at most 42 high: step 24
    // gives 18, 41 gives 35, and both 48 and 58 give 42. Their x is 120 + 168 = 288.
    const struct Case {
        const char* name;
        int panelHeight;
        bool displays;
        Rect previousRow1;
    } cases[] = {
        {"short: 24 apart", 290, true, Rect{288, 10 + 86 + 24, 42, 18}},
        {"between: the step base", 380, true, Rect{288, 10 + 86 + 41, 42, 35}},
        {"between, tall panel", 450, true, Rect{288, 10 + 118 + 48, 42, 42}},
        {"tall: 58 apart", 500, true, Rect{288, 10 + 118 + 58, 42, 42}},
        {"no display: the font row in the first place, one step base", 290, false, Rect{288, 10 + 86, 42, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        l.panelRect = Rect{100, 10, 640, c.panelHeight};
        Access::displayList(*s) = c.displays ? std::vector<DisplayInfo>{display(0, "", {})} : std::vector<DisplayInfo>{};
        // Without displays the font row, row 4, moves up to the first place, so its rectangles are
        // checked there in place of row 1.
        const int row = c.displays ? 1 : 4;
        EXPECT_EQ(s->displayRowPreviousRect(row), c.previousRow1);
        // The right arrow ends at the inner margin: 100 + 640 - 20 - 42 = 678. The value field
        // runs from 338 to 670, leaving 8 free on either side between it and the arrows.
        const Rect next{100 + 640 - 20 - 42, c.previousRow1.y, 42, c.previousRow1.h};
        EXPECT_EQ(s->displayRowNextRect(row), next);
        EXPECT_EQ(s->displayRowValueRect(row), (Rect{288 + 50, c.previousRow1.y, next.x - 288 - 58, next.h}));
        s->placeDisplaySettingsButtons();
        // The action buttons hang from the panel's bottom edge, 60 above it; a panel 290 high puts
        // them at 240.
        const int y = 10 + c.panelHeight - 60;
        // Four buttons of 142 with gaps of 10 take 598 of the 600 inner width, so each column
        // starts 152 after the one before.
        for (std::size_t column = 0; column < 4; ++column) {
            const auto& action = button(10 + column);
            EXPECT_EQ((Rect{action->x, action->y, action->w, action->h}),
                      (Rect{120 + static_cast<int>(column) * 152, y, 142, 42}));
        }
    }
}

TEST_F(ResourceSelectDisplaySettings, ThePageDrawsItsRowsAndAColouredMessage)
{
    s->openDisplaySettings(false);
    Access::computeLayout(*s, 640, 480);
    const struct Case {
        const char* message;
        bool displays;
        const char* shown;
        std::uint32_t colour;
    } cases[] = {
        {"", true, "清理缓存会删除安装包和未完成下载", 0xFFC8D8B0u},
        {"应用失败，已恢复原来的显示设置", true, "应用失败，已恢复原来的显示设置", 0xFFFFB0A0u},
        {"缓存已清理", false, "缓存已清理", 0xFFC8D8B0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The cleared list is not filled again for later cases, so the case without displays has
        // to come last.
        if (!c.displays)
            Access::displayList(*s).clear();
        Access::displaySettingsMessage(*s) = c.message;
        std::vector<Access::DrawnText> drawn;
        // The scene writes into this local vector while drawing, so recording must be switched off
        // below before the vector goes out of scope.
        Access::recordDrawnTexts(*s, &drawn);
        s->drawDisplaySettingsPage();
        Access::recordDrawnTexts(*s, nullptr);
        const auto find = [&drawn](const std::string& text) {
            return std::find_if(drawn.begin(), drawn.end(), [&](const auto& d) { return d.text == text; });
        };
        // Must be a fatal check, since the next line reads through the iterator and the end
        // iterator must not be dereferenced.
        ASSERT_NE(find(c.shown), drawn.end());
        EXPECT_EQ(find(c.shown)->colour, c.colour);
        EXPECT_NE(find("游戏字体"), drawn.end());
        // The labels of the display rows must be drawn exactly when there is a display, while the
        // font label above is expected in both situations.
        EXPECT_EQ(find("显示器") != drawn.end(), c.displays);
        EXPECT_EQ(find("分辨率") != drawn.end(), c.displays);
    }
}

}  // namespace
}  // namespace SceneTest
