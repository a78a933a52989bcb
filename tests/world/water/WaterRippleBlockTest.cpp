// The ripple block against the shared ripple function, to the bit: its
// vector exponential, sine and cosine may round apart from the library's,
// the floats it adds never. Enough seeded points that some fall on a float's
// rounding boundary and take the library's values.
#include "engine/ripple/RippleGeometry.h"
#include "world/water/WaterRippleBlock.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Area {
    const char* name;
    int width;
    int height;
    int scale;  // sets the ripples' width, speed and amplitude
};

const Area kAreas[] = {
    {"small screen", 320, 200, 200},
    {"usual screen", 1280, 720, 720},
    {"tall scale", 1920, 1080, 1080},
    {"huge scale", 4000, 3000, 9000},
    {"one pixel", 1, 1, 1},
};

// Ripple centres as fractions of the area, beside random ones.
const float kCentres[][2] = {
    {0.5f, 0.5f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {-0.3f, 0.4f}, {1.7f, -2.0f}, {40.0f, -55.0f}, {1.0e6f, 3.0f},
};

std::uint32_t bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

// Sums the moments at the points with the block and one point at a time.
void expectSameSums(int scale, const std::vector<RippleMoment>& moments, const std::vector<float>& nx,
                    const std::vector<float>& ny)
{
    WaterRippleBlock block;
    std::vector<float> dx(nx.size()), dy(nx.size()), shade(nx.size());
    block.sum(scale, moments, nx.size(), nx.data(), ny.data(), dx.data(), dy.data(), shade.data());
    std::size_t differing = 0;
    for (std::size_t k = 0; k < nx.size(); ++k) {
        const RippleShift plain = sumRipples(scale, moments, nx[k], ny[k]);
        const bool same = bits(plain.dx) == bits(dx[k]) && bits(plain.dy) == bits(dy[k]) &&
                          bits(plain.shade) == bits(shade[k]);
        if (!same && differing++ < 3)
            ADD_FAILURE() << "point " << nx[k] << ", " << ny[k] << ": " << dx[k] << " " << dy[k] << " " << shade[k]
                          << " instead of " << plain.dx << " " << plain.dy << " " << plain.shade;
    }
    EXPECT_EQ(differing, 0u);
}

TEST(WaterRippleBlock, SumsMatchTheRippleFunctionToTheBit)
{
    std::mt19937 random(20261217);
    auto uniform = [&random](float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    };
    for (const Area& area : kAreas) {
        SCOPED_TRACE(area.name);
        // A few rounds of ripples at every age from just started to ending,
        // centred on the table's points and at random ones.
        for (int round = 0; round < 6; ++round) {
            std::vector<RippleMoment> moments;
            const std::uint64_t time = 100000;
            const std::uint64_t lifetime = 1800;
            for (std::size_t c = 0; c < std::size(kCentres); ++c) {
                const std::uint64_t age = round == 0 ? lifetime - 1 : random() % lifetime;
                moments.push_back(rippleMoment(area.width, area.height, area.scale, time,
                                               {kCentres[c][0], kCentres[c][1], time - age, lifetime}));
            }
            for (int r = 0; r < 4; ++r)
                moments.push_back(rippleMoment(area.width, area.height, area.scale, time,
                                               {uniform(-0.5f, 1.5f), uniform(-0.5f, 1.5f),
                                                time - random() % lifetime, lifetime}));
            // An idle one, one not started yet.
            moments.push_back(rippleMoment(area.width, area.height, area.scale, time, {0.5f, 0.5f, time, 0}));
            moments.push_back(rippleMoment(area.width, area.height, area.scale, time, {0.5f, 0.5f, time + 5, 10}));

            std::vector<float> nx, ny;
            for (int k = 0; k < 20000; ++k) {
                nx.push_back(uniform(-0.2f, 1.2f));
                ny.push_back(uniform(-0.2f, 1.2f));
            }
            // The centres themselves, points just beside them and points off
            // the area's numbers.
            for (const RippleMoment& moment : moments) {
                nx.insert(nx.end(), {moment.x, std::nextafter(moment.x, kInf), moment.x});
                ny.insert(ny.end(), {moment.y, moment.y, moment.y + 1.0e-7f});
            }
            nx.insert(nx.end(), {kNaN, 0.5f, kInf, -kInf, 0.25f});
            ny.insert(ny.end(), {0.5f, kNaN, 0.5f, 0.5f, -kInf});
            expectSameSums(area.scale, moments, nx, ny);
        }
    }
}

// Moments that rippleMoment does not make: the block takes them point by
// point from the ripple function.
TEST(WaterRippleBlock, UnusualMomentsMatchTheRippleFunction)
{
    const RippleMoment usual = rippleMoment(640, 480, 480, 1000, {0.4f, 0.6f, 700, 1800});
    ASSERT_TRUE(usual.active);
    std::vector<RippleMoment> unusual;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    auto vary = [&](double RippleMoment::*field, std::initializer_list<double> values) {
        for (const double value : values) {
            unusual.push_back(usual);
            unusual.back().*field = value;
        }
    };
    vary(&RippleMoment::fade, {nan, inf, 2.0, -0.5, 1.0e300});
    vary(&RippleMoment::amplitude, {nan, inf, 1.0e30, -7.0});
    vary(&RippleMoment::width, {0.0, -40.0, nan, 1.0e-300});
    vary(&RippleMoment::twoSigmaSquared, {0.0, -100.0, inf, 1.0e-300});
    vary(&RippleMoment::front, {nan, -inf, 1.0e12});

    std::vector<float> nx, ny;
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            nx.push_back(-0.5f + 0.05f * static_cast<float>(j));
            ny.push_back(-0.5f + 0.05f * static_cast<float>(i));
        }
    }
    for (const RippleMoment& moment : unusual) {
        SCOPED_TRACE(testing::Message() << moment.fade << " " << moment.amplitude << " " << moment.width << " "
                                        << moment.twoSigmaSquared << " " << moment.front);
        expectSameSums(480, {usual, moment}, nx, ny);
    }
}

}  // namespace
