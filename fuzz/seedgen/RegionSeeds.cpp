// Seeds of the region file harness, from the region tests' file writer:
// valid patterns (plain, animated, named by strings), each limit at its
// value where the file stays small, and broken files one step past it.
#include "RegionFileWriter.h"
#include "Seeds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace FuzzSeeds {

namespace {

// Joins the less usual forms in one pattern: a tile key with a leading blank and plus sign, a zero
// among the animation values, a layer named by a quoted string instead of a number, and a cell
// holding -1.
std::string animatedPattern()
{
    RegionTest::RegionFileText file;
    file.tileset(1).animatedTile("4", {100, 0, 250}).animatedTile(" +2", {60});
    file.tileset(40);
    file.layer(2, 3, 3).cell(1, 1, 5).cell(2, 2, 3).cell(0, 0, -1);
    file.layer("\"8\"", 3, 3).cell(1, 1, 1);
    return file.text();
}

// The first layer is named 8 and the rest count up from 0, so 16 layers are named 8, 0, 1 and so
// on to 14. From ten layers on, the name 8 occurs twice. The cell's second coordinate alternates
// between 0 and 1.
std::string manyLayers(int count)
{
    RegionTest::RegionFileText file;
    for (int i = 0; i < count; ++i)
        file.layer(i == 0 ? 8 : i - 1, 2, 2).cell(1, i % 2, 1);
    return file.text();
}

// The tilesets are added to what the small pattern already holds. Their numbers step by four, 0,
// 4, 8 up to 252 for a count of 64, and the first one's animation value is 0.
std::string manyTilesets(int count)
{
    RegionTest::RegionFileText file = RegionTest::smallPattern();
    for (int i = 0; i < count; ++i)
        file.tileset(i * 4).animatedTile("1", {i});
    return file.text();
}

}  // namespace

// The seed names repeat the counts passed to the builders. The pairs 16 and 17, 64 and 65, and 65
// and 66 sit on either side of a limit, so a changed limit means moving both seeds of its pair and
// their names.
void addRegionSeeds(Corpora& corpora)
{
    corpora.addText("region", "small", RegionTest::smallPattern().text());
    corpora.addText("region", "odd-origin", RegionTest::smallPattern(3, 2).text());
    corpora.addText("region", "animated", animatedPattern());
    corpora.addText("region", "layers-16", manyLayers(16));
    corpora.addText("region", "layers-17", manyLayers(17));
    corpora.addText("region", "tilesets-64", manyTilesets(64));
    corpora.addText("region", "tilesets-65", manyTilesets(65));
    // One tile with 4097 entries, built in a lambda because the pattern has to be a named object
    // that is changed before its text is taken.
    corpora.addText("region", "frames-4097", [] {
        RegionTest::RegionFileText file = RegionTest::smallPattern();
        file.tileset(1).animatedTile("0", std::vector<std::int64_t>(4097, 1));
        return file.text();
    }());
    corpora.addText("region", "points-4096", RegionTest::fullPattern(64, 4096).text());
    corpora.addText("region", "nested-65", RegionTest::nestedArrays(65));
    corpora.addText("region", "nested-66", RegionTest::nestedArrays(66));
    // The tileset just added is the last in the list, so back() reaches it, and its tiles are then
    // given as an empty array.
    corpora.addText("region", "tiles-array", [] {
        RegionTest::RegionFileText file = RegionTest::smallPattern();
        file.tileset(1).tilesets.back().tilesOverride = "[]";
        return file.text();
    }());
    corpora.addText("region", "escapes", "{\"layers\":[{\"name\":\"\\u0038\",\"width\":1,\"height\":1,\"data\":[1]}],"
                                         "\"s\":\"\\\"\\/\\\\\\b\\f\\n\\r\\t\xC3\xA9\"}");
}

}  // namespace FuzzSeeds
