// A map's tile sets and the preparation that loads them: where the files
// are looked for, shared and empty slots, names that must not leave the
// pack, cancelling, and preparing from bytes and from a pack file.
#include "world/map/MapPreparation.h"
#include "world/map/MapTileSets.h"

#include "MapElementSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

using namespace MapTest;
using MapFixtures::encodeMap;

// A 2 x 2 map naming `names` in its first records, tiles on record 1.
MapDescription namingMap(const std::string& folder, const std::vector<std::string>& names)
{
    MapDescription map;
    map.columns = 2;
    map.rows = 2;
    map.folderField = folder;
    for (const std::string& name : names)
        map.records.push_back({name, 0, 0, 0, 0});
    // Layer 0 names frame 0 of MPC 1, which is slot 0, since tiles count records from 1; the zero
    // MPC bytes of the other layers name no set.
    map.tiles.assign(4, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    return map;
}

// Goes through encoding and parsing, so the loader gets the data a real file would give. EXPECT
// only records a failed parse, and the null result still goes back to the caller.
MapDataPtr mapDataOf(const MapDescription& description)
{
    const MapDataPtr data = parseOrNull(encodeMap(description).bytes);
    EXPECT_TRUE(data);
    return data;
}

// Counts an empty slot as 0 frames, so a set that did not load fails the comparison instead of
// dereferencing null. The tests give their files different frame counts and use the count to tell
// which file was loaded.
std::size_t frameCount(const IMPImagePtr& image)
{
    return image ? image->frames.size() : 0;
}

bool prepareBytes(const Bytes& bytes, PreparedMap& out, const MapKeepGoing& keepGoing, const std::string& fallback)
{
    return prepareMapFromBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()), out, keepGoing, fallback);
}

TEST(MapTileSetPathTest, FolderSeparatorAndCase)
{
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    };
    // A backslash is put between the two only when the folder has at least two characters and ends
    // in neither separator: "ab" and "c" give "ab\c", while "mpc/map/m1/" is left as it is.
    // Separators already there are not converted.
    const Case cases[] = {
        {"mpc\\map\\m1", "tree.mpc", "mpc\\map\\m1\\tree.mpc"},
        {"mpc\\map\\m1\\", "tree.mpc", "mpc\\map\\m1\\tree.mpc"},
        {"mpc/map/m1/", "tree.mpc", "mpc/map/m1/tree.mpc"},
        {"ab", "c", "ab\\c"},
        {"x", "tree.mpc", "xtree.mpc"},  // one character: nothing appended
        {"/", "tree.mpc", "/tree.mpc"},
        {"", "tree.mpc", "tree.mpc"},
        {"MPC\\Map\\M1", "Tree.MPC", "mpc\\map\\m1\\tree.mpc"},
        {"mpc\\\xC3\x84", "\xC3\x84.mpc", "mpc\\\xC3\x84\\\xC3\x84.mpc"},  // only ASCII is lower-cased
    };
    for (const Case& c : cases)
        EXPECT_EQ(mapTileSetPath(c.folder, c.name), c.path) << c.folder << " + " << c.name;
}

class MapTileSetsTest : public testing::Test {
protected:
    // gtest builds a new fixture for every test, so files written by one test are not in another's
    // pack.
    TempPack pack;
};

