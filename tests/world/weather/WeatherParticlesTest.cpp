// Rain drops and snow flakes: their size classes and speeds, where they are
// born, how they move with the wind, the sway and the scrolling view, how
// they wrap and are reborn, and what of them is drawn.
#include "WeatherFixture.h"

#include <SDL3/SDL.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

using namespace WeatherTest;

// Drives the particle code step by step, mostly without a world. born feeds scripted draws to
// initParticle, so sizes, speeds and birthplaces become exact numbers, while still builds a
// particle at rest to which a test adds just the motion it looks at. Tests then set elementTime
// and frameDeltaMs by hand and call updateParticles on a list, since wind depends on the first and
// distance on the second. drawnPixels shows whether anything of a list reaches the screen. Draws
// must be scripted before the call that uses them.
class WeatherParticlesTest : public WeatherTest::WeatherTest {
protected:
    // A particle of `kind` initialised with the scripted draws.
    WeatherParticle born(Weather& weather, std::int32_t kind, std::vector<int> draws, bool full = true)
    {
        // The draws are used up in the order initParticle asks for them, so a change of that order
        // gives the scripted numbers another meaning.
        random.script(std::move(draws));
        WeatherParticle particle;
        weather.initParticle(particle, kind, full);
        return particle;
    }

    // A still particle of `kind` at (x, y): no speed, no wind, no sway.
    static WeatherParticle still(std::int32_t kind, float x, float y)
    {
        WeatherParticle particle;
        particle.kind = kind;
        particle.x = x;
        particle.y = y;
        particle.length = 10;
        particle.thickness = 1;
        particle.alpha = 200;
        return particle;
    }

    // Draws the list onto a 640 x 480 target cleared to transparent and
    // answers how many pixels got any colour.
    int drawnPixels(Weather& weather, const std::vector<WeatherParticle>& list)
    {
        EXPECT_TRUE(engine.prepareFrame());
        const Image target = engine.createRenderTargetImage(640, 480);
        SDL_Texture* previous = engine.getRenderTarget();
        EXPECT_TRUE(engine.setRenderTarget(target));
        // Cleared to transparent and not to opaque black, as the count below also looks at the
        // alpha byte.
        engine.renderClear(0, 0, 0, 0);
        weather.drawParticles(list);
        engine.restoreRenderTarget(previous, target);
        std::vector<std::uint8_t> bytes;
        EXPECT_EQ(engine.saveImageToPixels(target, 640, 480, bytes), 640 * 480 * 4);
        int count = 0;
        // Writing the bound as i + 3 keeps an empty buffer out of the loop; size() - 3 would wrap
        // around, being unsigned.
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
            count += (bytes[i] | bytes[i + 1] | bytes[i + 2] | bytes[i + 3]) != 0;
        return count;
    }
};

