// The help page's geometry for screen sizes, its layout file (missing,
// unparsable, invalid fields, colours and integers in every accepted
// form) and the fitting of its picture.
#include "MenuPackFixture.h"

#include "menus/control/help/ControllerHelpLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// One row of expected geometry, filled by position, so the order of the fields matters: width and
// height come first as the input, and the rest is the expected result in the order the tables
// below spell it out.
struct LayoutCase {
    int width;
    int height;
    int outerMargin;
    int contentPadding;
    int titleFontSize;
    int textFontSize;
    int lineHeight;
    int columnGap;
    int contentX;
    int bodyTop;
    int titleY;
    int subtitleY;
    int footerY;
    bool twoColumns;
    int secondColumnX;
    int secondColumnY;
};

// Compares the fields that follow from the screen size and the layout values. The screen size, the
// panel rectangle and the colours are left to the callers, which check them separately.
void expectLayout(const ControllerHelpLayout& layout, const LayoutCase& expected)
{
    EXPECT_EQ(layout.outerMargin, expected.outerMargin);
    EXPECT_EQ(layout.contentPadding, expected.contentPadding);
    EXPECT_EQ(layout.titleFontSize, expected.titleFontSize);
    EXPECT_EQ(layout.textFontSize, expected.textFontSize);
    EXPECT_EQ(layout.lineHeight, expected.lineHeight);
    EXPECT_EQ(layout.columnGap, expected.columnGap);
    EXPECT_EQ(layout.contentX, expected.contentX);
    EXPECT_EQ(layout.bodyTop, expected.bodyTop);
    EXPECT_EQ(layout.titleY, expected.titleY);
    EXPECT_EQ(layout.subtitleY, expected.subtitleY);
    EXPECT_EQ(layout.footerY, expected.footerY);
    // The layout keeps the flag as a number, so it is turned into a bool before the comparison.
    EXPECT_EQ(layout.twoColumns != 0, expected.twoColumns);
    EXPECT_EQ(layout.secondColumnX, expected.secondColumnX);
    EXPECT_EQ(layout.secondColumnY, expected.secondColumnY);
}

// With an empty value map the whole layout follows from the screen size. At 1280 x 720 the margin
// of 25 and the padding of 14 give contentX 39. The columns share 1280 - 2 * 39 = 1202 pixels less
// the gap of 45, so each is 578 wide and the second starts at 39 + 578 + 45 = 662.
TEST(ControllerHelpLayoutTest, DefaultsFollowTheScreenSize)
{
    const LayoutCase cases[] = {
        // Two columns, the second beside the first.
        {1280, 720, 25, 14, 30, 18, 24, 45, 39, 103, 35, 69, 665, true, 662, 103},
        {640, 480, 17, 14, 24, 13, 17, 22, 31, 75, 27, 55, 440, true, 331, 75},
        // One column: the second section 20 lines below the first.
        {600, 800, 21, 14, 30, 16, 21, 21, 35, 93, 31, 65, 752, false, 35, 513},
        // A margin of 30 or more halves into the padding; one of 33 or more
        // moves the title down by a third of it.
        {1920, 1080, 38, 19, 30, 18, 24, 68, 57, 116, 50, 84, 1012, true, 994, 116},
        // Below 364 pixels the fixed small sizes.
        {320, 200, 12, 14, 20, 11, 14, 20, 26, 60, 22, 46, 168, false, 26, 340},
        // Nothing laid out yet: one pixel each way; the footer never rises
        // above the body.
        {0, 0, 12, 14, 20, 11, 14, 20, 26, 60, 22, 46, 60, false, 26, 340},
    };
    // The trace names the screen size, since a failure inside expectLayout would otherwise point
    // at the helper and not at the row.
    for (const LayoutCase& expected : cases) {
        SCOPED_TRACE(std::to_string(expected.width) + " x " + std::to_string(expected.height));
        const ControllerHelpLayout layout = computeControllerHelpLayout({}, expected.width, expected.height);
        expectLayout(layout, expected);
        // A size of zero is raised to one pixel before it is stored. The 0 x 0 row therefore
        // expects 1 x 1 here, while the other rows keep their own size.
        EXPECT_EQ(layout.screenWidth, std::max(expected.width, 1));
        EXPECT_EQ(layout.screenHeight, std::max(expected.height, 1));
    }

    // The panel is the screen less the margin on each side: 1280 - 2 * 25 = 1230 and 720 - 2 * 25
    // = 670.
    const ControllerHelpLayout wide = computeControllerHelpLayout({}, 1280, 720);
    EXPECT_EQ(wide.panel, (Rect{25, 25, 1230, 670}));
    // A negative height is treated like zero. The margins of 12 would leave 1 - 24 = -23 pixels,
    // and the panel is held at one pixel instead of getting a negative size.
    const ControllerHelpLayout tiny = computeControllerHelpLayout({}, 0, -7);
    EXPECT_EQ(tiny.panel, (Rect{12, 12, 1, 1})) << "the panel keeps a pixel when the margins eat the screen";
    // The colours are written as alpha, red, green, blue from the top byte down, and these
    // defaults are opaque.
    EXPECT_EQ(wide.backgroundColor, 0xFF090C12u);
    EXPECT_EQ(wide.panelColor, 0xFF191F2Bu);
    EXPECT_EQ(wide.accentColor, 0xFFDAAE59u);
    EXPECT_EQ(wide.titleColor, 0xFFFFD88Au);
    EXPECT_EQ(wide.sectionColor, 0xFFFFC76Au);
    EXPECT_EQ(wide.textColor, 0xFFF2F2F2u);
    EXPECT_EQ(wide.mutedTextColor, 0xFFBFC5CEu);
}

