// The settings main page's sliders and boxes on the sample option menu:
// what they show of the settings and what they write back (the settings
// file read back after each change), by mouse, keys and the virtual pad.
#include "OptionFixture.h"

#include "ui/components/buttons/DragButton.h"
#include "ui/components/containers/ImageContainer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace OptionSettingsTests {
namespace {

using namespace OptionTest;

// Checks the link between the option page's controls and the global Config in both directions.
// startBare comes first, then the values go into Config, and the Option is built last, because it
// takes its slider positions and ticks from the settings as it is constructed. Changes then arrive
// as a list of input frames played by run, or by direct calls such as stepSlider and
// togglePlayerAlpha. The outcome is read in up to three places that must agree: the control,
// Config and the settings file.
class OptionSettingsTest : public OptionFixture {};

// Pins the baseline the other tests rest on: three sliders from 0 to 100 with a line size of 5,
// and no extra option buttons in a bare world.
TEST_F(OptionSettingsTest, TheSampleMenuGivesEveryClassicControlAndNoOptionButton)
{
    startBare();
    const auto option = std::make_shared<Option>(false);
    EXPECT_FALSE(option->isMoreSettingsMode());
    // The loop variable binds to shared pointers copied into the list, so the ASSERT inside stops
    // the test before a missing slider is dereferenced.
    for (const auto& bar : {option->music, option->sound, option->speed}) {
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->min, 0);
        EXPECT_EQ(bar->max, 100);
        EXPECT_EQ(bar->lineSize, 5);
        EXPECT_TRUE(option->usableSlider(bar));
    }
    EXPECT_TRUE(option->rtnBtn && option->musicCB && option->soundCB && option->speedCB);
    EXPECT_TRUE(option->playerAlpha && option->dyLoad && option->shadow);
    // The background pictures matter beyond their looks: a box without a picture or caption of its
    // own is usable only over a visible background that has one.
    EXPECT_TRUE(option->playerBg && option->playerBg->image && option->dyLoadBg && option->dyLoadBg->image);
    for (const char* name : {"touchControlsButton", "cheatSettingsButton", "experienceMultiplierButton",
                             "themeButton", "automaticSaveButton", "moreSettingsButton"})
        EXPECT_FALSE(option->getComponent(name)) << name;
}

// The slider's range is spread evenly over factors 0.0025 to 0.006. For 0.005 that is 0.0025 /
// 0.0035 = 0.714 of the way, so position 71; the normal factor 0.004 lies at 0.4286, which rounds
// to 43.
TEST_F(OptionSettingsTest, SpeedMapsPositionsAndFactorsBothWays)
{
    startBare();
    Config::setSpeedFactor(0.005f);
    const auto option = std::make_shared<Option>(false);
    ASSERT_TRUE(option->speed);
    EXPECT_EQ(option->speed->position, 71) << "a stored 0.005 shows 71";
    EXPECT_EQ(option->defaultSpeedPosition(), 43);

    // Position 43 must give exactly 0.004, although the straight line gives 0.0025 + 0.43 * 0.0035
    // = 0.004005. Without that special case, resetting the speed would leave the game slightly
    // fast. Positions outside the bar, here -5 and 140, are held to the end factors.
    struct {
        std::int32_t position;
        float factor;
    } const toFactor[] = {{43, 0.004f}, {0, 0.0025f}, {100, 0.006f}, {-5, 0.0025f}, {140, 0.006f}};
    for (const auto& row : toFactor)
        EXPECT_EQ(option->speedFactorForPosition(row.position), row.factor) << row.position;
    // Halfway is 0.0025 + 0.5 * 0.0035 = 0.00425. This value is interpolated, so it is compared
    // with a float tolerance, while the rows above must match exactly.
    EXPECT_FLOAT_EQ(option->speedFactorForPosition(50), 0.00425f);

    // Factors beyond the ends are clamped to 0 or 100, but NaN and infinity count as no value at
    // all and show the default 43. Infinity is therefore not treated as merely very fast, and NaN
    // never reaches a conversion to an integer, which would be undefined.
    struct {
        float factor;
        std::int32_t position;
    } const toPosition[] = {{0.004f, 43},
                            {0.0025f, 0},
                            {0.001f, 0},
                            {0.006f, 100},
                            {0.5f, 100},
                            {0.005f, 71},
                            {std::numeric_limits<float>::quiet_NaN(), 43},
                            {std::numeric_limits<float>::infinity(), 43}};
    for (const auto& row : toPosition)
        EXPECT_EQ(option->speedSliderPosition(row.factor), row.position) << row.factor;

    // A bar without a range: its Min, and the default speed.
    option->speed->min = 20;
    // Max equal to Min makes the span zero, so the mapping must not divide by it. Factor to
    // position then falls back to Min, and position to factor falls back to the normal 0.004.
    option->speed->max = 20;
    EXPECT_EQ(option->speedSliderPosition(0.005f), 20);
    EXPECT_EQ(option->speedFactorForPosition(50), 0.004f);
    EXPECT_EQ(option->defaultSpeedPosition(), 20);
    // An inverted range, Max 10 below Min 20, takes the same fallback as an empty one.
    option->speed->max = 10;
    EXPECT_EQ(option->speedSliderPosition(0.006f), 20);
    EXPECT_EQ(option->speedFactorForPosition(0), 0.004f);
}

