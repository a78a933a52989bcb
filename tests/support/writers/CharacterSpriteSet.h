#pragma once

// A character's full sprite set for the tests that need a character with
// real sprites: an ASF sprite and an SHD shadow for each of the eighteen
// action records, eight directions each, and the npcres file that names
// them. Each record's animation has its own length, so a test can tell
// which record a character shows. Header-only (the suites that use it link
// veskara_spritefixtures).

#include "NpcResWriter.h"
#include "SpriteFixtures.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport {

struct CharacterSpriteRecord {
    std::size_t index;         // the record of the character's set
    std::string_view section;  // the npcres section, or the file stem of records 12 and 13
};

// The records in npcres order, then the special (12) and the special attack
// (13), which no npcres section fills.
inline const std::vector<CharacterSpriteRecord>& characterSpriteRecords()
{
    static const std::vector<CharacterSpriteRecord> records = {
        {0, "stand"},  {1, "stand1"},  {2, "walk"},     {3, "run"},     {4, "jump"},    {5, "attack"},
        {6, "attack1"}, {7, "attack2"}, {8, "magic"},   {9, "hurt"},    {10, "death"},  {11, "sit"},
        {14, "astand"}, {15, "awalk"}, {16, "arun"},    {17, "ajump"},  {12, "special"}, {13, "specialattack"},
    };
    return records;
}

inline constexpr std::int32_t kCharacterSpriteDirections = 8;
inline constexpr std::int32_t kCharacterSpriteFrames = 2;  // frames per direction

// The frame interval of a record's sprite: 10 ms times (index + 1).
inline std::int32_t characterSpriteInterval(std::size_t index)
{
    return 10 * static_cast<std::int32_t>(index + 1);
}

// The animation length of a record's sprite, ms.
inline std::uint32_t characterSpriteLength(std::size_t index)
{
    return static_cast<std::uint32_t>(kCharacterSpriteFrames * characterSpriteInterval(index));
}

// The bare file names of a record's sprite and shadow for a set named `look`.
inline std::string characterSpriteName(std::string_view look, std::string_view section)
{
    return std::string(look) + "-" + std::string(section) + ".asf";
}
inline std::string characterShadeName(std::string_view look, std::string_view section)
{
    return std::string(look) + "-" + std::string(section) + ".shd";
}

// An ASF of `directions` x `frames` small frames, `interval` ms a frame.
inline std::vector<std::uint8_t> characterAsf(std::int32_t directions, std::int32_t frames, std::int32_t interval,
                                              int seed = 1)
{
    std::vector<SpriteFixtures::SpriteFrame> pictures;
    for (std::int32_t i = 0; i < directions * frames; ++i)
        pictures.push_back(SpriteFixtures::makeAsfFrame(6, 8, seed + i));
    SpriteFixtures::AsfOptions options;
    options.directions = directions;
    options.interval = interval;
    options.left = 3;
    options.bottom = 1;
    return SpriteFixtures::encodeAsf(6, 8, pictures, options).bytes;
}

inline std::vector<std::uint8_t> characterShd(std::int32_t directions, std::int32_t frames, std::int32_t interval,
                                              int seed = 1)
{
    std::vector<SpriteFixtures::SpriteFrame> pictures;
    for (std::int32_t i = 0; i < directions * frames; ++i)
        pictures.push_back(SpriteFixtures::makeShadowFrame(6, 8, seed + i));
    SpriteFixtures::MpcOptions options;
    options.directions = directions;
    options.interval = interval;
    return SpriteFixtures::encodeShd(pictures, options).bytes;
}

// The same as text, for writers of files.
inline std::string characterAsfText(std::int32_t directions, std::int32_t frames, std::int32_t interval, int seed = 1)
{
    const std::vector<std::uint8_t> bytes = characterAsf(directions, frames, interval, seed);
    return {bytes.begin(), bytes.end()};
}
inline std::string characterShdText(std::int32_t directions, std::int32_t frames, std::int32_t interval, int seed = 1)
{
    const std::vector<std::uint8_t> bytes = characterShd(directions, frames, interval, seed);
    return {bytes.begin(), bytes.end()};
}

// Writes the set named `look` through `write` (pack-relative path, bytes):
// sprites under "asf/character/", shadows under "mpc/character/".
using PackWriter = std::function<void(const std::string& path, std::string_view bytes)>;

inline void writeCharacterSpriteSet(const PackWriter& write, std::string_view look)
{
    for (const CharacterSpriteRecord& record : characterSpriteRecords()) {
        const std::int32_t interval = characterSpriteInterval(record.index);
        const auto seed = static_cast<int>(record.index) * 100;
        write("asf/character/" + characterSpriteName(look, record.section),
              characterAsfText(kCharacterSpriteDirections, kCharacterSpriteFrames, interval, seed));
        write("mpc/character/" + characterShadeName(look, record.section),
              characterShdText(kCharacterSpriteDirections, kCharacterSpriteFrames, interval, seed));
    }
}

// The npcres file of the set: every section with its sprite and shadow, and
// the sound "<look>-<section>.wav" (not written).
inline std::string characterNpcResText(std::string_view look)
{
    std::vector<NpcResSection> sections;
    for (const CharacterSpriteRecord& record : characterSpriteRecords()) {
        if (record.index == 12 || record.index == 13)
            continue;
        sections.push_back(npcResAction(std::string(record.section), characterSpriteName(look, record.section),
                                        characterShadeName(look, record.section),
                                        std::string(look) + "-" + std::string(record.section) + ".wav"));
    }
    return npcResText(sections);
}

}  // namespace TestSupport
