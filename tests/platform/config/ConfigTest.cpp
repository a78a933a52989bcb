/*
 * Pins down the text format of the settings without touching the disk: text goes in through
 * loadFromText, the static settings and volumes are inspected, and saveToText turns them back into
 * text. Bad values fall back to a fixed default for some keys and to the held value for others.
 * Saving also corrects the held settings in place and merges them into the text it is given. This
 * state is shared by the process, so each test depends on the fixture's reset.
 */
#include "platform/config/Config.h"
#include "platform/config/ConfigDocument.h"
#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Config's data is process-wide: every test starts from the defaults, with
// Config's own volume store at full volume.
class ConfigTest : public testing::Test {
protected:
    ConfigTest() { reset(); }
    ~ConfigTest() override { reset(); }

    static void reset()
    {
        // Detaching a holder carries its volumes into Config's own store, so full volume has to be
        // set after this call.
        Config::setVolumeControl(nullptr);
        Config::settings() = ConfigSettings{};
        Config::setMusicVolume(1.0f);
        Config::setSoundVolume(1.0f);
    }

    static void loadGame(const std::string& lines) { Config::loadFromText(("[game]\n" + lines).c_str()); }
};

// A volume holder that, like a real one might, refuses values above 1.
class CappingVolumes final : public ConfigVolumeControl {
public:
    float getMusicVolume() const override { return music; }
    // Only the upper end is capped: a negative value passes through, and fmin turns a NaN into 1.
    void setMusicVolume(float volume) override { music = std::fmin(volume, 1.0f); }
    float getSoundVolume() const override { return sound; }
    void setSoundVolume(float volume) override { sound = std::fmin(volume, 1.0f); }
    // Public, so that a test can put in a value that bypasses the cap.
    float music = 0.0f;
    float sound = 0.0f;
};

