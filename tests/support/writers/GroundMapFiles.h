#pragma once

// A MAP of open ground and its tile set as file text, for the tests that
// write a playable map into a temporary pack.

#include "MapFixtures.h"
#include "SpriteFixtures.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

inline std::string bytesText(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Open ground of `columns` x `rows` tiles, every tile showing frame 1 of
// record 1 ("a.mpc"), with no tile-set folder of its own.
inline std::string openGroundMapFile(std::int32_t columns = 40, std::int32_t rows = 80)
{
    MapFixtures::MapDescription map;
    map.columns = columns;
    map.rows = rows;
    map.records = {{"a.mpc", 0, 0, 0, 0}};
    map.tiles.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
                     {1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    return bytesText(MapFixtures::encodeMap(map).bytes);
}

// A tile set of `frames` small frames, each its own colour, so the folder
// it came from shows.
inline std::string tileSetFile(std::int32_t frames = 4)
{
    std::vector<SpriteFixtures::SpriteFrame> pictures;
    for (std::int32_t i = 0; i < frames; ++i)
        pictures.push_back(SpriteFixtures::makeMpcFrame(4, 3, 16 + i));
    return bytesText(SpriteFixtures::encodeMpc(pictures).bytes);
}

}  // namespace TestSupport
