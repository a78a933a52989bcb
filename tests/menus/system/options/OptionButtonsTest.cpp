// The settings main page's option buttons in a running world of the sample
// pack: what each one changes (the settings file read back each time),
// which of them the panel makes, and where it puts them.
#include "OptionFixture.h"

#include "game/GameController.h"
#include "world/global/Global.h"

namespace OptionButtonsTests {
namespace {

using namespace OptionTest;

// The tests start a world, or none, build an Option page on it and pass `run` a list of frames,
// each with an input and a check of what that frame left behind. The page takes its buttons from
// the world, the pack's files and the menu's ini, so those must be set up before the page is made.
class OptionButtonsTest : public OptionFixture {
protected:
    // The theme's files, which let the panel make its theme button.
    static FileEdits themeFiles()
    {
        // Neither entry is in the sample pack by default: a world started without them gets no
        // theme button. The second holds only the text "png" and no real picture.
        return {{"ini/ui/varneo/theme.ini", "[Theme]\r\nName=varneo\r\n"}, {"asf/ui/varneo/panel.png", "png"}};
    }
};

// Three clicks are queued for a single run and take the setting from 1 to 2, to 3 and back to 1.
// After each one the setting in memory, the value in the settings file and the caption must agree.
TEST_F(OptionButtonsTest, TheExperienceMultiplierCyclesOneTwoThree)
{
    startWorld();
    // Set before the page is built, since the first caption is checked before any frame has run.
    Config::settings().experienceMultiplier = 1;
    const auto option = std::make_shared<Option>(false);
    ASSERT_TRUE(option->experienceMultiplierButton);
    EXPECT_EQ(captionOf(option->experienceMultiplierButton), "经验×1");
    std::vector<Frame> frames;
    for (const std::int32_t expected : {2, 3, 1}) {
        std::vector<Frame> click = clickOn(*option->experienceMultiplierButton);
        // The click lands with the release.
        click.back().check = [&, expected] {
            EXPECT_EQ(Config::settings().experienceMultiplier, expected);
            EXPECT_EQ(savedInteger("experiencemultiplier"), expected);
            EXPECT_EQ(captionOf(option->experienceMultiplierButton), "经验×" + std::to_string(expected));
        };
        frames.insert(frames.end(), click.begin(), click.end());
    }
    // This result means that the frames were used up with the page still open: no click on the
    // button closed it.
    EXPECT_EQ(run(option, std::move(frames)), kFramesRanOut);
    EXPECT_EQ(Config::settings().experienceMultiplier, 1);
    EXPECT_EQ(captionOf(option->experienceMultiplierButton), "经验×1");
}

// The caption has a short form for when the autosave button is offered too and a longer one for
// when the theme button is alone. A click changes the setting and the file at once, but the
// running world's varneoThemeActive stays false.
TEST_F(OptionButtonsTest, TheThemeButtonFlipsTheSettingWhileTheWorldKeepsItsTheme)
{
    struct {
        bool autosaveOffered;
        const char* off;
        const char* on;
    } const cases[] = {{true, "界面：原版·重进生效", "界面：varneo·重进生效"},
                       {false, "界面：原版 · 重进游戏生效", "界面：varneo · 重进游戏生效"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.autosaveOffered ? "with the autosave button" : "without it");
        // The world's automaticSave decides whether the page offers the autosave button, so it is
        // set while the world starts, before the page exists.
        startWorld([&](Global& global) { global.automaticSave = c.autosaveOffered; }, themeFiles());
        const auto option = std::make_shared<Option>(false);
        ASSERT_TRUE(option->themeButton);
        EXPECT_EQ(option->automaticSaveButton != nullptr, c.autosaveOffered);
        EXPECT_EQ(captionOf(option->themeButton), c.off);
        run(option, clickOn(*option->themeButton));
        EXPECT_TRUE(Config::settings().varneoUi);
        EXPECT_EQ(savedText("varneoui"), "1");
        EXPECT_EQ(captionOf(option->themeButton), c.on);
        EXPECT_FALSE(world->global().varneoThemeActive) << "the world takes the theme when it starts again";
        // The same page is run a second time, which shows that the flip also works backwards and
        // writes "0" to the file.
        run(option, clickOn(*option->themeButton));
        EXPECT_FALSE(Config::settings().varneoUi);
        EXPECT_EQ(savedText("varneoui"), "0");
        EXPECT_EQ(captionOf(option->themeButton), c.off);
        // The settings outlive the world, so both are reset to let the second case start from
        // defaults and not from what the first one left.
        Config::settings() = ConfigSettings{};
        world.reset();
    }
}

// A plain sample world lacks both conditions, the theme's files and the offer of autosave, so each
// of the two buttons stays null.
TEST_F(OptionButtonsTest, WithoutTheThemeFilesNoThemeButtonIsMade)
{
    startWorld();
    const auto option = std::make_shared<Option>(false);
    EXPECT_FALSE(option->themeButton);
    EXPECT_FALSE(option->automaticSaveButton) << "the sample world offers no autosave";
}

// Switching autosave on must also drop time already counted and a save already due; otherwise a
// save could follow at once from the time before the switch.
TEST_F(OptionButtonsTest, TheAutosaveToggleRestartsTheAutosaveClock)
{
    startWorld([](Global& global) { global.automaticSave = true; });
    const auto option = std::make_shared<Option>(false);
    ASSERT_TRUE(option->automaticSaveButton);
    EXPECT_EQ(captionOf(option->automaticSaveButton), "自动存档：关");
    // A reference into the running game, so the values read after the run are the live ones.
    auto& autosave = world->game().autosaveClock();
    std::vector<Frame> frames = clickOn(*option->automaticSaveButton);
    // The clock is made stale in the very frame of the press, so the zero found later can come
    // only from the click. The init capture copies the old input before the assignment replaces
    // it; the wrapper then still delivers the press.
    frames.front().input = [first = frames.front().input, &autosave] {
        autosave.elapsedMs = 5000;
        autosave.pending = true;
        first();
    };
    run(option, std::move(frames));
    EXPECT_TRUE(Config::settings().automaticSave);
    EXPECT_EQ(savedText("automaticsave"), "1");
    EXPECT_EQ(captionOf(option->automaticSaveButton), "自动存档：开");
    EXPECT_EQ(autosave.elapsedMs, 0u);
    EXPECT_FALSE(autosave.pending);
}

// The menu's ini adds a button under the name the page knows, in a world that does not offer
// autosave. The page leaves its automaticSaveButton member null, yet the component still exists
// and can be found by name. It must therefore be both invisible and closed to input, since a
// button that was only unseen could still be clicked.
TEST_F(OptionButtonsTest, AMenuAutosaveButtonIsHiddenWhenTheWorldOffersNone)
{
    startWorld({}, {{SampleGen::kSampleOptionMenu,
                     sampleMenuWith(addedComponent(1) + "\r\ntype=FlatTextButton\r\nname=automaticSaveButton\r\n"
                                    "file=ini\\ui\\option\\autosave.ini\r\n")},
                    {"ini/ui/option/autosave.ini", "[Init]\r\nLeft=10\r\nTop=10\r\nWidth=100\r\nHeight=30\r\n"}});
    const auto option = std::make_shared<Option>(false);
    EXPECT_FALSE(option->automaticSaveButton);
    const auto fromMenu = option->findFlatTextButton("automaticSaveButton");
    ASSERT_TRUE(fromMenu);
    EXPECT_FALSE(fromMenu->visible);
    EXPECT_FALSE(fromMenu->inputEnabled);
    EXPECT_EQ(captionOf(fromMenu), "自动存档：关");
}

// The page does not switch the touch controls itself. Its click leaves a request with the game,
// and the caption shows the controller's real state, read again on a later frame.
TEST_F(OptionButtonsTest, TheTouchToggleIsRequestedAndTheCaptionFollowsAFrameLater)
{
    startWorld();
    const std::shared_ptr<GameController> controller = world->game().gameController();
    ASSERT_TRUE(controller);
    // Fixes the starting state, on which the first caption depends.
    controller->setTouchControlsVisible(false);
    const auto option = std::make_shared<Option>(false);
    ASSERT_TRUE(option->touchControlsButton);
    EXPECT_TRUE(option->touchControlsButton->visible);
    EXPECT_EQ(captionOf(option->touchControlsButton), "显示虚拟按键：关");
    std::vector<Frame> frames = clickOn(*option->touchControlsButton);
    // Stands in for the game's input step: it takes the request and then sets the controller by
    // hand. The caption is still the old one in this check, because the page has not had a frame
    // since the change.
    frames.back().check = [&] {
        // The game applies the request at its next input step.
        EXPECT_TRUE(world->game().takeTouchControlsToggleRequest());
        controller->setTouchControlsVisible(true);
        EXPECT_EQ(captionOf(option->touchControlsButton), "显示虚拟按键：关");
    };
    // A frame without input, which gives the page the chance to read the new state and renew its
    // caption.
    frames.push_back({{}, [&] { EXPECT_EQ(captionOf(option->touchControlsButton), "显示虚拟按键：开"); }});
    run(option, std::move(frames));
}

// A touch button written in the menu's ini is still found and kept, but with no game behind it the
// page hides it and shuts off its input. The buttons that the page would make itself are not made.
TEST_F(OptionButtonsTest, WithoutAGameManagerNoButtonIsMadeAndTheTouchButtonHides)
{
    startBare({{SampleGen::kSampleOptionMenu,
                sampleMenuWith(addedComponent(1) + "\r\ntype=FlatTextButton\r\nname=touchControlsButton\r\n"
                               "file=ini\\ui\\option\\touch.ini\r\n")},
               {"ini/ui/option/touch.ini", "[Init]\r\nLeft=10\r\nTop=260\r\nWidth=100\r\nHeight=30\r\n"}});
    const auto option = std::make_shared<Option>(false);
    EXPECT_FALSE(option->cheatSettingsButton);
    EXPECT_FALSE(option->experienceMultiplierButton);
    EXPECT_FALSE(option->themeButton);
    EXPECT_FALSE(option->automaticSaveButton);
    ASSERT_TRUE(option->touchControlsButton);
    // Two frames without input or checks, so the state is read after the page has really run.
    run(option, std::vector<Frame>(2));
    EXPECT_FALSE(option->touchControlsButton->visible);
    EXPECT_FALSE(option->touchControlsButton->inputEnabled);
    // True here because the page has not made its own buttons. A world that merely has no game
    // controller does not count as missing any.
    EXPECT_TRUE(option->mainButtonsMissing());
    // The buttons' actions need the world: nothing happens, nothing is written.
    removeSettingsFile();
    // Called directly, as no button could be clicked here. The settings file was removed first, so
    // its presence afterwards would prove a write.
    option->toggleAutomaticSave();
    option->toggleTouchControls();
    EXPECT_FALSE(hasSettingsFile());
    EXPECT_FALSE(Config::settings().automaticSave);
}

// The return button decides the first row: 308 + 8 = 316, which is higher than the place 38 above
// the window's bottom, 400 - 38 = 362. The second row at 316 + 38 = 354 ends at 384, inside the
// window, so the height stays 320. Across, the 448 wide block gives halves of 220 and quarters of
// 106 with gaps of 8.
TEST_F(OptionButtonsTest, ThePanelPlacesTheBlockUnderItsClassicControls)
{
    startWorld([](Global& global) { global.automaticSave = true; }, themeFiles());
    const auto option = std::make_shared<Option>(false);
    // The sample window, 480 x 320, in the middle of the 640 x 480 screen;
    // its return button ends at y = 308, so the first row starts 8 below it
    // and the second ends 16 above the window's bottom: it does not grow.
    EXPECT_EQ(rectOf(*option), (Rect{80, 80, 480, 320}));
    EXPECT_EQ(rectOf(*option->touchControlsButton), (Rect{96, 316, 220, 30}));
    EXPECT_EQ(rectOf(*option->cheatSettingsButton), (Rect{324, 316, 106, 30}));
    EXPECT_EQ(rectOf(*option->experienceMultiplierButton), (Rect{438, 316, 106, 30}));
    EXPECT_EQ(rectOf(*option->themeButton), (Rect{96, 354, 220, 30}));
    EXPECT_EQ(rectOf(*option->automaticSaveButton), (Rect{324, 354, 220, 30}));
    EXPECT_EQ(option->themeButton->fontSize(), 16);
    EXPECT_EQ(captionOf(option->cheatSettingsButton), "作弊设置");
    // The multiplier looks like the cheat settings button.
    EXPECT_EQ(option->experienceMultiplierButton->fontSize(), option->cheatSettingsButton->fontSize());

    // A second layout (a game controller appearing) does not grow the panel.
    option->layoutMainButtons();
    EXPECT_EQ(rectOf(*option), (Rect{80, 80, 480, 320}));
    EXPECT_EQ(rectOf(*option->themeButton), (Rect{96, 354, 220, 30}));
}

// Two sections name the same themeButton, and the later one gives both the rectangle and the
// explicit flag. Ini positions count from the window's corner at 80, 80, so Left=20 and Top=200
// become 100, 280.
TEST_F(OptionButtonsTest, ExplicitButtonsKeepTheirRectangleAndTheLaterSectionWins)
{
    const std::string sections =
        addedComponent(1) + "\r\ntype=FlatTextButton\r\nname=themeButton\r\nfile=ini\\ui\\option\\theme1.ini\r\n" +
        addedComponent(2) +
        "\r\ntype=FlatTextButton\r\nname=themeButton\r\nfile=ini\\ui\\option\\theme2.ini\r\n"
        "optionlayout=explicit\r\n" +
        addedComponent(3) +
        "\r\ntype=FlatTextButton\r\nname=experienceMultiplierButton\r\n"
        "file=ini\\ui\\option\\multiplier.ini\r\n";
    startWorld([](Global& global) { global.automaticSave = true; },
               {{SampleGen::kSampleOptionMenu, sampleMenuWith(sections)},
                {"ini/ui/option/theme1.ini", "[Init]\r\nLeft=10\r\nTop=10\r\nWidth=90\r\nHeight=20\r\nFont=12\r\n"},
                {"ini/ui/option/theme2.ini", "[Init]\r\nLeft=20\r\nTop=200\r\nWidth=150\r\nHeight=26\r\nFont=13\r\n"},
                {"ini/ui/option/multiplier.ini", "[Init]\r\nLeft=0\r\nTop=0\r\nWidth=50\r\nHeight=20\r\nFont=12\r\n"}});
    const auto option = std::make_shared<Option>(false);
    ASSERT_TRUE(option->themeButton);
    // Checked before the `at` calls, which would throw if the name had no entry.
    ASSERT_EQ(option->iniPlacements.count("themeButton"), 1u);
    EXPECT_EQ(option->iniPlacements.at("themeButton").rect, (Rect{100, 280, 150, 26}));
    EXPECT_EQ(option->iniPlacements.at("themeButton").fontSize, 13);
    EXPECT_TRUE(option->isExplicitlyPlaced("themeButton"));
    EXPECT_EQ(rectOf(*option->themeButton), (Rect{100, 280, 150, 26}));
    EXPECT_EQ(option->themeButton->fontSize(), 13);
    // The others are still computed: the menu's multiplier is not explicit.
    EXPECT_FALSE(option->isExplicitlyPlaced("experienceMultiplierButton"));
    // The menu put this button at 0, 0 with a size of 50 x 20, but without optionlayout=explicit
    // it gets its computed place. The autosave button keeps the right half of the second row
    // although the theme button has left the left half.
    EXPECT_EQ(rectOf(*option->experienceMultiplierButton), (Rect{438, 316, 106, 30}));
    EXPECT_EQ(rectOf(*option->automaticSaveButton), (Rect{324, 354, 220, 30}));
}

// Without the explicit flag the menu's rectangle is shared by the cheat settings and multiplier
// buttons: (200 - 8) / 2 = 96 each, the second at 100 + 96 + 8 = 204. With the flag the cheat
// settings button keeps all 200 and the others return to their usual places.
TEST_F(OptionButtonsTest, AMenuCheatSettingsButtonAnchorsTheRowUnlessExplicit)
{
    const auto menuWith = [](const std::string& more) {
        return sampleMenuWith(addedComponent(1) + "\r\ntype=FlatTextButton\r\nname=cheatSettingsButton\r\n"
                              "file=ini\\ui\\option\\cheat.ini\r\n" +
                              more);
    };
    const std::string cheatFile = "[Init]\r\nLeft=20\r\nTop=200\r\nWidth=200\r\nHeight=24\r\nText=作弊\r\n";
    startWorld({}, {{SampleGen::kSampleOptionMenu, menuWith("")}, {"ini/ui/option/cheat.ini", cheatFile}});
    auto option = std::make_shared<Option>(false);
    // The menu's rectangle is remembered apart from the button's own, which the split has already
    // narrowed to 96.
    EXPECT_EQ(option->savedCheatSettingsRect, (Rect{100, 280, 200, 24}));
    EXPECT_EQ(rectOf(*option->cheatSettingsButton), (Rect{100, 280, 96, 24}));
    EXPECT_EQ(rectOf(*option->experienceMultiplierButton), (Rect{204, 280, 96, 24}));
    EXPECT_EQ(rectOf(*option->touchControlsButton), (Rect{0, 0, 0, 0})) << "the anchored row places only the pair";

    // Only the pack's files change here, with the world left running; a new page has to be built
    // to read them.
    usePack({{SampleGen::kSampleOptionMenu, menuWith("optionlayout=explicit\r\n")},
             {"ini/ui/option/cheat.ini", cheatFile}});
    option = std::make_shared<Option>(false);
    EXPECT_EQ(rectOf(*option->cheatSettingsButton), (Rect{100, 280, 200, 24}));
    EXPECT_EQ(rectOf(*option->touchControlsButton), (Rect{96, 316, 220, 30}));
    // The multiplier stays in the third place of the row: the explicit button's usual place at 324
    // is not handed on to it.
    EXPECT_EQ(rectOf(*option->experienceMultiplierButton), (Rect{438, 316, 106, 30}));
}

// A controller may turn up while the page is open. The page then makes the touch button, lays the
// block out again and puts the button into the order of focus.
TEST_F(OptionButtonsTest, AGameControllerThatAppearsGetsItsButtonOnTheNextFrame)
{
    startWorld();
    GameController* live = world->game().gameController().get();
    GameController* shown = nullptr;
    // The world already has a controller, so the page is given this source in place of the real
    // one. It answers nullopt, meaning no controller, until `shown` is set.
    Option::setTouchControlsSourceForTesting([&shown]() -> std::optional<bool> {
        if (!shown)
            return std::nullopt;
        return shown->areTouchControlsVisible();
    });
    const auto option = std::make_shared<Option>(false);
    EXPECT_FALSE(option->touchControlsButton);
    // No touch button is due while there is no controller, so its absence does not count as
    // missing.
    EXPECT_FALSE(option->mainButtonsMissing());
    EXPECT_EQ(entryNames(*option), (std::vector<std::string>{"music", "sound", "speed", "player-alpha",
                                                             "dynamic-loading", "cheat-settings",
                                                             "experience-multiplier"}));
    // The first frame's check makes the controller appear, and the check of the next one already
    // expects the finished layout.
    run(option, {{{}, [&] { shown = live; }},
                 {{}, [&] {
                      ASSERT_TRUE(option->touchControlsButton);
                      EXPECT_TRUE(option->touchControlsButton->visible);
                      EXPECT_EQ(rectOf(*option->touchControlsButton), (Rect{96, 316, 220, 30}));
                      // The touch button takes the left half of the row, so the pair now stands in
                      // the right half.
                      EXPECT_EQ(rectOf(*option->cheatSettingsButton), (Rect{324, 316, 106, 30}));
                      // Index 5 follows dynamic-loading (4) and comes before cheat-settings: the
                      // new entry goes into its place in the order and not to the end.
                      EXPECT_EQ(option->focusScope.find("touch-controls"), 5);
                  }}});
}

}  // namespace
}  // namespace OptionButtonsTests