TEST_F(ConfigTest, DefaultsWithoutAFile)
{
    Config::settings().windowWidth = 800;
    Config::settings().varneoUi = true;
    Config::setMusicVolume(0.2f);
    // Null is accepted as no file; the load still runs and the keys take their fallbacks.
    Config::loadFromText(nullptr);

    const ConfigSettings& held = Config::settings();
    // The display keys fall back to what was held; others to their defaults.
    EXPECT_EQ(held.windowWidth, 800);
    EXPECT_EQ(held.windowHeight, 720);
    EXPECT_FALSE(held.varneoUi);
    EXPECT_EQ(held.fullScreenMode, 0);
    EXPECT_EQ(held.fullScreenSolutionMode, 0);
    EXPECT_EQ(Config::getSpeedFactor(), 0.004f);
    EXPECT_EQ(Config::getMusicVolume(), 1.0f);
    EXPECT_EQ(Config::getSoundVolume(), 1.0f);
    EXPECT_EQ(held.touchLayout, TouchLayoutSettings{});
    EXPECT_EQ(held.font, "default");

    Config::settings() = ConfigSettings{};
    Config::loadFromText("");
    int width = 0;
    int height = 0;
    Config::getWindowSize(width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
}

// Shows which keys clamp and which refuse. Speed and window size move to the nearest limit, while
// a zoom, damage reduction or multiplier outside the accepted values returns to its default: a
// reduction of 60 gives 20, not the accepted 50.
TEST_F(ConfigTest, ValuesAreClampedAsTheFormatSays)
{
    using Check = std::function<bool(const ConfigSettings&)>;
    // Some rows need their arithmetic: 0x500 is 5 * 256 = 1280, 99999999999 exceeds 32 bits and
    // stops at the largest int32, and speed 50 gives 0.5 * 0.0035 + 0.0025 = 0.00425. The
    // multiplier's spelling counts, so 03 is refused although it equals 3. Touch modes are
    // case-sensitive, whereas switch words are not, as YES shows. An empty font is a value of its
    // own and stays empty.
    const struct {
        const char* lines;
        Check check;
    } cases[] = {
        {"windowwidth=320\nwindowheight=200\n", [](auto& s) { return s.windowWidth == 640 && s.windowHeight == 480; }},
        {"WindowWidth=0x500\nwindowheight=99999999999\n",
         [](auto& s) { return s.windowWidth == 1280 && s.windowHeight == std::numeric_limits<std::int32_t>::max(); }},
        {"fullscreenmode=2\nfullscreensolutionmode=1\ndisplay=-2\n",
         [](auto& s) { return s.fullScreenMode == 2 && s.fullScreenSolutionMode == 1 && s.displayIndex == -2; }},
        {"WorldZoomPercent=130\n", [](auto& s) { return s.worldZoomPercent == 100; }},
        {"worldzoompercent=150\n", [](auto& s) { return s.worldZoomPercent == 150; }},
        {"PartyDamageReductionPercent=25\n", [](auto& s) { return s.partyDamageReductionPercent == 20; }},
        {"PartyDamageReductionPercent=60\n", [](auto& s) { return s.partyDamageReductionPercent == 20; }},
        {"PartyDamageReductionPercent=-10\n", [](auto& s) { return s.partyDamageReductionPercent == 20; }},
        {"PartyDamageReductionPercent=0\n", [](auto& s) { return s.partyDamageReductionPercent == 0; }},
        {"PartyDamageReductionPercent=50\n", [](auto& s) { return s.partyDamageReductionPercent == 50; }},
        {"experiencemultiplier=4\n", [](auto& s) { return s.experienceMultiplier == 2; }},
        {"experiencemultiplier=03\n", [](auto& s) { return s.experienceMultiplier == 2; }},
        {"experiencemultiplier=3\n", [](auto& s) { return s.experienceMultiplier == 3; }},
        {"experiencemultiplier=1\n", [](auto& s) { return s.experienceMultiplier == 1; }},
        {"touchmovemode=walk\n", [](auto& s) { return s.touchMoveMode == TouchMoveMode::Walk; }},
        {"touchmovemode=run\n", [](auto& s) { return s.touchMoveMode == TouchMoveMode::Run; }},
        {"touchmovemode=Run\n", [](auto& s) { return s.touchMoveMode == TouchMoveMode::Automatic; }},
        {"font=\n", [](auto& s) { return s.font.empty(); }},
        {"font=Serif Bold\n", [](auto& s) { return s.font == "Serif Bold"; }},
        {"speed=0\n", [](auto& s) { return s.speedFactor == 0.0025f; }},
        {"speed=-40\n", [](auto& s) { return s.speedFactor == 0.0025f; }},
        {"speed=100\n", [](auto& s) { return s.speedFactor == 0.006f; }},
        {"speed=99999999999\n", [](auto& s) { return s.speedFactor == 0.006f; }},
        {"speed=43\n", [](auto& s) { return s.speedFactor == 0.004f; }},
        {"speed=50\n", [](auto& s) { return s.speedFactor == 0.00425f; }},
        {"speed=fast\n", [](auto& s) { return s.speedFactor == 0.004f; }},
        {"showcombatstance=maybe\nEvadeAttachedNegativeEffects=no\nignorerundisabled=YES\n",
         [](auto& s) { return s.showCombatStance && !s.evadeAttachedNegativeEffects && s.ignoreRunDisabled; }},
    };
    for (const auto& c : cases) {
        // Without this a row would see what the previous one left, and keys that fall back to the
        // held value would give results that depend on the row order.
        Config::settings() = ConfigSettings{};
        loadGame(c.lines);
        EXPECT_TRUE(c.check(Config::settings())) << c.lines;
    }
}

TEST_F(ConfigTest, BadDisplayModesAndSomeSwitchesKeepTheHeldValue)
{
    // A reference to the live settings, so the load below shows through it. The values put in
    // differ from the defaults, so a fallback to the default can't pass for a kept value.
    ConfigSettings& held = Config::settings();
    held.fullScreenMode = 1;
    held.fullScreenSolutionMode = 2;
    held.playerAlpha = false;
    held.loadAsync = false;
    held.externalResources = true;
    held.automaticSave = true;
    // Both modes lie just outside 0 to 2, and 2 is no switch value. The keys loadasync and
    // externalresources are left out altogether, which must keep their values too.
    loadGame("fullscreenmode=3\nfullscreensolutionmode=-1\nplayeralpha=2\nautomaticsave=2\n");
    EXPECT_EQ(held.fullScreenMode, 1);
    EXPECT_EQ(held.fullScreenSolutionMode, 2);
    EXPECT_FALSE(held.playerAlpha);
    EXPECT_FALSE(held.loadAsync);
    EXPECT_TRUE(held.externalResources);
    // The other switches take their fixed default instead.
    EXPECT_FALSE(held.automaticSave);
}

TEST_F(ConfigTest, VolumesAreLoadedAsClampedPercentages)
{
    loadGame("musicvolume=150\nsoundvolume=-5\n");
    EXPECT_EQ(Config::getMusicVolume(), 1.0f);
    EXPECT_EQ(Config::getSoundVolume(), 0.0f);
    loadGame("musicvolume=50\nsoundvolume=abc\n");
    EXPECT_EQ(Config::getMusicVolume(), 0.5f);
    // Text that is no number takes the default, not the 0.0 held from the load before.
    EXPECT_EQ(Config::getSoundVolume(), 1.0f);

    // The way back rounds to the nearest percent: 0.125 is exact in binary and gives 12.5, thus
    // 13. NaN has no place in the range and becomes 0, while infinity is clamped to 100.
    const struct {
        float volume;
        std::int32_t percent;
    } cases[] = {
        {-0.1f, 0}, {0.0f, 0}, {0.125f, 13}, {0.5f, 50}, {1.0f, 100}, {1.5f, 100},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 100},
    };
    for (const auto& c : cases)
        EXPECT_EQ(volumeToPercent(c.volume), c.percent) << c.volume;
}

