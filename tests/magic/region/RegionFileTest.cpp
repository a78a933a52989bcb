// Region files read into launch patterns: where each cell's points land,
// animated tiles, and every limit of the file at and past its value.

#include "MagicFixture.h"
#include "RegionFileWriter.h"

#include "magic/definition/Magic.h"
#include "magic/region/RegionPattern.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Writes region JSON into the fixture's magic folder, loads it and compares the launch points with
// positions and delays worked out by hand. A table drives the limits and refusals: each row builds
// its own text, and the one shared pattern must end with eight direction lists on success and none
// on failure. The later tests cover the grid, the animation frames and the route through a magic's
// ini file, where an unusable pattern must still leave the magic itself loaded.
class RegionFileLoad : public MagicTest::MagicFixture {
protected:
    // Writes `text` as "ini/magic/<name>" and loads it; the pattern is left
    // in `pattern`.
    bool loadText(const std::string& text, const std::string& name = "region.json")
    {
        // With the default name each call writes the same file name again, so a test can load
        // several texts in turn, each load replacing what `pattern` held.
        writeMagic(name, text);
        return loadRegionPattern("ini\\magic\\" + name, pattern);
    }
    bool loadFile(const RegionTest::RegionFileText& file) { return loadText(file.text()); }

    RegionPattern pattern;
};

// Exact float comparison works here because the expected offsets are multiples of 16, which a
// float holds without rounding. The checks are non-fatal, so a wrong x still lets y and the delay
// be reported.
void expectPoint(const RegionPoint& point, float x, float y, std::int32_t delay)
{
    EXPECT_EQ(point.x, x);
    EXPECT_EQ(point.y, y);
    EXPECT_EQ(point.delay, delay);
}