// Values from the map replace the computed defaults one by one, and the positions that depend on
// them move along. The background colour has no entry here and keeps its default.
TEST(ControllerHelpLayoutTest, FileValuesReplaceTheDefaults)
{
    // The numbers are given in different notations on purpose: 0x0A is 10, 010 is octal for 8, and
    // +30 is 30. A colour may be three channels or a single number with its own alpha.
    const ControllerHelpLayoutValues values{
        {"outermargin", "40"},   {"contentpadding", "0x0A"}, {"titlefontsize", "28"},
        {"textfontsize", "20"},  {"linespacing", "010"},     {"columngap", "+30"},
        {"panelcolor", "1,2,3"}, {"textcolor", "0x80FF0000"},
    };
    const ControllerHelpLayout layout = computeControllerHelpLayout(values, 1280, 720);
    // The line height is the text size plus the line spacing, 20 + 8 = 28. The title sits a third
    // of the margin below the panel's top, 40 + 13 = 53, and the footer ends up at 720 - 40 - 28 -
    // 6 = 646.
    expectLayout(layout, {1280, 720, 40, 10, 28, 20, 28, 30, 50, 124, 53, 85, 646, true, 655, 124});
    EXPECT_EQ(layout.panel, (Rect{40, 40, 1200, 640}));
    EXPECT_EQ(layout.panelColor, 0xFF010203u);
    EXPECT_EQ(layout.textColor, 0x80FF0000u);
    EXPECT_EQ(layout.backgroundColor, 0xFF090C12u);
}

