// The MAP parser on well-formed files: what it keeps of each part, where the
// records start behind an extended folder, the column bounds the camera
// scrolls by, the layer pairs it notes, and cancelling between tile rows.
#include "MapTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace MapTest;
using MapFixtures::encodeMap;
using MapFixtures::EncodedMap;
using MapFixtures::MapRecord;

// Every kept field set to something that tells it apart: reserved bytes,
// all 255 records with their ints, and random tiles on a grid that is not
// square, so that swapped rows and columns show.
MapDescription richMap()
{
    MapDescription map;
    map.columns = 7;
    map.rows = 5;
    map.nameLength = 12;
    // 12 name bytes and 16 bytes of ints leave 12 bytes over in each record. A parser that steps
    // by the used part and not by the record size would go wrong from record 1 on.
    map.recordSize = 40;
    map.folderField = "Mpc\\Map\\Rich";
    map.reservedWord = -77;
    map.flags = 0x7FFFFF01;  // only bit 0 matters
    for (std::size_t i = 0; i < map.reserved.size(); ++i)
        map.reserved[i] = static_cast<std::uint8_t>(0xA0 + i);
    for (std::size_t i = 0; i < map.tailReserved.size(); ++i)
        map.tailReserved[i] = static_cast<std::uint8_t>(i * 3 + 1);
    for (int i = 0; i < MapFile::kRecordCount; ++i) {
        // Every third record has no name, so empty entries between named ones must keep their
        // index. The longest name, such as "Set253.MPC", has 10 characters and fits the 12-byte
        // field.
        const std::string name = i % 3 == 2 ? std::string() : "Set" + std::to_string(i) + ".MPC";
        // The four ints differ within nearly every record and between records, so swapped fields
        // show. Record 9, for instance, gets 36, 1, -9 and 0x90007; the negative one also checks
        // the sign.
        map.records.push_back({name, i * 4, i % 2, -i, 0x10000 * i + 7});
    }
    // A fixed seed gives the same tiles on every run, so a failure can be repeated.
    std::mt19937 random(33);
    for (int i = 0; i < map.columns * map.rows; ++i) {
        TileBytes tile;
        for (std::uint8_t& byte : tile)
            byte = static_cast<std::uint8_t>(random());
        map.tiles.push_back(tile);
    }
    return map;
}