TEST_F(MapTileSetsTest, TheFilesFolderElseTheFallback)
{
    // Same file name in two folders, with 2 frames here and 3 in the fallback, so the frame count
    // shows which folder was used.
    pack.write("mpc/map/m1/a.mpc", mpcFile(2));
    pack.write("mpc/map/fallback/a.mpc", mpcFile(3));

    const MapDataPtr named = mapDataOf(namingMap("mpc\\map\\m1", {"a.mpc"}));
    const MapDataPtr unnamed = mapDataOf(namingMap("", {"a.mpc"}));
    EXPECT_EQ(frameCount((*loadMapTileSets(named, "", {}))[0]), 2u);
    EXPECT_EQ(frameCount((*loadMapTileSets(named, "mpc\\map\\fallback\\", {}))[0]), 2u) << "the file's folder wins";
    EXPECT_EQ(frameCount((*loadMapTileSets(unnamed, "mpc\\map\\fallback\\", {}))[0]), 3u);
    // The fallback follows the same joining rule as the file's folder: the missing last separator
    // is supplied, and forward slashes work too.
    EXPECT_EQ(frameCount((*loadMapTileSets(unnamed, "mpc/map/fallback", {}))[0]), 3u);
    // No map gives no sets at all, unlike a map whose files are missing, which gives sets with
    // empty slots.
    EXPECT_EQ(loadMapTileSets(nullptr, "mpc\\map\\fallback\\", {}), nullptr);

    // The pack holds the names in lower case, so on a case-sensitive file system this loads only
    // because the path is lower-cased first.
    const MapDataPtr capitals = mapDataOf(namingMap("MPC\\Map\\M1", {"A.MPC"}));
    EXPECT_EQ(frameCount((*loadMapTileSets(capitals, "", {}))[0]), 2u);
}

TEST_F(MapTileSetsTest, SharedMissingAndEmptySlots)
{
    pack.write("mpc/map/m1/tree.mpc", mpcFile(2));
    pack.write("mpc/map/m1/rock.mpc", mpcFile(1));
    pack.write("mpc/map/m1/broken.mpc", Bytes(40, 0x5A));
    pack.write("mpc/map/m1/sub/bush.mpc", mpcFile(1));
    const MapDataPtr data =
        mapDataOf(namingMap("mpc\\map\\m1", {"Tree.mpc", "tree.mpc", "", "missing.mpc", "broken.mpc", "rock.mpc",
                                             "TREE.MPC", "sub\\bush.mpc", "sub/bush.mpc"}));
    // Whatever the load prints about the missing and broken files is captured and dropped. gtest
    // allows one stderr capture at a time, so it has to end before the next begins; it also ends
    // before the ASSERT below, whose early return would otherwise leave it open.
    testing::internal::CaptureStderr();
    const MapMpcPtr sets = loadMapTileSets(data, "", {});
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(sets);
    const MapMpc& slots = *sets;
    EXPECT_TRUE(slots[0]);
    EXPECT_EQ(slots[1], slots[0]) << "one decoded image for one file";
    EXPECT_EQ(slots[6], slots[0]);
    EXPECT_FALSE(slots[2]) << "an empty name";
    EXPECT_FALSE(slots[3]) << "a missing file";
    EXPECT_FALSE(slots[4]) << "a file that does not decode";
    EXPECT_TRUE(slots[5]);
    EXPECT_NE(slots[5], slots[0]);
    EXPECT_TRUE(slots[7]);
    EXPECT_EQ(slots[8], slots[7]) << "either separator names the same file";
    // The nine names above fill slots 0 to 8 in record order; slots without a named record stay
    // empty.
    for (std::size_t i = 9; i < slots.slots.size(); ++i)
        EXPECT_FALSE(slots[i]) << i;

    // Each load decodes afresh: a file changed since shows.
    pack.write("mpc/map/m1/tree.mpc", mpcFile(4));
    const MapMpcPtr again = loadMapTileSets(data, "", {});
    // Comparing pointers is sound here because `sets` still owns the first image, so the new one
    // cannot have been given the same address.
    EXPECT_NE((*again)[0], slots[0]);
    EXPECT_EQ(frameCount((*again)[0]), 4u);
}

