// The water's settings: construction defaults, reset, and the bounds that
// the setters keep (grid size, ripple limit, shading), and which ripples
// the list accepts. None of this needs a renderer.
#include "world/water/WaterEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Checks a wave's given values and the direction derived from its angle. Screen y grows downwards,
// so dirY is the negated sine and a positive angle turns towards the top of the screen.
void expectWave(const WaterWave& wave, float amplitude, float speed, float number, float angle, float phase)
{
    EXPECT_FLOAT_EQ(wave.amplitude, amplitude);
    EXPECT_FLOAT_EQ(wave.angularSpeed, speed);
    EXPECT_FLOAT_EQ(wave.waveNumber, number);
    EXPECT_FLOAT_EQ(wave.angle, angle);
    EXPECT_FLOAT_EQ(wave.phase, phase);
    EXPECT_FLOAT_EQ(wave.dirX, std::cos(angle));
    EXPECT_FLOAT_EQ(wave.dirY, -std::sin(angle));
}

TEST(WaterEffectSettings, ConstructionDefaults)
{
    const WaterEffect water;
    EXPECT_EQ(water.gridSize(), 60);
    EXPECT_EQ(water.maxRipples(), 5);
    EXPECT_EQ(water.rippleLifetime(), 1800u);
    EXPECT_EQ(water.reservedRippleSettingA(), 0u);
    EXPECT_EQ(water.reservedRippleSettingB(), 0u);
    EXPECT_FLOAT_EQ(water.shadeThreshold(), 0.0f);
    EXPECT_FLOAT_EQ(water.minBrightness(), 0.94f);
    EXPECT_FLOAT_EQ(water.shadeScale(), 700.0f);
    // Angles are in radians: this is 225 degrees, and the two waves checked below run at 150 and
    // 210 degrees.
    EXPECT_FLOAT_EQ(water.shadeAngle(), 3.9269908f);
    EXPECT_TRUE(water.ripples().empty());
    EXPECT_EQ(water.lastTime(), 0u);

    ASSERT_EQ(water.radialWaves().size(), 1u);
    const WaterRadialWave& swell = water.radialWaves()[0];
    EXPECT_FLOAT_EQ(swell.amplitude, 25.0f);
    EXPECT_FLOAT_EQ(swell.angularSpeed, 2.4f);
    EXPECT_FLOAT_EQ(swell.waveNumber, 0.015f);
    EXPECT_FLOAT_EQ(swell.centreX, -100.0f);
    EXPECT_FLOAT_EQ(swell.centreY, 600.0f);

    ASSERT_EQ(water.waves().size(), 2u);
    expectWave(water.waves()[0], 6.0f, 6.4f, 0.02f, 2.6179938f, 1.0f);
    expectWave(water.waves()[1], 10.0f, 2.4f, 0.01f, 3.6651914f, 0.0f);
}

TEST(WaterEffectSettings, ResetGivesFlatWater)
{
    WaterEffect water;
    // Settings are moved away from their defaults first, so the checks after reset cannot pass
    // merely because nothing had changed.
    water.setMaxRipples(9);
    water.addRipple(10, 1.0f, 2.0f);
    water.setRippleSettings(3, 4, 99);
    water.setShading(0.5f, 0.5f, 5.0f, 1.0f);
    water.setGridSize(7);
    water.reset();

    // Reset does not return to the construction state: the grid becomes 50 rather than 60, the
    // shade scale 1000 rather than 700, the shade angle 0, and the built-in waves are gone.
    EXPECT_EQ(water.gridSize(), 50);
    EXPECT_TRUE(water.waves().empty());
    EXPECT_TRUE(water.radialWaves().empty());
    EXPECT_TRUE(water.ripples().empty());
    EXPECT_EQ(water.maxRipples(), 5);
    EXPECT_EQ(water.lastTime(), 0u);
    EXPECT_EQ(water.rippleLifetime(), 1800u);
    EXPECT_EQ(water.reservedRippleSettingA(), 0u);
    EXPECT_EQ(water.reservedRippleSettingB(), 0u);
    EXPECT_FLOAT_EQ(water.shadeThreshold(), 0.0f);
    EXPECT_FLOAT_EQ(water.minBrightness(), 0.94f);
    EXPECT_FLOAT_EQ(water.shadeScale(), 1000.0f);
    EXPECT_FLOAT_EQ(water.shadeAngle(), 0.0f);
}

TEST(WaterEffectSettings, GridSizeOutsideOneTo256IsIgnored)
{
    struct Case {
        unsigned requested;
        std::int32_t expected;
    };
    // Both ends, 1 and 256, are accepted. Any other value leaves the old size of 60 instead of
    // being clamped. The last case is what -1 becomes as an unsigned argument.
    for (const Case& c : {Case{0, 60}, Case{257, 60}, Case{1, 1}, Case{256, 256}, Case{4294967295u, 60}}) {
        WaterEffect water;
        water.setGridSize(c.requested);
        EXPECT_EQ(water.gridSize(), c.expected) << c.requested;
    }
}