// Lowers A to Z and leaves other bytes alone, without using the locale, which is the rule the
// parser follows for its texts.
std::string lowered(std::string text)
{
    for (char& c : text)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

TEST(MapParserTest, WriterOutputParsesBackToEveryKeptField)
{
    const MapDescription map = richMap();
    const EncodedMap encoded = encodeMap(map);
    PreparedMap out;
    ASSERT_TRUE(parseBytes(encoded.bytes, out));
    ASSERT_NE(out.mapData, nullptr);
    const MapData& data = *out.mapData;

    // The header is kept as raw bytes, so this one comparison covers the reserved bytes and the
    // fields that are not parsed into members.
    EXPECT_TRUE(std::equal(data.header.begin(), data.header.end(), encoded.bytes.begin()));
    EXPECT_EQ(data.columns(), 7);
    EXPECT_EQ(data.rows(), 5);
    EXPECT_EQ(data.mpcFolder, "mpc\\map\\rich");
    for (int i = 0; i < MapFile::kRecordCount; ++i) {
        const MapRecord& written = map.records[static_cast<std::size_t>(i)];
        const MapMpcRecord& read = data.mpcRecords[static_cast<std::size_t>(i)];
        EXPECT_EQ(read.name, lowered(written.name)) << "record " << i;
        EXPECT_EQ(read.param1, written.param1) << "record " << i;
        EXPECT_EQ(read.animated, written.animated) << "record " << i;
        EXPECT_EQ(read.param3, written.param3) << "record " << i;
        EXPECT_EQ(read.param4, written.param4) << "record " << i;
    }
    // Asserted before the loops, which index the grid by these sizes.
    ASSERT_EQ(data.tiles.columns(), 7);
    ASSERT_EQ(data.tiles.rows(), 5);
    for (std::size_t row = 0; row < 5; ++row) {
        for (std::size_t column = 0; column < 7; ++column)
            EXPECT_EQ(data.tiles[row][column], toTile(map.tiles[row * 7 + column])) << row << ", " << column;
    }

    // The parse also sizes an occupancy index to the grid, with no characters or objects in it
    // yet.
    EXPECT_EQ(out.occupancy.width(), 7);
    EXPECT_EQ(out.occupancy.height(), 5);
    EXPECT_EQ(out.occupancy.npcEntryCount(), 0u);
    EXPECT_EQ(out.occupancy.objectEntryCount(), 0u);
    EXPECT_EQ(out.occupancy.cellPoolSize(), 1u);
    // Parsing reads the tile sets' names but loads no images, so the sets stay null and are not
    // marked ready.
    EXPECT_EQ(out.tileSets, nullptr);
    EXPECT_FALSE(out.tileSetsReady);
}

TEST(MapParserTest, WriterReportsWhereEachPartStarts)
{
    const MapDescription map = richMap();
    const EncodedMap encoded = encodeMap(map);
    ASSERT_EQ(encoded.recordStarts.size(), 255u);
    EXPECT_EQ(encoded.recordsStart, 192u);
    EXPECT_EQ(encoded.recordStarts[1] - encoded.recordStarts[0], 40u);
    // 255 records of 40 bytes follow the 192 header bytes, so the tiles start at 192 + 10,200 =
    // 10,392.
    EXPECT_EQ(encoded.tilesStart, 192u + 255u * 40u);
    ASSERT_EQ(encoded.tileRowStarts.size(), 5u);
    // A row is 7 tiles of 10 bytes, or 70 bytes, so row 2 starts 140 bytes into the tiles.
    EXPECT_EQ(encoded.tileRowStarts[2], encoded.tilesStart + 2 * 70);
    EXPECT_EQ(encoded.bytes.size(), encoded.tilesStart + 35 * 10);
    // Int 3 is the last of a record's four ints, param4, which for record 9 is 0x90007.
    EXPECT_EQ(MapFile::readInt32(&encoded.bytes[encoded.recordIntStart(9, 3)]), 0x10000 * 9 + 7);
    // Row 4, column 6 is tile 4 * 7 + 6 = 34, the last one, and byte 9 is its last byte.
    EXPECT_EQ(encoded.bytes[encoded.tileStart(4, 6) + 9], map.tiles[34][9]);
    // The nine characters of the name are followed by NULs up to the field's 12 bytes.
    EXPECT_EQ(std::memcmp(&encoded.bytes[encoded.recordStarts[10]], "Set10.MPC\0\0\0", 12), 0);
}

TEST(MapParserTest, RecordsStartBehindTheExtendedFolder)
{
    MapDescription map = smallMap();
    // Set so that a parser which reads the header field in spite of the extended folder gives a
    // wrong name.
    map.folderField = "ignored";
    map.extendedFolder = std::string("Ext\\Fold\0x", 10);  // the text ends at the NUL
    const EncodedMap encoded = encodeMap(map);
    // The extended folder's full 10 bytes count, including the NUL and the "x" behind it: 192 + 10
    // = 202. The text ends earlier, but the records do not move with it.
    ASSERT_EQ(encoded.recordsStart, 202u);
    EXPECT_EQ(MapFile::readInt32(&encoded.bytes[MapFile::kHeaderSizeOffset]), 202);

    const MapDataPtr data = parseOrNull(encoded.bytes);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->mpcFolder, "ext\\fold");
    EXPECT_EQ(data->mpcRecords[0].name, "one.mpc");
    EXPECT_EQ(data->mpcRecords[1].animated, 1);
    // On the 3 x 2 grid this is tile 1 * 3 + 2 = 5, the last one, so a wrong start of the records
    // or tiles would show here.
    EXPECT_EQ(data->tiles[1][2], toTile(map.tiles[5]));
}

