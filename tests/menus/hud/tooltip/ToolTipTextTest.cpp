// The text helpers the tooltip writes its goods lines with.
#include "menus/hud/tooltip/ToolTipText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Zero carries no sign at all. Both ends of the 32-bit range are in the table because INT32_MIN
// has no positive counterpart: code that negated it to split off the sign would overflow.
TEST(ToolTipTextTest, SignedValuesCarryAPlusOnlyAboveZero)
{
    const struct {
        std::int32_t value;
        const char* text;
    } cases[] = {{3, "+3"}, {0, "0"}, {-5, "-5"}, {INT32_MIN, "-2147483648"}, {INT32_MAX, "+2147483647"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatSignedValue(c.value), c.text) << c.value;
}

TEST(ToolTipTextTest, LinesFieldsAndTriplesAsTheGoodsLinesUseThem)
{
    // A line brings its own break, <enter>, only when text is already there, while a field or
    // triple ends in two spaces instead. In a triple the second and third values stand in
    // brackets, so 10, 0, 5 gives +10(0)(+5). With both at zero the brackets go, and a zero first
    // value is left out but its space stays.
    const struct {
        const char* name;
        std::string start;
        void (*append)(std::string&);
        const char* expected;
    } cases[] = {
        {"a first line stands alone", "", [](std::string& t) { appendTooltipLine(t, "x"); }, "x"},
        {"a further line after a break", "a", [](std::string& t) { appendTooltipLine(t, "b"); }, "a<enter>b"},
        {"an empty line after text still breaks", "a", [](std::string& t) { appendTooltipLine(t, ""); }, "a<enter>"},
        {"a signed line", "", [](std::string& t) { appendSignedLine(t, "防", -4); }, "防-4"},
        {"a signed line after text", "命+1", [](std::string& t) { appendSignedLine(t, "攻2 ", 3); }, "命+1<enter>攻2 +3"},
        {"a zero line is skipped", "a", [](std::string& t) { appendSignedLine(t, "攻", 0); }, "a"},
        {"a field", "", [](std::string& t) { appendSignedField(t, "命", 5); }, "命 +5  "},
        {"a zero field is skipped", "x", [](std::string& t) { appendSignedField(t, "命", 0); }, "x"},
        {"a triple of all three", "", [](std::string& t) { appendSignedTriple(t, "攻", 10, 0, 5); }, "攻 +10(0)(+5)  "},
        {"a triple without its first", "", [](std::string& t) { appendSignedTriple(t, "攻", 0, 3, 0); }, "攻 (+3)(0)  "},
        {"a triple of its first alone", "", [](std::string& t) { appendSignedTriple(t, "防", -2, 0, 0); }, "防 -2  "},
        {"a zero triple is skipped", "y", [](std::string& t) { appendSignedTriple(t, "攻", 0, 0, 0); }, "y"},
    };
    for (const auto& c : cases) {
        // The table is const and the helpers append in place, so each row works on a copy.
        std::string text = c.start;
        c.append(text);
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

}  // namespace
