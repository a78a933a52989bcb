// The reader's geometry on every screen size, its pagination and its counter.
#include "menus/dialogs/paper/PaperLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks the layout side of the reader: a screen size becomes a geometry, the geometry's columns
// and lines cut texts into pages, and helpers find a text's page and write the counter. Each test
// calls these functions directly and opens no reader, so the tests share no state. The table holds
// finished rectangles instead of formulas, so a changed margin or gap shows up as a failing row.
struct PaperGeometryRow {
    const char* name;
    int width;
    int height;
    Rect paper;
    // Starts 58 below the sheet's top and leaves 108 under it while there is room: 696 - 58 - 108
    // = 530. At 200 x 150 the sum is negative and the height becomes one line, 25.
    Rect content;
    int lineHeight;
    int fontSize;
    int linesPerPage;
    // Three equal widths with gaps of 8: (812 - 16) / 3 = 265, so the lefts are 234, 507 and 780.
    // The top lies 92 above the sheet's bottom, hence 1 - 92 = -91 on a sheet one pixel high.
    std::array<Rect, 3> buttons;
};

TEST(PaperLayoutTest, GeometryFollowsTheScreen)
{
    const PaperGeometryRow rows[] = {
        {"1280 x 720", 1280, 720, {210, 12, 860, 696}, {234, 70, 812, 530}, 31, 24, 17,
         {{{234, 616, 265, 44}, {507, 616, 265, 44}, {780, 616, 265, 44}}}},
        // A 576-high sheet lies between the two fixed sizes.
        {"800 x 600", 800, 600, {12, 12, 776, 576}, {36, 70, 728, 410}, 27, 20, 15,
         {{{36, 496, 237, 44}, {281, 496, 237, 44}, {526, 496, 237, 44}}}},
        {"640 x 480", 640, 480, {12, 12, 616, 456}, {36, 70, 568, 290}, 25, 18, 11,
         {{{36, 376, 184, 44}, {228, 376, 184, 44}, {420, 376, 184, 44}}}},
        // The margin shrinks to (150 / 20) x 2 = 14, the inset to 186 / 16 = 11,
        // and the content keeps one line.
        {"200 x 150", 200, 150, {7, 7, 186, 136}, {18, 65, 164, 25}, 25, 18, 1,
         {{{18, 51, 49, 44}, {75, 51, 49, 44}, {132, 51, 49, 44}}}},
        {"1 x 1", 1, 1, {0, 0, 1, 1}, {0, 58, 1, 25}, 25, 18, 1,
         {{{0, -91, 1, 44}, {9, -91, 1, 44}, {18, -91, 1, 44}}}},
        {"a screen of no size", 0, -5, {0, 0, 1, 1}, {0, 58, 1, 25}, 25, 18, 1,
         {{{0, -91, 1, 44}, {9, -91, 1, 44}, {18, -91, 1, 44}}}},
        // The sheet stops at 860 x 760, centred.
        {"a very large screen", 4000, 3000, {1570, 1120, 860, 760}, {1594, 1178, 812, 594}, 31, 24, 19,
         {{{1594, 1788, 265, 44}, {1867, 1788, 265, 44}, {2140, 1788, 265, 44}}}},
    };
    for (const PaperGeometryRow& row : rows) {
        SCOPED_TRACE(row.name);
        const PaperGeometry geometry = paperGeometry(row.width, row.height);
        // Sizes below 1 count as 1, so the 0 x -5 row expects the same rectangles as the 1 x 1
        // row.
        EXPECT_EQ(geometry.screen, (Rect{0, 0, std::max(row.width, 1), std::max(row.height, 1)}));
        EXPECT_EQ(geometry.paper, row.paper);
        EXPECT_EQ(geometry.content, row.content);
        EXPECT_EQ(geometry.lineHeight, row.lineHeight);
        EXPECT_EQ(geometry.fontSize, row.fontSize);
        EXPECT_EQ(geometry.linesPerPage, row.linesPerPage);
        for (std::size_t button = 0; button < 3; ++button)
            EXPECT_EQ(geometry.buttons[button], row.buttons[button]) << button;
        // On tiny screens an area may leave the screen, but it may not get an empty or negative
        // size.
        for (const Rect& area : {geometry.screen, geometry.paper, geometry.content, geometry.buttons[0]}) {
            EXPECT_GE(area.w, 1);
            EXPECT_GE(area.h, 1);
        }
    }
}

