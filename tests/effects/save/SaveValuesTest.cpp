/*
 * Checks how save values are read from text, and that a whole document and a flat view of one
 * section give the same answer. Each row is written as a string, then read both ways against one
 * expected result. Names are spelled in differing case throughout, since lookup must ignore case.
 */
#include "effects/save/SaveValues.h"

#include "platform/ini/INIReader.h"
#include "platform/ini/IniSectionView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

// Every reading must give the same through the document and through a
// flat view of the section, for absent, empty, unreadable and out-of-range
// values alike.
TEST(SaveValues, ViewReadsMatchDocumentReads)
{
    // So close to the 64-bit maximum that passing the default through a signed or narrower type
    // would change it.
    constexpr std::uint64_t bigDefault = std::numeric_limits<std::uint64_t>::max() - 5;
    const struct {
        const char* value;  // null: the key is absent
        // An empty value counts as absent, whereas unreadable text such as abc counts as present.
        bool present;
        // The default is -3 too, so it marks a fallback. 4294967296 does not fit and falls back
        // here, yet it is kept whole as unsignedValue and capped at 100 as count.
        std::int32_t int32;
        // A negative number gives 0, not the default.
        std::uint64_t unsignedValue;
        std::int64_t count;
    } cases[] = {
        {nullptr, false, -3, bigDefault, 0},
        {"", false, -3, bigDefault, 0},
        {"12", true, 12, 12, 12},
        {"-7", true, -7, 0, 0},
        {"0x10", true, 16, 16, 16},
        {"abc", true, -3, bigDefault, 0},
        {"4294967296", true, -3, 4294967296u, 100},
        {"99999999999999999999", true, -3, bigDefault, 0},
        {" 5 trailing", true, 5, 5, 5},
    };
    for (const auto& c : cases) {
        INIReader document;
        // Keeps the section in existence when Field is absent.
        document.setString("Sec", "Other", "1");
        if (c.value)
            document.setString("Sec", "Field", c.value);
        IniSectionView flat = document.section("sec");
        flat.makeFlat();
        const std::string label = c.value ? c.value : "(absent)";

        EXPECT_EQ(SaveValues::isPresent(document, "SEC", "field"), c.present) << label;
        EXPECT_EQ(SaveValues::isPresent(flat, "FIELD"), c.present) << label;
        EXPECT_EQ(SaveValues::readInt32(document, "sec", "Field", -3), c.int32) << label;
        EXPECT_EQ(SaveValues::readInt32(flat, "field", -3), c.int32) << label;
        EXPECT_EQ(SaveValues::readUnsigned(document, "sec", "Field", bigDefault), c.unsignedValue) << label;
        EXPECT_EQ(SaveValues::readUnsigned(flat, "Field", bigDefault), c.unsignedValue) << label;
        EXPECT_EQ(SaveValues::readCount(document, "sec", "Field", 100), c.count) << label;
        EXPECT_EQ(SaveValues::readCount(flat, "Field", 100), c.count) << label;
    }
}

TEST(SaveValues, FloatsMustBeFinite)
{
    const struct {
        const char* value;
        // The default is 2, so 2 marks a refusal; 1e39 is refused because it exceeds the largest
        // float, about 3.4e38.
        float expected;
    } cases[] = {{"1.5", 1.5f}, {"nan", 2.0f}, {"inf", 2.0f}, {"1e39", 2.0f}, {"x", 2.0f}, {"", 2.0f}};
    for (const auto& c : cases) {
        INIReader document;
        document.setString("s", "f", c.value);
        IniSectionView flat = document.section("S");
        flat.makeFlat();
        EXPECT_EQ(SaveValues::readFiniteFloat(document, "s", "F", 2.0f), c.expected) << c.value;
        EXPECT_EQ(SaveValues::readFiniteFloat(flat, "F", 2.0f), c.expected) << c.value;
    }
}

}  // namespace