TEST_F(RegionFileLoad, EachLimitHoldsAtItsValueAndFailsPastIt)
{
    using RegionTest::RegionFileText;
    // `text` is a function so that a row's text is built only when its turn comes; some rows run
    // to megabytes.
    struct Case {
        const char* name;
        std::function<std::string()> text;
        bool loads;
    };
    const auto edited = [](const std::function<void(RegionFileText&)>& edit) {
        // The edit is captured by value because the returned function runs long after the argument
        // has gone. Starting from a new small pattern each time keeps one row's edit out of the
        // next.
        return [edit] {
            RegionFileText file = RegionTest::smallPattern();
            edit(file);
            return file.text();
        };
    };
    const auto tilesets = [](int count) {
        // First ids 0, 10, 20 and so on differ, so the rows built from this vary only in the
        // number of tilesets.
        return [count](RegionFileText& file) {
            for (int i = 0; i < count; ++i)
                file.tileset(i * 10);
        };
    };
    const auto layers = [](int count) {
        return [count](RegionFileText& file) {
            // Keeps the first layer and adds names from 8 upward: 16 layers means the first one
            // plus 8 to 22. Layer 8 has to be among them, since a file without it is refused, and
            // no name may repeat.
            file.layers.resize(1);
            for (int i = 1; i < count; ++i)
                file.layer(i + 7, 1, 1);
        };
    };
    const auto frames = [](std::size_t count) {
        return [count](RegionFileText& file) {
            file.tileset(1).animatedTile("0", std::vector<std::int64_t>(count, 5));
        };
    };
    const auto points = [](std::size_t count) {
        return [count] {
            RegionFileText file = RegionTest::fullPattern(512, 262'144);
            // 512 columns by 512 rows is 262,144 cells, the limit itself. The extra point goes
            // into a layer of its own, so the row also shows that the limit counts points across
            // layers.
            if (count > 262'144)
                file.layer(1, 1, 1).cell(0, 0, 1);
            return file.text();
        };
    };
    // The last cell shows a tile of four frames, so the total passes the
    // limit only through the frames.
    const auto framePoints = [](std::size_t count) {
        // For 262,145 points there are 262,142 filled cells, which alone would pass. The last one,
        // at index count - 4, shows global id 1 + 1 = 2 and gives four points in place of one:
        // 262,141 + 4 = 262,145.
        return [count] {
            RegionFileText file = RegionTest::fullPattern(512, count - 3);
            file.layers[0].cells[count - 4] = 2;
            file.tileset(1).animatedTile("1", {5, 6, 7, 8});
            return file.text();
        };
    };
    const auto bytes = [](std::size_t size) {
        return [size] { return RegionTest::paddedTo(RegionTest::smallPattern().text(), size); };
    };
    // Rows mostly come in pairs, so that a refusal can be put down to one change. Both tilesets in
    // the repeated id row arrive at 2 (1 + 1 and 0 + 2); with no frames in the first, the same ids
    // load. The width rows from 2.0 on use the added layer 9, leaving the small pattern's own
    // layers as they were.
    const Case cases[] = {
        {"the small pattern", edited([](RegionFileText&) {}), true},
        {"tiles as an array", edited([](RegionFileText& f) { f.tileset(1).tilesets.back().tilesOverride = "[]"; }), false},
        {"a layer named abc", edited([](RegionFileText& f) { f.layers[0].name = "\"abc\""; }), false},
        {"no layer 8", edited([](RegionFileText& f) { f.layers.pop_back(); }), false},
        {"a repeated layer", edited([](RegionFileText& f) { f.layers[1].name = "0"; }), false},
        {"a repeated global id",
         edited([](RegionFileText& f) { f.tileset(1).animatedTile("1", {5}).tileset(0).animatedTile("2", {5}); }), false},
        {"an empty animation stores nothing",
         edited([](RegionFileText& f) { f.tileset(1).animatedTile("1", {}).tileset(0).animatedTile("2", {5}); }), true},
        {"a negative duration", edited([](RegionFileText& f) { f.tileset(1).animatedTile("1", {-1}); }), false},
        {"firstgid + id at the int32 maximum",
         edited([](RegionFileText& f) { f.tileset(2147483646).animatedTile("1", {5}); }), true},
        {"firstgid + id above the int32 maximum",
         edited([](RegionFileText& f) { f.tileset(2147483647).animatedTile("1", {5}); }), false},
        {"a negative tile id", edited([](RegionFileText& f) { f.tileset(1).animatedTile("-1", {5}); }), false},
        {"data of the wrong length", edited([](RegionFileText& f) { f.layers[0].dataOverride = "[0,0]"; }), false},
        {"a fractional cell", edited([](RegionFileText& f) {
             // One fraction and 80 zeros make 81 entries; a wrong count would be refused for its
             // length and would hide what this row checks.
             std::string data = "[0.5";
             for (int i = 1; i < 81; ++i)
                 data += ",0";
             f.layers[0].dataOverride = data + "]";
         }), false},
        {"width 0", edited([](RegionFileText& f) { f.layers[8].width = "0"; }), false},
        {"width 2.0", edited([](RegionFileText& f) { f.layer(9, 2, 1).layers.back().width = "2.0"; }), true},
        {"width 2e0", edited([](RegionFileText& f) { f.layer(9, 2, 1).layers.back().width = "2e0"; }), true},
        {"width 2.5", edited([](RegionFileText& f) { f.layer(9, 2, 1).layers.back().width = "2.5"; }), false},
        {"width as a string", edited([](RegionFileText& f) { f.layer(9, 2, 1).layers.back().width = "\"2\""; }), false},
        {"width 512", edited([](RegionFileText& f) { f.layer(9, 512, 1); }), true},
        {"width 513", edited([](RegionFileText& f) { f.layer(9, 513, 1); }), false},
        {"a layer without data", edited([](RegionFileText& f) { f.layers[0].dataOverride = "null"; }), false},
        {"16 layers", edited(layers(16)), true},
        {"17 layers", edited(layers(17)), false},
        {"no layers", [] { return std::string("{\"layers\":[]}"); }, false},
        {"64 tilesets", edited(tilesets(64)), true},
        {"65 tilesets", edited(tilesets(65)), false},
        {"4,096 frames", edited(frames(4096)), true},
        {"4,097 frames", edited(frames(4097)), false},
        {"262,144 points", points(262'144), true},
        {"262,145 points", points(262'145), false},
        {"262,144 points with animation frames", framePoints(262'144), true},
        {"262,145 points with animation frames", framePoints(262'145), false},
        {"4,194,304 bytes", bytes(4'194'304), true},
        {"4,194,305 bytes", bytes(4'194'305), false},
        {"trailing text", [] { return RegionTest::smallPattern().text() + " x"; }, false},
        {"a top-level array", [] { return std::string("[]"); }, false},
        {"an empty file", [] { return std::string(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One list is neither the 0 expected after a failure nor the 8 expected after a success,
        // so a load that leaves the old content or appends to it shows up.
        pattern.assign({{RegionPoint{}}});  // a failed load must empty it
        EXPECT_EQ(loadText(c.text()), c.loads);
        EXPECT_EQ(pattern.size(), c.loads ? 8U : 0U);
    }
}

TEST_F(RegionFileLoad, CellsLandOnTheStaggeredGridAroundTheOrigin)
{
    // Cells are given as row, column, tile. Columns are 64 apart, rows 16, and odd rows sit 32 to
    // the right. With the origin at row 4, column 2, the cell at row 3, column 3 lands at x = 64 +
    // 32 = 96, y = -16.
    RegionTest::RegionFileText even;
    even.layer(0, 4, 6).cell(5, 2, 7).cell(3, 3, 1);
    even.layer(8, 4, 6).cell(4, 2, 1);
    ASSERT_TRUE(loadFile(even));
    ASSERT_EQ(pattern[0].size(), 2U);
    expectPoint(pattern[0][0], 96.0f, -16.0f, 0);  // row order: row 3 first
    expectPoint(pattern[0][1], 32.0f, 16.0f, 0);

    // Now the origin lies on an odd row, whose own shift of 32 is subtracted: row 4, column 2
    // gives x = 0 - 32 = -32. The cell holding -4 gives no point.
    RegionTest::RegionFileText odd;
    odd.layer("\"5\"", 4, 6).cell(4, 2, 1).cell(3, 2, -4);
    odd.layer("\"8\"", 4, 6).cell(3, 2, 1);
    ASSERT_TRUE(loadFile(odd));
    ASSERT_EQ(pattern[5].size(), 1U);  // a layer named by a string of digits
    expectPoint(pattern[5][0], -32.0f, 16.0f, 0);

    // Without an origin cell the origin is the top left cell; a missing
    // direction layer gives an empty list, and layer 9 gives no points.
    RegionTest::RegionFileText cornered;
    cornered.layer(3, 2, 2).cell(1, 1, 1);
    cornered.layer(9, 2, 2).fill(1);
    cornered.layer(8, 2, 2);
    ASSERT_TRUE(loadFile(cornered));
    ASSERT_EQ(pattern.size(), 8U);
    for (std::size_t list = 0; list < 8; ++list)
        EXPECT_EQ(pattern[list].size(), list == 3 ? 1U : 0U);
    expectPoint(pattern[3][0], 96.0f, 16.0f, 0);
}

TEST_F(RegionFileLoad, AnimatedTilesHitOncePerFrame)
{
    // Tile "4" under first id 1 is global id 5. Each frame's duration becomes the delay of its own
    // point without being summed, so 100, 0, 250 stay as they are. Id 1 has no animation and gives
    // a single point with delay 0.
    RegionTest::RegionFileText file;
    file.tileset(1).animatedTile("4", {100, 0, 250});
    file.layer(2, 3, 3).cell(1, 1, 5).cell(2, 2, 1);
    file.layer(8, 3, 3).cell(1, 1, 1);
    ASSERT_TRUE(loadFile(file));
    ASSERT_EQ(pattern[2].size(), 4U);
    expectPoint(pattern[2][0], 0.0f, 0.0f, 100);
    expectPoint(pattern[2][1], 0.0f, 0.0f, 0);
    expectPoint(pattern[2][2], 0.0f, 0.0f, 250);
    expectPoint(pattern[2][3], 32.0f, 16.0f, 0);  // an odd origin row: half a tile left
}

TEST_F(RegionFileLoad, TheMagicReadsItsPatternAndCopiesShareIt)
{
    writeMagic("area.ini", MagicTest::MagicIniText().init("Name", "Area").init("RegionFile", "area.json"));
    writeMagic("area.json", RegionTest::smallPattern().text());
    writeMagic("broken.ini", MagicTest::MagicIniText().init("RegionFile", "broken.json"));
    writeMagic("broken.json", "{");
    writeMagic("escape.ini", MagicTest::MagicIniText().init("RegionFile", "..\\..\\area.json"));
    writeMagic("none.ini", MagicTest::MagicIniText().init("Name", "None"));

    const auto area = load("area.ini");
    ASSERT_TRUE(area->loaded);
    EXPECT_TRUE(area->regionLoaded);
    ASSERT_EQ(area->regionPattern.size(), 8U);
    // Copying a magic must share the pattern's storage, so that copies don't duplicate a list that
    // may hold many thousands of points.
    const Magic copy = *area;
    EXPECT_TRUE(copy.regionPattern.sharesWith(area->regionPattern));

    // A malformed file, a path leading out of the magic folder and no region file at all must end
    // alike: the magic loads, with no pattern.
    for (const char* name : {"broken.ini", "escape.ini", "none.ini"}) {
        SCOPED_TRACE(name);
        std::string log;
        const auto magic = load(name, &log);
        EXPECT_TRUE(magic->loaded);
        EXPECT_FALSE(magic->regionLoaded);
        EXPECT_TRUE(magic->regionPattern.empty());
        EXPECT_EQ(log, "");  // a pattern that fails is silent
    }
}

}  // namespace