// This box works as a reset button more than as a switch: a click on the unticked box moves the
// slider to 43 and leaves the box unticked, because the tick stands for the slider being at its
// minimum.
TEST_F(OptionSettingsTest, TheSpeedBoxPutsTheGameBackToNormalSpeed)
{
    startBare();
    Config::setSpeedFactor(0.005f);
    const auto option = std::make_shared<Option>(false);
    ASSERT_TRUE(option->speedCB && option->speed);
    EXPECT_FALSE(option->speedCB->ticked);
    run(option, clickOn(*option->speedCB));
    EXPECT_EQ(option->speed->position, 43);
    EXPECT_EQ(Config::getSpeedFactor(), 0.004f);
    EXPECT_FALSE(option->speedCB->ticked);
    // The file holds the slider position, 43, and not the factor 0.004 kept in Config.
    EXPECT_EQ(savedInteger("speed"), 43);

    // At the slowest speed the box shows ticked.
    Config::setSpeedFactor(0.0025f);
    const auto slowest = std::make_shared<Option>(false);
    EXPECT_EQ(slowest->speed->position, 0);
    EXPECT_TRUE(slowest->speedCB->ticked);
}

// The tick means muted, so it follows the slider being at Min. Clearing it does not bring back an
// earlier volume but goes to the maximum, 100.
TEST_F(OptionSettingsTest, MutedMusicShowsMinAndUncheckingTheBoxGivesFullVolume)
{
    startBare();
    Config::setMusicVolume(0.0f);
    Config::setSoundVolume(0.7f);
    const auto option = std::make_shared<Option>(false);
    ASSERT_TRUE(option->music && option->musicCB);
    EXPECT_EQ(option->music->position, 0);
    EXPECT_TRUE(option->musicCB->ticked);
    // As a float, 0.7 is held slightly below 0.7, so cutting off the decimals of its exact
    // hundredfold would show 69; the position has to be rounded.
    EXPECT_EQ(option->sound->position, 70) << "the volume as held, not one less";
    EXPECT_FALSE(option->soundCB->ticked);

    run(option, clickOn(*option->musicCB));
    EXPECT_FALSE(option->musicCB->ticked);
    EXPECT_EQ(option->music->position, 100);
    EXPECT_EQ(Config::getMusicVolume(), 1.0f);
    EXPECT_EQ(savedInteger("musicvolume"), 100);

    // Ticking it again mutes.
    run(option, clickOn(*option->musicCB));
    EXPECT_TRUE(option->musicCB->ticked);
    EXPECT_EQ(option->music->position, 0);
    EXPECT_EQ(Config::getMusicVolume(), 0.0f);
    EXPECT_EQ(savedInteger("musicvolume"), 0);
}

