/*
 * Checks a strict integer parser against a table of texts and ranges, then the reader that fetches
 * such a text from an INI document. Both answer whether the text was accepted and write the number
 * through their last argument only on success, so the tests give that variable a known value first
 * and look at it after a refusal.
 */
#include "npc/levels/StrictIniInt.h"

#include "platform/ini/INIReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <string>
#include <vector>

namespace {

// `min` and `max` are both inclusive; `value` counts only when `accepted` is true.
struct StrictCase {
    std::string text;
    std::int32_t min;
    std::int32_t max;
    bool accepted;
    std::int32_t value;
};

TEST(StrictIniIntTest, OnlyPlainDecimalsWithinTheRange)
{
    // The big numbers catch a parser that wraps: cut to 32 bits, 4294967296 would read as 0, and
    // 18446744073709551617 as 1. The last row starts with a no-break space in UTF-8, which is not
    // a blank here; its literal is split because "\xA012" would be read as one escape.
    const std::vector<StrictCase> cases = {
        {" 12 ", 1, 1024, true, 12},
        {"12\t", 1, 1024, true, 12},
        {"\v\f\r\n12", 1, 1024, true, 12},
        {"1024", 1, 1024, true, 1024},
        {"0001", 1, 1024, true, 1},
        {"12a", 1, 1024, false, 0},
        {"+12", 1, 1024, false, 0},
        {"1e2", 1, 1024, false, 0},
        {"0x10", 1, 1024, false, 0},
        {"1 2", 1, 1024, false, 0},
        {"", 1, 1024, false, 0},
        {"   ", 1, 1024, false, 0},
        {"-", 1, 1024, false, 0},
        {"- 1", INT_MIN, INT_MAX, false, 0},
        {"--1", INT_MIN, INT_MAX, false, 0},
        {"1025", 1, 1024, false, 0},
        {"0", 1, 1024, false, 0},
        {"-5", 1, 1024, false, 0},
        {"-5", -10, 10, true, -5},
        {"-0", 0, 0, true, 0},
        {"-2147483648", INT_MIN, INT_MAX, true, INT_MIN},
        {"2147483647", INT_MIN, INT_MAX, true, INT_MAX},
        {"2147483648", INT_MIN, INT_MAX, false, 0},
        {"-2147483649", INT_MIN, INT_MAX, false, 0},
        {"4294967295", INT_MIN, INT_MAX, false, 0},
        {"4294967296", INT_MIN, INT_MAX, false, 0},
        {"18446744073709551617", INT_MIN, INT_MAX, false, 0},
        {"\xC2\xA0" "12", 1, 1024, false, 0},
    };
    for (const StrictCase& row : cases) {
        std::int32_t out = 777;
        EXPECT_EQ(parseStrictInt(row.text, row.min, row.max, out), row.accepted) << "\"" << row.text << "\"";
        EXPECT_EQ(out, row.accepted ? row.value : 777) << "\"" << row.text << "\": a failure leaves it untouched";
    }
}

TEST(StrictIniIntTest, ReadsTheKeyTextOfADocument)
{
    // Section and key are found in any case. The two refusals, a bad text and an absent key, must
    // leave the 12 from the first read.
    const INIReader document = INIReader::fromText("[Head]\nLevels= 12 \nBad=12a\n");
    std::int32_t out = -1;
    EXPECT_TRUE(readStrictIniInt(document, "head", "LEVELS", 1, 1024, out));
    EXPECT_EQ(out, 12);
    EXPECT_FALSE(readStrictIniInt(document, "Head", "Bad", 1, 1024, out));
    EXPECT_FALSE(readStrictIniInt(document, "Head", "Missing", INT_MIN, INT_MAX, out));
    EXPECT_EQ(out, 12);
}

}  // namespace