// Both readers of a value have to agree: controllerHelpLayoutInt falls back to the given default
// exactly for those texts that isValidControllerHelpValue refuses. The bounds depend on the key: 0
// to 100000 for the margin, 1 to 256 for the title size.
TEST(ControllerHelpLayoutTest, IntegersAreReadStrictlyAndInRange)
{
    struct Case {
        const char* key;
        const char* text;
        std::int32_t expected;  // -1: the default
    };
    // Prefixes choose the base as in C, so "09" fails as octal and "0x" fails for want of digits.
    // Blanks, tabs and line ends are accepted behind the number, but anything else there refuses
    // the whole text. The last row is 2 to the power of 64 plus 20, which would come out as a
    // valid 20 if it wrapped.
    const Case cases[] = {
        {"outermargin", "0x10", 16},      {"outermargin", "010", 8},        {"outermargin", "+5", 5},
        {"outermargin", "5 ", 5},         {"outermargin", "5\t\r\n", 5},    {"outermargin", "0", 0},
        {"outermargin", "100000", 100000}, {"outermargin", "5x", -1},       {"outermargin", "99999999999", -1},
        {"outermargin", "-5", -1},        {"outermargin", "100001", -1},    {"outermargin", "0x", -1},
        {"outermargin", "09", -1},        {"outermargin", "", -1},          {"outermargin", "5 5", -1},
        {"titlefontsize", "256", 256},    {"titlefontsize", "1", 1},        {"titlefontsize", "0", -1},
        {"textfontsize", "300", -1},      {"textfontsize", "0x100", 256},   {"linespacing", "0", 0},
        // Beyond 64 bits is refused, never wrapped into range.
        {"columngap", "18446744073709551636", -1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.key) + " = \"" + test.text + "\"");
        const ControllerHelpLayoutValues values{{test.key, test.text}};
        // The fallback of -1 can stand for a refusal because a negative text is itself refused, as
        // the "-5" row shows, so no accepted row yields it.
        EXPECT_EQ(controllerHelpLayoutInt(values, test.key, -1), test.expected);
        EXPECT_EQ(isValidControllerHelpValue(test.key, test.text), test.expected != -1);
    }
    EXPECT_EQ(controllerHelpLayoutInt({}, "outermargin", 7), 7) << "no value at all";
}

// One number up to 0xFFFFFF is taken as opaque red, green and blue. With commas there must be
// three or four channels of 0 to 255, the fourth being alpha: "10,20,30,40" gives 0x280A141E,
// since 40 is 0x28. Each channel may have its own base, so "0x10,020,30" reads as 16, 16, 30.
TEST(ControllerHelpLayoutTest, ColoursAreOneNumberOrThreeOrFourChannels)
{
    struct Case {
        const char* text;
        std::optional<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"10,20,30", 0xFF0A141Eu},
        {"10,20,30,40", 0x280A141Eu},
        {"10 ,20\t,30 ", 0xFF0A141Eu},
        {"0x10,020,30", 0xFF10101Eu},
        {"0xFFFFFF", 0xFFFFFFFFu},
        {"0", 0xFF000000u},
        {"077", 0xFF00003Fu},
        // Above 0xFFFFFF the top byte is the number's own alpha.
        {"0x1000000", 0x01000000u},
        {"0x80FF0000", 0x80FF0000u},
        {"4294967295", 0xFFFFFFFFu},
        {"0x100000000", std::nullopt},
        {"10,20", std::nullopt},
        {"1,2,3,", std::nullopt},
        {"1,2,3,4,5", std::nullopt},
        {"1,,3", std::nullopt},
        {"256,0,0", std::nullopt},
        {"1,2,-3", std::nullopt},
        {"-1", std::nullopt},
        {"1,2,3x", std::nullopt},
        {"red", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string("\"") + test.text + "\"");
        // Starts with a value that no row expects, so the check below can tell that a refused text
        // leaves the caller's colour as it was.
        std::uint32_t colour = 0x12345678u;
        EXPECT_EQ(parseControllerHelpColor(test.text, colour), test.expected.has_value());
        EXPECT_EQ(colour, test.expected.value_or(0x12345678u)) << std::hex << colour;
    }
}

