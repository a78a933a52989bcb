#include "Config.h"

#include "ConfigDocument.h"
#include "platform/ini/INIReader.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float slowestFactor = 0.0025f;
constexpr float fastestFactor = 0.006f;
constexpr int defaultSpeed = 43;
constexpr float defaultFactor = 0.004f;

// Holds the volumes while no engine is installed (tests, and start-up before
// the engine's sound state is reachable).
class StoredVolumes final : public ConfigVolumeControl {
public:
    float getMusicVolume() const override { return music_; }
    void setMusicVolume(float volume) override { music_ = volume; }
    float getSoundVolume() const override { return sound_; }
    void setSoundVolume(float volume) override { sound_ = volume; }

private:
    float music_ = 1.0f;
    float sound_ = 1.0f;
};

StoredVolumes& storedVolumes()
{
    static StoredVolumes volumes;
    return volumes;
}

ConfigVolumeControl*& installedVolumeControl()
{
    static ConfigVolumeControl* control = nullptr;
    return control;
}

ConfigVolumeControl& volumeControl()
{
    ConfigVolumeControl* installed = installedVolumeControl();
    return installed ? *installed : storedVolumes();
}

}  // namespace

ConfigSettings& Config::settings()
{
    static ConfigSettings held;
    return held;
}

void Config::loadFromText(const char* text)
{
    // No text leaves the document empty, so every setting takes its default.
    const INIReader document = INIReader::fromText(text, INIReader::lowerCaseKeys);
    readConfigSettings(document, settings());
    // The volumes are set on every load, also without a file.
    const ConfigVolumes volumes = readConfigVolumes(document);
    volumeControl().setMusicVolume(volumes.music);
    volumeControl().setSoundVolume(volumes.sound);
}

std::string Config::saveToText(const char* currentText)
{
    // Start from the file as it is, so that keys this program does not
    // know survive.
    INIReader document = INIReader::fromText(currentText, INIReader::lowerCaseKeys);
    const ConfigVolumes volumes{getMusicVolume(), getSoundVolume()};
    writeConfigSettings(document, settings(), volumes);
    return document.toText();
}

void Config::setVolumeControl(ConfigVolumeControl* control)
{
    const float music = getMusicVolume();
    const float sound = getSoundVolume();
    installedVolumeControl() = control;
    volumeControl().setMusicVolume(music);
    volumeControl().setSoundVolume(sound);
}

float Config::getMusicVolume()
{
    return volumeControl().getMusicVolume();
}

float Config::getSoundVolume()
{
    return volumeControl().getSoundVolume();
}

float Config::setMusicVolume(float volume)
{
    volumeControl().setMusicVolume(volume);
    return volumeControl().getMusicVolume();
}

float Config::setSoundVolume(float volume)
{
    volumeControl().setSoundVolume(volume);
    return volumeControl().getSoundVolume();
}

void Config::getWindowSize(int& width, int& height)
{
    ConfigSettings& held = settings();
    raiseToMinimumWindowSize(held.windowWidth, held.windowHeight);
    width = held.windowWidth;
    height = held.windowHeight;
}

void Config::setWindowSize(int width, int height)
{
    raiseToMinimumWindowSize(width, height);
    settings().windowWidth = width;
    settings().windowHeight = height;
}

void Config::setDisplaySettings(std::int32_t displayIndex, std::int32_t width, std::int32_t height,
                                std::int32_t fullScreenMode, std::int32_t fullScreenSolutionMode)
{
    ConfigSettings& held = settings();
    held.displayIndex = std::max(displayIndex, 0);
    setWindowSize(width, height);
    held.fullScreenMode = fullScreenMode;
    held.fullScreenSolutionMode = fullScreenSolutionMode;
}

float Config::getSpeedFactor()
{
    return settings().speedFactor;
}

void Config::setSpeedFactor(float factor)
{
    // A NaN would stall or race all world timing; treat it like an unreadable
    // speed.
    if (std::isnan(factor))
        factor = defaultFactor;
    settings().speedFactor = std::clamp(factor, slowestFactor, fastestFactor);
}

float Config::speedToFactor(int speed)
{
    if (speed < 1)
        return slowestFactor;
    if (speed > 99)
        return fastestFactor;
    // The default speed maps to a round factor; the formula would give 0.004005.
    if (speed == defaultSpeed)
        return defaultFactor;
    const float fraction = static_cast<float>(speed) / 100.0f;
    return static_cast<float>(static_cast<double>(fraction) * 0.0035 + 0.0025);
}

int Config::factorToSpeed(float factor)
{
    if (!std::isfinite(factor))
        return defaultSpeed;
    const double exact = factor;
    if (exact <= 0.0025)
        return 0;
    if (exact >= 0.006)
        return 100;
    const long speed = std::lround((exact - 0.0025) / 0.0035 * 100.0);
    return static_cast<int>(std::clamp(speed, 0L, 100L));
}
