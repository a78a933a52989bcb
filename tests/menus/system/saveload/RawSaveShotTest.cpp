// The raw save shot reader: the header's sides and the pixel bytes are
// checked in 64 bits against the file before anything is allocated.
#include "menus/system/saveload/RawSaveShot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace SaveLoadTest {
namespace {

// Stores the word low byte first whatever the host's byte order: 0xDEADBEEF becomes EF BE AD DE.
void putWord(std::vector<std::uint8_t>& bytes, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(word >> shift));
}

// A shot file: the magic, the sides, four unread bytes, then `pixelBytes` bytes.
std::vector<std::uint8_t> shotFile(std::int32_t width, std::int32_t height, const std::vector<std::uint32_t>& pixels,
                                   std::size_t size = 0, const std::string& magic = "SAVESHOT")
{
    std::vector<std::uint8_t> bytes(magic.begin(), magic.end());
    putWord(bytes, static_cast<std::uint32_t>(width));
    putWord(bytes, static_cast<std::uint32_t>(height));
    putWord(bytes, 0xDEADBEEFu);
    for (const std::uint32_t pixel : pixels)
        putWord(bytes, pixel);
    // A size of 0 keeps the natural length; any other cuts the file or pads it with 0x7F. The 36
    // bytes of a 2 x 2 shot become 35 for the short case.
    if (size != 0)
        bytes.resize(size, 0x7F);
    return bytes;
}

const std::vector<std::uint32_t> kFour{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu};

TEST(RawSaveShotTest, ReadsThePixelsOfAWellFormedShot)
{
    const std::vector<std::uint8_t> exact = shotFile(2, 2, kFour);
    // 8 bytes of magic, three words of 4 and four pixels of 4: 8 + 12 + 16 = 36.
    ASSERT_EQ(exact.size(), 36u);
    const std::optional<RawSaveShot> shot = readRawSaveShot(exact.data(), exact.size());
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 2);
    EXPECT_EQ(shot->height, 2);
    EXPECT_EQ(shot->pixels, kFour);

    // Bytes after the pixels are ignored.
    const std::vector<std::uint8_t> longer = shotFile(1, 3, {1, 2, 3}, 100);
    const std::optional<RawSaveShot> tall = readRawSaveShot(longer.data(), longer.size());
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->pixels, (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST(RawSaveShotTest, RefusesWhatTheFileCannotHold)
{
    // Several rows catch arithmetic that looks harmless in 32 bits. 65536 x 65536 is 2^32 pixels
    // and wraps to 0; 32768 x 32768 is 2^30 pixels, whose 2^32 bytes wrap to 0 as well. -2 x -2
    // gives 4, exactly the pixels present, so the product alone would not reveal the negative
    // sides.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"a pixel byte short", shotFile(2, 2, kFour, 35)},
        {"width 0", shotFile(0, 2, kFour)},
        {"height 0", shotFile(2, 0, kFour)},
        {"a negative width", shotFile(-2, 2, kFour)},
        {"a negative height", shotFile(2, -2, kFour)},
        {"both negative (a positive product)", shotFile(-2, -2, kFour)},
        {"65536 x 65536 in 40 bytes", shotFile(65536, 65536, {}, 40)},
        {"the largest sides", shotFile(INT32_MAX, INT32_MAX, {}, 40)},
        {"sides whose bytes wrap 32 bits", shotFile(32768, 32768, {}, 40)},
        {"one pixel above the cap", shotFile(8193, 8192, {}, 40)},
        {"another magic", shotFile(1, 1, {1}, 0, "SAVESHOX")},
        {"a header alone is short of a pixel", shotFile(1, 1, {}, 20)},
        {"shorter than a header", std::vector<std::uint8_t>{'S', 'A', 'V', 'E', 'S', 'H', 'O', 'T', 1, 0, 0, 0}},
        {"empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(readRawSaveShot(c.bytes.data(), c.bytes.size()));
    }
    // A null pointer is refused even with a length that would hold a header and pixels.
    EXPECT_FALSE(readRawSaveShot(nullptr, 40));
}

}  // namespace
}  // namespace SaveLoadTest
