// The team page's pieces on the sample collection: the checks of the team
// text file (size, byte-order mark, blanks, well-formed UTF-8), the layout
// for a screen size with and without a video, the layout keys' strict
// checks, and the fade-in.
#include "SampleCollectionMenuTest.h"

#include "menus/system/title/TitleTeam.h"
#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TitleTeamTests {
namespace {

// Adds nothing to its base, but gives these tests a suite name of their own next to the
// running-page tests.
class TitleTeamTest : public MenuTest::SampleCollectionMenuTest {};

TEST_F(TitleTeamTest, TheTeamFileMustBeSmallWellFormedAndNotBlank)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* log;  // the start of the one log line; null: accepted unchanged
    };
    // Must outlive the cases, which hold pointers into it.
    const std::string invalid = "Title: team info is not valid UTF-8: ";
    // The refused sequences sit right beside the accepted ones. C0 80, C1 BF, E0 80 80 and F0 80
    // 80 80 are longer than their code point needs, ED A0 80 is the surrogate U+D800, and F4 90 80
    // 80 is U+110000, one past the end. Their neighbours U+0080, U+0800, U+D7FF, U+10000 and
    // U+10FFFF must pass. The NUL case gives its length, as a plain literal would stop after "a".
    const std::vector<Case> cases{
        {"valid", "制作：示例团队\n美术：某人", nullptr},
        {"exactly 64 KiB", std::string(65536, 'a'), nullptr},
        {"one byte more", std::string(65537, 'a'), "Title: can not load local team info "},
        {"the byte-order mark alone", "\xEF\xBB\xBF", "Title: team info is empty: "},
        {"blanks and breaks", " \r\n\t  \n", "Title: team info is empty: "},
        {"a NUL byte", std::string("a\0b", 3), invalid.c_str()},
        {"C0 80", "\xC0\x80", invalid.c_str()},
        {"C1 BF", "\xC1\xBF", invalid.c_str()},
        {"E0 80 80", "\xE0\x80\x80", invalid.c_str()},
        {"ED A0 80", "\xED\xA0\x80", invalid.c_str()},
        {"F0 80 80 80", "\xF0\x80\x80\x80", invalid.c_str()},
        {"F4 90 80 80", "\xF4\x90\x80\x80", invalid.c_str()},
        {"F5", "a\xF5", invalid.c_str()},
        {"a lone continuation byte", "a\x80", invalid.c_str()},
        {"a sequence cut by the end", "a\xE4\xB8", invalid.c_str()},
        {"C2 80", "\xC2\x80", nullptr},
        {"E0 A0 80", "\xE0\xA0\x80", nullptr},
        {"ED 9F BF", "\xED\x9F\xBF", nullptr},
        {"F0 90 80 80", "\xF0\x90\x80\x80", nullptr},
        {"F4 8F BF BF", "\xF4\x8F\xBF\xBF", nullptr},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A path of its own for each case, so the path in the log line proves that the message
        // belongs to this file.
        const std::string path = "teamtest/team" + std::to_string(++number) + ".txt";
        dir.writeFile((packRoot() / path).string(), c.bytes);
        testing::internal::CaptureStderr();
        const std::string text = TitleTeam::loadTeamText(path);
        const std::string log = testing::internal::GetCapturedStderr();
        // An accepted text comes back byte for byte and logs nothing; a refused one gives an empty
        // string and its reason followed directly by the path.
        if (!c.log) {
            EXPECT_EQ(text, c.bytes);
            EXPECT_EQ(log.find("Title: "), std::string::npos) << log;
        } else {
            EXPECT_EQ(text, "");
            EXPECT_NE(log.find(std::string(c.log) + path), std::string::npos) << log;
        }
    }
}

TEST_F(TitleTeamTest, TheByteOrderMarkGoesBeforeTheText)
{
    // The three bytes of the mark are dropped and the rest is left as it was.
    EXPECT_EQ(TitleTeam::acceptTeamText("\xEF\xBB\xBF制作", "x"), "制作");
}

TEST_F(TitleTeamTest, AVideoPutsTheWindowInAColumnOnTheRight)
{
    struct Case {
        const char* name;
        const char* video;
        Rect window;
        Rect body;
        Rect close;
    };
    // 1280 x 720: body left 30 (with a video) or 1280 / 14, margin 42, body
    // top 51, bottom reserve 102, the close button 116 x 34 (at (282, 672)
    // in the column).
    const Case cases[] = {
        {"with a video", "team.avi", {840, 0, 440, 720}, {870, 51, 368, 567}, {1122, 672, 116, 34}},
        {"without", "", {0, 0, 1280, 720}, {91, 51, 1147, 567}, {1122, 672, 116, 34}},
    };
    // The layout is derived from the screen size, so the size is set before computeLayout runs.
    resizeScreen(1280, 720);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TitleTeam page(c.video, "line");
        page.computeLayout();
        EXPECT_EQ(page.windowRect, c.window);
        EXPECT_EQ(page.bodyRect, c.body);
        EXPECT_EQ(page.closeRect, c.close);
        EXPECT_EQ(page.bodyFont, 26);
        EXPECT_EQ(page.bodyLineGap, 6);
        // The hint is placed relative to the window, the body rectangle relative to the screen:
        // 870 - 840 = 30 with a video.
        EXPECT_EQ(page.hintLeft, page.bodyRect.x - page.windowRect.x);
        EXPECT_EQ(page.hintTop, 672 + 7);
        EXPECT_EQ(page.windowColour, 0xF5080A0Eu);
    }
}

