#pragma once

// Writes level files for the level tests: the "Head" section with its count
// as written, then the level sections asked for (gaps allowed).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace LevelFiles {

using Keys = std::vector<std::pair<std::string, std::string>>;

struct Level {
    std::int32_t number = 1;
    Keys keys;
};

inline std::string section(const std::string& name, const Keys& keys)
{
    std::string text = "[" + name + "]\r\n";
    for (const auto& [key, value] : keys)
        text += key + "=" + value + "\r\n";
    return text + "\r\n";
}

// `levels` is the text of "Levels" as it stands; no Head section when it is
// absent from `head`.
inline std::string levelFileText(const Keys& head, const std::vector<Level>& levels)
{
    std::string text = head.empty() ? std::string() : section("Head", head);
    for (const Level& level : levels)
        text += section("Level" + std::to_string(level.number), level.keys);
    return text;
}

// Levels 1..count, level n with Attack n x 10 and LifeMax n x 100.
inline std::string plainLevels(std::int32_t count)
{
    std::vector<Level> levels;
    for (std::int32_t n = 1; n <= count; ++n)
        levels.push_back({n, {{"Attack", std::to_string(n * 10)}, {"LifeMax", std::to_string(n * 100)}}});
    return levelFileText({{"Levels", std::to_string(count)}}, levels);
}

}  // namespace LevelFiles