TEST_F(MapTileSetsTest, NamesAndFoldersThatWouldLeaveThePackGiveEmptySlots)
{
    // Reachable from mpc/map/m1 or from the pack root by ".." segments.
    pack.writeOutside("x", mpcFile(1));
    // With decodable files outside the pack, a path that did get out to them would fill slot 0 and
    // fail the test; without them the slot would be empty merely because nothing was there.
    pack.writeOutside("x.mpc", mpcFile(1));
    pack.write("mpc/map/m1/ok.mpc", mpcFile(1));
    struct Case {
        const char* folder;
        const char* name;
    };
    // Folder and name are joined before use, so either can lead out. In the last case the first
    // ".." only undoes "ok.mpc", three more climb from m1 to the pack root, and the fifth leaves
    // it. By contrast "..\..\x" ends at mpc/x, inside the pack, where no file was written.
    const Case cases[] = {
        {"mpc\\map\\m1", "..\\..\\..\\..\\x"},
        {"mpc\\map\\m1", "../../../../x.mpc"},
        {"mpc\\map\\m1", "..\\..\\x"},
        {"mpc\\map\\m1", "/etc/x"},
        {"..\\", "x"},
        {"..", "x.mpc"},
        {"/", "/etc/x"},
        {"c:", "x.mpc"},
        {"mpc\\map\\m1", "ok.mpc\\..\\..\\..\\..\\..\\x"},
    };
    for (const Case& c : cases) {
        const MapDataPtr data = mapDataOf(namingMap(c.folder, {c.name, "ok.mpc"}));
        testing::internal::CaptureStderr();
        const MapMpcPtr sets = loadMapTileSets(data, "", {});
        testing::internal::GetCapturedStderr();
        // A refused name costs only its own slot; the load as a whole still returns sets.
        ASSERT_TRUE(sets) << c.folder << " + " << c.name << ": no failure";
        EXPECT_FALSE((*sets)[0]) << c.folder << " + " << c.name;
    }
    // The same map, its second record inside the pack, still loads it.
    const MapMpcPtr sets = loadMapTileSets(mapDataOf(namingMap("mpc\\map\\m1", {"../x", "ok.mpc"})), "", {});
    EXPECT_FALSE((*sets)[0]);
    EXPECT_TRUE((*sets)[1]);
}

TEST_F(MapTileSetsTest, CancellingDuringTheRecords)
{
    // The pack has no a.mpc. A missing file does not end the load, so the count below covers every
    // record, with or without a name.
    const MapDataPtr data = mapDataOf(namingMap("mpc\\map\\m1", {"a.mpc"}));
    int asked = 0;
    EXPECT_TRUE(loadMapTileSets(data, "", [&] { return ++asked > 0; }));
    EXPECT_EQ(asked, 255) << "once per record";
    // The callback agrees stopAt - 1 times and then refuses. An `asked` equal to stopAt shows that
    // nothing was asked after the refusal, and 255 shows that refusing at the very last record
    // still discards the whole result.
    for (const int stopAt : {1, 2, 255}) {
        asked = 0;
        EXPECT_EQ(loadMapTileSets(data, "", [&] { return ++asked < stopAt; }), nullptr) << stopAt;
        EXPECT_EQ(asked, stopAt);
    }

    // Through the preparation: two rows are asked first, then the records.
    const Bytes bytes = encodeMap(namingMap("mpc\\map\\m1", {"a.mpc"})).bytes;
    // 1 refuses at the first row, 3 at the first record, 100 at the 98th record and 257 at the
    // last one, since 2 + 255 = 257. A refusal in the record stage must also drop the map data
    // that was already parsed.
    for (const int stopAt : {1, 3, 100, 257}) {
        FilledRecord filled;
        asked = 0;
        EXPECT_FALSE(prepareBytes(bytes, filled.record, [&] { return ++asked < stopAt; }, "")) << stopAt;
        EXPECT_EQ(asked, stopAt);
        EXPECT_FALSE(filled.record.mapData);
        EXPECT_FALSE(filled.record.tileSets);
        EXPECT_FALSE(filled.record.tileSetsReady);
        EXPECT_EQ(filled.record.occupancy.width(), 0);
    }
    asked = 0;
    PreparedMap prepared;
    EXPECT_TRUE(prepareBytes(bytes, prepared, [&] { return ++asked > 0; }, ""));
    EXPECT_EQ(asked, 2 + 255);
}