TEST_F(ConfigTest, VolumesGoThroughTheInstalledHolder)
{
    Config::setMusicVolume(0.25f);
    Config::setSoundVolume(0.75f);
    CappingVolumes engine;
    // What was held moves to the new holder.
    Config::setVolumeControl(&engine);
    EXPECT_EQ(engine.music, 0.25f);
    EXPECT_EQ(engine.sound, 0.75f);

    // The setter answers the volume the holder really took, here 3.0 cut to 1.0, not the one asked
    // for.
    EXPECT_EQ(Config::setMusicVolume(3.0f), 1.0f);
    loadGame("soundvolume=40\n");
    EXPECT_EQ(engine.sound, 0.4f);
    EXPECT_EQ(engine.music, 1.0f);

    // Written past the cap, so the limit of 100 in the saved text has to come from the save
    // itself.
    engine.music = 2.0f;
    const INIReader saved = INIReader::fromText(Config::saveToText(nullptr).c_str());
    EXPECT_EQ(saved.getInteger("game", "musicvolume", -1), 100);
    EXPECT_EQ(saved.getInteger("game", "soundvolume", -1), 40);

    // The holder is a local object and must be detached while it still exists; the fixture's reset
    // runs only after the body has ended. Detaching hands 0.4 back to Config's own store.
    Config::setVolumeControl(nullptr);
    EXPECT_EQ(Config::getSoundVolume(), 0.4f);
}

TEST_F(ConfigTest, SpeedConversions)
{
    // The scale is linear, speed / 100 * 0.0035 + 0.0025, so 0 and 100 give the two limits.
    EXPECT_EQ(Config::speedToFactor(0), 0.0025f);
    EXPECT_EQ(Config::speedToFactor(100), 0.006f);
    // The formula would give 0.43 * 0.0035 + 0.0025 = 0.004005, but 43 stands for the default
    // factor and answers exactly 0.004.
    EXPECT_EQ(Config::speedToFactor(43), 0.004f);
    EXPECT_EQ(Config::speedToFactor(50), 0.00425f);
    // The comparison is exact, so the order of work matters: a float hundredth widened to double,
    // with one rounding to float at the end.
    EXPECT_EQ(Config::speedToFactor(1), static_cast<float>(static_cast<double>(0.01f) * 0.0035 + 0.0025));
    // Every whole speed must survive the trip, or a load followed by a save would shift the value
    // in the file.
    for (int speed = 0; speed <= 100; ++speed)
        EXPECT_EQ(Config::factorToSpeed(Config::speedToFactor(speed)), speed) << speed;

    // Finite factors below or above the range clamp to 0 or 100. The default 0.004 lies at 0.0015
    // / 0.0035 = 42.86 percent of the range, which rounds to 43. NaN and positive infinity take
    // the default speed 43, so infinity isn't treated as a very large factor.
    const struct {
        float factor;
        int speed;
    } cases[] = {
        {0.004f, 43},
        {0.0f, 0},
        {-1.0f, 0},
        {0.0025f, 0},
        {0.006f, 100},
        {1.0f, 100},
        {std::numeric_limits<float>::quiet_NaN(), 43},
        {std::numeric_limits<float>::infinity(), 43},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Config::factorToSpeed(c.factor), c.speed) << c.factor;

    // The setter clamps negative infinity to the lower limit; only the NaN row takes the default
    // 0.004.
    const struct {
        float set;
        float held;
    } clamps[] = {
        {0.001f, 0.0025f},
        {0.0045f, 0.0045f},
        {0.05f, 0.006f},
        {-std::numeric_limits<float>::infinity(), 0.0025f},
        {std::numeric_limits<float>::quiet_NaN(), 0.004f},
    };
    for (const auto& c : clamps) {
        Config::setSpeedFactor(c.set);
        EXPECT_EQ(Config::getSpeedFactor(), c.held) << c.set;
    }
}

