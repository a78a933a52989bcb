// The hint band's arithmetic without drawing: the standard geometry for a
// screen size, the byte estimate of widths, shortening with "…", and the
// search for the font size and gap that fit the items into the band.
#include "menus/control/hints/ControllerHintBarLayout.h"
#include "menus/control/hints/ControllerHintRows.h"
#include "menus/control/hints/ControllerHintText.h"

#include "WorkGrowth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

// A std::string, so that a literal plus kEllipsis builds an expected text. The width estimate
// counts it as one wide character, a full font size: 10 pixels at font 10.
const std::string kEllipsis(kControllerHintEllipsis);

// The band leaves 8 pixels free on each side and is at most 960 wide. Its x is half the spare
// width but at least 8, and its y lies 60 pixels above the bottom edge but not above 0. A screen
// with a side of 0 or less gets the default layout.
TEST(ControllerHintLayoutTest, TheStandardBandFollowsTheScreen)
{
    struct Case {
        int screenWidth;
        int screenHeight;
        // The rows below fill it by position, so they depend on the order in which the layout
        // declares its first eight members. The colours keep their defaults here and are checked
        // apart from it.
        ControllerHintBarLayout expected;  // x, y, width, height, fontSize, insetX, insetY, itemGap
    };
    // At 977 the 17 spare pixels halve to 8, at 978 the 18 halve to 9. At 719 the font and gap are
    // still the small pair, 12 and 8. A height of 55 puts y at 0 with the full 52 pixels, while a
    // height of 40 also cuts the band to 40. A width of 10 - 16 is held at 0.
    const Case cases[] = {
        {640, 480, {8, 420, 624, 52, 12, 8, 4, 8}},
        {1280, 720, {160, 660, 960, 52, 14, 8, 4, 12}},
        {977, 600, {8, 540, 960, 52, 14, 8, 4, 12}},  // 17 pixels to spare: not centred
        {978, 600, {9, 540, 960, 52, 14, 8, 4, 12}},
        {719, 600, {8, 540, 703, 52, 12, 8, 4, 8}},
        {640, 40, {8, 0, 624, 40, 12, 8, 4, 8}},
        {640, 55, {8, 0, 624, 52, 12, 8, 4, 8}},
        {10, 480, {8, 420, 0, 52, 12, 8, 4, 8}},
        {0, 480, {}},
        {640, 0, {}},
        {-640, -480, {}},
    };
    for (const Case& c : cases) {
        const ControllerHintBarLayout layout = controllerHintBarLayoutForScreen(c.screenWidth, c.screenHeight);
        const ControllerHintBarLayout& e = c.expected;
        const std::string what = std::to_string(c.screenWidth) + " x " + std::to_string(c.screenHeight);
        EXPECT_EQ(layout.x, e.x) << what;
        EXPECT_EQ(layout.y, e.y) << what;
        EXPECT_EQ(layout.width, e.width) << what;
        EXPECT_EQ(layout.height, e.height) << what;
        EXPECT_EQ(layout.fontSize, e.fontSize) << what;
        EXPECT_EQ(layout.insetX, e.insetX) << what;
        EXPECT_EQ(layout.insetY, e.insetY) << what;
        EXPECT_EQ(layout.itemGap, e.itemGap) << what;
        // The colours do not depend on the screen, so every case expects the same ones, even the
        // cases without a usable size.
        EXPECT_EQ(layout.textColor, 0xFFFFFFFFu) << what;
        EXPECT_EQ(layout.bandColor.alpha, 150) << what;
        EXPECT_EQ(layout.bandColor.red + layout.bandColor.green + layout.bandColor.blue, 0) << what;
    }
    // Without a screen the width is 0 but height, font and gap are not, so the width is the member
    // that tells that there is no band.
    const ControllerHintBarLayout none = controllerHintBarLayout(nullptr);
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 28);
    EXPECT_EQ(none.fontSize, 16);
    EXPECT_EQ(none.itemGap, 14);
}