TEST_F(MapTileSetsTest, PreparingLoadsTheSetsWhereAFolderIsKnown)
{
    pack.write("mpc/map/m1/a.mpc", mpcFile(2));
    pack.write("mpc/map/town/a.mpc", mpcFile(3));
    struct Case {
        const char* what;
        const char* folder;
        const char* fallback;
        bool ready;
        std::size_t frames;
    };
    // With neither folder known the preparation still succeeds and gives map data and occupancy;
    // only the tile sets are left out, with tileSetsReady false.
    const Case cases[] = {
        {"the file's folder", "mpc\\map\\m1", "", true, 2},
        {"the fallback", "", "mpc\\map\\town\\", true, 3},
        {"both", "mpc\\map\\m1", "mpc\\map\\town\\", true, 2},
        {"neither", "", "", false, 0},
    };
    for (const Case& c : cases) {
        const Bytes bytes = encodeMap(namingMap(c.folder, {"a.mpc"})).bytes;
        FilledRecord filled;
        ASSERT_TRUE(prepareBytes(bytes, filled.record, {}, c.fallback)) << c.what;
        const PreparedMap& out = filled.record;
        ASSERT_TRUE(out.mapData) << c.what;
        EXPECT_EQ(out.mapData->columns(), 2);
        EXPECT_EQ(out.occupancy.width(), 2);
        EXPECT_EQ(out.occupancy.height(), 2);
        EXPECT_EQ(out.tileSetsReady, c.ready) << c.what;
        EXPECT_EQ(out.tileSets != nullptr, c.ready) << c.what;
        // The "neither" case has no sets to look into.
        if (out.tileSets) {
            EXPECT_EQ(frameCount((*out.tileSets)[0]), c.frames) << c.what;
        }
    }

    // Parsing alone never loads them, whatever the folders.
    PreparedMap parsed;
    const Bytes bytes = encodeMap(namingMap("mpc\\map\\m1", {"a.mpc"})).bytes;
    // Both a folder in the bytes and a fallback are given, so the missing sets cannot be put down
    // to an unknown folder.
    ASSERT_TRUE(parseMapData(bytes.data(), static_cast<std::int32_t>(bytes.size()), parsed, {}, "x\\", false));
    EXPECT_FALSE(parsed.tileSetsReady);
    EXPECT_FALSE(parsed.tileSets);
}

TEST_F(MapTileSetsTest, AFailedPreparationLeavesTheRecordEmpty)
{
    Bytes bytes = encodeMap(namingMap("mpc\\map\\m1", {"a.mpc"})).bytes;
    // All but the last tile is whole, so a parser that handed over what it had read so far would
    // leave mapData set.
    bytes.pop_back();  // one byte short of the last tile
    FilledRecord filled;
    EXPECT_FALSE(prepareBytes(bytes, filled.record, {}, ""));
    EXPECT_FALSE(filled.record.mapData);
    EXPECT_FALSE(filled.record.tileSets);
    EXPECT_FALSE(filled.record.tileSetsReady);
    EXPECT_EQ(filled.record.occupancy.width(), 0);
    EXPECT_EQ(filled.record.occupancy.height(), 0);
}

TEST_F(MapTileSetsTest, PreparingAPackFile)
{
    pack.write("mpc/map/m1/a.mpc", mpcFile(2));
    Bytes bytes = encodeMap(namingMap("mpc\\map\\m1", {"a.mpc"})).bytes;
    pack.write("map/m1.map", bytes);
    // Zeros pad the file to exactly 16 MiB, which still loads: bytes after the last tile are no
    // error. One byte more, in over.map, is refused, so the limit is inclusive.
    bytes.resize(16 * 1024 * 1024, 0);
    pack.write("map/full.map", bytes);
    bytes.push_back(0);
    pack.write("map/over.map", bytes);
    pack.write("map/empty.map", {});

    for (const char* path : {"map/m1.map", "map\\m1.map", "map/full.map"}) {
        FilledRecord filled;
        ASSERT_TRUE(prepareMapFile(path, filled.record, {}, "")) << path;
        EXPECT_TRUE(filled.record.tileSetsReady) << path;
        EXPECT_EQ(frameCount((*filled.record.tileSets)[0]), 2u) << path;
    }
    // Too large, empty, absent, outside the pack and no path at all fail alike: false is returned
    // and the record is left empty.
    for (const char* path : {"map/over.map", "map/empty.map", "map/missing.map", "../map/m1.map", ""}) {
        FilledRecord filled;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(prepareMapFile(path, filled.record, {}, "")) << path;
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(filled.record.mapData) << path << ": emptied";
        EXPECT_FALSE(filled.record.tileSets) << path;
        EXPECT_FALSE(filled.record.tileSetsReady) << path;
        EXPECT_EQ(filled.record.occupancy.width(), 0) << path;
    }
}