TEST(PaperLayoutTest, EveryTextStartsOnAPageOfItsOwn)
{
    const PaperGeometry geometry = paperGeometry(1280, 720);  // 33 columns, 17 lines
    // 40 lines of one character, a short text and an empty one.
    std::string longText;
    for (int line = 0; line < 40; ++line)
        longText += "字\n";
    // Drops the last newline, so the text ends with its 40th character and no question of an empty
    // 41st line arises.
    longText.pop_back();
    const std::vector<PaperPage> pages = paginatePaper({longText, "短", ""}, false, geometry);
    ASSERT_EQ(pages.size(), 5u);
    // 40 lines at 17 a page give 17, 17 and 6; the next text starts a new page although the third
    // has room left.
    const std::uint64_t sources[] = {0, 0, 0, 1, 2};
    const std::size_t lines[] = {17, 17, 6, 1, 1};
    for (std::size_t page = 0; page < pages.size(); ++page) {
        EXPECT_EQ(pages[page].sourceIndex, sources[page]) << page;
        EXPECT_EQ(pages[page].lines.size(), lines[page]) << page;
    }
    EXPECT_EQ(pages[3].lines[0], (RichTextLine{{"短", kPaperTextColour}}));
    EXPECT_TRUE(pages[4].lines[0].empty()) << "an empty text still has its page";
}

TEST(PaperLayoutTest, TextsWrapToTheContentColumnsWithTheirColours)
{
    const PaperGeometry geometry = paperGeometry(640, 480);  // 568 / 18 = 31 columns
    std::string text;
    for (int i = 0; i < 32; ++i)
        text += "书";
    const std::vector<PaperPage> pages =
        paginatePaper({"<color=red>红<color=default>黑", text}, false, geometry);
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0].lines.size(), 1u);
    // The tags split the line into two runs and leave no text behind; red replaces the colour
    // bytes and keeps the alpha of the plain text colour.
    EXPECT_EQ(pages[0].lines[0],
              (RichTextLine{{"红", (kPaperTextColour & 0xFF000000u) | 0xFF0000u}, {"黑", kPaperTextColour}}));
    ASSERT_EQ(pages[1].lines.size(), 2u) << "32 characters on 31 columns";
    EXPECT_EQ(pages[1].lines[1], (RichTextLine{{"书", kPaperTextColour}}));
}

TEST(PaperLayoutTest, PicturesHaveOnePageEach)
{
    const std::vector<PaperPage> pages =
        paginatePaper({"a.asf", std::string(500, 'x'), ""}, true, paperGeometry(640, 480));
    ASSERT_EQ(pages.size(), 3u);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        EXPECT_EQ(pages[page].sourceIndex, page);
        ASSERT_EQ(pages[page].lines.size(), 1u);
        // The name is not laid out as text, so even 500 characters neither wrap nor add a page.
        EXPECT_TRUE(pages[page].lines[0].empty());
    }
}

TEST(PaperLayoutTest, APaginationReturnsToTheFirstPageOfTheTextShown)
{
    std::vector<PaperPage> pages(5);
    const std::uint64_t sources[] = {0, 0, 1, 1, 3};
    for (std::size_t page = 0; page < pages.size(); ++page)
        pages[page].sourceIndex = sources[page];
    // The answer is the first page whose source is not below the one asked for, limited to the
    // last page; with no pages it is 0.
    EXPECT_EQ(paperPageForSource(pages, 0), 0u);
    EXPECT_EQ(paperPageForSource(pages, 1), 2u);
    EXPECT_EQ(paperPageForSource(pages, 2), 4u) << "a text without pages: the next one's first";
    EXPECT_EQ(paperPageForSource(pages, 9), 4u) << "beyond the texts: the last page";
    EXPECT_EQ(paperPageForSource({}, 3), 0u);
    EXPECT_EQ(paperPageForSource(std::vector<PaperPage>(1), 3), 0u);
}

TEST(PaperLayoutTest, TheCounterWritesWholeNumbers)
{
    EXPECT_EQ(paperPageCounter(2, 5), "2 / 5");
    EXPECT_EQ(paperPageCounter(1, 1), "1 / 1");
    // The largest value needs all 64 unsigned bits: a detour through a double or a signed integer
    // would change its digits.
    const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(paperPageCounter(largest, largest), "18446744073709551615 / 18446744073709551615");
}

}  // namespace
