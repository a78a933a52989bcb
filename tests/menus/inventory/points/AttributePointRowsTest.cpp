// What a row of the point window shows: the value as the allocation will
// apply it, and numbers written as "%.4g" would write them.
#include "menus/inventory/points/AttributePointRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(AttributePointRowsTest, ThePreviewAddsWhatTheAllocationWillAdd)
{
    // A fraction is cut for each point before multiplying: 3 points at 2.5 give 3 * 2 = 6, not 7.
    // Row 6 keeps the fraction, 10 + 7.5 = 17.5, and is capped: 98 + 5 becomes 100.
    const struct {
        const char* name;
        double current;
        std::int32_t pending;
        double ratio;
        std::int32_t row;
        double preview;
    } cases[] = {
        {"a whole ratio", 100, 3, 10, 0, 130},
        {"a fraction is cut as the allocation cuts it", 100, 3, 2.5, 0, 106},
        {"a ratio below one adds nothing", 5, 4, 0.5, 4, 5},
        {"the critical damage cuts too", 20, 3, 1.5, 7, 23},
        {"the critical chance keeps its fraction", 10, 3, 2.5, 6, 17.5},
        {"and stops at 100", 98, 5, 1, 6, 100},
        {"nothing pending", 42, 0, 7, 3, 42},
        {"a broken ratio adds nothing", 42, 2, std::numeric_limits<double>::quiet_NaN(), 1, 42},
        {"nor on the critical chance", 42, 2, std::numeric_limits<double>::infinity(), 6, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(attributePointPreview(c.current, c.pending, c.ratio, c.row), c.preview);
    }
}

TEST(AttributePointRowsTest, LinesCarryTheLabelPointsAndSuffix)
{
    // The number in brackets is the sum of the two counts, 4 + 2.
    EXPECT_EQ(attributePointLabelLine(0, 4, 2), "生命上限 [6]");
    // The sum is one above the 32-bit maximum, so it has to be formed in a wider type.
    EXPECT_EQ(attributePointLabelLine(7, 2147483647, 1), "暴击伤害 [2147483648]");
    EXPECT_EQ(attributePointValueLine(3, 12, 18), "12 → 18");
    EXPECT_EQ(attributePointValueLine(6, 98, 100), "98% → 100%");
    EXPECT_EQ(attributePointValueLine(7, 150, 153), "150% → 153%");
    // A row outside 0 to 7 gives an empty string, not a null pointer.
    EXPECT_STREQ(attributePointRowLabel(8), "");
    EXPECT_STREQ(attributePointRowLabel(-1), "");
}

TEST(AttributePointRowsTest, ValuesShowFourSignificantDigits)
{
    // 1000 still fits four digits, while 12346 needs five and turns to the exponent form, rounded
    // to 1.235. The float 0.1f is slightly off as a double, and rounding hides that.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "0"}, {7.5, "7.5"}, {1000, "1000"}, {12346, "1.235e+04"}, {0.1f, "0.1"}, {-3, "-3"}, {99.95, "99.95"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatPointValue(c.value), c.text) << c.value;
}

}  // namespace