TEST_F(TitleTeamTest, LayoutKeysOutsideTheirFormKeepTheDefault)
{
    struct Case {
        const char* name;
        const char* key;
        const char* value;
        std::uint32_t expected;
    };
    // A value that no case spells out, so a kept default cannot be mistaken for a value that was
    // read. It is also beyond the limit of 100000, so the default itself is not held to the range.
    constexpr std::uint32_t kDefault = 0x11223344u;
    // Three parts get an opaque alpha, so 16, 32, 48 gives 0xFF102030. A fourth part is the alpha
    // and goes into the top byte: 128 gives 0x80102030.
    const Case cases[] = {
        {"a number", "Left", "64", 64},
        {"hexadecimal", "Left", "0x20", 32},
        {"octal", "Left", "010", 8},
        {"out of range", "Left", "100001", kDefault},
        {"trailing letters", "Left", "12ab", kDefault},
        {"empty", "Left", "", kDefault},
        {"a trailing comma after three parts", "Color", "1,2,3,", kDefault},
        {"a part above 255", "Color", "256,1,1", kDefault},
        {"five parts", "Color", "1,2,3,4,5", kDefault},
        {"two parts", "Color", "1,2", kDefault},
        {"a negative part", "Color", "-1,2,3", kDefault},
        {"a blank part", "Color", "1,,3", kDefault},
        {"letters after a part", "Color", "1,2x,3", kDefault},
        {"above 32 bits", "Color", "0x100000000", kDefault},
        {"one hexadecimal number", "Color", "0xFF102030", 0xFF102030u},
        {"three parts with blanks", "Color", "16, 32, 48", 0xFF102030u},
        {"four parts", "Color", "16,32,48,128", 0x80102030u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const INIReader reader = INIReader::fromText(("[Init]\n" + std::string(c.key) + "=" + c.value + "\n").c_str());
        const std::string key = c.key;
        // Both readers are compared as unsigned 32-bit values, so one table serves numbers and
        // colours.
        const std::uint32_t read = key == "Color"
                                       ? TitleTeam::readColorKey(reader, key, kDefault)
                                       : static_cast<std::uint32_t>(TitleTeam::readIntKey(reader, key, -100000, 100000,
                                                                                          static_cast<std::int32_t>(kDefault)));
        EXPECT_EQ(read, c.expected) << std::hex << read;
    }
}

TEST_F(TitleTeamTest, ThePartFilesOverrideTheDefaults)
{
    resizeScreen(1280, 720);
    TitleTeam page("", "line");
    // The parts are replaced before computeLayout, which reads them. Each one sets only some keys,
    // and the others must keep their defaults.
    page.layoutReaders[TitleTeam::WindowPart] =
        INIReader::fromText("[Init]\nLeft=100\nTop=50\nWidth=600\nHeight=400\nBackgroundColor=1,2,3\n");
    page.layoutReaders[TitleTeam::BodyPart] = INIReader::fromText("[Init]\nLeft=20\nTop=12ab\nFont=16\nColor=0xFF102030\n");
    page.layoutReaders[TitleTeam::HintPart] = INIReader::fromText("[Init]\nTop=300\n");
    // Both values are refused, a width of zero and a colour of five parts, so the button keeps its
    // default width and background.
    page.layoutReaders[TitleTeam::ClosePart] = INIReader::fromText("[Init]\nWidth=0\nBackgroundColor=9,9,9,9,9\n");
    page.computeLayout();
    EXPECT_EQ(page.windowRect, (Rect{100, 50, 600, 400}));
    EXPECT_EQ(page.windowColour, 0xFF010203u);
    // A part's Left counts from the window: 100 + 20 = 120.
    EXPECT_EQ(page.bodyRect.x, 120);
    EXPECT_EQ(page.bodyRect.y, 50 + 51) << "a malformed Top keeps the default";
    EXPECT_EQ(page.bodyFont, 16);
    EXPECT_EQ(page.bodyLineGap, 4) << "below 20 the gap is 4";
    EXPECT_EQ(page.bodyColour, 0xFF102030u);
    // The hint part gives only a Top, so its left follows the body's own Left, without the
    // window's 100.
    EXPECT_EQ(page.hintLeft, 20) << "the body's left";
    EXPECT_EQ(page.hintTop, 300);
    EXPECT_EQ(page.closeRect.w, 116);
    EXPECT_EQ(page.closeBackground, 0xDC232B37u);
}

TEST_F(TitleTeamTest, TheTextFadesInOverTheFirstSecond)
{
    struct Case {
        std::uint64_t ms;
        int body;
        int hint;
    };
    // c = floor(t x 208 / 1000), c x c / 255; g likewise with 160.
    const Case cases[] = {{0, 0, 0}, {500, 42, 25}, {999, 168, 99}, {1000, 169, 100}, {5000, 169, 100}};
    // At 500 ms c is 104 and 104 x 104 / 255 gives 42; g is 80 and gives 25. At 999 ms c is 207,
    // just short of its end value. From 1000 ms on both stay at 169 and 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(TitleTeam::bodyAlphaAt(c.ms), c.body);
        EXPECT_EQ(TitleTeam::hintAlphaAt(c.ms), c.hint);
    }
}

}  // namespace
}  // namespace TitleTeamTests
