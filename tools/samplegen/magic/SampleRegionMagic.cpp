#include "SampleRegionMagic.h"

#include <string>

namespace SampleGen {

namespace {

constexpr int kWidth = 5;
constexpr int kHeight = 9;
// The origin cell of the pattern (layer 8), in the middle of the map.
constexpr int kOriginRow = 4;
constexpr int kOriginColumn = 2;
// Global tile ids: 1 a plain hit, 2 the centre tile, which hits three times.
constexpr int kPlainTile = 1;
constexpr int kPulseTile = 2;

std::string layerText(const std::string& name, const int (&cells)[kHeight][kWidth])
{
    std::string data;
    for (const auto& row : cells)
        for (const int cell : row)
            data += (data.empty() ? "" : ",") + std::to_string(cell);
    return "{\"name\":\"" + name + "\",\"type\":\"tilelayer\",\"width\":" + std::to_string(kWidth) +
           ",\"height\":" + std::to_string(kHeight) + ",\"data\":[" + data + "]}";
}

// A ring round the origin: the rows two above and below and the cells to
// each side, the centre pulsing, and one more cell toward `direction`.
std::string directionLayer(int direction)
{
    int cells[kHeight][kWidth] = {};
    cells[kOriginRow][kOriginColumn] = kPulseTile;
    cells[kOriginRow - 2][kOriginColumn] = kPlainTile;
    cells[kOriginRow + 2][kOriginColumn] = kPlainTile;
    cells[kOriginRow][kOriginColumn - 1] = kPlainTile;
    cells[kOriginRow][kOriginColumn + 1] = kPlainTile;
    // Direction 0 is two rows down, then clockwise on screen.
    static constexpr int kToward[8][2] = {{8, 2}, {6, 0}, {4, 0}, {2, 0}, {0, 2}, {2, 4}, {4, 4}, {6, 4}};
    cells[kToward[direction][0]][kToward[direction][1]] = kPlainTile;
    return layerText(std::to_string(direction), cells);
}

std::string originLayer()
{
    int cells[kHeight][kWidth] = {};
    cells[kOriginRow][kOriginColumn] = kPlainTile;
    return layerText("8", cells);
}

std::string regionFileText()
{
    std::string layers;
    for (int direction = 0; direction < 8; ++direction)
        layers += directionLayer(direction) + ",";
    layers += originLayer();
    return "{\"orientation\":\"staggered\",\"tilewidth\":64,\"tileheight\":32,\"width\":5,\"height\":9,\n"
           "\"tilesets\":[{\"firstgid\":1,\"name\":\"hits\",\"tiles\":{\"1\":{\"animation\":["
           "{\"tileid\":1,\"duration\":0},{\"tileid\":1,\"duration\":150},{\"tileid\":1,\"duration\":300}]}}}],\n"
           "\"layers\":[" +
           layers + "]}\n";
}

std::string ringText()
{
    return "[Init]\r\n"
           "Name=火环\r\n"
           "Intro=火焰围着瞄准处升起一圈。\r\n"
           "Image=sample-burst.asf\r\n"
           "FlyingImage=sample-burst.asf\r\n"
           "RegionFile=sample-ring.json\r\n"
           "MoveKind=11\r\n"
           "Region=6\r\n"
           "LifeFrame=12\r\n"
           "Effect=25\r\n"
           "ManaCost=20\r\n";
}

}  // namespace

std::vector<SampleTextFile> sampleRegionMagicFiles()
{
    return {{kSampleRegionMagic, ringText()}, {kSampleRegionFile, regionFileText()}};
}

}  // namespace SampleGen
