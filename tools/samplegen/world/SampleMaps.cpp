#include "SampleMaps.h"

#include "MapFixtures.h"
#include "SamplePainting.h"
#include "SpriteFixtures.h"

#include <cmath>
#include <cstdlib>

namespace SampleGen {

namespace {

using SpriteFixtures::Bytes;
using SpriteFixtures::SpriteFrame;

constexpr std::int32_t kColumns = 24;
constexpr std::int32_t kRows = 40;
constexpr std::int32_t kTileWidth = 64;
constexpr std::int32_t kTileHeight = 32;

// MPC record numbers as tiles name them (record index + 1).
enum TileSet : std::uint8_t { Ground = 1, Pond = 2, Wall = 3, Tree = 4, Canopy = 5 };

// Barrier bytes: 0x80 blocks walking and sight, 0x40 blocks walking but not
// flying, 0x20 lets a jump across.
constexpr std::uint8_t kWall = 0x80;
constexpr std::uint8_t kWater = 0x40;
constexpr std::uint8_t kLowFence = 0x60;
constexpr std::uint8_t kHighFence = 0xA0;

// Inside the tile's diamond, whose top corner is at (32, top).
bool inDiamond(std::int32_t x, std::int32_t y, std::int32_t top)
{
    const double dx = std::abs(x + 0.5 - kTileWidth / 2.0) / (kTileWidth / 2.0);
    const double dy = std::abs(y + 0.5 - top - kTileHeight / 2.0) / (kTileHeight / 2.0);
    return dx + dy <= 1.0;
}

// A tile set anchored at its frames' bottom edge (MPC keeps a pixel opaque
// or not at all, so the paints answer 0 or an opaque colour): a frame is drawn with its
// top-left at the tile's anchor minus (width / 2, height - bottom), and the
// engine takes a tile's diamond to have its lower corner at the anchor (the
// pointer finds tiles that way), so the diamond at the foot of each frame
// is the tile's own.
Bytes tileSet(const std::vector<SpriteFrame>& frames, std::int32_t interval)
{
    SpriteFixtures::MpcOptions options;
    options.interval = interval;
    options.bottom = 0;
    return SpriteFixtures::encodeMpc(frames, options).bytes;
}

Bytes groundSet()
{
    // Four shades of grass, so that the rows read as a pattern.
    std::vector<SpriteFrame> frames;
    for (std::uint32_t shade : {0x3C7A2Cu, 0x44862Fu, 0x4E8F36u, 0x38702Au})
        frames.push_back(samplePainted(kTileWidth, kTileHeight, [&](std::int32_t x, std::int32_t y) {
            return inDiamond(x, y, 0) ? 0xFF000000u | shade : 0u;
        }));
    return tileSet(frames, 0);
}

Bytes pondSet()
{
    // A ripple that walks across the diamond, one step per frame.
    std::vector<SpriteFrame> frames;
    for (std::int32_t step = 0; step < 4; ++step)
        frames.push_back(samplePainted(kTileWidth, kTileHeight, [&](std::int32_t x, std::int32_t y) {
            if (!inDiamond(x, y, 0))
                return 0u;
            return (x + 2 * y + 8 * step) % 32 < 4 ? 0xFFA0C8F0u : 0xFF2050A0u;
        }));
    return tileSet(frames, 150);
}

Bytes wallSet()
{
    // A block one tile wide rising 48 pixels above its diamond, lit from
    // the left; its anchor is the lower corner of the lower diamond.
    std::vector<SpriteFrame> frames;
    for (std::uint32_t stone : {0x8A8078u, 0x6E665Fu})
        frames.push_back(samplePainted(kTileWidth, kTileHeight + 48, [&](std::int32_t x, std::int32_t y) {
            if (inDiamond(x, y, 0))
                return 0xFF000000u | (stone + 0x202020u);
            const bool body = (y >= kTileHeight / 2 && y < 48 + kTileHeight / 2) || inDiamond(x, y, 48);
            if (body)
                return 0xFF000000u | (x < kTileWidth / 2 ? stone : stone - 0x181818u);
            return 0u;
        }));
    return tileSet(frames, 0);
}

Bytes treeSet()
{
    // A trunk standing on the tile's centre, half a tile above the frame's
    // foot.
    std::vector<SpriteFrame> frames{samplePainted(kTileWidth, 80, [](std::int32_t x, std::int32_t y) {
        return std::abs(x - kTileWidth / 2) < 4 && y < 80 - kTileHeight / 2 ? 0xFF5A3A1Eu : 0u;
    })};
    return tileSet(frames, 0);
}

Bytes canopySet()
{
    // The crown over the trunk, drawn over the characters walking below.
    std::vector<SpriteFrame> frames{samplePainted(96, 64, [](std::int32_t x, std::int32_t y) {
        return std::hypot(x + 0.5 - 48.0, y + 0.5 - 32.0) < 30.0 ? 0xFF2E6B26u : 0u;
    })};
    SpriteFixtures::MpcOptions options;
    options.bottom = -64;  // the crown sits 96 pixels above the anchor, on the trunk
    return SpriteFixtures::encodeMpc(frames, options).bytes;
}

MapFixtures::TileBytes groundTile(std::int32_t column, std::int32_t row)
{
    const auto shade = static_cast<std::uint8_t>((column + 3 * row) % 4);
    return {shade, Ground, 0, 0, 0, 0, 0, 0, 0, 0};
}

// The tile at (column, row): blank outside the two border columns, else
// grass with the garden's features on top.
MapFixtures::TileBytes tileAt(std::int32_t column, std::int32_t row)
{
    // Blank: nothing drawn, no trap, closed to walking, no jumping across.
    if (column < 2 || column >= kColumns - 2)
        return {0, 0, 0, 0, 0, 0, kWater, 0, 0, 0};
    MapFixtures::TileBytes tile = groundTile(column, row);
    const bool edge = column == 2 || column == kColumns - 3 || row == 0 || row == kRows - 1;
    if (edge) {
        tile[2] = static_cast<std::uint8_t>(row % 2);
        tile[3] = Wall;
        tile[6] = kWall;
    } else if (column >= 8 && column <= 12 && row >= 14 && row <= 22) {
        tile[0] = 0;  // the pond animates by time, whatever the frame byte
        tile[1] = Pond;
        tile[6] = kWater;
    } else if (row == 30 && column >= 6 && column <= 17) {
        tile[6] = column % 2 == 0 ? kLowFence : kHighFence;
        tile[2] = 1;
        tile[3] = Wall;
    } else if ((column == 16 || column == 18) && (row == 8 || row == 12)) {
        tile[3] = Tree;
        tile[5] = Canopy;
        tile[6] = kWall;
    } else if (column == kSampleGardenTrapColumn && row == kSampleGardenTrapRow) {
        tile[7] = 1;  // a trap the map's trap table may bind
    } else if (column == kSampleNoticeTrapColumn && row == kSampleNoticeTrapRow) {
        tile[7] = kSampleNoticeTrapIndex;
    }
    return tile;
}

constexpr std::int32_t kGrottoColumns = 16;
constexpr std::int32_t kGrottoRows = 20;

// Record numbers of the grotto's own tile sets.
enum GrottoSet : std::uint8_t { Floor = 1, Rock = 2 };

Bytes floorSet()
{
    // Three shades of damp stone.
    std::vector<SpriteFrame> frames;
    for (std::uint32_t shade : {0x4A4640u, 0x524E47u, 0x433F3Au})
        frames.push_back(samplePainted(kTileWidth, kTileHeight, [&](std::int32_t x, std::int32_t y) {
            return inDiamond(x, y, 0) ? 0xFF000000u | shade : 0u;
        }));
    return tileSet(frames, 0);
}

Bytes rockSet()
{
    // A rough block of rock 40 pixels high, darker than the floor.
    std::vector<SpriteFrame> frames{samplePainted(kTileWidth, kTileHeight + 40, [](std::int32_t x, std::int32_t y) {
        if (inDiamond(x, y, 40))
            return 0xFF2E2A26u;
        const bool body = (y >= kTileHeight / 2 && y < 40 + kTileHeight / 2) || inDiamond(x, y, 0);
        return body ? (x < kTileWidth / 2 ? 0xFF3A3530u : 0xFF2A2622u) : 0u;
    })};
    return tileSet(frames, 0);
}

// The grotto: stone floor ringed by rock, a pillar of rock in the middle,
// the trap back up to the garden near the south wall.
MapFixtures::TileBytes grottoTileAt(std::int32_t column, std::int32_t row)
{
    MapFixtures::TileBytes tile{static_cast<std::uint8_t>((column + row) % 3), Floor, 0, 0, 0, 0, 0, 0, 0, 0};
    const bool edge = column == 0 || column == kGrottoColumns - 1 || row == 0 || row == kGrottoRows - 1;
    const bool pillar = column >= 7 && column <= 8 && row >= 9 && row <= 10;
    if (edge || pillar) {
        tile[3] = Rock;
        tile[6] = kWall;
    } else if (column == kSampleGrottoTrapColumn && row == kSampleGrottoTrapRow) {
        tile[7] = 1;
    }
    return tile;
}

}  // namespace

std::string sampleMapTableText()
{
    return std::string("[Init]\r\n") + kSampleMapName + "=" + kSampleMapFolderName + "\r\n" + kSampleGrottoMapName +
           "=" + kSampleGrottoFolderName + "\r\n";
}

std::vector<SampleFile> sampleGrottoMapFiles()
{
    MapFixtures::MapDescription map;
    map.columns = kGrottoColumns;
    map.rows = kGrottoRows;
    map.nameLength = 32;
    map.recordSize = 64;
    map.folderField = "";  // the map-name table names the folder
    map.records = {{"floor.mpc", 0, 0, 0, 0}, {"rock.mpc", 0, 0, 0, 0}};
    for (std::int32_t row = 0; row < kGrottoRows; ++row)
        for (std::int32_t column = 0; column < kGrottoColumns; ++column)
            map.tiles.push_back(grottoTileAt(column, row));

    const std::string table = sampleMapTableText();
    const std::string folder = std::string("mpc/map/") + kSampleGrottoFolderName + "/";
    return {
        {kSampleGrottoMapPath, MapFixtures::encodeMap(map).bytes},
        {folder + "floor.mpc", floorSet()},
        {folder + "rock.mpc", rockSet()},
        {kSampleMapTablePath, {table.begin(), table.end()}},
    };
}

std::vector<SampleFile> sampleMapFiles()
{
    MapFixtures::MapDescription map;
    map.columns = kColumns;
    map.rows = kRows;
    map.nameLength = 32;
    map.recordSize = 64;
    map.folderField = kSampleMapTileFolder;
    map.records = {{"ground.mpc", 0, 0, 0, 0},
                   {"pond.mpc", 0, 1, 0, 0},
                   {"wall.mpc", 0, 0, 0, 0},
                   {"tree.mpc", 0, 0, 0, 0},
                   {"canopy.mpc", 0, 0, 0, 0}};
    for (std::int32_t row = 0; row < kRows; ++row)
        for (std::int32_t column = 0; column < kColumns; ++column)
            map.tiles.push_back(tileAt(column, row));

    return {
        {kSampleMapPath, MapFixtures::encodeMap(map).bytes},
        {"mpc/map/sample/ground.mpc", groundSet()},
        {"mpc/map/sample/pond.mpc", pondSet()},
        {"mpc/map/sample/wall.mpc", wallSet()},
        {"mpc/map/sample/tree.mpc", treeSet()},
        {"mpc/map/sample/canopy.mpc", canopySet()},
    };
}

}  // namespace SampleGen