// A pack file's map keeps the file its tiles were read into; a file padded
// far past its tiles is copied from instead. Either way the map equals the
// same bytes parsed from memory: every tile byte, the column bounds, the
// records and which slots hold which (shared) tile set.
TEST_F(MapTileSetsTest, APackFileLoadsAsItsBytesDo)
{
    pack.write("mpc/map/m1/a.mpc", mpcFile(2));
    pack.write("mpc/map/m1/b.mpc", mpcFile(3));
    MapDescription map = namingMap("mpc\\map\\m1", {"a.mpc", "", "B.MPC", "missing.mpc", "A.mpc"});
    map.columns = 37;
    map.rows = 29;
    map.tiles.clear();
    // The fixed seed gives the same tiles on every run, as the standard defines this generator's
    // output.
    std::mt19937 random(91);
    for (int i = 0; i < map.columns * map.rows; ++i) {
        TileBytes tile;
        for (std::uint8_t& byte : tile)
            byte = static_cast<std::uint8_t>(random());
        // Blank columns at both sides, so that the bounds have work to do.
        if (i % map.columns < 3 || i % map.columns > 33)
            tile = kBlankTile;
        map.tiles.push_back(tile);
    }
    Bytes bytes = encodeMap(map).bytes;
    pack.write("map/seeded.map", bytes);
    Bytes padded = bytes;
    // The padding stays below the 16 MiB limit, so the file is still accepted, and it is not zero,
    // so filler taken for tiles would not pass as empty ones.
    padded.resize(bytes.size() + 3 * 1024 * 1024, 0x5A);
    pack.write("map/padded.map", padded);

    PreparedMap fromBytes;
    ASSERT_TRUE(prepareBytes(bytes, fromBytes, {}, ""));
    // Refers into fromBytes, which has to outlive the loop.
    const MapData& expected = *fromBytes.mapData;
    for (const char* path : {"map/seeded.map", "map/padded.map"}) {
        SCOPED_TRACE(path);
        PreparedMap fromFile;
        ASSERT_TRUE(prepareMapFile(path, fromFile, {}, ""));
        const MapData& loaded = *fromFile.mapData;
        EXPECT_EQ(loaded.header, expected.header);
        EXPECT_EQ(loaded.mpcFolder, expected.mpcFolder);
        EXPECT_EQ(loaded.mpcRecords, expected.mpcRecords);
        // The sizes are asserted before the loops index both grids, so a wrong size ends the test
        // instead of reading out of range.
        ASSERT_EQ(loaded.tiles.columns(), 37);
        ASSERT_EQ(loaded.tiles.rows(), 29);
        for (std::size_t y = 0; y < 29; ++y) {
            for (std::size_t x = 0; x < 37; ++x)
                ASSERT_EQ(loaded.tiles[y][x], expected.tiles[y][x]) << x << ", " << y;
        }
        // Columns 0 to 2 and 34 to 36 were made blank, three on each side. Checking against the
        // number rather than `expected` also catches a mistake that both ways of loading share.
        EXPECT_EQ(loaded.firstContentColumn, 3);
        EXPECT_EQ(loaded.emptyRightColumns, 3);
        ASSERT_TRUE(fromFile.tileSetsReady);
        const MapMpc& sets = *fromFile.tileSets;
        EXPECT_EQ(frameCount(sets[0]), 2u);
        EXPECT_EQ(sets[4], sets[0]);
        EXPECT_EQ(frameCount(sets[2]), 3u);
        // Slot 1 has an empty name, 3 a missing file, 5 is the first without a named record and
        // 254 is the last slot.
        for (const std::size_t empty : {1u, 3u, 5u, 254u})
            EXPECT_FALSE(sets[empty]) << empty;
    }
}

}  // namespace
