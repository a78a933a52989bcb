#pragma once

// MAP and MPC files as text, for the map load tests that write them into a
// temporary pack.

#include "MapFixtures.h"
#include "SpriteFixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace LoadStepsTest {

inline std::string asText(const std::vector<std::uint8_t>& bytes)
{
    return {bytes.begin(), bytes.end()};
}

// The size of the test world's ground, every tile showing record 1
// ("a.mpc"), no folder of its own: the tile sets come from the resolved one.
inline std::string groundMapFile()
{
    MapFixtures::MapDescription map;
    map.columns = 40;
    map.rows = 80;
    map.records = {{"a.mpc", 0, 0, 0, 0}};
    map.tiles.assign(40 * 80, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    return asText(MapFixtures::encodeMap(map).bytes);
}

// A tile set of `frames` frames, so the folder it came from shows.
inline std::string tileSetFile(std::int32_t frames)
{
    std::vector<SpriteFixtures::SpriteFrame> pictures;
    for (std::int32_t i = 0; i < frames; ++i)
        pictures.push_back(SpriteFixtures::makeMpcFrame(4, 3, 16 + i));
    return asText(SpriteFixtures::encodeMpc(pictures).bytes);
}

}  // namespace LoadStepsTest