// Goes through a real file in a temporary pack. Each test writes its text, reads it back through
// readFile and then checks both the returned map and the messages kept in `logged`.
class ControllerHelpLayoutFileTest : public testing::Test {
protected:
    // The values read from a layout file of `text` ("" writes none), and what was logged.
    ControllerHelpLayoutValues readFile(const std::string* text)
    {
        // A null pointer leaves the pack without a layout file. The reader takes no path, so the
        // file has to lie exactly here to be found.
        if (text)
            pack.folder.writeFile("pack/ini/ui/controller_help/window.ini", *text);
        // The capture has to enclose the read, because the messages go to stderr. Googletest
        // allows one stderr capture at a time, so each one is ended before the next call begins
        // another.
        testing::internal::CaptureStderr();
        ControllerHelpLayoutValues values = readControllerHelpLayoutFile();
        logged = testing::internal::GetCapturedStderr();
        return values;
    }

    MenuTest::MenuPack pack;
    std::string logged;
};

// Having no file is an ordinary case: the map comes back empty and nothing is logged, and the
// geometry equals the 1280 x 720 row of the default table.
TEST_F(ControllerHelpLayoutFileTest, AMissingFileUsesTheDefaultsQuietly)
{
    const ControllerHelpLayoutValues values = readFile(nullptr);
    EXPECT_TRUE(values.empty());
    EXPECT_EQ(logged.find("ControllerHelp"), std::string::npos) << logged;
    expectLayout(computeControllerHelpLayout(values, 1280, 720),
                 {1280, 720, 25, 14, 30, 18, 24, 45, 39, 103, 35, 69, 665, true, 662, 103});
}

TEST_F(ControllerHelpLayoutFileTest, AFileThatDoesNotParseIsDroppedWhole)
{
    // The third line has neither a section bracket nor a separator, and the 3 in the expected
    // message is the number of that line.
    const std::string text = "[Init]\noutermargin=40\nthis line has no separator\n";
    const ControllerHelpLayoutValues values = readFile(&text);
    EXPECT_TRUE(values.empty()) << "not even the good line counts";
    EXPECT_NE(logged.find("ControllerHelp layout parse error 3; using defaults"), std::string::npos) << logged;
    EXPECT_EQ(computeControllerHelpLayout(values, 1280, 720).outerMargin, 25);
}

// An invalid value costs only its own field, unlike a line that cannot be parsed, which drops the
// file. The table checks the messages for one key at a time, and the second half checks several
// mixed fields in one file.
TEST_F(ControllerHelpLayoutFileTest, EachInvalidFieldLogsAndFallsBackToItsDefault)
{
    struct Case {
        const char* key;
        const char* value;
        bool valid;
    };
    const Case cases[] = {
        {"outermargin", "-5", false},   {"textfontsize", "300", false}, {"panelcolor", "10,20", false},
        {"panelcolor", "1,2,3,", false}, {"columngap", "5x", false},    {"linespacing", "99999999999", false},
        {"panelcolor", "10,20,30", true}, {"panelcolor", "0x1FFFFFF", true}, {"outermargin", "0x10", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.key) + "=" + test.value);
        const std::string text = std::string("[Init]\n") + test.key + "=" + test.value + "\n";
        const ControllerHelpLayoutValues values = readFile(&text);
        // The map has an entry for every known key even though the file sets just one, so later
        // lookups by key find something.
        EXPECT_EQ(values.size(), kControllerHelpLayoutKeys.size());
        const std::string line = std::string("ControllerHelp layout field ") + test.key + " invalid; using default";
        EXPECT_EQ(logged.find(line) != std::string::npos, !test.valid) << logged;
        // Wider than the check above: a valid value must log nothing about the page at all, so the
        // keys absent from the file must stay quiet too.
        EXPECT_EQ(logged.find("ControllerHelp") != std::string::npos, !test.valid) << logged;
    }

    // The computed defaults stand in for the invalid values.
    const std::string text = "[Init]\noutermargin=-5\ntextfontsize=300\npanelcolor=1,2,3,\nsectioncolor=10,20\n"
                             "titlecolor=10,20,30\nmutedtextcolor=0x1FFFFFF\n";
    // The read also refills `logged`, which the order checks further down depend on.
    const ControllerHelpLayout layout = computeControllerHelpLayout(readFile(&text), 1280, 720);
    EXPECT_EQ(layout.outerMargin, 25);
    EXPECT_EQ(layout.textFontSize, 18);
    EXPECT_EQ(layout.panelColor, 0xFF191F2Bu);
    EXPECT_EQ(layout.sectionColor, 0xFFFFC76Au);
    EXPECT_EQ(layout.titleColor, 0xFF0A141Eu);
    // 0x1FFFFFF lies above 0xFFFFFF, so its top byte of 1 is kept as the alpha and the colour does
    // not become opaque.
    EXPECT_EQ(layout.mutedTextColor, 0x01FFFFFFu);
    // In key order: the sizes before the colours.
    const std::size_t margin = logged.find("field outermargin");
    const std::size_t font = logged.find("field textfontsize");
    const std::size_t section = logged.find("field sectioncolor");
    const std::size_t panel = logged.find("field panelcolor");
    // A failed find gives npos, the largest size_t. Once the last position is known to be real,
    // the chain of strict comparisons below also proves that the other three messages were found.
    ASSERT_NE(section, std::string::npos);
    EXPECT_LT(margin, font);
    EXPECT_LT(font, panel);
    EXPECT_LT(panel, section);
}

