// The shading takes its quotient as one product where that rounds to the same
// float brightness; where 1 + k lies on a rounding boundary of floats it must
// fall back on the divisions. Motions are made so that the quotient is the
// motion along the light itself (step and scale 1), and the brightness is
// then 1 + k rounded to a float.
#include "world/water/WaterVertexRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace {

using namespace WaterVertexRows;

struct Case {
    double along;
    bool onBoundary;  // so that the product cannot decide
};

// Halfway between two floats below 1 (spaced 2^-24 there) or below 0.5.
// Right below 1 the product's uncertainty is under the spacing of doubles
// there, so even a halfway value is decided without the divisions.
const Case kCases[] = {
    {-0.25, false},
    {-0.1, false},
    {-1.0e-3, false},
    {-3.0 * 0x1p-25, false},
    {-(0.25 + 0x1p-25), true},
    {-(0.25 + 3.0 * 0x1p-25), true},
    {-(0.5 + 0x1p-26), true},
};

Shading plainShading()
{
    Shading shading;
    shading.speedCutoff = -std::numeric_limits<double>::infinity();
    shading.lightCos = 1.0;
    shading.lightSin = 0.0;
    shading.step = 1.0;
    shading.scale = 1.0;
    shading.minBrightness = 0.0f;
    shading.floor = 0.0f;
    shading.easeStep = 4.0f;
    return shading;
}

TEST(WaterShadingBoundary, ValuesOnABoundaryTakeTheDivisions)
{
    const std::size_t count = std::size(kCases);
    const std::vector<float> rest(count, 100.0f);
    const std::vector<double> zero(count, 0.0);
    const std::vector<double> one(count, 1.0);
    std::vector<SDL_Vertex> vertices(count);

    for (const bool oneCase : {false, true}) {
        for (std::size_t c = 0; c < count; ++c) {
            SCOPED_TRACE(c);
            Block block;
            block.clearRipples();
            std::vector<float> brightness(1, 1.0f);

            // The first travelling wave is at 0 now and was at -along: its
            // change is along, in x. The other waves stand still.
            TwoWavesAndSwell waves{};
            waves.phase[0] = {one.data(), zero.data()};
            waves.phase[1] = {zero.data(), zero.data()};
            waves.dirX[0] = 1.0;
            waves.amplitude[0] = 1.0;
            waves.time[0] = {0.0, 1.0, -kCases[c].along, 1.0};
            waves.radial = {zero.data(), zero.data(), zero.data(), zero.data()};

            const float expected = static_cast<float>(1.0 + kCases[c].along);
            if (oneCase) {
                EXPECT_EQ(finishTwoWavesAndSwell(block, 1, waves, rest.data(), rest.data(), 0.55f, plainShading(),
                                                 brightness.data(), vertices.data()),
                          !kCases[c].onBoundary);
                if (!kCases[c].onBoundary)
                    EXPECT_EQ(brightness[0], expected);
            } else {
                block.dx[0] = 0.0;
                block.dy[0] = 0.0;
                block.vx[0] = kCases[c].along;
                block.vy[0] = 0.0;
                finishBlock(block, 1, rest.data(), rest.data(), 0.55f, plainShading(), brightness.data(),
                            vertices.data());
                EXPECT_EQ(brightness[0], expected);
                EXPECT_EQ(vertices[0].color.r, expected);
            }
        }
    }
}

}  // namespace