TEST_F(ConfigTest, WindowAndDisplaySetters)
{
    Config::setWindowSize(100, 2000);
    EXPECT_EQ(Config::settings().windowWidth, 640);
    EXPECT_EQ(Config::settings().windowHeight, 2000);

    // Display -3 becomes 0, although a display of -2 read from text is kept as it is.
    Config::setDisplaySettings(-3, 1920, 300, 2, 1);
    const ConfigSettings& held = Config::settings();
    EXPECT_EQ(held.displayIndex, 0);
    EXPECT_EQ(held.windowWidth, 1920);
    EXPECT_EQ(held.windowHeight, 480);
    EXPECT_EQ(held.fullScreenMode, 2);
    EXPECT_EQ(held.fullScreenSolutionMode, 1);

    // Start-up asks for the size after something stored a smaller one.
    Config::settings().windowWidth = 10;
    int width = 0;
    int height = 0;
    // Asking for the size corrects the held settings as well, which the last check confirms: the
    // stored 10 has become 640.
    Config::getWindowSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(held.windowWidth, 640);
}

TEST_F(ConfigTest, DefaultsSaveToTheExactFile)
{
    // The whole text is compared, so a new key, a changed default or another order breaks this
    // test. Keys are in lower case and sorted, lines end in CRLF, and a blank line closes each
    // section, the last one included. Skill slots count from 1 in the text but from 0 in memory.
    EXPECT_EQ(Config::saveToText(nullptr), "[game]\r\n"
                                           "automaticsave=0\r\n"
                                           "display=0\r\n"
                                           "evadeattachednegativeeffects=1\r\n"
                                           "experiencemultiplier=2\r\n"
                                           "externalresources=0\r\n"
                                           "font=default\r\n"
                                           "fullscreenmode=0\r\n"
                                           "fullscreensolutionmode=0\r\n"
                                           "hidenpcquickselectdigits=0\r\n"
                                           "ignorejumpdisabled=0\r\n"
                                           "ignorerundisabled=0\r\n"
                                           "loadasync=1\r\n"
                                           "musicvolume=100\r\n"
                                           "partydamagereductionpercent=20\r\n"
                                           "playeralpha=1\r\n"
                                           "showcombatstance=1\r\n"
                                           "showenemybuttonsincombat=0\r\n"
                                           "showvirtualbuttons=0\r\n"
                                           "soundvolume=100\r\n"
                                           "speed=43\r\n"
                                           "touchmovemode=automatic\r\n"
                                           "varneoui=0\r\n"
                                           "windowheight=720\r\n"
                                           "windowwidth=1280\r\n"
                                           "worldzoompercent=100\r\n"
                                           "\r\n"
                                           "[touchlayout]\r\n"
                                           "medicinecount=0\r\n"
                                           "skillcount=5\r\n"
                                           "skillslots=1,2,3,4,5\r\n"
                                           "version=2\r\n"
                                           "\r\n");
}

TEST_F(ConfigTest, SavingCorrectsTheHeldSettingsAndKeepsUnknownKeys)
{
    ConfigSettings& held = Config::settings();
    held.windowWidth = 300;
    held.experienceMultiplier = 7;
    // The cast forces in a value that has no spelling of its own, so it is saved as automatic.
    held.touchMoveMode = static_cast<TouchMoveMode>(9);
    // The argument is the file as it stands: keys Config doesn't know are carried over, while
    // known ones are overwritten, so WindowWidth=999 gives way to the held 640.
    const std::string text = Config::saveToText("; hand-written\n"
                                                "[Game]\nUnknownKey=kept\nWindowWidth=999\n"
                                                "[Mods]\nenabled=yes\n"
                                                "[TouchLayout]\nPreset=Compact\nMedicineEnabled=1\n"
                                                "[TouchLayout.medicineBtn]\nAnchor=BottomLeft\nInsetX=1\n");
    EXPECT_EQ(held.windowWidth, 640);
    EXPECT_EQ(held.experienceMultiplier, 2);

    const INIReader saved = INIReader::fromText(text.c_str());
    EXPECT_EQ(saved.getString("game", "unknownkey", ""), "kept");
    EXPECT_EQ(saved.getString("game", "windowwidth", ""), "640");
    EXPECT_EQ(saved.getString("game", "experiencemultiplier", ""), "2");
    EXPECT_EQ(saved.getString("game", "touchmovemode", ""), "automatic");
    EXPECT_EQ(saved.getString("mods", "enabled", ""), "yes");
    EXPECT_FALSE(saved.hasValue("touchlayout", "preset"));
    EXPECT_FALSE(saved.hasValue("touchlayout", "medicineenabled"));
    // The emptied section stays in the file as a bare header.
    EXPECT_FALSE(saved.hasValue("touchlayout.medicinebtn", "anchor"));
    EXPECT_NE(text.find("[touchlayout.medicinebtn]\r\n\r\n"), std::string::npos);
}

