// The text helpers: characters of untrusted UTF-8, the colour values of
// "<color=...>" tags, plain and rich wrapping with the unit measure and with
// a measuring function, and the line arithmetic of fixed-size fonts.
#include "ui/components/text/RichTextColor.h"
#include "ui/components/text/TextCharacters.h"
#include "ui/components/text/TextWrap.h"

#include "WorkGrowth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

// Checks the text helpers as plain functions, mostly through tables of cases, without an engine or
// a font. Wrapping with a measure is also compared with plainRichWrap, a slow reference in this
// file that measures the growing run for every character. plainLines drops the colours of a rich
// layout, so that wrapText and wrapRichText can be held against the same kind of list. Some tests
// bound the work instead of the result, by counting measurements or comparing CPU times. PrintTo
// makes GoogleTest show a run as its text and hexadecimal colour when a comparison fails.
inline void PrintTo(const TextRun& run, std::ostream* out)
{
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%08X", unsigned(run.colour));
    *out << "{\"" << run.text << "\", " << colour << "}";
}

namespace {

using Lines = std::vector<std::string>;

// Colours are 0xAARRGGBB, with the alpha in the top byte.
constexpr std::uint32_t kTextWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kTextRed = 0xFFFF0000u;
constexpr std::uint32_t kTextGreen = 0xFF00FF00u;
constexpr std::uint32_t kTextBlue = 0xFF0000FFu;
constexpr std::uint32_t kYellow = 0xFFFFFF00u;

const std::string kZhong = "\xE4\xB8\xAD";  // a CJK character, 3 bytes
const std::string kWen = "\xE6\x96\x87";
const std::string kZi = "\xE5\xAD\x97";

// The plain text of each rich line, runs joined.
Lines plainLines(const RichTextLayout& layout)
{
    // A rich line without runs still adds an empty string, so blank lines keep their place in the
    // comparison.
    Lines lines;
    for (const RichTextLine& line : layout) {
        std::string joined;
        for (const TextRun& run : line)
            joined += run.text;
        lines.push_back(joined);
    }
    return lines;
}

TEST(TextCharactersTest, SequenceLengthsNeverRunPastTheTextOrOverBrokenSequences)
{
    struct Case {
        std::string text;
        std::size_t position;
        int length;
    };
    // Each expected length is at least 1, even at the end of the text, so a loop that steps by the
    // result cannot stand still. The literal before "a" is split because a is a hexadecimal digit
    // and would otherwise be read as part of the escape.
    const Case cases[] = {
        {"a", 0, 1},
        {"\xC3\xA9", 0, 2},
        {kZhong, 0, 3},
        {"\xF0\x9F\x98\x80", 0, 4},
        {"\xC3", 0, 1},             // cut short by the end
        {"\xE4\xB8", 0, 1},         // cut short by the end
        {"\xE4\xB8" "a", 0, 1},     // a following byte that is no continuation
        {"\xB8", 0, 1},             // a stray continuation byte
        {"\xF8\x80\x80\x80\x80", 0, 1},  // five-byte forms are not characters here
        {"\xFF", 0, 1},
        {"ab", 2, 1},  // at the end: still a step forward
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8SequenceLength(c.text, c.position), c.length) << testing::PrintToString(c.text);
    // The platform's lead-byte overload is still there beside it.
    EXPECT_EQ(utf8SequenceLength(static_cast<unsigned char>(0xF8)), 5);

    EXPECT_EQ(countUtf8Characters(""), 0);
    EXPECT_EQ(countUtf8Characters("a" + kZhong + "\xE4\xB8"), 4);  // the cut sequence is two bytes
    // The width divided by the character size: 100 / 20 = 5. 10 / 20 would be 0 and is raised to
    // 1, a size of 0 counts as 1, and a negative width still gives one column.
    EXPECT_EQ(textColumns(100, 20), 5);
    EXPECT_EQ(textColumns(10, 20), 1);
    EXPECT_EQ(textColumns(100, 0), 100);
    EXPECT_EQ(textColumns(-5, 3), 1);
}

TEST(TextCharactersTest, CaseFoldingAndTrimmingTouchOnlyAsciiLettersAndBlanks)
{
    EXPECT_TRUE(textEqualsIgnoreAsciiCase("Color=", "cOLOR="));
    EXPECT_FALSE(textEqualsIgnoreAsciiCase("color", "colour"));
    // The second bytes 0x89 and 0xA9 differ by 0x20, the same distance as between ASCII capitals
    // and small letters. So do [ and { in the next check, so folding must test for a letter before
    // it ignores that bit.
    EXPECT_FALSE(textEqualsIgnoreAsciiCase("\xC3\x89", "\xC3\xA9"));  // no folding beyond ASCII
    EXPECT_FALSE(textEqualsIgnoreAsciiCase("[", "{"));
    EXPECT_EQ(trimSpacesAndTabs(" \t red \t"), "red");
    EXPECT_EQ(trimSpacesAndTabs("\nred\r"), "\nred\r");
    EXPECT_EQ(trimSpacesAndTabs(" \t "), "");
}

TEST(RichTextColorTest, ValuesAreAcceptedOrLeaveTheOutputUnchanged)
{
    constexpr std::uint32_t kBase = 0x80123456u;
    // No case expects this value, so a rejected colour that wrote to the output anyway would show.
    constexpr std::uint32_t kUntouched = 0xDEADBEEFu;
    struct Case {
        const char* value;
        bool accepted;
        std::uint32_t colour;
    };
    // Three numbers keep the alpha of the base: 10,20,30 becomes 0x0A141E under 0x80. A fourth
    // number replaces it, 40 being 0x28. Each number gives its low eight bits, so 256, 257, 258
    // become 00, 01, 02 and 2147483647 becomes FF.
    const Case cases[] = {
        {"red", true, 0x80FF0000u},
        {" \tYELLOW\t ", true, 0x80FFFF00u},
        {"Black", true, 0x80000000u},
        {"white", true, 0x80FFFFFFu},
        {"default", true, kBase},
        {"10,20,30", true, 0x800A141Eu},
        {"10,20,30,40", true, 0x280A141Eu},
        {" 1 ,\t2\t, 3 ", true, 0x80010203u},
        {"-1,-1,-1,-1", true, 0xFFFFFFFFu},
        {"256,257,258", true, 0x80000102u},  // the low eight bits
        {"2147483647,0,0", true, 0x80FF0000u},
        {"-2147483648,0,0", true, 0x80000000u},
        {"1,2", false, 0},
        {"1,2,3,4,5", false, 0},
        {"1,,3", false, 0},
        {"1,2,", false, 0},
        {"1,2a,3", false, 0},
        {"1,-,3", false, 0},
        {"1,--2,3", false, 0},
        {"1,+2,3", false, 0},
        {"12345678901,0,0", false, 0},  // eleven digits
        {"2147483648,0,0", false, 0},   // past the signed range
        {"-2147483649,0,0", false, 0},
        {"purple", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t out = kUntouched;
        EXPECT_EQ(parseRichTextColor(c.value, kBase, out), c.accepted) << c.value;
        EXPECT_EQ(out, c.accepted ? c.colour : kUntouched) << c.value;
    }
}

TEST(TextWrapTest, BreaksAndUnitWidthsInBothWrappers)
{
    struct Case {
        const char* what;
        std::string text;
        int width;
        Lines plain;
        Lines rich;
    };
    // An ASCII character takes 2 units and a CJK character 5, so "ab" and one CJK character make
    // 9. A line takes at least one character even when that is wider than the limit, which is why
    // width 0 puts each letter on its own line. Empty text gives no line at all, but a final break
    // leaves an empty last line. The two wrappers differ only on the break tag in capitals, which
    // only the rich one accepts.
    const Case cases[] = {
        {"empty", "", 100, {}, {}},
        {"final LF", "abc\n", 100, {"abc", ""}, {"abc", ""}},
        {"CR LF is one break", "a\r\nb", 100, {"a", "b"}, {"a", "b"}},
        {"lone CR", "a\rb", 100, {"a", "b"}, {"a", "b"}},
        {"final CR", "a\r", 100, {"a", ""}, {"a", ""}},
        {"LF CR is two", "a\n\rb", 100, {"a", "", "b"}, {"a", "", "b"}},
        {"break tag", "a<enter>b", 100, {"a", "b"}, {"a", "b"}},
        {"break tag in capitals", "a<ENTER>b", 100, {"a<ENTER>b"}, {"a", "b"}},
        {"cut break tag", "a<enter", 100, {"a<enter"}, {"a<enter"}},
        {"two ASCII are 4 units", "abc", 4, {"ab", "c"}, {"ab", "c"}},
        {"one CJK is 5 units", kZhong + kWen, 5, {kZhong, kWen}, {kZhong, kWen}},
        {"a line may equal the limit", "ab" + kZhong, 9, {"ab" + kZhong}, {"ab" + kZhong}},
        {"a character wider than the limit", kZhong + "a", 3, {kZhong, "a"}, {kZhong, "a"}},
        {"width 0", "abc", 0, {"a", "b", "c"}, {"a", "b", "c"}},
        {"negative width", "ab", -7, {"a", "b"}, {"a", "b"}},
        {"malformed UTF-8 is one-byte characters", "\xE4\xB8" "a", 4, {"\xE4\xB8", "a"}, {"\xE4\xB8", "a"}},
        {"a break inside a paragraph of several lines", "abcd\nef", 4, {"ab", "cd", "ef"}, {"ab", "cd", "ef"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty measuring function selects the built-in unit widths.
        EXPECT_EQ(wrapText(c.text, c.width, {}), c.plain);
        EXPECT_EQ(plainLines(wrapRichText(c.text, c.width, kTextWhite, {})), c.rich);
    }
}

TEST(TextWrapTest, ColumnWrappersHoldTwoCjkOrFiveAsciiCharactersInTwoColumns)
{
    // A column is worth 5 units, so two columns hold 10: two CJK characters of 5 or five ASCII
    // characters of 2. One column holds "ab" with 4 units, and a third letter would make 6.
    EXPECT_EQ(wrapTextColumns(kZhong + kWen + kZi, 2), (Lines{kZhong + kWen, kZi}));
    EXPECT_EQ(wrapTextColumns("abcdefg", 2), (Lines{"abcde", "fg"}));
    EXPECT_EQ(wrapTextColumns("abc", 0), (Lines{"ab", "c"}));  // at least one column
    EXPECT_EQ(plainLines(wrapRichTextColumns(kZhong + kWen + kZi, 2, kTextWhite)), (Lines{kZhong + kWen, kZi}));
    // Five units for each of 2147483647 columns do not fit an int; a wrapped product could turn
    // negative and break the line after every character.
    EXPECT_EQ(wrapTextColumns("abc", 2147483647).size(), 1u);  // no overflow of the unit width
}

TEST(TextWrapTest, AMeasuringFunctionMeasuresTheGrowingLineOrRun)
{
    // A fixed cost per measured text: summing characters would differ from
    // measuring the line, so only the latter gives these breaks.
    int calls = 0;
    const TextMeasureFunction measure = [&calls](std::string_view text) {
        ++calls;
        return 3 + 2 * static_cast<int>(text.size());
    };
    // Adding up single characters would give 5 + 5 = 10 for "ab" and break after the first letter.
    EXPECT_EQ(wrapText("abcd", 9, measure), (Lines{"abc", "d"}));  // 5, 7, 9, then 11
    EXPECT_EQ(plainLines(wrapRichText("abcd", 9, kTextWhite, measure)), (Lines{"abc", "d"}));
    // Two runs: the line is the sum of its runs (5 + 5 > 9).
    EXPECT_EQ(plainLines(wrapRichText("a<color=red>b", 9, kTextWhite, measure)), (Lines{"a", "b"}));
    calls = 0;
    wrapText("abcdef", 1000, measure);
    // No line breaks at width 1000, so no character has to be measured a second time for a new
    // line.
    EXPECT_EQ(calls, 6) << "one measurement per character";
}

// The wrapping rules with a measuring function, written out plainly for
// texts of letters, LF and two colour tags: the growing line or run is
// measured for every character.
RichTextLayout plainRichWrap(const std::string& text, int width, const TextMeasureFunction& measure)
{
    // Empty text has no lines; without this return the layout below would start with one empty
    // line.
    if (text.empty())
        return {};
    // The limit is at least 1. The sums are 64 bits wide because two runs may each measure close
    // to the largest int.
    const std::int64_t limit = std::max(width, 1);
    RichTextLayout layout(1);
    std::uint32_t colour = kTextWhite;
    std::int64_t lineWidth = 0;
    std::int64_t lastRunWidth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            layout.emplace_back();
            // A break resets the widths but not the colour, which carries over to the next line.
            lineWidth = lastRunWidth = 0;
            continue;
        }
        if (text[i] == '<') {
            // 11 is the length of the red tag; anything else that starts with a bracket is taken
            // as the blue one, so the reference must only be given these two tags. The index is
            // moved to the closing bracket, and the loop's increment steps past it.
            colour = text.compare(i, 11, "<color=red>") == 0 ? kTextRed : kTextBlue;
            i = text.find('>', i);
            continue;
        }
        const std::string character(1, text[i]);
        // A character joins the last run only if the colours match. Two red tags in a row
        // therefore still make one run, which is measured as a whole.
        bool extend = !layout.back().empty() && layout.back().back().colour == colour;
        std::int64_t runWidth = extend ? measure(layout.back().back().text + character) : measure(character);
        // The old width of the run is taken off before its new width is added. With the cost 3 + 2
        // per character, a red a gives 5, a blue b then 5 + 5 = 10, and another blue b 10 - 5 + 7
        // = 12.
        std::int64_t candidate = lineWidth - (extend ? lastRunWidth : 0) + runWidth;
        // The line must already hold something before it may break; otherwise a character wider
        // than the limit would leave an empty line before it.
        if (!layout.back().empty() && candidate > limit) {
            layout.emplace_back();
            extend = false;
            // On the new line the character is measured alone and starts its own run, even if its
            // colour is that of the run just left behind.
            candidate = runWidth = measure(character);
        }
        if (extend)
            layout.back().back().text += character;
        else
            layout.back().push_back({character, colour});
        lineWidth = candidate;
        lastRunWidth = runWidth;
    }
    return layout;
}

TEST(TextWrapTest, WrappingMatchesMeasuringEveryCharacterAtEveryWidth)
{
    // Widths of the largest int go unmeasured where no measure could
    // break the line; measures wide enough to break it there all the same
    // (two runs of more than half the largest int) show they still count.
    const TextMeasureFunction fixedCost = [](std::string_view piece) { return 3 + 2 * static_cast<int>(piece.size()); };
    // Three characters measure 2100000000; four would make 2800000000 and are held at INT_MAX. The
    // product is formed in 64 bits, so it cannot overflow before it is cut. One run can thus never
    // exceed the limit INT_MAX, but two runs of two characters sum to 2800000000 and must break.
    const TextMeasureFunction huge = [](std::string_view piece) {
        return static_cast<int>(std::min<std::int64_t>(std::int64_t{700000000} * std::int64_t(piece.size()), INT_MAX));
    };
    const char* const pieces[] = {"a", "b", "c", "\n", "<color=red>", "<color=blue>"};
    // A fixed seed gives the same texts in every run, and the unsigned arithmetic below wraps
    // without undefined behaviour.
    std::uint32_t seed = 99;
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int length = static_cast<int>(seed % 40);
        for (int i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The upper bits are used because the low bits of a generator like this repeat after a
            // short period.
            const std::uint32_t pick = (seed >> 16) % 10;
            // Picks 0 to 5 give letters, 6 and 9 a line feed, 7 the red and 8 the blue tag, so
            // about six pieces in ten are letters.
            text += pieces[pick < 6 ? pick % 3 : 3 + (pick - 6) % 3];
        }
        for (const int width : {1, 9, 25, INT_MAX - 1, INT_MAX}) {
            for (const TextMeasureFunction* measure : {&fixedCost, &huge}) {
                SCOPED_TRACE(testing::Message() << "\"" << text << "\" at " << width);
                EXPECT_EQ(wrapRichText(text, width, kTextWhite, *measure), plainRichWrap(text, width, *measure));
                // The reference reads a bracket as the start of a colour tag, so it can stand in
                // for wrapText only where the text has none.
                if (text.find('<') == std::string::npos) {
                    const RichTextLayout plain = plainRichWrap(text, width, *measure);
                    EXPECT_EQ(wrapText(text, width, *measure), plainLines(plain));
                }
            }
        }
    }

    int calls = 0;
    const TextMeasureFunction counting = [&calls](std::string_view piece) {
        ++calls;
        return static_cast<int>(piece.size());
    };
    // No int is larger than INT_MAX, so a line of a single run cannot break here, whatever the
    // measure returns for it.
    EXPECT_EQ(wrapText(std::string(5000, 'x'), INT_MAX, counting).size(), 1u);
    EXPECT_EQ(plainLines(wrapRichText(std::string(5000, 'x') + "\nyy", INT_MAX, kTextWhite, counting)),
              (Lines{std::string(5000, 'x'), "yy"}));
    EXPECT_EQ(calls, 2) << "only the first character of each line";
}

TEST(RichTextTest, TagsColourRunsAndBadTagsStayText)
{
    struct Case {
        const char* what;
        std::string text;
        RichTextLayout layout;
    };
    // The expected layouts are lists of lines, each a list of runs, and a new run starts only
    // where the colour really changes. In the range case the begin tag makes the current yellow
    // the default, so "default" after the red a gives yellow. The end tag restores white as the
    // default but leaves the current colour alone, so c joins b in one yellow run, and only the
    // next "default" turns d white.
    const Case cases[] = {
        {"red then green",
         "<color=red>a<color=0,255,0>b",
         {{{"a", kTextRed}, {"b", kTextGreen}}}},
        {"four numbers set the alpha", "<color=10,20,30,40>x", {{{"x", 0x280A141Eu}}}},
        {"tag name in any case, blanks around the value", "<CoLoR= blue >x", {{{"x", kTextBlue}}}},
        {"the same colour twice is one run", "<color=red>a<color=red>b", {{{"ab", kTextRed}}}},
        {"an unknown name keeps the colour", "<color=red>a<color=purple>b", {{{"ab", kTextRed}}}},
        {"colour= is text", "<colour=red>a", {{{"<colour=red>a", kTextWhite}}}},
        {"an unclosed tag is text", "a<color=red", {{{"a<color=red", kTextWhite}}}},
        {"a lone < is text", "a<b", {{{"a<b", kTextWhite}}}},
        {"an empty value keeps the colour", "<color=>a", {{{"a", kTextWhite}}}},
        {"the colour carries over breaks", "<color=red>a\nb", {{{"a", kTextRed}}, {{"b", kTextRed}}}},
        {"a tag between breaks leaves an empty line", "a\n<color=red>\nb", {{{"a", kTextWhite}}, {}, {{"b", kTextRed}}}},
        {"the range default",
         "<color=yellow><color=BeginRangeDefault><color=red>a<color=default>b<color=ENDRANGEDEFAULT>c<color=default>d",
         {{{"a", kTextRed}, {"bc", kYellow}, {"d", kTextWhite}}}},
        {"three numbers take the alpha of the range default",
         "<color=0,0,0,16><color=beginrangedefault><color=1,2,3>x",
         {{{"x", 0x10010203u}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The width of 1000 is far more than any of these texts needs, so only breaks in the text
        // itself start a new line.
        EXPECT_EQ(wrapRichText(c.text, 1000, kTextWhite, {}), c.layout);
    }
}

TEST(RichTextTest, RunsWrapAsOneLineAndANewLineMeasuresTheCharacterAlone)
{
    // a and b red (4 units), c blue (6), d would make 8.
    const RichTextLayout layout = wrapRichText("<color=red>ab<color=blue>cd", 6, kTextWhite, {});
    // The d opens the second line at 2 units and is still blue, because the colour outlives the
    // break.
    EXPECT_EQ(layout, (RichTextLayout{{{"ab", kTextRed}, {"c", kTextBlue}}, {{"d", kTextBlue}}}));
}

// The characters in all runs of a rich layout.
std::size_t layoutCharacters(const RichTextLayout& layout)
{
    std::size_t characters = 0;
    for (const RichTextLine& line : layout)
        for (const TextRun& run : line)
            characters += static_cast<std::size_t>(countUtf8Characters(run.text));
    return characters;
}

TEST(RichTextTest, CountingCharactersAgreesWithTheLayoutAtEveryWidth)
{
    const struct {
        const char* what;
        std::string text;
        std::size_t characters;
    } cases[] = {
        {"empty", "", 0},
        {"letters", "abc", 3},
        {"CJK", kZhong + kWen + kZi, 3},
        {"tags and breaks alone", "<color=red><enter>", 0},
        {"breaks of every kind", "a<ENTER>b\r\nc\rd\ne", 5},
        {"two invalid bytes and seven letters", "\xFF\xC3" "abcdefg", 9},
        {"a truncated sequence counts per byte", "\xE4\xB8", 2},
        {"bad tags stay text", "<colour=red>a<b", 15},
        {"the range tags count none", "<color=BeginRangeDefault>x<color=EndRangeDefault>", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Tags and breaks count nothing, but a tag that is not recognised counts as text: the 12
        // characters of the colour= tag and the 3 of "a<b" make 15.
        EXPECT_EQ(countRichTextCharacters(c.text), c.characters);
        // The count takes no width, so the layout must neither lose nor repeat a character at any
        // of these, from one character a line up to no wrapping.
        for (const int width : {1, 7, 1000, INT_MAX})
            EXPECT_EQ(layoutCharacters(wrapRichText(c.text, width, kTextWhite, {})), c.characters) << width;
    }
    // Any length, also past the int range of a width sum.
    EXPECT_EQ(countRichTextCharacters(std::string(3'000'000, 'x')), 3'000'000u);
}

TEST(RichTextTest, AHugeTextOfOpenBracketsLaysOutInLinearTime)
{
    const std::string text(1 << 20, '<');
    const RichTextLayout layout = wrapRichText(text, 1 << 30, kTextWhite, {});
    // The 1048576 brackets take 2 units each, 2097152 in all, well below the width of 1 << 30.
    // None of them opens a valid tag, so they stay one line and one run.
    ASSERT_EQ(layout.size(), 1u);
    ASSERT_EQ(layout[0].size(), 1u);
    EXPECT_EQ(layout[0][0].text.size(), text.size());

    // Sixteen times the text costs about sixteen times the work; a scan
    // from every bracket to the end would cost some two hundred and fifty.
    const double growth = TestSupport::cpuTimeGrowth(
        [](std::size_t bytes) { wrapRichText(std::string(bytes, '<'), 1 << 30, kTextWhite, {}); }, 1u << 16,
        1u << 20);
    // The sizes grow from 2^16 to 2^20 bytes, a factor of 16; quadratic work would grow by 256.
    // The bound of 64 lies a factor of 4 from both, which leaves room for noisy timings.
    EXPECT_LT(growth, 64.0);
}

TEST(TextLinesTest, LineArithmetic)
{
    // Spacing counts only between lines: four lines take 4 * 20 + 3 * 5 = 95 of the 100 pixels,
    // and a fifth would need 120.
    EXPECT_EQ(visibleLineCount(10, 100, 20, 5), 4);
    EXPECT_EQ(visibleLineCount(3, 100, 20, 5), 3);
    EXPECT_EQ(visibleLineCount(0, 100, 20, 5), 0);
    EXPECT_EQ(visibleLineCount(10, 0, 20, 5), 0);
    EXPECT_EQ(visibleLineCount(10, 45, 0, -3), 10);  // line height 1, no spacing
    // A second line would need more than the largest int, so the sum must not wrap round and let
    // it in.
    EXPECT_EQ(visibleLineCount(2147483647, 2147483647, 1, 2147483647), 1);

    // Three CJK characters in 40 pixels of 20-pixel characters: two lines.
    EXPECT_EQ(countWrappedLines(kZhong + kWen + kZi, 40, 20), 2);
    // Two lines of 20 with one gap of 5 make 45; a single line has no gap, and empty text has no
    // height.
    EXPECT_EQ(wrappedTextHeight(kZhong + kWen + kZi, 40, 20, 5), 45);
    EXPECT_EQ(wrappedTextHeight(kZhong, 40, 20, 5), 20);
    EXPECT_EQ(wrappedTextHeight("", 40, 20, 5), 0);
    // A font size of 0 counts as 1 and a negative spacing as 0, so two lines are 2 pixels high.
    EXPECT_EQ(wrappedTextHeight("a\nb", 40, 0, -1), 2);
}

}  // namespace
