// Every size the selection scene shows.
#include "resourceselect/install/ByteSizeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(FormatByteSize, UnitsAndDecimals)
{
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 B"},
        {512, "512 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},
        {102349, "100.0 KiB"},  // 99.95 KiB: one decimal is chosen before rounding
        {102400, "100 KiB"},
        {1048575, "1024 KiB"},
        {1048576, "1.0 MiB"},
        {157286400, "150 MiB"},
        {2147483648ull, "2.0 GiB"},
        {1099511627776ull * 2, "2048 GiB"},  // GiB stays the largest unit
        {std::numeric_limits<std::uint64_t>::max(), "17179869184 GiB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatByteSize(c.bytes), c.text) << c.bytes;
}

}  // namespace