// Limits reached exactly, and fields the parser does not interpret.
TEST(MapParserTest, AcceptsFilesAtTheLimits)
{
    struct Case {
        const char* name;
        void (*change)(MapDescription&);
    };
    // These sit right on the limits: 1024 x 1024 and 512 x 2048 are both 1,048,576 tiles, and 4080
    // + 16 fills a 4096-byte record. The last row writes three tiles more than the grid needs,
    // which the parser must ignore.
    const Case cases[] = {
        {"1024 x 1024", [](MapDescription& m) { m.columns = 1024; m.rows = 1024; m.tiles.clear(); }},
        {"512 x 2048", [](MapDescription& m) { m.columns = 512; m.rows = 2048; m.tiles.clear(); }},
        {"2048 x 1", [](MapDescription& m) { m.columns = 2048; m.rows = 1; }},
        {"name length 4080, record size 4096", [](MapDescription& m) { m.nameLength = 4080; m.recordSize = 4096; }},
        {"record size = name length + 16", [](MapDescription& m) { m.recordSize = m.nameLength + 16; }},
        {"name length 1", [](MapDescription& m) { m.nameLength = 1; m.recordSize = 17; m.records.clear(); }},
        {"extended folder 4096", [](MapDescription& m) { m.extendedFolder.assign(4096, 'A'); }},
        {"every flag bit", [](MapDescription& m) { m.flags = -1; }},
        {"trailing bytes", [](MapDescription& m) { m.tileCount = 6 + 3; }},
    };
    for (const Case& c : cases) {
        MapDescription map = smallMap();
        c.change(map);
        const MapDataPtr data = parseOrNull(encodeMap(map).bytes);
        ASSERT_NE(data, nullptr) << c.name;
        EXPECT_EQ(data->tiles.columns(), map.columns) << c.name;
        EXPECT_EQ(data->tiles.rows(), map.rows) << c.name;
    }
}

TEST(MapParserTest, AcceptsAFileOfExactly16MiB)
{
    Bytes bytes = encodeMap(smallMap()).bytes;
    // The small map is padded to the largest size allowed, 16,777,216 bytes. The padding lies
    // behind the last tile and must not matter; one more byte is refused in the malformed table.
    bytes.resize(16 * 1024 * 1024, 0xEE);
    PreparedMap out;
    EXPECT_TRUE(parseBytes(bytes, out));
}

// ---- Column bounds ----

// A map of `columns` x `rows` blank tiles.
MapDescription blankMap(std::int32_t columns, std::int32_t rows)
{
    MapDescription map = smallMap();
    map.columns = columns;
    map.rows = rows;
    map.tiles.assign(static_cast<std::size_t>(columns * rows), kBlankTile);
    return map;
}

// The left bound is a column index, while the right one is a count of blank columns. With 8
// columns and content in 2 to 5, they are 2 and 8 - 1 - 5 = 2.
void expectBounds(const MapDescription& map, std::int32_t first, std::int32_t emptyRight, const char* what)
{
    const MapDataPtr data = parseOrNull(encodeMap(map).bytes);
    ASSERT_NE(data, nullptr) << what;
    EXPECT_EQ(data->firstContentColumn, first) << what;
    EXPECT_EQ(data->emptyRightColumns, emptyRight) << what;
}

TEST(MapColumnBoundsTest, BlankColumnsOnBothSides)
{
    MapDescription map = blankMap(8, 3);
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 2; column < 6; ++column)
            map.tiles[row * 8 + column] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    }
    expectBounds(map, 2, 2, "two blank columns each side");
}

TEST(MapColumnBoundsTest, BoundsSpanContentOfDifferentRows)
{
    MapDescription map = blankMap(9, 4);
    map.tiles[0 * 9 + 6] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // barrier 0: content
    // The barrier 0x40 alone would be blank; the trap index 9 in byte 7 makes this tile content.
    // The right bound comes from column 6 of row 0: 9 - 1 - 6 = 2.
    map.tiles[3 * 9 + 1] = {0, 0, 0, 0, 0, 0, 0x40, 9, 0, 0};
    expectBounds(map, 1, 2, "content at column 1 in row 3 and column 6 in row 0");
}