// Lookups use lower-case keys whatever the file's spelling, and the section may be written [INIT].
// The backslashes in the image path come through unchanged.
TEST_F(ControllerHelpLayoutFileTest, KeysAndTheSectionNameIgnoreCase)
{
    const std::string text = "[INIT]\nOuterMargin=40\nImage=image\\ui\\mine.png\n";
    const ControllerHelpLayoutValues values = readFile(&text);
    EXPECT_EQ(values.at("image"), "image\\ui\\mine.png");
    EXPECT_EQ(values.at("panelcolor"), "") << "an absent key maps to the empty text";
    EXPECT_EQ(computeControllerHelpLayout(values, 1280, 720).outerMargin, 40);
}

// The width is settled first, as the smaller of the widest allowed and the room's height times the
// picture's ratio, and the height then follows from the rounded width. For 160 x 90 that is 888 *
// 160 / 90 = 1578 and then 1578 * 90 / 160 = 887, with x at 57 + (1806 - 1578) / 2 = 171.
TEST(ControllerHelpPictureFitTest, ThePictureFitsBetweenTheTitleAndTheFooter)
{
    // 1920 x 1080: 888 pixels of height from 116 down, at most 1806 wide.
    const ControllerHelpLayout layout = computeControllerHelpLayout({}, 1920, 1080);
    struct Case {
        int width;
        int height;
        Rect expected;
    };
    // The largest 32-bit size forces the intermediate products past 32 bits, where arithmetic in
    // plain int would overflow.
    const int tallest = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        // Full height; one pixel short of the room is not centred.
        {160, 90, {171, 116, 1578, 887}},
        // Capped at the widest, centred down the room.
        {400, 50, {57, 447, 1806, 225}},
        {10, 1000, {956, 160, 8, 800}},
        // Products beyond 32 bits: the width rounds to nothing and is kept
        // at one pixel; the height stays at its 32-bit largest, uncentred.
        {1, tallest, {959, 116, 1, tallest}},
        {tallest, 1, {57, 559, 1806, 1}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.width) + " x " + std::to_string(test.height));
        // The result is optional, and the assertion below has to come before it is dereferenced.
        const std::optional<Rect> area = fitControllerHelpPicture(layout, test.width, test.height);
        ASSERT_TRUE(area.has_value());
        EXPECT_EQ(*area, test.expected) << area->x << ", " << area->y << ", " << area->w << " x " << area->h;
    }
    // A picture without a positive width and height has no ratio to keep, so no rectangle is
    // returned.
    EXPECT_FALSE(fitControllerHelpPicture(layout, 0, 90).has_value());
    EXPECT_FALSE(fitControllerHelpPicture(layout, 160, -1).has_value());
}

}  // namespace
