#pragma once

#include "ConfigSettings.h"
#include "ConfigVolumeControl.h"

#include <cstdint>
#include <string>

// The user's settings for the whole process, held as static data from
// program start (with the defaults of ConfigSettings) to exit. load() reads
// the settings file once at start-up, before the engine starts; save()
// writes everything back whenever a settings page changes something. Other
// subsystems read Config::settings() directly.
//
// The settings file is the resource "common\config\config.ini", stored as
// "save/config.ini" below the user-data root. It is rewritten whole, sorted
// and in lower case, keeping sections and keys the program does not read.
//
// The music and sound volumes belong to the engine's sound state; Config
// reaches them through the installed ConfigVolumeControl.
//
// No lock: load, save and the setters run on the main thread; other threads
// only read plain values.
class Config {
public:
    virtual ~Config() = default;

    static ConfigSettings& settings();

    // Reads the settings file (a missing or broken file is no error: what
    // cannot be read takes its default) and sets the volumes.
    static void load();
    // Writes every setting into the settings file. False, with one log line,
    // when the write fails; the held settings keep their values.
    static bool save();

    // load() and save() without the file: `text` is the settings file's
    // content, null when there is none. saveToText returns the new content.
    static void loadFromText(const char* text);
    static std::string saveToText(const char* currentText);

    // Installs where the volumes live; null returns them to Config's own
    // store. The volumes held so far move to the new holder, so the order of
    // load() and the engine's installation does not matter.
    static void setVolumeControl(ConfigVolumeControl* control);
    static float getMusicVolume();
    static float getSoundVolume();
    // Set the volume and return the value the holder then reports.
    static float setMusicVolume(float volume);
    static float setSoundVolume(float volume);

    // Raise the held window size to at least 640 x 480, store it, report it.
    static void getWindowSize(int& width, int& height);
    static void setWindowSize(int width, int height);
    // The display settings page's choice: a negative display index becomes 0,
    // the size is raised to its minimum, the modes are stored as given.
    static void setDisplaySettings(std::int32_t displayIndex, std::int32_t width, std::int32_t height,
                                   std::int32_t fullScreenMode, std::int32_t fullScreenSolutionMode);

    static float getSpeedFactor();
    // Clamped to 0.0025 to 0.006.
    static void setSpeedFactor(float factor);
    // The file's speed 0 to 100 and the timing factor 0.0025 to 0.006.
    static float speedToFactor(int speed);
    static int factorToSpeed(float factor);
};