// Each row may widen either bound or neither, and content between the
// bounds found so far moves nothing.
TEST(MapColumnBoundsTest, BoundsWidenRowByRow)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::size_t>> contentColumns;  // per row
        std::int32_t first;
        std::int32_t emptyRight;
    };
    // In the first case the span grows from 4..4 to 3..5, 1..5 and 1..8, which gives 1 and 9 - 1 -
    // 8 = 0. In the second, row 0 sets 2..6 and the later rows lie inside it, so 2 and 2 remain.
    const std::vector<Case> cases{
        {"one tile, then both sides, then the left, then the right",
         {{4}, {3, 5}, {1}, {8}},
         1,
         0},
        {"the widest row first, then rows inside it", {{2, 6}, {4}, {3, 5}, {2}}, 2, 2},
        {"blank rows between", {{}, {5}, {}, {0, 7}}, 0, 1},
        {"a whole row", {{6}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, {}}, 0, 0},
    };
    for (const Case& c : cases) {
        MapDescription map = blankMap(9, static_cast<std::int32_t>(c.contentColumns.size()));
        for (std::size_t row = 0; row < c.contentColumns.size(); ++row)
            for (const std::size_t column : c.contentColumns[row])
                map.tiles[row * 9 + column] = {0, 1, 0, 0, 0, 0, 0x40, 0, 0, 0};
        expectBounds(map, c.first, c.emptyRight, c.name);
    }
}

TEST(MapColumnBoundsTest, WhichSingleTileCountsAsContent)
{
    struct Case {
        const char* name;
        TileBytes tile;
        bool content;
    };
    // A tile is blank only if its barrier is 0x40, 0x80 or 0xC0, its trap index is 0 and no layer
    // names a tile set. Frame bytes without a set and the last two bytes do not count, but a
    // barrier of 0 does.
    const Case cases[] = {
        {"barrier 0x40", kBlankTile, false},
        {"barrier 0x80 alone", {0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0}, false},
        {"barrier 0xC0", {0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0}, false},
        {"barrier 0x60", {0, 0, 0, 0, 0, 0, 0x60, 0, 0, 0}, true},
        {"barrier 0xA0", {0, 0, 0, 0, 0, 0, 0xA0, 0, 0, 0}, true},
        {"barrier 0 without sprites", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"barrier 0x1F", {0, 0, 0, 0, 0, 0, 0x1F, 0, 0, 0}, true},
        {"trap index alone", {0, 0, 0, 0, 0, 0, 0x40, 1, 0, 0}, true},
        {"layer 0 sprite", {0, 1, 0, 0, 0, 0, 0x40, 0, 0, 0}, true},
        {"layer 1 sprite", {0, 0, 0, 255, 0, 0, 0x80, 0, 0, 0}, true},
        {"layer 2 sprite", {0, 0, 0, 0, 0, 7, 0xC0, 0, 0, 0}, true},
        {"frame bytes without a tile set", {9, 0, 9, 0, 9, 0, 0x40, 0, 0, 0}, false},
        {"kept bytes", {0, 0, 0, 0, 0, 0, 0x40, 0, 0xFF, 0xFF}, false},
    };
    for (const Case& c : cases) {
        MapDescription map = blankMap(7, 2);
        // Row 1, column 3 is the middle of 7 columns, so content there leaves three blank columns
        // on either side. If the tile is blank, the map has no content and both bounds are 0.
        map.tiles[7 + 3] = c.tile;
        expectBounds(map, c.content ? 3 : 0, c.content ? 3 : 0, c.name);
    }
}

TEST(MapColumnBoundsTest, ContentAtTheEdges)
{
    MapDescription map = blankMap(5, 1);
    map.tiles[0] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // With content in column 0 of 5, the remaining 5 - 1 - 0 = 4 columns are blank.
    expectBounds(map, 0, 4, "left edge only");
    map.tiles[4] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    expectBounds(map, 0, 0, "both edges");
}

TEST(MapColumnBoundsTest, NoContentKeepsBothZero)
{
    MapDescription map = blankMap(6, 3);
    for (std::size_t i = 0; i < map.tiles.size(); ++i)
        map.tiles[i][6] = i % 2 ? 0x80 : 0x40;
    // A map without content reports 0 blank columns on the right, not 6, so the bounds never cut
    // away the whole map.
    expectBounds(map, 0, 0, "all blank");
}