// Plays a whole drag, press, two moves and release, and follows the value to the slider, Config,
// the file and lastMusicValue.
TEST_F(OptionSettingsTest, DraggingTheSlideButtonChangesTheVolumeAndRewritesTheFile)
{
    startBare();
    Config::setMusicVolume(0.2f);
    const auto option = std::make_shared<Option>(false);
    ASSERT_TRUE(option->music && option->music->slider);
    EXPECT_EQ(option->music->position, 20);
    const DragButton& slider = *option->music->slider;
    // The press has to land on the slide button itself, so the drag starts from its centre and
    // both moves are measured from there.
    const int px = slider.x + slider.w / 2;
    // The height stays the same for the whole drag; only the horizontal distance counts towards
    // the value.
    const int py = slider.y + slider.h / 2;
    // The track is 240 pixels for 0 to 100: 120 pixels right is 50 more.
    run(option, {{[=] {
                      TestSupport::restMouseAt(px, py);
                      TestSupport::pushMouseButton(true, px, py);
                  },
                  {}},
                 {[=] {
                      // The move is split in two steps of 60 pixels, each worth 25, so the value
                      // passes 45 on its way to 70. Each step also sets the resting mouse
                      // position, keeping it in agreement with the pushed motion event.
                      TestSupport::pushMouseMotion(px + 60, py);
                      TestSupport::restMouseAt(px + 60, py);
                  },
                  {}},
                 {[=] {
                      TestSupport::pushMouseMotion(px + 120, py);
                      TestSupport::restMouseAt(px + 120, py);
                  },
                  {}},
                 {[=] { TestSupport::pushMouseButton(false, px + 120, py); }, {}},
                 {}});
    EXPECT_EQ(option->music->position, 70);
    EXPECT_FLOAT_EQ(Config::getMusicVolume(), 0.7f);
    EXPECT_EQ(savedInteger("musicvolume"), 70);
    // lastMusicValue must end at the value just applied, here 20 + 50 = 70.
    EXPECT_EQ(option->lastMusicValue, 70);
}

TEST_F(OptionSettingsTest, PadLeftAndRightStepTheFocusedSliderByItsLineSize)
{
    // Replaces the sound slider's settings with LineSize=0, to reach the smallest step of 1; the
    // music slider keeps its line size of 5.
    startBare({{"ini/ui/option/sound.ini",
                "[Init]\r\nLeft=110\r\nTop=70\r\nWidth=260\r\nHeight=20\r\nStyle=0\r\nFlat=1\r\nMin=0\r\nMax=100\r\n"
                "LineSize=0\r\nSlideBegin=0\r\nSlideEnd=240\r\nSlideBtn=slider.ini\r\n"}});
    connectPad();
    Config::setMusicVolume(0.5f);
    Config::setSoundVolume(0.5f);
    const auto option = std::make_shared<Option>(false);
    ASSERT_TRUE(option->music && option->sound);
    EXPECT_EQ(option->focusScope.focusedName(), "music");
    // Each press is followed by a release in a later frame, so that two presses of the same
    // direction count as two steps. Music goes from 50 to 55, then by two steps left to 45, and
    // sound goes from 50 to 51.
    run(option, {{press(SDL_GAMEPAD_BUTTON_DPAD_RIGHT), {}},
                 {release(SDL_GAMEPAD_BUTTON_DPAD_RIGHT),
                  [&] {
                      EXPECT_EQ(option->music->position, 55);
                      EXPECT_EQ(savedInteger("musicvolume"), 55);
                  }},
                 {press(SDL_GAMEPAD_BUTTON_DPAD_LEFT), {}},
                 {release(SDL_GAMEPAD_BUTTON_DPAD_LEFT), {}},
                 {press(SDL_GAMEPAD_BUTTON_DPAD_LEFT), {}},
                 {release(SDL_GAMEPAD_BUTTON_DPAD_LEFT),
                  [&] {
                      EXPECT_EQ(option->music->position, 45);
                      EXPECT_EQ(savedInteger("musicvolume"), 45);
                  }},
                 // Down to the sound slider, whose line size 0 steps by 1.
                 {press(SDL_GAMEPAD_BUTTON_DPAD_DOWN), {}},
                 {release(SDL_GAMEPAD_BUTTON_DPAD_DOWN), [&] { EXPECT_EQ(option->focusScope.focusedName(), "sound"); }},
                 {press(SDL_GAMEPAD_BUTTON_DPAD_RIGHT), {}},
                 {release(SDL_GAMEPAD_BUTTON_DPAD_RIGHT), {}}});
    EXPECT_EQ(option->music->position, 45);
    EXPECT_EQ(option->sound->position, 51);
    EXPECT_EQ(savedInteger("soundvolume"), 51);
    // At the end of the range a step moves nothing and writes nothing, but is taken.
    option->sound->setPosition(100);
    // Stores the 100 before the file is removed, so that a file found afterwards could come only
    // from the step under test.
    option->applySoundVolume();
    removeSettingsFile();
    // True means the key press was used up even though the slider stayed at 100. A direction of 0
    // is no step, so it returns false.
    EXPECT_TRUE(option->stepSlider(option->sound, +1));
    EXPECT_FALSE(hasSettingsFile());
    EXPECT_FALSE(option->stepSlider(option->sound, 0));
}

