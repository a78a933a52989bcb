#include "world/weather/CustomWeatherFile.h"

#include "platform/ini/INIReader.h"

#include <algorithm>
#include <string>

namespace {

std::int32_t readClamped(const INIReader& document, const char* key, std::int32_t current, std::int32_t low,
                         std::int32_t high)
{
    const std::int64_t value = document.getInteger("Init", key, current);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, low, high));
}

}  // namespace

CustomWeatherFile CustomWeatherFile::read(const INIReader& document, const CustomWeatherFile& defaults)
{
    CustomWeatherFile file;
    file.count = readClamped(document, "Number", defaults.count, 0, kMaxCount);  // int: particles
    file.speed = readClamped(document, "Speed", defaults.speed, kMinSpeed, kMaxSpeed);  // int: extra fall speed
    // int: a flash can start on one frame in this many
    file.boltProbability =
        readClamped(document, "BoltProb", defaults.boltProbability, kMinBoltProbability, kMaxBoltProbability);
    file.rainSound = document.getString("RainSound", "1", "");  // sound name of the rain loop
    for (std::size_t i = 0; i < file.boltSounds.size(); ++i)
        file.boltSounds[i] = document.getString("BoltSound", std::to_string(i + 1), "");  // thunder sound names
    return file;
}