// The first draw picks the class: up to 44 small, 45 to 84 medium, from 85 large. The class sets
// size, opacity, speed and depth, and larger particles are deeper in value and faster, so they
// seem nearer. Both tables stand on each side of the two borders.
TEST_F(WeatherParticlesTest, SizeClassesSplitAt44And84)
{
    auto weather = standalone();
    const struct {
        int r;
        std::int32_t thickness, length, alpha;
        float speed, windScale, depth;
    } rain[] = {
        {44, 1, 2, 200, 0.7f, 0.7f, 0.15f},
        {45, 1, 8, 197, 1.0f, 1.0f, 0.38f},
        {84, 1, 8, 197, 1.0f, 1.0f, 0.38f},
        {85, 2, 20, 181, 1.25f, 1.25f, 0.7f},
    };
    for (const auto& c : rain) {
        SCOPED_TRACE(c.r);
        // Class, length 0, u = 80 (no speed change), drift 15 (none of its own).
        const WeatherParticle drop = born(*weather, Weather::kThunderstorm, {c.r, 0, 80, 15, 0, 0});
        EXPECT_EQ(drop.kind, Weather::kThunderstorm);
        EXPECT_EQ(drop.thickness, c.thickness);
        EXPECT_EQ(drop.length, c.length);
        EXPECT_EQ(drop.alpha, c.alpha);
        // The speed draw u gives 0.8 + (u - 80) * 0.005 before the class factor, so 80 leaves the
        // plain 0.8.
        EXPECT_FLOAT_EQ(drop.fallSpeed, 0.8f * c.speed);
        EXPECT_FLOAT_EQ(drop.driftSpeed, -0.08f * c.speed);
        EXPECT_FLOAT_EQ(drop.windScale, c.windScale);
        EXPECT_FLOAT_EQ(drop.depth, c.depth);
        // The drop leans along its own path from birth, before any update has computed the angle.
        EXPECT_FLOAT_EQ(drop.angle, -std::atan2(drop.driftSpeed, drop.fallSpeed));
    }
    const struct {
        int r;
        std::int32_t size, alpha;
        float speed, windScale, depth;
    } snow[] = {
        {44, 2, 59, 0.55f, 0.8f, 0.15f},
        {45, 3, 101, 0.9f, 1.03f, 0.38f},
        {84, 3, 101, 0.9f, 1.03f, 0.38f},
        {85, 5, 140, 1.35f, 1.35f, 0.7f},
    };
    for (const auto& c : snow) {
        SCOPED_TRACE(c.r);
        // Class, alpha 0, fall 0, drift 8 (none of its own), phase 0, phase speed 0, sway 0.
        const WeatherParticle flake = born(*weather, Weather::kSnow, {c.r, 0, 0, 8, 0, 0, 0, 0, 0});
        EXPECT_EQ(flake.thickness, c.size);
        EXPECT_EQ(flake.length, c.size);
        EXPECT_EQ(flake.alpha, c.alpha);
        EXPECT_FLOAT_EQ(flake.fallSpeed, 0.18f * c.speed);
        // The drift draw is centred on 8, which leaves the base of -0.018; depth then scales it,
        // by 0.875 for the small class.
        EXPECT_FLOAT_EQ(flake.driftSpeed, -0.018f * (0.5f * c.depth + 0.8f));
        EXPECT_FLOAT_EQ(flake.windScale, c.windScale);
        EXPECT_FLOAT_EQ(flake.depth, c.depth);
        EXPECT_FLOAT_EQ(flake.phaseSpeed, 0.0008f);
        EXPECT_FLOAT_EQ(flake.swayAmplitude, 4.0f * (0.65f + c.depth));
        EXPECT_EQ(flake.angle, 0.0f);
    }
    // The random parts at their top: length, alpha, speeds, phase and sway.
    const WeatherParticle drop = born(*weather, Weather::kRain, {0, 3, 160, 30, 0, 0});
    // The length draw of 3 adds to the small class's 2 and also raises the alpha, from 200 to 209.
    EXPECT_EQ(drop.length, 5);
    EXPECT_EQ(drop.alpha, 209);
    // The top draw of 160 adds 80 * 0.005 = 0.4 to the base of 0.8.
    EXPECT_FLOAT_EQ(drop.fallSpeed, 1.2f * 0.7f);
    EXPECT_FLOAT_EQ(drop.driftSpeed, (0.015f - 0.08f) * 0.7f);
    const WeatherParticle flake = born(*weather, Weather::kSnow, {99, 80, 40, 16, 6283, 8, 8, 0, 0});
    EXPECT_EQ(flake.alpha, 220);
    // A fall draw of 40 adds 0.04 to 0.18. In the same way the phase draw is in thousandths, so
    // 6283 is about one full turn.
    EXPECT_FLOAT_EQ(flake.fallSpeed, 0.22f * 1.35f);
    EXPECT_FLOAT_EQ(flake.driftSpeed, (0.008f - 0.018f) * (0.35f + 0.8f));
    EXPECT_FLOAT_EQ(flake.phase, 6.283f);
    EXPECT_FLOAT_EQ(flake.phaseSpeed, 0.0016f);
    EXPECT_FLOAT_EQ(flake.swayAmplitude, 12.0f * 1.35f);
}