// A ticked box stands for a setting that is off: playerAlpha true shows unticked and loadAsync
// false shows dyLoad ticked. Getting the inversion wrong on one side only would flip the setting
// on a later save.
TEST_F(OptionSettingsTest, BoxesStoreTheInverseOfTheirState)
{
    startBare();
    Config::settings().playerAlpha = true;
    Config::settings().loadAsync = false;
    const auto option = std::make_shared<Option>(false);
    ASSERT_TRUE(option->playerAlpha && option->dyLoad);
    EXPECT_FALSE(option->playerAlpha->ticked);
    EXPECT_TRUE(option->dyLoad->ticked);
    EXPECT_TRUE(option->playerAlpha->inputEnabled && option->dyLoad->inputEnabled);

    std::vector<Frame> frames = clickOn(*option->playerAlpha);
    // Joins both clicks into one run. The temporary vector lives until the loop ends, so its
    // frames can be moved out.
    for (Frame& frame : clickOn(*option->dyLoad))
        frames.push_back(std::move(frame));
    frames.push_back({{}, [&] {
                          EXPECT_TRUE(option->playerAlpha->ticked);
                          EXPECT_FALSE(Config::settings().playerAlpha);
                          EXPECT_EQ(savedText("playeralpha"), "0");
                          EXPECT_FALSE(option->dyLoad->ticked);
                          EXPECT_TRUE(Config::settings().loadAsync);
                          EXPECT_EQ(savedText("loadasync"), "1");
                      }});
    run(option, std::move(frames));

    // The focus confirm actions flip the box first.
    option->togglePlayerAlpha();
    EXPECT_FALSE(option->playerAlpha->ticked);
    EXPECT_TRUE(Config::settings().playerAlpha);
    EXPECT_EQ(savedText("playeralpha"), "1");
    option->toggleDynamicLoading();
    EXPECT_TRUE(option->dyLoad->ticked);
    EXPECT_EQ(savedText("loadasync"), "0");
}

