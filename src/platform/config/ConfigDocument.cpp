/*
 * Translates between the INI document of the settings file and the settings held in memory.
 * Reading checks each value and replaces what is absent or unusable, either with a fixed default
 * or with the value held before, so the settings passed in must already be initialised. Writing
 * puts the values back under the same keys in the given document, whose other entries are left
 * alone. Volumes travel in a structure of their own, since they are not part of the settings.
 */
#include "ConfigDocument.h"

#include "Config.h"
#include "ConfigTouchLayout.h"
#include "platform/ini/INIReader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view gameSection = "game";

// A switch of section "game". Three switches keep the value held before
// when the key is absent or unreadable; the others take a fixed default.
struct SwitchKey {
    std::string_view key;
    bool ConfigSettings::*member;
    std::optional<bool> fallback;  // nullopt: the value held before
};

// Reading and writing both walk this table, so a switch added here is loaded and saved without
// further code.
constexpr SwitchKey switchKeys[] = {
    {"playeralpha", &ConfigSettings::playerAlpha, std::nullopt},
    {"loadAsync", &ConfigSettings::loadAsync, std::nullopt},
    {"externalresources", &ConfigSettings::externalResources, std::nullopt},
    {"varneoui", &ConfigSettings::varneoUi, false},
    {"automaticsave", &ConfigSettings::automaticSave, false},
    {"showvirtualbuttons", &ConfigSettings::showVirtualButtons, false},
    {"showcombatstance", &ConfigSettings::showCombatStance, true},
    {"showenemybuttonsincombat", &ConfigSettings::showEnemyButtonsInCombat, false},
    {"hidenpcquickselectdigits", &ConfigSettings::hideNpcQuickSelectDigits, false},
    {"ignorerundisabled", &ConfigSettings::ignoreRunDisabled, false},
    {"ignorejumpdisabled", &ConfigSettings::ignoreJumpDisabled, false},
    {"EvadeAttachedNegativeEffects", &ConfigSettings::evadeAttachedNegativeEffects, true},
};

// Numbers in the file are 64-bit; the settings are 32-bit.
std::int32_t clampToInt32(std::int64_t value)
{
    // Clamping keeps the sign and the sense of a huge number: 5000000000 becomes 2147483647, where
    // a plain cast would give an unrelated value.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A display mode (0 to 2), or `held` when absent or out of range.
std::int32_t readMode(const INIReader& document, std::string_view key, std::int32_t held)
{
    // Passing `held` as the default covers an absent key, and the range test below covers the
    // rest: a mode of 3 in the file leaves the held mode in place. `held` itself is not checked.
    const std::int64_t mode = document.getInteger(gameSection, key, held);
    return mode >= 0 && mode <= 2 ? static_cast<std::int32_t>(mode) : held;
}

void readDisplay(const INIReader& document, ConfigSettings& settings)
{
    settings.fullScreenMode = readMode(document, "fullscreenmode", settings.fullScreenMode);
    settings.fullScreenSolutionMode = readMode(document, "fullscreensolutionmode", settings.fullScreenSolutionMode);
    settings.windowWidth = clampToInt32(document.getInteger(gameSection, "windowwidth", settings.windowWidth));
    settings.windowHeight = clampToInt32(document.getInteger(gameSection, "windowheight", settings.windowHeight));
    // An index beyond the connected displays is left to the engine.
    settings.displayIndex = clampToInt32(document.getInteger(gameSection, "display", settings.displayIndex));
    // Runs after both sizes are read, so a tiny size from the file is never left in the settings.
    raiseToMinimumWindowSize(settings.windowWidth, settings.windowHeight);
}

// The comparison is exact: any text other than "walk" or "run" means automatic.
TouchMoveMode readTouchMoveMode(const INIReader& document)
{
    const std::string mode = document.getString(gameSection, "touchmovemode", "automatic");
    if (mode == "walk")
        return TouchMoveMode::Walk;
    if (mode == "run")
        return TouchMoveMode::Run;
    return TouchMoveMode::Automatic;
}

std::string_view touchMoveModeText(TouchMoveMode mode)
{
    switch (mode) {
    case TouchMoveMode::Walk:
        return "walk";
    case TouchMoveMode::Run:
        return "run";
    // Automatic and any value outside the enumeration share this branch, so the text written is
    // always one that reads back as a known mode.
    default:
        return "automatic";
    }
}

std::int32_t readWorldZoom(const INIReader& document)
{
    // An unlisted zoom falls back to 100 rather than to the nearest step, so 130 gives 100, not
    // 125.
    const std::int64_t zoom = document.getInteger(gameSection, "WorldZoomPercent", 100);  // 100, 125 or 150
    return zoom == 125 || zoom == 150 ? static_cast<std::int32_t>(zoom) : 100;
}

std::int32_t readExperienceMultiplier(const INIReader& document)
{
    // Compared as text, not as a number, so "03" or "3x" is not taken for 3 and gives 2.
    const std::string multiplier = document.getString(gameSection, "experiencemultiplier", "2");  // 1 to 3
    if (multiplier == "1")
        return 1;
    if (multiplier == "3")
        return 3;
    return 2;
}

// Only whole tens are accepted: 30 is kept, while 25 and 60 both give 20.
std::int32_t readPartyDamageReduction(const INIReader& document)
{
    const std::int64_t percent = document.getInteger(gameSection, "PartyDamageReductionPercent", 20);  // 0 to 50
    return percent >= 0 && percent <= 50 && percent % 10 == 0 ? static_cast<std::int32_t>(percent) : 20;
}

float readVolume(const INIReader& document, std::string_view key)
{
    // The file holds percent and the program a fraction: 35 becomes 0.35, 150 becomes 1 and -5
    // becomes 0. Dividing as a double before clamping means even an extreme 64-bit number cannot
    // overflow.
    const auto percent = static_cast<double>(document.getInteger(gameSection, key, 100));
    return static_cast<float>(std::clamp(percent / 100.0, 0.0, 1.0));
}

}  // namespace