// Custom rain falls at customSpeed * 0.04 + (u - 80) * 0.005: speed 10 with u = 160 gives 0.4 +
// 0.4 = 0.8. Speed 5 with u = 80 gives 0.2 and is lifted to 0.3; without that floor, speed 1 with
// u = 0 would come out negative and the drop would rise. The two kRain rows show that plain rain
// ignores customSpeed.
TEST_F(WeatherParticlesTest, CustomRainFallsFasterWithItsSpeedButNeverBelowTheFloor)
{
    auto weather = standalone();
    const struct {
        std::int32_t kind, customSpeed;
        int u;
        float fall;  // for the medium class (factor 1)
    } cases[] = {
        {Weather::kCustom, 100, 80, 4.0f},
        {Weather::kCustom, 1, 80, 0.3f},
        {Weather::kCustom, 1, 0, 0.3f},
        {Weather::kCustom, 10, 160, 0.8f},
        {Weather::kCustom, 5, 80, 0.3f},
        {Weather::kRain, 1, 0, 0.4f},
        {Weather::kRain, 1000, 160, 1.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " speed " << c.customSpeed << " u " << c.u);
        weather->customSpeed = c.customSpeed;
        const WeatherParticle drop = born(*weather, c.kind, {50, 0, c.u, 15, 0, 0});
        EXPECT_NEAR(drop.fallSpeed, c.fall, 1e-5);
    }
}

// Births lie between 200 and 1080 pixels above the screen for a whole initialisation and between
// 200 and 800 for a rebirth, so drops arrive spread out in time. Rain starts up to 50 pixels
// beyond either side, snow between -25 and 640.
TEST_F(WeatherParticlesTest, ParticlesAreBornAboveTheScreen)
{
    auto weather = standalone();
    const struct {
        std::int32_t kind;
        bool full;
        int draw;  // every draw, clamped into its range
        float x, y;
    } cases[] = {
        {Weather::kRain, true, 0, -50.0f, -200.0f},
        {Weather::kRain, true, 100000, 690.0f, -1080.0f},
        {Weather::kRain, false, 100000, 690.0f, -800.0f},
        {Weather::kSnow, true, 0, -25.0f, -200.0f},
        {Weather::kSnow, true, 100000, 640.0f, -1080.0f},
        {Weather::kSnow, false, 100000, 640.0f, -800.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " full " << c.full << " draw " << c.draw);
        WeatherParticle particle;
        particle.kind = c.kind;  // so a partial request keeps its body
        // A length none of these births gives, so finding it afterwards means that the body was
        // left alone.
        particle.length = 77;
        random.script({c.draw});
        weather->initParticle(particle, c.kind, c.full);
        EXPECT_EQ(particle.x, c.x);
        EXPECT_EQ(particle.y, c.y);
        EXPECT_EQ(particle.length == 77, !c.full);
    }
    // A particle of another kind is initialised whole even when only a birth is asked for.
    WeatherParticle particle;
    particle.kind = Weather::kRain;
    // The 99 is used as the class draw and gives the large flake of size 5, which shows that the
    // change of kind overrules the partial request.
    random.script({99, 0});
    weather->initParticle(particle, Weather::kSnow, false);
    EXPECT_EQ(particle.kind, Weather::kSnow);
    EXPECT_EQ(particle.length, 5);
}

// The sideways move has three parts: wind times windScale and drift, both multiplied by the time,
// and the sway, which is the change of sin(phase) times the amplitude. Here that is (0.018 - 0.01)
// * 16 = 0.128 plus about 0.14.
TEST_F(WeatherParticlesTest, SnowSwaysAndDriftsWithTheWind)
{
    auto weather = standalone();
    WeatherParticle flake = still(Weather::kSnow, 100.0f, 0.0f);
    flake.phase = 0.5f;
    flake.phaseSpeed = 0.001f;
    flake.swayAmplitude = 10.0f;
    flake.driftSpeed = -0.01f;
    flake.fallSpeed = 0.2f;
    flake.depth = 0.5f;
    flake.windScale = 1.0f;
    std::vector<WeatherParticle> list{flake};
    // At 25133 + 6283 ms the wind is at its strongest (sin(1.57...)), the period taken off.
    weather->elementTime = 25133 + 6283;
    weather->frameDeltaMs = 16;
    weather->updateParticles(list, Weather::kSnow);
    // The wind repeats every 25133 ms, one turn at 0.00025 per ms, so 25133 + 6283 is computed as
    // 6283.
    const float wind = std::sin(6283 * 0.00025f) * 0.018f;
    const float sway = (std::sin(0.516f) - std::sin(0.5f)) * 10.0f;
    EXPECT_NEAR(list[0].x, 100.0f + (wind - 0.01f) * 16.0f + sway, 1e-4);
    EXPECT_NEAR(list[0].y, 3.2f, 1e-5);
    EXPECT_NEAR(list[0].phase, 0.516f, 1e-6);

    // The phase stays within one turn; a negative amplitude sways not at all.
    list[0] = flake;
    list[0].phase = 6.28f;
    list[0].phaseSpeed = 0.01f;
    list[0].swayAmplitude = -3.0f;
    list[0].windScale = 0.0f;
    weather->updateParticles(list, Weather::kSnow);
    // The phase goes from 6.28 to 6.28 + 0.01 * 16 = 6.44 and one turn is taken off, leaving about
    // 0.157.
    EXPECT_NEAR(list[0].phase, 6.44f - 2.0f * std::numbers::pi_v<float>, 1e-4);
    // With no wind and no sway the drift alone is left: -0.01 * 16 = -0.16.
    EXPECT_NEAR(list[0].x, 100.0f - 0.16f, 1e-4);
}

