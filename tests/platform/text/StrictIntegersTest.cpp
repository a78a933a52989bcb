// The strict integer reads: the whole text one number, base by prefix, the
// 64-bit range checked, a failure leaving the value alone.
#include "platform/text/StrictIntegers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

// Turns the out-parameter call into an optional that the table can compare. The start value 77 is
// not a result in the table, so a failed read that wrote to the variable is noticed here.
std::optional<std::uint64_t> strictUnsignedOf(std::string_view text)
{
    std::uint64_t value = 77;
    if (!parseUnsignedStrict(text, value)) {
        EXPECT_EQ(value, 77u) << "a failed read changed the value: " << text;
        return std::nullopt;
    }
    return value;
}

std::optional<std::int64_t> strictSignedOf(std::string_view text)
{
    std::int64_t value = 77;
    if (!parseSignedStrict(text, value)) {
        EXPECT_EQ(value, 77) << "a failed read changed the value: " << text;
        return std::nullopt;
    }
    return value;
}

TEST(StrictIntegers, ReadWholeNumbersByPrefix)
{
    // Blanks around the number are skipped, but none may stand inside it or after the sign. A
    // leading 0 means base 8, so "017" is 8 + 7 = 15 and "08" fails on its digit 8. The unsigned
    // read refuses a minus sign even for "-0". The signed range reaches one further below zero
    // than above it, so 9223372036854775808 fits signed only with the minus.
    const struct {
        const char* text;
        std::optional<std::uint64_t> asUnsigned;
        std::optional<std::int64_t> asSigned;
    } cases[] = {
        {"0", 0u, 0},
        {"12", 12u, 12},
        {" \t12 \r\n", 12u, 12},
        {"0x10", 16u, 16},
        {"0XfF", 255u, 255},
        {"017", 15u, 15},
        {"+7", 7u, 7},
        {"-5", std::nullopt, -5},
        {" -0x10", std::nullopt, -16},
        {"-0", std::nullopt, 0},
        // Not one number, or nothing but one.
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"12x", std::nullopt, std::nullopt},
        {"1 2", std::nullopt, std::nullopt},
        {"0x", std::nullopt, std::nullopt},
        {"0x ", std::nullopt, std::nullopt},
        {"0xg", std::nullopt, std::nullopt},
        {"08", std::nullopt, std::nullopt},
        {"- 5", std::nullopt, std::nullopt},
        {"--5", std::nullopt, std::nullopt},
        {"+-5", std::nullopt, std::nullopt},
        {"1.5", std::nullopt, std::nullopt},
        {"x12", std::nullopt, std::nullopt},
        // The 64-bit edges.
        {"18446744073709551615", UINT64_MAX, std::nullopt},
        {"0xffffffffffffffff", UINT64_MAX, std::nullopt},
        {"18446744073709551616", std::nullopt, std::nullopt},
        {"9223372036854775807", 9223372036854775807u, INT64_MAX},
        {"9223372036854775808", 9223372036854775808u, std::nullopt},
        {"-9223372036854775808", std::nullopt, INT64_MIN},
        {"-9223372036854775809", std::nullopt, std::nullopt},
        {"99999999999999999999999999", std::nullopt, std::nullopt},
    };
    // Both readers get the same text, since one may accept what the other must refuse.
    for (const auto& c : cases) {
        EXPECT_EQ(strictUnsignedOf(c.text), c.asUnsigned) << '"' << c.text << '"';
        EXPECT_EQ(strictSignedOf(c.text), c.asSigned) << '"' << c.text << '"';
    }
}

TEST(StrictIntegers, ANulInsideTheTextIsNoEnd)
{
    // A NUL inside the text is a byte like any other, not the end.
    EXPECT_EQ(strictUnsignedOf(std::string_view("12\0", 3)), std::nullopt);
    // The literal is split because "\05" would be read as a single octal escape. The explicit
    // length 4 carries the NUL and the 5 into the view.
    EXPECT_EQ(strictSignedOf(std::string_view("12\0" "5", 4)), std::nullopt);
}

}  // namespace