TEST(WaterEffectSettings, MaxRipplesClampsAndDropsTheNewest)
{
    WaterEffect water;
    // The limit is clamped to 0 to 64, unlike the grid size, which ignores a bad value.
    water.setMaxRipples(100);
    EXPECT_EQ(water.maxRipples(), 64);
    water.setMaxRipples(-1);
    EXPECT_EQ(water.maxRipples(), 0);
    water.addRipple(5, 1.0f, 1.0f);
    EXPECT_TRUE(water.ripples().empty()) << "a limit of 0 takes no ripple";

    // The limit has to be raised again first, because at 0 the adds below would be ignored.
    water.setMaxRipples(5);
    for (int i = 0; i < 4; ++i)
        water.addRipple(static_cast<std::uint64_t>(100 * i), static_cast<float>(i), 0.0f);
    // The starts are 0, 100, 200 and 300; lowering the limit to 2 cuts the list from its end, so 0
    // and 100 stay.
    water.setMaxRipples(2);
    ASSERT_EQ(water.ripples().size(), 2u);
    EXPECT_EQ(water.ripples()[0].start, 0u);
    EXPECT_EQ(water.ripples()[1].start, 100u);
}

TEST(WaterEffectSettings, RippleListTakesNoMoreThanTheLimit)
{
    WaterEffect water;
    water.setRippleSettings(7, 8, 2500);
    EXPECT_EQ(water.reservedRippleSettingA(), 7u);
    EXPECT_EQ(water.reservedRippleSettingB(), 8u);
    // Fills the list to the default limit of 5. Both ways of adding are then tried and refused, so
    // the last entry is still the one from i = 4, with x = 40.
    for (int i = 0; i < 5; ++i)
        water.addRipple(static_cast<std::uint64_t>(i), 10.0f * static_cast<float>(i), -3.0f);
    water.addRipple(99, 1.0f, 1.0f);
    // A record lists x, y, start and lifetime, whereas addRipple takes the time first and then the
    // point.
    water.addRippleRecord({2.0f, 2.0f, 100, 50});
    ASSERT_EQ(water.ripples().size(), 5u) << "a sixth ripple while five live is ignored";
    const WaterRipple& last = water.ripples().back();
    EXPECT_FLOAT_EQ(last.x, 40.0f);
    EXPECT_FLOAT_EQ(last.y, -3.0f);
    EXPECT_EQ(last.start, 4u);
    EXPECT_EQ(last.lifetime, 2500u) << "new ripples take the configured lifetime";

    // A second effect is needed because the first one's list is full.
    WaterEffect other;
    other.addRippleRecord({2.0f, 3.0f, 100, 50});
    ASSERT_EQ(other.ripples().size(), 1u);
    EXPECT_EQ(other.ripples()[0].lifetime, 50u) << "a complete record keeps its own lifetime";
}

TEST(WaterEffectSettings, ShadingClampsBrightnessAndScale)
{
    struct Case {
        float brightness;
        float scale;
        float expectedBrightness;
        float expectedScale;
    };
    // Brightness is kept within 0 to 1 and scale at 1 or more. NaN falls to the lower bound, 0 for
    // brightness and 1 for scale; every comparison with NaN except != is false, so a clamp has to
    // be written with that in mind.
    const std::vector<Case> cases{
        {0.5f, 20.0f, 0.5f, 20.0f}, {-0.1f, 0.5f, 0.0f, 1.0f}, {1.5f, 1.0f, 1.0f, 1.0f},
        {0.0f, -100.0f, 0.0f, 1.0f}, {1.0f, NAN, 1.0f, 1.0f},  {NAN, 3.0f, 0.0f, 3.0f},
    };
    for (const Case& c : cases) {
        WaterEffect water;
        water.setShading(-2.0f, c.brightness, c.scale, 0.25f);
        // Threshold and angle are stored as given, so a negative threshold is kept.
        EXPECT_FLOAT_EQ(water.shadeThreshold(), -2.0f);
        EXPECT_FLOAT_EQ(water.minBrightness(), c.expectedBrightness) << c.brightness;
        EXPECT_FLOAT_EQ(water.shadeScale(), c.expectedScale) << c.scale;
        EXPECT_FLOAT_EQ(water.shadeAngle(), 0.25f);
    }
}

TEST(WaterEffectSettings, AddedWavesKeepTheirDirection)
{
    WaterEffect water;
    // Removes the built-in waves, so index 0 below is the wave added here.
    water.reset();
    water.addWave(3.0f, 1.0f, 0.5f, 1.5707964f, 2.0f);
    water.addRadialWave({1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
    ASSERT_EQ(water.waves().size(), 1u);
    expectWave(water.waves()[0], 3.0f, 1.0f, 0.5f, 1.5707964f, 2.0f);
    // The sine of a quarter turn is 1, so dirY is -1; the tolerance allows for the rounded angle.
    EXPECT_NEAR(water.waves()[0].dirY, -1.0f, 1e-6f) << "a quarter turn points up the screen";
    ASSERT_EQ(water.radialWaves().size(), 1u);
    EXPECT_FLOAT_EQ(water.radialWaves()[0].centreY, 5.0f);
}

}  // namespace