// Each side is raised on its own and in place, without keeping the proportions: with a minimum of
// 640 x 480, 320 x 900 becomes 640 x 900.
void raiseToMinimumWindowSize(std::int32_t& width, std::int32_t& height)
{
    width = std::max(width, minimumWindowWidth);
    height = std::max(height, minimumWindowHeight);
}

std::int32_t volumeToPercent(float volume)
{
    // Written as a negated comparison so that NaN, which fails every comparison, gives 0 along
    // with the negatives and never reaches the rounding below.
    if (!(volume >= 0.0f))
        return 0;
    if (volume > 1.0f)
        return 100;
    // Rounding makes a percentage survive a load and a save: 29 is held as a float slightly below
    // 0.29, and truncation would write 28.
    return static_cast<std::int32_t>(std::lround(static_cast<double>(volume) * 100.0));
}

void readConfigSettings(const INIReader& document, ConfigSettings& settings)
{
    readDisplay(document, settings);
    for (const SwitchKey& entry : switchKeys) {
        // The member is read here before the next line overwrites it, which is how a switch
        // without a fixed default keeps its held value.
        const bool fallback = entry.fallback.value_or(settings.*entry.member);
        settings.*entry.member = document.getBoolean(gameSection, entry.key, fallback);
    }
    settings.touchMoveMode = readTouchMoveMode(document);
    settings.worldZoomPercent = readWorldZoom(document);
    settings.touchLayout = readTouchLayout(document);
    settings.experienceMultiplier = readExperienceMultiplier(document);
    settings.partyDamageReductionPercent = readPartyDamageReduction(document);
    // An absent speed reads as 43, which maps to the default factor of 0.004.
    settings.font = document.getString(gameSection, "font", "default");  // taken as written
    // Speed 0 to 100 in the file, the timing factor in the program.
    settings.speedFactor = Config::speedToFactor(clampToInt32(document.getInteger(gameSection, "speed", 43)));
}

ConfigVolumes readConfigVolumes(const INIReader& document)
{
    return {readVolume(document, "musicvolume"), readVolume(document, "soundvolume")};
}

// `settings` is not const because a window size below the minimum or a multiplier outside 1 to 3
// is corrected in the held settings too, so memory and file agree after a save.
void writeConfigSettings(INIReader& document, ConfigSettings& settings, const ConfigVolumes& volumes)
{
    raiseToMinimumWindowSize(settings.windowWidth, settings.windowHeight);
    // An invalid multiplier becomes 2, the same value the reader chooses for text it does not
    // accept.
    if (settings.experienceMultiplier < 1 || settings.experienceMultiplier > 3)
        settings.experienceMultiplier = 2;

    document.setInteger(gameSection, "fullscreenmode", settings.fullScreenMode);
    document.setInteger(gameSection, "fullscreensolutionmode", settings.fullScreenSolutionMode);
    document.setInteger(gameSection, "windowwidth", settings.windowWidth);
    document.setInteger(gameSection, "windowheight", settings.windowHeight);
    document.setInteger(gameSection, "display", settings.displayIndex);
    for (const SwitchKey& entry : switchKeys)
        document.setBoolean(gameSection, entry.key, settings.*entry.member);
    document.setString(gameSection, "touchmovemode", touchMoveModeText(settings.touchMoveMode));
    document.setInteger(gameSection, "WorldZoomPercent", settings.worldZoomPercent);
    writeTouchLayout(document, settings.touchLayout);
    document.setInteger(gameSection, "experiencemultiplier", settings.experienceMultiplier);
    document.setInteger(gameSection, "PartyDamageReductionPercent", settings.partyDamageReductionPercent);
    document.setString(gameSection, "font", settings.font);
    // The file stores the whole-number speed, not the factor: 0.004 works out at about 42.86 and
    // is written as 43, which reads back as 0.004.
    document.setInteger(gameSection, "speed", Config::factorToSpeed(settings.speedFactor));
    document.setInteger(gameSection, "musicvolume", volumeToPercent(volumes.music));
    document.setInteger(gameSection, "soundvolume", volumeToPercent(volumes.sound));
}