TEST_F(WeatherParticlesTest, TheScrollingViewCarriesAndTiltsTheRain)
{
    makeWorld();
    Weather& weather = *worldWeather;
    WeatherParticle drop = still(Weather::kRain, 300.0f, 100.0f);
    drop.fallSpeed = 0.5f;
    drop.depth = 0.5f;
    const struct {
        std::uint64_t delta;
        PointF scroll;
        float rateX, rateY;
    } cases[] = {
        {16, {8.0f, -4.0f}, 0.35f, -0.25f},
        {16, {-2.0f, 16.0f}, -0.125f, 0.35f},
        {0, {0.2f, -0.1f}, 0.2f, -0.1f},      // no time: the scroll itself is the rate
        {0, {-8.0f, 8.0f}, -0.35f, 0.35f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delta << " ms, scroll " << c.scroll.x << ", " << c.scroll.y);
        camera->lastScroll = c.scroll;
        weather.particles = {drop};
        weather.elementTime = 0;  // no wind
        weather.frameDeltaMs = c.delta;
        weather.updateParticles(weather.particles, Weather::kRain);
        const WeatherParticle& moved = weather.particles[0];
        const float d = static_cast<float>(c.delta);
        EXPECT_NEAR(moved.x, 300.0f - 0.5f * c.scroll.x, 1e-4);
        EXPECT_NEAR(moved.y, 100.0f + 0.5f * d - 0.5f * c.scroll.y, 1e-4);
        // The tilt comes from the speed as seen on the screen: in the first case 0.5 + 0.25 * 0.5
        // = 0.625 downwards and -0.175 sideways.
        const float fall = 0.5f - c.rateY * 0.5f;
        const float side = -c.rateX * 0.5f;
        EXPECT_NEAR(moved.angle, -std::atan2(side, fall < 0.1f ? 0.1f : fall), 1e-5);
    }
    // A drop the view outruns keeps at least the 0.1 floor; one at rest stands upright.
    drop.fallSpeed = 0.05f;
    camera->lastScroll = {};
    weather.particles = {drop};
    // The last case left the frame time at 0, so from here on the drop stays in place and the
    // angle alone is computed anew.
    weather.updateParticles(weather.particles, Weather::kRain);
    EXPECT_EQ(weather.particles[0].angle, 0.0f);
    weather.particles[0].driftSpeed = 0.02f;
    weather.updateParticles(weather.particles, Weather::kRain);
    // Measured against the floor of 0.1 and not the real 0.05, which would tilt the slow drop
    // about twice as far.
    EXPECT_NEAR(weather.particles[0].angle, -std::atan2(0.02f, 0.1f), 1e-6);
    drop.fallSpeed = 0.0f;
    weather.particles = {drop};
    weather.updateParticles(weather.particles, Weather::kRain);
    EXPECT_EQ(weather.particles[0].angle, 0.0f);
}