TEST_F(ConfigTest, LoadSaveLoadIsStable)
{
    // The [game] settings here differ from their defaults, so a key lost on the way would show.
    // The layout part is in the version 1 form, so the first save also converts it.
    const char* file = "[game]\nfullscreenmode=1\nFullScreenSolutionMode=2\nwindowwidth=1920\nwindowheight=1080\n"
                       "display=1\nplayeralpha=off\nloadAsync=no\nexternalresources=yes\nvarneoui=on\n"
                       "automaticsave=true\ntouchmovemode=run\nWorldZoomPercent=125\nshowvirtualbuttons=1\n"
                       "showcombatstance=0\nshowenemybuttonsincombat=1\nhidenpcquickselectdigits=1\n"
                       "ignorerundisabled=1\nignorejumpdisabled=1\nexperiencemultiplier=3\n"
                       "PartyDamageReductionPercent=40\nEvadeAttachedNegativeEffects=0\nfont=pixel\nspeed=71\n"
                       "musicvolume=35\nsoundvolume=0\nextra=1\n"
                       "[TouchLayout]\nVersion=1\nPreset=Compact\nVisibleSkillSlots=2,4,5\nMedicineEnabled=true\n"
                       "[TouchLayout.joystick]\nAnchor=BottomLeft\nInsetX=900\nInsetY=800\nDiameter=2500\n"
                       "[TouchLayout.fastInteractions]\nAnchor=BottomRight\nInsetX=0\nInsetY=0\nDiameter=40000\n";
    Config::loadFromText(file);
    // A copy, because the reset and the second load overwrite the live settings that the second
    // reference shows.
    const ConfigSettings first = Config::settings();
    const std::string firstText = Config::saveToText(file);

    reset();
    Config::loadFromText(firstText.c_str());
    const ConfigSettings& second = Config::settings();
    EXPECT_EQ(second.fullScreenMode, 1);
    EXPECT_EQ(second.fullScreenSolutionMode, 2);
    EXPECT_EQ(second.windowWidth, 1920);
    EXPECT_EQ(second.windowHeight, 1080);
    EXPECT_EQ(second.displayIndex, 1);
    EXPECT_FALSE(second.playerAlpha);
    EXPECT_FALSE(second.loadAsync);
    EXPECT_TRUE(second.externalResources);
    EXPECT_TRUE(second.varneoUi);
    EXPECT_TRUE(second.automaticSave);
    EXPECT_EQ(second.touchMoveMode, TouchMoveMode::Run);
    EXPECT_EQ(second.worldZoomPercent, 125);
    EXPECT_TRUE(second.showVirtualButtons);
    EXPECT_FALSE(second.showCombatStance);
    EXPECT_TRUE(second.showEnemyButtonsInCombat);
    EXPECT_TRUE(second.hideNpcQuickSelectDigits);
    EXPECT_TRUE(second.ignoreRunDisabled);
    EXPECT_TRUE(second.ignoreJumpDisabled);
    EXPECT_EQ(second.experienceMultiplier, 3);
    EXPECT_EQ(second.partyDamageReductionPercent, 40);
    EXPECT_FALSE(second.evadeAttachedNegativeEffects);
    EXPECT_EQ(second.font, "pixel");
    // Speed 71 is compared with the first load's factor, as the round trip through the saved whole
    // number must not move it.
    EXPECT_EQ(second.speedFactor, first.speedFactor);
    EXPECT_EQ(second.touchLayout, first.touchLayout);
    EXPECT_EQ(second.touchLayout.skillCount, 3);
    EXPECT_EQ(second.touchLayout.medicineCount, 1);
    EXPECT_TRUE(second.touchLayout.controls[0].has_value());
    EXPECT_TRUE(second.touchLayout.controls[13].has_value());
    EXPECT_EQ(Config::getMusicVolume(), 0.35f);
    EXPECT_EQ(Config::getSoundVolume(), 0.0f);

    // A second save of the reloaded file changes nothing.
    EXPECT_EQ(Config::saveToText(firstText.c_str()), firstText);
    EXPECT_EQ(INIReader::fromText(firstText.c_str()).getString("game", "extra", ""), "1");
    EXPECT_EQ(INIReader::fromText(firstText.c_str()).getString("touchlayout", "version", ""), "2");
}

}  // namespace
