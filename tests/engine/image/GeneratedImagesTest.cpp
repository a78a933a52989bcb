// The pictures the engine generates itself, pixel by pixel.
#include "engine/image/GeneratedImages.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The pitch counts bytes, so the row start is found on a byte pointer and only then read as 32-bit
// pixels. Neither the coordinates nor the format is checked here: callers must stay inside the
// surface and use a format of four bytes per pixel.
std::uint32_t pixelAt(const SurfaceHandle& surface, int x, int y)
{
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
    return row[x];
}

std::uint32_t alphaAt(const SurfaceHandle& surface, int x, int y)
{
    return pixelAt(surface, x, y) >> 24;
}

TEST(GeneratedImages, LightSpotFadesFromTheCentreToTheEllipseEdge)
{
    SurfaceHandle spot = makeLightSpotSurface();
    ASSERT_TRUE(spot);
    ASSERT_EQ(spot->format, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(spot->w, 200);
    ASSERT_EQ(spot->h, 100);
    EXPECT_EQ(pixelAt(spot, 100, 50), 0x96FFFFFFu);  // alpha 150 at the centre, white
    EXPECT_EQ(alphaAt(spot, 0, 50), 0u);              // on the edge: d = 1
    EXPECT_EQ(alphaAt(spot, 100, 0), 0u);
    EXPECT_EQ(alphaAt(spot, 0, 0), 0u);
    EXPECT_EQ(alphaAt(spot, 150, 50), 75u);  // half way out: 150 x 0.5
    EXPECT_EQ(alphaAt(spot, 100, 75), 75u);
    // Symmetric about the centre, and never brighter than at the centre.
    for (int y = 1; y < 100; y += 7) {
        // Both loops start at 1 because each point is compared with its mirror at (200 - x, 100 -
        // y). The pair of (1, 1) is (199, 99), the last pixel, while x = 0 would ask for column
        // 200, outside the surface.
        for (int x = 1; x < 200; x += 13) {
            EXPECT_EQ(alphaAt(spot, x, y), alphaAt(spot, 200 - x, 100 - y)) << x << "," << y;
            EXPECT_LE(alphaAt(spot, x, y), 150u);
        }
    }
}

TEST(GeneratedImages, StreakIsAWhiteGradientDownwards)
{
    SurfaceHandle streak = makeStreakSurface();
    ASSERT_TRUE(streak);
    ASSERT_EQ(streak->w, 2);
    ASSERT_EQ(streak->h, 115);
    for (int y = 0; y < 115; ++y) {
        // The integer division rounds down: row 57 gives 14535 / 114 = 127, and the last row, 114,
        // gives exactly 255. Only alpha changes, the colour stays white.
        const std::uint32_t expected = (std::uint32_t(y * 255 / 114) << 24) | 0x00FFFFFFu;
        EXPECT_EQ(pixelAt(streak, 0, y), expected) << y;
        EXPECT_EQ(pixelAt(streak, 1, y), expected) << y;
    }
    EXPECT_EQ(alphaAt(streak, 0, 0), 0u);
    EXPECT_EQ(alphaAt(streak, 0, 114), 255u);
}

TEST(GeneratedImages, FlakeIsAPlusSign)
{
    SurfaceHandle flake = makeFlakeSurface();
    ASSERT_TRUE(flake);
    ASSERT_EQ(flake->w, 3);
    ASSERT_EQ(flake->h, 3);
    // Indexed as [y][x]. The corners are zero in every channel, not just transparent white.
    const std::uint32_t expected[3][3] = {
        {0, 0xFFFFFFFFu, 0},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {0, 0xFFFFFFFFu, 0},
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixelAt(flake, x, y), expected[y][x]) << x << "," << y;
}

}  // namespace
