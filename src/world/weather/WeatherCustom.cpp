/*
 * Loads a custom weather from its ini file and plays its rain loop and thunder. setWeather calls
 * resetCustomWeather before loadCustomWeather, and that order matters: the load takes its defaults
 * from the reset fields, and startRainLoop overwrites the loop's handles without releasing old
 * ones. While no flash is showing, updateFlash calls playRandomBolt, which may start a flash
 * together with a thunder sound.
 */
#include "world/weather/Weather.h"

#include "engine/Engine.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/ini/INIReader.h"
#include "platform/log/Log.h"
#include "platform/routing/MediaFileCandidates.h"
#include "platform/routing/ResourcePath.h"
#include "world/weather/CustomWeatherFile.h"

#include <string>
#include <vector>

void Weather::resetCustomWeather()
{
    customCount = customCountBase / 2;
    customSpeed = 100;
    boltProbability = 10000;
    rainSoundPath.clear();
    boltSoundPaths.clear();
    // The channel is stopped before the sound it plays is released. Emptying both handles makes a
    // repeated reset, such as clear followed by the destructor, skip these steps.
    if (!rainLoopChannel.isNone()) {
        engine->stopSoundChannel(rainLoopChannel);
        rainLoopChannel = {};
    }
    if (rainLoopSound) {
        engine->releaseSound(rainLoopSound);
        rainLoopSound = nullptr;
    }
}

void Weather::loadCustomWeather(const std::string& weatherName)
{
    const std::string path = kCustomFolder + weatherName;
    // The name comes from scripts and saves: only a plain relative path may
    // pick a file, so ".." or an absolute name cannot reach outside the folder.
    FileBuffer buffer;
    std::int32_t size = 0;
    // The name is checked first, so a refused one is never opened. On failure the reset values
    // stay, and setWeather still fills the particle list from them.
    if (normalizeRelativeResourcePath(weatherName).status != RelativePathStatus::Ok ||
        !File::readFileWithLimit(path, buffer, size, kCustomFileLimit) || size <= 0) {
        logMessage("no weather ini file: %s\n", path.c_str());
        return;
    }
    const INIReader document = INIReader::fromText(buffer.get());
    if (document.parseError() != 0) {
        logMessage("invalid weather ini file: %s\n", path.c_str());
        return;
    }
    // Defaults come from the fields, so customCountBase counts: a base of 800 gives 400 particles
    // when Number is missing, while a base of 1200 gives 600, clamped to 500.
    CustomWeatherFile defaults;
    defaults.count = customCount;
    defaults.speed = customSpeed;
    defaults.boltProbability = boltProbability;
    const CustomWeatherFile file = CustomWeatherFile::read(document, defaults);
    customCount = file.count;
    customSpeed = file.speed;
    boltProbability = file.boltProbability;
    if (!file.rainSound.empty()) {
        rainSoundPath = findWavSoundFile(file.rainSound);
        startRainLoop();
    }
    // Unnamed sounds keep an empty slot, which playRandomBolt passes over.
    boltSoundPaths.assign(file.boltSounds.size(), std::string());
    for (std::size_t i = 0; i < file.boltSounds.size(); ++i)
        if (!file.boltSounds[i].empty())
            boltSoundPaths[i] = findWavSoundFile(file.boltSounds[i]);
}

void Weather::startRainLoop()
{
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(rainSoundPath, buffer, size, kSoundFileLimit) || size <= 0)
        return;
    rainLoopSound = engine->loadLoopSoundFromMemory(buffer.get(), size);
    if (rainLoopSound)
        rainLoopChannel = engine->playSound(rainLoopSound);
}

void Weather::playRandomBolt()
{
    std::vector<const std::string*> sounds;
    for (const std::string& path : boltSoundPaths)
        if (!path.empty())
            sounds.push_back(&path);
    // Without a thunder sound there is no flash either. A boltProbability of 1 can only draw 0, so
    // a new flash starts on the first update after the last one has ended.
    if (sounds.empty() || Engine::getRandomInt(0, boltProbability - 1) != 0)
        return;
    const std::size_t chosen =
        sounds.size() >= 2 ? static_cast<std::size_t>(Engine::getRandomInt(0, static_cast<int>(sounds.size()) - 1)) : 0;
    startFlash();
    playBoltSound(*sounds[chosen]);
}

SoundChannel Weather::playBoltSound(const std::string& path)
{
    FileBuffer buffer;
    std::int32_t size = 0;
    if (!File::readFileWithLimit(path, buffer, size, kSoundFileLimit) || size <= 0)
        return {};
    return engine->playSoundFromMemory(buffer.get(), size, false, 0.0f, 0.0f, -1.0f);
}