// A box takes input if it has a size and something visible marks it: its own picture, a caption,
// or a visible background with a picture.
TEST_F(OptionSettingsTest, OnlyABoxThePlayerCanSeeIsInteractive)
{
    // playerAlpha without its picture over a background without one;
    // dyLoad without its picture but over its background picture.
    const std::string bare = "[Init]\r\nLeft=34\r\nTop=160\r\nWidth=20\r\nHeight=20\r\n";
    startBare({{"ini/ui/option/playeralpha.ini", bare},
               {"ini/ui/option/playerbg.ini", "[Init]\r\nLeft=30\r\nTop=156\r\nWidth=120\r\nHeight=28\r\n"},
               {"ini/ui/option/dyload.ini", "[Init]\r\nLeft=334\r\nTop=160\r\nWidth=20\r\nHeight=20\r\n"}});
    const auto option = std::make_shared<Option>(false);
    ASSERT_TRUE(option->playerAlpha && option->dyLoad && option->shadow);
    EXPECT_FALSE(option->playerAlpha->inputEnabled);
    EXPECT_TRUE(option->dyLoad->inputEnabled);
    EXPECT_FALSE(option->shadow->inputEnabled) << "the shadow option is not offered";
    EXPECT_FALSE(option->shadow->ticked);

    // Table of the usable test itself.
    const auto box = std::make_shared<CheckBox>();
    box->w = 20;
    box->h = 20;
    const auto background = std::make_shared<ImageContainer>();
    background->w = 100;
    background->h = 20;
    EXPECT_FALSE(Option::isCheckBoxUsable(box, nullptr));
    EXPECT_FALSE(Option::isCheckBoxUsable(box, background)) << "a background without a picture";
    // Borrows a picture that the page has already loaded; from here on the background alone makes
    // the bare box usable.
    background->image = option->dyLoadBg->image;
    EXPECT_TRUE(Option::isCheckBoxUsable(box, background));
    background->visible = 0;
    EXPECT_FALSE(Option::isCheckBoxUsable(box, background));
    // A caption is enough even without a background.
    box->caption.setText("阴影");
    EXPECT_TRUE(Option::isCheckBoxUsable(box, nullptr));
    // Size is required in addition: with a height of 0 the caption no longer helps.
    box->h = 0;
    EXPECT_FALSE(Option::isCheckBoxUsable(box, nullptr));
    EXPECT_FALSE(Option::isCheckBoxUsable(nullptr, background));

    // Clicking the inert boxes changes nothing.
    removeSettingsFile();
    // Both boxes would write the file if their clicks were taken, so an absent file shows that
    // neither was.
    std::vector<Frame> frames = clickOn(*option->shadow);
    for (Frame& frame : clickOn(*option->playerAlpha))
        frames.push_back(std::move(frame));
    run(option, std::move(frames));
    EXPECT_FALSE(option->shadow->ticked);
    EXPECT_FALSE(option->playerAlpha->ticked);
    EXPECT_TRUE(Config::settings().playerAlpha);
    EXPECT_FALSE(hasSettingsFile());
}

// With Min and Max both 50 there is no position to choose. The slider and its mute box stop taking
// input, the slider is left out of the focus entries, and the first focus falls to the sound
// slider.
TEST_F(OptionSettingsTest, ASliderWithoutARangeIsLeftAloneWithItsBox)
{
    startBare({{"ini/ui/option/music.ini",
                "[Init]\r\nLeft=110\r\nTop=30\r\nWidth=260\r\nHeight=20\r\nStyle=0\r\nMin=50\r\nMax=50\r\n"
                "Position=50\r\nSlideBtn=slider.ini\r\n"}});
    connectPad();
    Config::setMusicVolume(0.3f);
    const auto option = std::make_shared<Option>(false);
    ASSERT_TRUE(option->music && option->musicCB);
    EXPECT_FALSE(option->usableSlider(option->music));
    EXPECT_FALSE(option->music->inputEnabled);
    EXPECT_FALSE(option->musicCB->inputEnabled);
    EXPECT_EQ(option->lastMusicValue, 50);
    const std::vector<std::string> names = entryNames(*option);
    EXPECT_EQ(std::count(names.begin(), names.end(), "music"), 0);
    EXPECT_EQ(option->focusScope.focusedName(), "sound");
    removeSettingsFile();
    // Applying must do nothing here: position 50 would otherwise overwrite the stored volume of
    // 0.3.
    option->applyMusicVolume();
    EXPECT_FALSE(option->stepSlider(option->music, 1));
    EXPECT_FALSE(hasSettingsFile());
    EXPECT_FLOAT_EQ(Config::getMusicVolume(), 0.3f);
}

}  // namespace
}  // namespace OptionSettingsTests
