// The arithmetic of the water-ripple distortion: fitting, the idle wave of
// the margins, the ripples' push and shade, and the static mirrored strips.
#include "engine/ripple/RippleGeometry.h"

#include "RectPrinter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FitRectTest, FitsKeepingTheProportionCentredAndRoundedHalfAway)
{
    const struct {
        int w, h, areaW, areaH;
        Rect fitted;
    } cases[] = {
        {400, 300, 800, 400, {133, 0, 533, 400}},  // left margin 133, right 134
        {640, 480, 640, 480, {0, 0, 640, 480}},
        {3, 2, 5, 5, {0, 1, 5, 3}},      // 3.33 rounds down
        {2, 1, 5, 5, {0, 1, 5, 3}},      // 2.5 rounds away from zero
        {1000, 1, 100, 100, {0, 49, 100, 1}},  // a side that rounds to 0 becomes 1
        {1, 1000, 100, 100, {49, 0, 1, 100}},
        {10, 10, 1, 1, {0, 0, 1, 1}},
        {0, 10, 100, 100, {}},
        {10, -1, 100, 100, {}},
        {10, 10, 0, 100, {}},
        {10, 10, 100, -5, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitRect(c.w, c.h, c.areaW, c.areaH), c.fitted)
            << c.w << "x" << c.h << " in " << c.areaW << "x" << c.areaH;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

bool isNeutral(const RippleShift& shift)
{
    return shift.dx == 0.0f && shift.dy == 0.0f && shift.shade == 1.0f;
}

// A ripple in the middle of an 800 x 600 area with a 600 pixel high
// picture: its front runs at 180 px/s, the wave is 600 / 11 px wide and
// 600 / 90 px strong.
const RippleRecord kMiddle{0.5f, 0.5f, 1000, 1800};

TEST(RippleDisplacementTest, InertRipplesAndDegenerateAreasPushNothing)
{
    const struct {
        const char* name;
        int w, h, scale;
        std::uint64_t time;
        RippleRecord ripple;
        float nx, ny;
    } cases[] = {
        {"no area width", 0, 600, 600, 2000, kMiddle, 0.7f, 0.5f},
        {"no area height", 800, -1, 600, 2000, kMiddle, 0.7f, 0.5f},
        {"no scale", 800, 600, 0, 2000, kMiddle, 0.7f, 0.5f},
        {"point not finite", 800, 600, 600, 2000, kMiddle, kNaN, 0.5f},
        {"point infinite", 800, 600, 600, 2000, kMiddle, 0.7f, kInfinity},
        {"centre not finite", 800, 600, 600, 2000, {kNaN, 0.5f, 1000, 1800}, 0.7f, 0.5f},
        {"zero duration", 800, 600, 600, 2000, {0.5f, 0.5f, 1000, 0}, 0.7f, 0.5f},
        {"starts in the future", 800, 600, 600, 999, kMiddle, 0.7f, 0.5f},
        {"age equals duration", 800, 600, 600, 2800, kMiddle, 0.7f, 0.5f},
        {"age past duration", 800, 600, 600, 9000, kMiddle, 0.7f, 0.5f},
        {"at the centre", 800, 600, 600, 2000, kMiddle, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        const RippleShift shift = rippleDisplacement(c.w, c.h, c.scale, c.time, c.ripple, c.nx, c.ny);
        EXPECT_TRUE(isNeutral(shift)) << c.name << ": " << shift.dx << ", " << shift.dy << ", " << shift.shade;
    }
}

TEST(RippleDisplacementTest, TheCrestPushesOutwardsAndTheTroughPullsBackMoreGently)
{
    // One second after the start the front is 180 px out; the fade is
    // (1 - 1000 / 1800) ^ 1.25.
    const double fade = std::pow(1.0 - 1000.0 / 1800.0, 1.25);
    const double amplitude = 600.0 / 90.0;
    const float crestRight = 0.5f + 180.0f / 800.0f;
    const RippleShift crest = rippleDisplacement(800, 600, 600, 2000, kMiddle, crestRight, 0.5f);
    EXPECT_NEAR(crest.dx, amplitude * fade, 1e-3);
    EXPECT_NEAR(crest.dy, 0.0, 1e-6);
    // The crest is lit from the side: half the darkening.
    EXPECT_NEAR(crest.shade, 1.0 - 0.5 * 0.07 * fade, 1e-5);

    // The same point seen from above the centre pushes straight down.
    const RippleShift below = rippleDisplacement(800, 600, 600, 2000, kMiddle, 0.5f, 0.5f + 180.0f / 600.0f);
    EXPECT_NEAR(below.dx, 0.0, 1e-6);
    EXPECT_NEAR(below.dy, crest.dx, 1e-3);

    // Half a wave further out: a trough, 0.35 as deep, scaled by the bell.
    const double width = 600.0 / 11.0;
    const double sigma = 1.6 * width;
    const double bell = std::exp(-(width / 2) * (width / 2) / (2 * sigma * sigma));
    const RippleShift trough =
        rippleDisplacement(800, 600, 600, 2000, kMiddle, crestRight + static_cast<float>(width / 2 / 800), 0.5f);
    EXPECT_NEAR(trough.dx, -0.35 * bell * amplitude * fade, 1e-3);
}

TEST(RippleDisplacementTest, TheShadeStaysWithinItsBounds)
{
    for (int step = 0; step < 400; ++step) {
        const float nx = static_cast<float>(step % 20) / 20.0f;
        const float ny = static_cast<float>(step / 20) / 20.0f;
        const RippleShift shift = rippleDisplacement(800, 600, 600, 1200, kMiddle, nx, ny);
        EXPECT_GE(shift.shade, 0.93f);
        EXPECT_LE(shift.shade, 1.0f);
    }
}

TEST(SumRipplesTest, PushesAddUpToALimitThatGrowsWithThePicture)
{
    const float crestRight = 0.5f + 180.0f / 800.0f;
    const RippleShift one = rippleDisplacement(800, 600, 600, 2000, kMiddle, crestRight, 0.5f);
    const RippleShift two = sumRipples(800, 600, 600, 2000, {kMiddle, kMiddle}, crestRight, 0.5f);
    EXPECT_FLOAT_EQ(two.dx, 2 * one.dx);
    EXPECT_FLOAT_EQ(two.shade, one.shade * one.shade);

    EXPECT_TRUE(isNeutral(sumRipples(800, 600, 600, 2000, {}, crestRight, 0.5f)));

    // Many ripples on one point: the push is cut to the limit, the shade to 0.88.
    const struct {
        int scale;
        float limit;
    } limits[] = {{300, 10.0f}, {399, 10.0f}, {400, 10.0f}, {600, 15.0f}, {759, 18.0f}, {760, 18.0f}, {2000, 18.0f}};
    for (const auto& c : limits) {
        // The front of each lies on the point whatever the scale: start times differ.
        const double speed = std::clamp(0.3 * c.scale, 130.0, 260.0);
        const RippleRecord ripple{0.5f, 0.5f, 10000 - static_cast<std::uint64_t>(400.0 / speed * 1000.0), 100000};
        const std::vector<RippleRecord> many(40, ripple);
        const RippleShift sum = sumRipples(800, 600, c.scale, 10000, many, 1.0f, 0.5f);
        EXPECT_NEAR(std::hypot(sum.dx, sum.dy), c.limit, 1e-3) << "scale " << c.scale;
        EXPECT_FLOAT_EQ(sum.shade, 0.88f) << "scale " << c.scale;
    }
}

TEST(IdleWaveTest, StillWithoutTimeAndBoundedByItsAmplitude)
{
    EXPECT_EQ(idleWave(400, 0, 1, 0.2f, 0.3f), 0.0f);
    EXPECT_EQ(idleWave(0, 5000, 1, 0.2f, 0.3f), 0.0f);
    EXPECT_EQ(idleWave(-3, 5000, 1, 0.2f, 0.3f), 0.0f);
    EXPECT_EQ(idleWave(400, 5000, 1, kNaN, 0.3f), 0.0f);
    EXPECT_EQ(idleWave(400, 5000, 1, 0.2f, kInfinity), 0.0f);

    const struct {
        int extent;
        float amplitude;
    } cases[] = {{200, 9}, {395, 9}, {396, 9}, {600, 13}, {791, 17}, {792, 17}, {1200, 17}};
    for (const auto& c : cases) {
        float largest = 0.0f;
        for (std::uint64_t time = 1; time < 120000; time += 97) {
            const float wave = idleWave(c.extent, time, 2, 0.1f, static_cast<float>(time % 100) / 100.0f);
            largest = std::max(largest, std::abs(wave));
        }
        EXPECT_LE(largest, c.amplitude) << "extent " << c.extent;
        EXPECT_GT(largest, 0.5f * c.amplitude) << "extent " << c.extent;
    }
}

TEST(IdleWaveTest, RepeatsEveryTwoMinutesAndDiffersBySide)
{
    EXPECT_FLOAT_EQ(idleWave(500, 777, 3, 0.25f, 0.75f), idleWave(500, 120777, 3, 0.25f, 0.75f));
    EXPECT_NE(idleWave(500, 777, 1, 0.25f, 0.75f), idleWave(500, 777, 2, 0.25f, 0.75f));
}

// The bands of one side must tile its margin from the picture's edge to the
// area's edge without gaps or overlaps.
void expectTiling(const std::vector<MirrorStrip>& strips, const Rect& source, const Rect& area, const Rect& picture)
{
    int leftReach = picture.x;
    int rightReach = picture.x + picture.w;
    int topReach = picture.y;
    int bottomReach = picture.y + picture.h;
    for (const MirrorStrip& strip : strips) {
        const Rect& s = strip.source;
        const Rect& d = strip.destination;
        EXPECT_GE(s.x, source.x);
        EXPECT_GE(s.y, source.y);
        EXPECT_LE(s.x + s.w, source.x + source.w);
        EXPECT_LE(s.y + s.h, source.y + source.h);
        const bool besidePicture = d.y == picture.y && d.h == picture.h;
        const bool abovePicture = d.x == picture.x && d.w == picture.w;
        ASSERT_TRUE(besidePicture || abovePicture);  // never in a corner
        if (besidePicture && d.x + d.w <= picture.x) {
            EXPECT_EQ(d.x + d.w, leftReach);
            leftReach = d.x;
        } else if (besidePicture) {
            EXPECT_EQ(d.x, rightReach);
            rightReach = d.x + d.w;
        } else if (d.y + d.h <= picture.y) {
            EXPECT_EQ(d.y + d.h, topReach);
            topReach = d.y;
        } else {
            EXPECT_EQ(d.y, bottomReach);
            bottomReach = d.y + d.h;
        }
    }
    EXPECT_EQ(leftReach, std::max(area.x, picture.x - picture.w));
    EXPECT_EQ(rightReach, std::min(area.x + area.w, picture.x + 2 * picture.w));
    EXPECT_EQ(topReach, std::max(area.y, picture.y - picture.h));
    EXPECT_EQ(bottomReach, std::min(area.y + area.h, picture.y + 2 * picture.h));
}

TEST(MirrorStripsTest, MirrorTheEdgesOutwardsFadingFrom220)
{
    const Rect source{0, 0, 400, 300};
    const Rect area{0, 0, 800, 400};
    const Rect picture{133, 0, 533, 400};
    const std::vector<MirrorStrip> strips = mirrorStrips(source, area, picture, 32);
    ASSERT_EQ(strips.size(), 64u);  // 32 left, then 32 right; no top or bottom margin
    expectTiling(strips, source, area, picture);

    // Next to the picture on the left: the picture's first columns.
    EXPECT_EQ(strips[0].source, (Rect{0, 0, 3, 300}));
    EXPECT_EQ(strips[0].destination, (Rect{129, 0, 4, 400}));
    EXPECT_EQ(strips[0].alpha, 220);
    // At the area's edge: deeper into the picture, nearly transparent.
    EXPECT_EQ(strips[31].source, (Rect{96, 0, 3, 300}));
    EXPECT_EQ(strips[31].destination, (Rect{0, 0, 5, 400}));
    EXPECT_EQ(strips[31].alpha, 16);
    // The right side mirrors the picture's last columns.
    EXPECT_EQ(strips[32].source, (Rect{397, 0, 3, 300}));
    EXPECT_EQ(strips[32].destination, (Rect{666, 0, 4, 400}));
    for (std::size_t i = 1; i < 32; ++i)
        EXPECT_LE(strips[i].alpha, strips[i - 1].alpha);
}

TEST(MirrorStripsTest, TileEveryMarginWithinTheirLimits)
{
    const struct {
        Rect source, area, picture;
    } cases[] = {
        {{10, 20, 50, 200}, {0, 0, 640, 480}, {0, 0, 0, 0}},  // narrow picture: wide side margins
        {{0, 0, 300, 20}, {5, 7, 300, 480}, {0, 0, 0, 0}},    // flat picture: top and bottom margins
        {{0, 0, 4, 4}, {0, 0, 40, 10}, {0, 0, 0, 0}},         // margins deeper than the picture
        {{0, 0, 7, 3}, {0, 0, 20, 20}, {0, 0, 0, 0}},
    };
    for (auto c : cases) {
        c.picture = fitRect(c.source.w, c.source.h, c.area.w, c.area.h);
        c.picture.x += c.area.x;
        c.picture.y += c.area.y;
        SCOPED_TRACE(testing::PrintToString(c.picture));
        const std::vector<MirrorStrip> strips = mirrorStrips(c.source, c.area, c.picture, 32);
        EXPECT_FALSE(strips.empty());
        EXPECT_LE(strips.size(), 4u * 32u);
        expectTiling(strips, c.source, c.area, c.picture);
        for (const MirrorStrip& strip : strips)
            EXPECT_GE(strip.alpha, 1);
    }
}

TEST(MirrorStripsTest, NothingForEmptyRectanglesOrNoCount)
{
    const Rect source{0, 0, 40, 30};
    const Rect area{0, 0, 80, 30};
    const Rect picture{20, 0, 40, 30};
    EXPECT_EQ(mirrorStrips(source, area, picture, 32).size(), 40u);  // 20 left, 20 right
    EXPECT_TRUE(mirrorStrips(source, area, picture, 0).empty());
    EXPECT_TRUE(mirrorStrips({0, 0, 0, 30}, area, picture, 32).empty());
    EXPECT_TRUE(mirrorStrips(source, {0, 0, 80, 0}, picture, 32).empty());
    EXPECT_TRUE(mirrorStrips(source, area, {20, 0, 0, 30}, 32).empty());
    EXPECT_TRUE(mirrorStrips(source, picture, picture, 32).empty());  // no margins at all
}

}  // namespace
