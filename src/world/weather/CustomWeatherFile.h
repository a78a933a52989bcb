#pragma once

#include <array>
#include <cstdint>
#include <string>

class INIReader;

// What a custom weather file sets: the values clamped to their ranges and
// the sound names as written (empty for none).
struct CustomWeatherFile {
    static constexpr std::int32_t kMaxCount = 500;
    static constexpr std::int32_t kMinSpeed = 1;
    static constexpr std::int32_t kMaxSpeed = 1000;
    static constexpr std::int32_t kMinBoltProbability = 1;
    static constexpr std::int32_t kMaxBoltProbability = 10000000;

    std::int32_t count = 300;
    std::int32_t speed = 100;
    std::int32_t boltProbability = 10000;
    std::string rainSound;
    std::array<std::string, 3> boltSounds;

    // Reads the file's keys over `defaults` (a missing key keeps its default).
    // Numbers are clamped as 64-bit values, so a huge one gives the limit
    // rather than a wrapped count.
    static CustomWeatherFile read(const INIReader& document, const CustomWeatherFile& defaults);
};
