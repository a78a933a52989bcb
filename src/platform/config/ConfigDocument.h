#pragma once

#include "ConfigSettings.h"

#include <cstdint>

class INIReader;

// Translation between the settings record and the settings file's document:
// section "game" and the touch layout sections. Section and key names are
// compared without regard to case (the document lower-cases them).

inline constexpr std::int32_t minimumWindowWidth = 640;
inline constexpr std::int32_t minimumWindowHeight = 480;

// Music and sound volumes, 0.0 to 1.0.
struct ConfigVolumes {
    float music = 1.0f;
    float sound = 1.0f;
};

// Reads every setting of the record from `document`, replacing values out
// of range as the file format prescribes. Some keys fall back to the value
// held before when absent or unreadable (the display keys and three
// switches), the rest to their defaults. The touch layout is rebuilt from
// scratch.
void readConfigSettings(const INIReader& document, ConfigSettings& settings);

// "musicvolume" and "soundvolume" as percentages, default 100, clamped.
ConfigVolumes readConfigVolumes(const INIReader& document);

// Writes every setting into `document`, keeping what else it holds. Applies
// the corrections saving makes to the held record: the window is raised to
// its minimum and an experience multiplier outside 1 to 3 becomes 2.
void writeConfigSettings(INIReader& document, ConfigSettings& settings, const ConfigVolumes& volumes);

// Raises the window size to at least 640 x 480.
void raiseToMinimumWindowSize(std::int32_t& width, std::int32_t& height);

// A volume 0.0 to 1.0 as the whole percentage the file stores, rounded half
// away from zero; below 0 (or not a number) gives 0, above 1 gives 100.
std::int32_t volumeToPercent(float volume);
