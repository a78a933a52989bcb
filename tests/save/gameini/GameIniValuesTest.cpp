// The number reads of the game manager's game.ini sections: every value
// that is not exactly one number in range reads as 0.
#include "platform/ini/INIReader.h"
#include "save/gameini/GameIniValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

// A document with the value stored byte for byte, or without the key.
INIReader documentWithValue(const std::optional<std::string>& value)
{
    // The value is set directly instead of being parsed from text, so the blanks in " 12 " reach
    // the number reads and are not lost in the parser.
    INIReader document;
    document.setString("S", "Other", "1");
    if (value)
        document.setString("S", "Key", *value);
    return document;
}

TEST(GameIniValues, ReadWholeNumbersOrZero)
{
    // C prefixes choose the base: "017" is octal, 1 * 8 + 7 = 15, and "08" reads as 0 because 8 is
    // no octal digit. The two reads part above the signed 32-bit range, where 2147483648 is 0 for
    // one and itself for the other.
    const struct {
        std::optional<std::string> value;
        std::int32_t nonNegative;
        std::uint64_t unsignedValue;
    } cases[] = {
        {std::nullopt, 0, 0},
        {"", 0, 0},
        {"12", 12, 12},
        {" 12 ", 12, 12},
        {"0x10", 16, 16},
        {"017", 15, 15},
        {"-5", 0, 0},
        {"-1", 0, 0},
        {"abc", 0, 0},
        {"12x", 0, 0},
        {"0x", 0, 0},
        {"08", 0, 0},
        {"2147483647", 2147483647, 2147483647u},
        {"2147483648", 0, 2147483648u},
        {"4294967296", 0, 4294967296u},
        {"18446744073709551615", 0, UINT64_MAX},
        {"18446744073709551616", 0, 0},
    };
    for (const auto& c : cases) {
        const INIReader document = documentWithValue(c.value);
        const std::string shown = c.value ? '"' + *c.value + '"' : "absent";
        EXPECT_EQ(readNonNegativeInt(document, "S", "Key"), c.nonNegative) << shown;
        // The key is spelt "key" here but stored as "Key", so this read also checks that case does
        // not matter.
        EXPECT_EQ(readUnsignedValue(document, "S", "key"), c.unsignedValue) << shown;
    }
}

TEST(GameIniValues, IndexedKeysAndSectionClearing)
{
    EXPECT_EQ(indexedKey("Script", 7), "Script7");
    EXPECT_EQ(indexedKey("Delay", 1023), "Delay1023");
    EXPECT_EQ(indexedKey("", 0), "0");

    INIReader document;
    document.setString("A", "x", "1");
    document.setString("A", "y", "2");
    document.setString("B", "x", "3");
    // The section is named in the other case on purpose. B has a key x as well, which must
    // survive.
    removeSectionKeys(document, "a");
    EXPECT_TRUE(document.getKeys("A").empty());
    EXPECT_EQ(document.getString("B", "x", ""), "3");
    removeSectionKeys(document, "Absent");
    // Clearing a section that does not exist must not create it.
    EXPECT_FALSE(document.hasSection("Absent"));
}

}  // namespace
