/*
 * Fixes the exact behaviour of the small string helpers: printf-style formatting, replacing,
 * splitting, strict decimal parsing, ASCII lowering and integer-only formatting. Most tests run a
 * table of inputs through one function. What happens to the output on failure differs between
 * helpers and is checked for each: a failed parse keeps the old value, while a failed integer
 * format empties it.
 */
#include "platform/text/StringUtils.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Gives formatStringV a real va_list, which can only be made inside a variadic function; the list
// is ended after the call and before the return.
std::string formatThroughList(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = formatStringV(format, args);
    va_end(args);
    return text;
}

TEST(FormatString, FormatsLikePrintfAtAnyLength)
{
    EXPECT_EQ(formatString("Lv%d (%d%%)", 3, 40), "Lv3 (40%)");
    EXPECT_EQ(formatString("%s|%5.2f|%x|%c", "abc", 1.5, 255, 'z'), "abc| 1.50|ff|z");
    EXPECT_EQ(formatString("%s", ""), "");

    // The result has 100,002 characters, so a fixed small buffer would cut it.
    const std::string big(100'000, 'q');
    EXPECT_EQ(formatString("<%s>", big.c_str()), "<" + big + ">");

    EXPECT_EQ(formatThroughList(nullptr, 1), "");
}

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanning)
{
    // Text that was put in is not searched again, otherwise "a" to "aa" would never end. "aaaa"
    // holds two separate matches of "aa" and shrinks to "aa". An empty search text changes
    // nothing.
    const struct {
        std::string text, from, to, expected;
    } cases[] = {
        {"a\\b\\c", "\\", "/", "a/b/c"},
        {"aaa", "a", "aa", "aaaaaa"},
        {"aaaa", "aa", "a", "aa"},
        {"abcabc", "bc", "", "aa"},
        {"xyz", "q", "w", "xyz"},
        {"", "a", "b", ""},
        {"keep", "", "x", "keep"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        replaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.text << " / " << c.from << " -> " << c.to;
    }
}

TEST(SplitString, KeepsEmptyPieces)
{
    EXPECT_EQ(splitString("a,b,", ","), (Strings{"a", "b", ""}));
    EXPECT_EQ(splitString(",a", ","), (Strings{"", "a"}));
    EXPECT_EQ(splitString("", ","), (Strings{""}));
    EXPECT_EQ(splitString(",,", ","), (Strings{"", "", ""}));
    // In "---" the first two hyphens are the separator and the third starts the next piece.
    EXPECT_EQ(splitString("a--b---c", "--"), (Strings{"a", "b", "-c"}));
    EXPECT_EQ(splitString("abc", ""), (Strings{"abc"}));
}

TEST(ParseInteger, AcceptsOnlyStrictDecimal)
{
    const struct {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {"-2147483648", true, INT32_MIN}, {"2147483647", true, INT32_MAX}, {"007", true, 7}, {"-0", true, 0},
        {"2147483648", false, 0},        {"-2147483649", false, 0},       {"+1", false, 0}, {" 1", false, 0},
        {"1 ", false, 0},                {"-", false, 0},                 {"", false, 0},   {"1a", false, 0},
        {"0x10", false, 0},              {"1.0", false, 0},
    };
    for (const auto& c : cases) {
        std::int32_t value = 12345;
        EXPECT_EQ(parseInteger(c.text, value), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(value, c.ok ? c.value : 12345) << "'" << c.text << "'";
    }
}

TEST(ToLowerCopy, ChangesOnlyAsciiCapitals)
{
    // The signs @ and [ stand directly before A and after Z, so they catch a range that is one too
    // wide.
    EXPECT_EQ(toLowerCopy("ABC xyz_09@[`"), "abc xyz_09@[`");
    EXPECT_EQ(toLowerCopy("\xC3\x84\xC4\xB0Z"), "\xC3\x84\xC4\xB0z");
}

TEST(FormatIntegers, ExpandsOnlyPercentDAndPercentPercent)
{
    // The number of %d marks must equal the number of integers; one too few or too many fails, as
    // does a width such as %5d or a lone % at the end.
    const struct {
        const char* format;
        std::vector<std::int32_t> integers;
        bool ok;
        const char* expected;
    } cases[] = {
        {"Lv%d (%d%%)", {3, 40}, true, "Lv3 (40%)"},
        {"%d%d", {-5, INT32_MIN}, true, "-5-2147483648"},
        {"plain", {}, true, "plain"},
        {"", {}, true, ""},
        {"", {1}, false, ""},
        {"Lv%d (%d%%)", {3}, false, ""},
        {"Lv%d (%d%%)", {3, 40, 5}, false, ""},
        {"100%", {}, false, ""},
        {"%s", {1}, false, ""},
        {"%5d", {1}, false, ""},
    };
    for (const auto& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(formatIntegers(c.format, c.integers, out), c.ok) << c.format;
        EXPECT_EQ(out, c.expected) << c.format;
    }
}

}  // namespace