// ---- Cancelling ----

// ---- Layer pairs ----

// The parse notes every frame and tile-set pair the layers hold, whether a
// tile repeats the one before it (whole runs of one tile, a blank border)
// or differs from it in one byte of one layer.
TEST(MapLayerPairsTest, EveryPairOfEveryTileIsNoted)
{
    for (const std::uint32_t seed : {3u, 11u, 29u}) {
        std::mt19937 random(seed);
        MapDescription map = blankMap(37, 23);
        // Declared outside the loop so that it carries over: about three of four tiles repeat the
        // one before, and the rest change one of the six layer bytes.
        TileBytes tile{};
        for (TileBytes& next : map.tiles) {
            // Runs of one tile; a new one changes a single byte of a layer.
            if (random() % 4 == 0)
                tile[random() % 6] = static_cast<std::uint8_t>(random() % 7);
            next = tile;
        }
        const MapDataPtr data = parseOrNull(encodeMap(map).bytes);
        ASSERT_NE(data, nullptr);
        const std::vector<std::uint8_t>* noted = data->tiles.layerPairs();
        ASSERT_NE(noted, nullptr);
        // One flag for each of the 65,536 pairs, indexed by frame * 256 + tile set; frame 3 of set
        // 5 is entry 773. Pairs with set 0 are expected as well, so the parser must not skip
        // layers without a sprite.
        std::vector<std::uint8_t> expected(std::size_t{1} << 16, 0);
        for (const TileBytes& t : map.tiles)
            for (std::size_t layer = 0; layer < 3; ++layer)
                expected[std::size_t{t[2 * layer]} << 8 | t[2 * layer + 1]] = 1;
        // The whole table is compared, so a pair noted without being in the map fails as well as a
        // missing one.
        EXPECT_TRUE(*noted == expected) << "seed " << seed;
    }
}

TEST(MapParserCancelTest, TrueGoesOnAndIsAskedOncePerRow)
{
    int asked = 0;
    PreparedMap out;
    ASSERT_TRUE(parseBytes(encodeMap(blankMap(4, 6)).bytes, out, [&asked] {
        ++asked;
        return true;
    }));
    // Six rows of four tiles: one question per row, not per tile.
    EXPECT_EQ(asked, 6);
    EXPECT_NE(out.mapData, nullptr);
}

TEST(MapParserCancelTest, FalseCancelsAndLeavesTheRecordUntouched)
{
    // The first, a middle and the last row. Cancelling at row 6 shows that the output is not
    // written before the last question has been answered.
    for (const int cancelAt : {1, 4, 6}) {
        int asked = 0;
        FilledRecord filled;
        EXPECT_FALSE(parseBytes(encodeMap(blankMap(4, 6)).bytes, filled.record, [&asked, cancelAt] {
            // Answers true until the count reaches the limit: for 4 that is three times true, then
            // false.
            return ++asked < cancelAt;
        })) << cancelAt;
        // The count stops at the false answer, so the parser does not ask again or read on to the
        // end.
        EXPECT_EQ(asked, cancelAt);
        filled.expectUntouched();
    }
}

TEST(MapParserCancelTest, AnEmptyCallbackNeverCancels)
{
    PreparedMap out;
    // A callback with no target has to be recognised before it is called, and counts as permission
    // to go on.
    EXPECT_TRUE(parseBytes(encodeMap(blankMap(4, 6)).bytes, out, MapKeepGoing{}));
}

TEST(PreparedMapTest, ClearEmptiesTheRecord)
{
    // Starting from a filled record gives clear() something to remove in each field checked below.
    FilledRecord filled;
    filled.record.clear();
    EXPECT_EQ(filled.record.mapData, nullptr);
    EXPECT_EQ(filled.record.tileSets, nullptr);
    EXPECT_FALSE(filled.record.tileSetsReady);
    EXPECT_EQ(filled.record.occupancy.width(), 0);
    EXPECT_EQ(filled.record.occupancy.height(), 0);
}

}  // namespace