TEST_F(WeatherParticlesTest, ParticlesWrapSidewaysAndAreRebornBelowTheScreen)
{
    auto weather = standalone();
    // No time passes, so any change of x below comes from the wrapping alone.
    weather->frameDeltaMs = 0;
    const struct {
        float x, wrapped;
    } wraps[] = {{-51.0f, 689.0f}, {-50.0f, -50.0f}, {690.0f, 690.0f}, {691.0f, -49.0f}, {-800.0f, 680.0f},
                 {2000.0f, 520.0f}};
    for (const auto& c : wraps) {
        SCOPED_TRACE(c.x);
        std::vector<WeatherParticle> list{still(Weather::kRain, c.x, 10.0f)};
        weather->updateParticles(list, Weather::kRain);
        EXPECT_NEAR(list[0].x, c.wrapped, 1e-3);
    }

    WeatherParticle low = still(Weather::kRain, 10.0f, 680.0f);
    std::vector<WeatherParticle> list{low};
    weather->updateParticles(list, Weather::kRain);
    EXPECT_EQ(list[0].y, 680.0f) << "at H + 200 it still lives";
    // Rebirth needs y strictly above 480 + 200, so half a pixel more is enough.
    list[0].y = 680.5f;
    // The draws are offsets from the birth corner: x = -50 + 600 = 550 and y = -200 - 300 = -500.
    random.script({600, 300});
    weather->updateParticles(list, Weather::kRain);
    EXPECT_EQ(list[0].x, 550.0f);
    EXPECT_EQ(list[0].y, -500.0f) << "reborn above the screen";
    EXPECT_EQ(list[0].length, 10) << "not a full initialisation";
    EXPECT_EQ(list[0].alpha, 200);
}

// A drop is left out when its fade-in factor is 0, when it has passed the bottom by its own
// length, here 480 + 40 = 520, or when it has no kind. Each case changes one thing from a drop
// that is seen.
TEST_F(WeatherParticlesTest, DrawingSkipsDropsStillOffTheScreenAndRestoresTheAlphas)
{
    auto weather = standalone();
    WeatherParticle drop = still(Weather::kRain, 100.0f, -100.0f);
    drop.length = 40;
    EXPECT_EQ(drawnPixels(*weather, {drop}), 0) << "its fade-in factor is 0";
    drop.y = 100.0f;
    EXPECT_GT(drawnPixels(*weather, {drop}), 0);
    drop.y = 520.0f;
    EXPECT_EQ(drawnPixels(*weather, {drop}), 0) << "y >= H + L is below the screen";
    drop.y = 100.0f;
    drop.kind = Weather::kNone;
    EXPECT_EQ(drawnPixels(*weather, {drop}), 0) << "kind 0 is never drawn";

    WeatherParticle flake = still(Weather::kSnow, 50.0f, 50.0f);
    flake.length = 3;
    flake.alpha = 90;
    drop.kind = Weather::kRain;
    drop.alpha = 60;
    // Rain and snow in one list, with alphas of 90 and 60 that differ from the images' own, so an
    // alpha left behind on either image would show below.
    EXPECT_GT(drawnPixels(*weather, {flake, drop}), 0);
    EXPECT_EQ(alphaModOf(weather->rainImage), 255);
    EXPECT_EQ(alphaModOf(weather->snowImage), 176);
}

TEST_F(WeatherParticlesTest, SnowAndRainShowTogether)
{
    makeWorld();
    Weather& weather = *worldWeather;
    weather.setWeather(Weather::kThunderstorm, "");
    weather.showSnow(true);
    ASSERT_EQ(weather.particles.size(), 240u);
    ASSERT_EQ(weather.snowParticles.size(), 250u);
    const float rainY = weather.particles[0].y;
    const float snowY = weather.snowParticles[0].y;
    // The first particles were born at least 200 pixels above the screen, far from the rebirth
    // line at 680, so one step can only take them down.
    step(weather);
    EXPECT_GT(weather.particles[0].y, rainY);
    EXPECT_GT(weather.snowParticles[0].y, snowY);
    weather.showSnow(false);
    EXPECT_TRUE(weather.snowParticles.empty());
    EXPECT_EQ(weather.particles.size(), 240u);
}

// Here the weather's own step is used. updateParticles called directly does move particles of a
// standalone weather, so it is the step that holds them still when there is no world.
TEST_F(WeatherParticlesTest, WithoutAWorldParticlesStandStill)
{
    auto alone = standalone();
    alone->setWeather(Weather::kThunderstorm, "");
    const float y = alone->particles[0].y;
    step(*alone);
    EXPECT_EQ(alone->particles[0].y, y);
}

}  // namespace