// A byte below 0x80 counts 58 hundredths of the font size, any other character or stray byte 100.
// The sum times the font is rounded up to whole pixels and is at least 1: "abc" at 10 gives 3 x 58
// x 10 = 1740 hundredths, so 18.
TEST(ControllerHintTextTest, WidthsComeFromTheBytes)
{
    struct Case {
        const char* what;
        std::string text;
        int fontSize;
        int width;
    };
    // A lead byte skips the bytes its length promises without looking at them, so malformed text
    // never reads past its end: "ab" and a cut lead give 58 + 58 + 100 = 216, at font 10 22
    // pixels. The literal "\xE2" "ab" is split because a hex escape would otherwise take a and b
    // as further digits.
    const Case cases[] = {
        {"ASCII, rounded up", "abc", 10, 18},
        {"two CJK characters", "\xE7\xA1\xAE\xE8\xAE\xA4", 14, 28},
        {"empty", "", 14, 1},
        {"a cut three-byte lead at the end counts once", "ab\xE2", 10, 22},
        {"a three-byte lead with one byte after it ends the walk", "ab\xE2\x80", 10, 22},
        {"a three-byte lead swallows what follows it", "\xE2" "ab", 10, 10},
        {"a cut four-byte lead", "\xF0\x9F", 10, 10},
        {"a whole four-byte character", "\xF0\x9F\x98\x80", 10, 10},
        {"a two-byte lead as the last byte", "a\xC3", 10, 16},
        {"continuation bytes count one each", "\x80\x80\x80", 10, 30},
        {"bytes 0xF8 to 0xFF count one each", "\xF8\xFF", 10, 20},
        {"exact hundredths: 5 x 0.58 x 10 is 29, not 30", "abcde", 10, 29},
        {"a font of 0 or less", "abc", 0, 1},
        {"a negative font", "abc", -5, 1},
        {"the width saturates", "\xE7\xA1\xAE\xE8\xAE\xA4", std::numeric_limits<int>::max(),
         std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(estimateControllerHintTextWidth(c.text, c.fontSize), c.width) << c.what;
}

// The text is cut between characters and the ellipsis is part of the measured width. If not even
// the ellipsis fits, the result is empty rather than an ellipsis that sticks out.
TEST(ControllerHintTextTest, ShorteningKeepsWholeCharactersBeforeTheEllipsis)
{
    struct Case {
        const char* what;
        std::string text;
        int fontSize;
        int maxWidth;
        std::string result;
    };
    // For "abcdef" in 30 pixels, "abc" with the ellipsis takes 27.4, rounded to 28, and "abcd"
    // with it 34. Three CJK characters at 14 need 42, one more than the 41 allowed; two with the
    // ellipsis need 42 as well, so one is left.
    const Case cases[] = {
        {"a text that fits is kept", "abc", 10, 18, "abc"},
        {"the longest prefix that fits with the ellipsis", "abcdef", 10, 30, "abc" + kEllipsis},
        {"CJK characters are kept whole", "\xE7\xA1\xAE\xE8\xAE\xA4\xE5\x8F\x96", 14, 41, "\xE7\xA1\xAE" + kEllipsis},
        {"the ellipsis alone", "abcdef", 10, 10, kEllipsis},
        {"too narrow for the ellipsis", "abcdef", 10, 9, ""},
        {"a cut lead at the end", "ab\xE2\x80", 10, 20, "a" + kEllipsis},
        {"a negative width", "abc", 10, -4, ""},
    };
    for (const Case& c : cases) {
        const std::string shortened = elideControllerHintText(c.text, c.fontSize, c.maxWidth);
        EXPECT_EQ(shortened, c.result) << c.what;
        if (!shortened.empty()) {
            // The estimate is at least 1 even where the allowed width is 0 or less, hence the
            // lower bound on the limit.
            EXPECT_LE(estimateControllerHintTextWidth(shortened, c.fontSize), std::max(c.maxWidth, 1)) << c.what;
        }
    }
}

// A band of 216 x 24 with the default insets: rows up to 200 pixels wide and
// 16 pixels of height, one row of font 14.
ControllerHintBarLayout oneRowBand()
{
    ControllerHintBarLayout layout;
    layout.width = 216;
    // A row takes its font size plus 2 pixels, so the 24 - 2 x 4 = 16 pixels hold one row of font
    // 14. Two rows would need 24 even at font 10, so items that do not fit side by side must
    // shrink.
    layout.height = 24;
    layout.fontSize = 14;
    layout.itemGap = 12;
    return layout;
}

// The order of preference is the font first, then the gap: every gap down to 4 is tried at one
// font before the next smaller font. More rows are taken at the same font where the height allows
// them.
TEST(ControllerHintFitTest, TheLargestFontThenTheLargestGapThatFit)
{
    // Widths at 14: 12 ASCII characters 98, 13 of them 106, 8 and two CJK
    // characters 93; at 13, 13 ASCII characters 99; at 12, 91.
    const std::string twelve(12, 'x');
    // Two of these need 212 pixels at font 14 without any gap, and 198 + 4 = 202 at 13 with the
    // smallest one. At 12 they need 182, which leaves room for the full gap of 12.
    const std::string thirteen(13, 'x');
    struct Case {
        const char* what;
        ControllerHintBarLayout layout;
        Items items;
        int fontSize;
        int itemGap;
        std::size_t rows;
    };
    ControllerHintBarLayout twoRows = oneRowBand();
    twoRows.height = 40;  // 32 pixels: two rows of 14
    ControllerHintBarLayout noGap = oneRowBand();
    // With no gap to shrink, 0 is the single candidate; the two items take 98 + 41 = 139 pixels.
    noGap.itemGap = 0;
    ControllerHintBarLayout smallFont = oneRowBand();
    // The usual lower limits are 10 for the font and 4 for the gap. A layout that starts below
    // them is not enlarged: its own values are the only ones tried.
    smallFont.fontSize = 8;
    smallFont.itemGap = 3;
    // Two items of 98 leave exactly 4 of the 200 pixels for the gap, and 98 + 93 leaves 9. A row
    // that fills the width to the last pixel still fits.
    const Case cases[] = {
        {"everything fits at once", oneRowBand(), {"ab", "cd"}, 14, 12, 1},
        {"the gap shrinks down to 4 before the font shrinks", oneRowBand(), {twelve, twelve}, 14, 4, 1},
        {"the largest gap that still fits", oneRowBand(), {twelve, "xxxxxxxx\xE7\xA1\xAE\xE8\xAE\xA4"}, 14, 9, 1},
        {"the font shrinks when no gap fits", oneRowBand(), {thirteen, thirteen}, 12, 12, 1},
        {"a second row before a smaller font", twoRows, {thirteen, thirteen}, 14, 12, 2},
        {"a gap of 0 or less tries only 0", noGap, {twelve, "xxxxx"}, 14, 0, 1},
        {"a layout font below 10 is the smallest", smallFont, {"ab"}, 8, 3, 1},
    };
    for (const Case& c : cases) {
        const ControllerHintRows rows = fitControllerHintRows(c.items, c.layout);
        EXPECT_EQ(rows.fontSize, c.fontSize) << c.what;
        EXPECT_EQ(rows.itemGap, c.itemGap) << c.what;
        EXPECT_EQ(rows.rows.size(), c.rows) << c.what;
        EXPECT_FALSE(rows.truncated) << c.what;
        EXPECT_EQ(rows.rowHeight, c.fontSize + 2) << c.what;
        EXPECT_EQ(rows.totalHeight, static_cast<int>(c.rows) * rows.rowHeight) << c.what;
        // The limit is the width inside the insets, 216 - 2 x 8, whatever font and gap were
        // chosen.
        EXPECT_EQ(rows.maxWidth, 200) << c.what;
        for (const ControllerHintRow& row : rows.rows)
            EXPECT_LE(row.width, rows.maxWidth) << c.what;
    }
}

TEST(ControllerHintFitTest, WhatDoesNotFitIsShortenedDroppedOrCut)
{
    // An item wider than the band ends in "…" and counts as truncated; the
    // first fit that had to shorten is kept: the largest font and gap.
    const ControllerHintRows wide = fitControllerHintRows(Items{std::string(40, 'x')}, oneRowBand());
    // Forty characters need 232 pixels even at font 10, so no candidate avoids shortening. At 14,
    // 22 of them and the ellipsis take 193 pixels; one more would make it 201.
    ASSERT_EQ(wide.rows.size(), 1u);
    ASSERT_EQ(wide.rows[0].items.size(), 1u);
    EXPECT_TRUE(wide.rows[0].items[0].ends_with(kEllipsis));
    EXPECT_TRUE(wide.truncated);
    EXPECT_EQ(wide.fontSize, 14);
    EXPECT_EQ(wide.itemGap, 12);
    EXPECT_LE(wide.rows[0].width, 200);

    // A band too narrow for "…": every item is dropped.
    ControllerHintBarLayout narrow = oneRowBand();
    // The insets use up the 10 pixels, and a row width below 1 counts as 1. The ellipsis needs 10
    // even at the smallest font.
    narrow.width = 10;
    const ControllerHintRows dropped = fitControllerHintRows(Items{"a", "b"}, narrow);
    EXPECT_TRUE(dropped.rows.empty());
    EXPECT_TRUE(dropped.truncated);
    EXPECT_EQ(dropped.totalHeight, 0);

    // Rows beyond the height: two rows of font 10 fit 24 pixels; the second
    // ends in "…" within the row width.
    ControllerHintBarLayout twoSmallRows = oneRowBand();
    // 24 pixels inside the insets. Each item takes 70 pixels at font 10, so two go into a row (70
    // + 4 + 70 = 144) and the twelve items need six rows of 12 pixels, far above the height.
    twoSmallRows.height = 32;
    const Items many(12, "[A] xxxxxxxx");
    const ControllerHintRows cut = fitControllerHintRows(many, twoSmallRows);
    ASSERT_EQ(cut.rows.size(), 2u);
    EXPECT_EQ(cut.fontSize, 10);
    EXPECT_EQ(cut.itemGap, 4);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(cut.totalHeight, 24);
    EXPECT_EQ(cut.rows[1].items.back(), kEllipsis);
    EXPECT_LE(cut.rows[1].width, cut.maxWidth);
    // The cut row keeps its two items and gains the ellipsis as a third: 144 + 4 + 10 = 158
    // pixels, within 200.
    EXPECT_EQ(cut.rows[0].items.size() + 1, cut.rows[1].items.size()) << "the ellipsis fits after the cut row";

    // A height below one row of the smallest font: nothing, truncated.
    ControllerHintBarLayout flat = oneRowBand();
    flat.height = 18;  // 10 pixels inside the insets
    const ControllerHintRows none = fitControllerHintRows(Items{"a"}, flat);
    EXPECT_TRUE(none.rows.empty());
    EXPECT_TRUE(none.truncated);
}

// No items or no usable band is not a truncation: the flag stays false and the font is 0. This
// differs from a band that exists but is too small, which reports truncated.
TEST(ControllerHintFitTest, NothingToFitGivesTheEmptyResult)
{
    ControllerHintBarLayout zeroFont = oneRowBand();
    zeroFont.fontSize = 0;
    ControllerHintBarLayout zeroHeight = oneRowBand();
    zeroHeight.height = 0;
    const std::pair<Items, ControllerHintBarLayout> cases[] = {
        {Items{}, oneRowBand()}, {Items{"a"}, ControllerHintBarLayout{}}, {Items{"a"}, zeroFont}, {Items{"a"}, zeroHeight}};
    for (const auto& [items, layout] : cases) {
        const ControllerHintRows rows = fitControllerHintRows(items, layout);
        EXPECT_TRUE(rows.rows.empty());
        EXPECT_FALSE(rows.truncated);
        EXPECT_EQ(rows.fontSize, 0);
        EXPECT_EQ(rows.totalHeight, 0);
    }
}

TEST(ControllerHintFitTest, TheStandardBandShrinksToOneRow)
{
    // The item takes 61 pixels, so the first candidate fits. The standard height of 52 is only the
    // upper limit for the rows.
    const ControllerHintRows rows =
        fitControllerHintRows(Items{"[A] \xE7\xA1\xAE\xE8\xAE\xA4"}, controllerHintBarLayoutForScreen(1280, 720));
    EXPECT_EQ(rows.fontSize, 14);
    EXPECT_EQ(rows.totalHeight, 16) << "a band of 16 + 2 x 4 = 24 pixels";
}

// The search as a plain double loop over every font size and gap, largest
// first: what the fitting must answer, however it finds it.
ControllerHintRows fitByEveryCandidate(const Items& items, const ControllerHintBarLayout& layout)
{
    const std::int32_t inset = controllerHintInset(layout);
    // At least 1, so that insets wider than the band do not give a negative row width.
    const std::int32_t maxWidth = std::max(1, layout.width - 2 * inset);
    // A vertical inset of 0 or less leaves the height as it is; a negative one does not add room.
    const std::int32_t height = layout.insetY > 0 ? std::max(0, layout.height - 2 * layout.insetY) : layout.height;
    const std::int32_t smallestFont = std::min(layout.fontSize, 10);
    const std::int32_t largestGap = std::max(layout.itemGap, 0);
    // The bounds never cross, so each loop runs at least once: a gap of 30 is tried down to 4, a
    // gap of 3 only as 3, and a gap of 0 or less only as 0.
    const std::int32_t smallestGap = layout.itemGap > 0 ? std::min(layout.itemGap, 4) : 0;
    std::optional<ControllerHintRows> firstTruncated;
    for (std::int32_t font = layout.fontSize; font >= smallestFont; --font) {
        for (std::int32_t gap = largestGap; gap >= smallestGap; --gap) {
            ControllerHintRows rows = flowControllerHintRows(items, maxWidth, font, gap);
            // Height is tested before truncation, so shortened rows that are too high are never
            // remembered.
            if (rows.totalHeight > height)
                continue;
            if (!rows.truncated)
                return rows;
            // Kept only the first time, which is the largest font and gap. The search goes on,
            // since a smaller candidate without shortening still wins.
            if (!firstTruncated)
                firstTruncated = rows;
        }
    }
    if (firstTruncated)
        return *firstTruncated;
    // Reached when the rows are too high at every font and gap.
    return fitControllerHintRows(items, layout);  // the cut rows of the smallest font
}

TEST(ControllerHintFitTest, TheSearchAnswersAsTryingEveryCandidateWould)
{
    // Short, long, wide and empty texts, so that rounds meet wrapping, shortening and items
    // without any text.
    const std::vector<std::string> words{"[A] \xE7\xA1\xAE\xE8\xAE\xA4", "[LB/RB] page", "x", "", "[Y] a longer text",
                                         "\xE7\xBF\xBB\xE9\xA1\xB5\xE7\xBF\xBB\xE9\xA1\xB5\xE7\xBF\xBB"};
    // A fixed seed repeats the same rounds on each run, so the round number in a failure message
    // is enough to find the case again.
    std::mt19937 random(20240607u);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 150; ++round) {
        Items items(static_cast<std::size_t>(pick(1, 12)));
        for (std::string& item : items)
            item = words[static_cast<std::size_t>(pick(0, static_cast<int>(words.size()) - 1))];
        ControllerHintBarLayout layout;
        // The ranges cross the limits of the search on purpose: fonts on both sides of 10, gaps on
        // both sides of 4 and below 0, negative insets, and bands too small for one row.
        layout.width = pick(1, 400);
        layout.height = pick(1, 90);
        layout.fontSize = pick(1, 40);
        layout.itemGap = pick(-3, 30);
        layout.insetX = pick(-2, 12);
        layout.insetY = pick(-2, 8);
        const ControllerHintRows expected = fitByEveryCandidate(items, layout);
        const ControllerHintRows rows = fitControllerHintRows(items, layout);
        const std::string what = "round " + std::to_string(round);
        ASSERT_EQ(rows.fontSize, expected.fontSize) << what;
        ASSERT_EQ(rows.itemGap, expected.itemGap) << what;
        ASSERT_EQ(rows.truncated, expected.truncated) << what;
        ASSERT_EQ(rows.totalHeight, expected.totalHeight) << what;
        // Must stop the test on a mismatch, because the loop below indexes both vectors with one
        // counter.
        ASSERT_EQ(rows.rows.size(), expected.rows.size()) << what;
        for (std::size_t n = 0; n < rows.rows.size(); ++n)
            ASSERT_EQ(rows.rows[n].items, expected.rows[n].items) << what;
    }
}

// Stepping down from the largest integer one font or gap at a time would take about two thousand
// million steps for each of them.
TEST(ControllerHintFitTest, AbsurdFontSizesAndGapsFitPromptly)
{
    ControllerHintBarLayout layout = controllerHintBarLayoutForScreen(1280, 720);
    layout.fontSize = std::numeric_limits<std::int32_t>::max();
    layout.itemGap = std::numeric_limits<std::int32_t>::max();
    const Items items(10, "[A] \xE7\xA1\xAE\xE8\xAE\xA4");
    const ControllerHintRows rows = fitControllerHintRows(items, layout);
    // The search skips the fonts taller than the band: a font and gap of
    // the largest integer cost about what a font and gap of a thousand do,
    // not a step for every size in between.
    ControllerHintBarLayout large = layout;
    large.fontSize = 1000;
    large.itemGap = 1000;
    // Time on the processor of this thread, so waiting for other processes does not count. Twenty
    // calls lift the sum above the clock's grain.
    const auto absurd = TestSupport::threadCpuTime([&] {
        for (int i = 0; i < 20; ++i)
            fitControllerHintRows(items, layout);
    });
    const auto thousand = TestSupport::threadCpuTime([&] {
        for (int i = 0; i < 20; ++i)
            fitControllerHintRows(items, large);
    });
    // The factor of 10 allows for noise, and the floor of 1000 ticks keeps a very short reference
    // time from making the limit too tight.
    EXPECT_LT(absurd.count(), 10 * std::max<std::int64_t>(thousand.count(), 1000));
    // Rows taller than the 44 pixels inside the band never fit: the font
    // that fits is at most 42.
    EXPECT_LE(rows.fontSize, 42);
    EXPECT_FALSE(rows.rows.empty());
    EXPECT_LE(rows.totalHeight, 44);

    // A rectangle and insets at the ends of the range.
    ControllerHintBarLayout huge;
    huge.x = std::numeric_limits<std::int32_t>::max();
    huge.width = std::numeric_limits<std::int32_t>::max();
    huge.height = 40;
    // Taken as they stand, x + width and height - 2 x insetY would overflow 32 bits. The negative
    // inset counts as none, so all 40 pixels are left for the rows.
    huge.insetY = std::numeric_limits<std::int32_t>::min();
    const ControllerHintRows placed = fitControllerHintRows(items, huge);
    // The row is wide enough for all ten items side by side.
    EXPECT_EQ(placed.rows.size(), 1u);
    EXPECT_FALSE(placed.truncated);
}

}  // namespace
