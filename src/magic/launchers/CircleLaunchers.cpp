// The launchers that send effects out all round or in a fan from the
// origin: MoveKind 4, 5, 6, 7 and 8.

#include "LaunchCommon.h"

#include "effects/Effect.h"
#include "engine/Engine.h"
#include "magic/definition/Magic.h"
#include "magic/launch/LaunchGeometry.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"

#include <array>
#include <cmath>
#include <numbers>
#include <variant>

namespace {

// Not free to change alone: the pi/16 step in circleAngles and the ranges in staggerOf are written
// for 32 effects.
constexpr int kCircleCount = 32;

// The 32 circle angles, summed in single precision from -pi, pi/16 apart.
std::array<float, kCircleCount> circleAngles()
{
    std::array<float, kCircleCount> angles{};
    float theta = static_cast<float>(-std::numbers::pi);
    for (float& angle : angles) {
        angle = theta;
        // Each sum is rounded to float before the next, so small errors build up along the circle.
        // Computing an angle as index times pi/16 could differ in the last digits, and the
        // truncation in circlePlacement can turn that into another vector.
        theta = static_cast<float>(theta + std::numbers::pi / 16);
    }
    return angles;
}

// A circle effect on the origin heading at `theta` (0 right, pi/2 up).
EffectPlacement circlePlacement(TileCoord origin, float theta, bool singlePrecision)
{
    EffectPlacement placement;
    placement.tile = origin;
    // The flag only chooses whether the scaling by 1000 is done in float or in double; near a
    // whole number the truncated results can differ by one. The sine is negated because y grows
    // downward: theta pi/2 gives about (0, -1000).
    if (singlePrecision) {
        placement.directionX = SaturatingConversions::truncToInt32(std::cos(theta) * 1000.0f);
        placement.directionY = SaturatingConversions::truncToInt32(-std::sin(theta) * 1000.0f);
    } else {
        placement.directionX = SaturatingConversions::truncToInt32(static_cast<double>(std::cos(theta)) * 1000.0);
        placement.directionY = SaturatingConversions::truncToInt32(static_cast<double>(-std::sin(theta)) * 1000.0);
    }
    placement.directionFromVector = true;
    return placement;
}

// Delay (ms) and speed factor of effect j of the staggered circle: the
// slow downward effects leave first, the fast upward ones last.
void staggerOf(int j, std::uint64_t& delay, double& factor)
{
    // Index 0 heads left, 8 down, 16 right and 24 up. Delay and factor run from 80 ms and 1.0 at j
    // = 0 to 0 ms and 0.2 at 8, 80 ms and 1.0 at 16, and 160 ms and 1.8 at 24, then fall to 90 ms
    // and 1.1 at 31. Within 0 to 31 no delay is negative, which the unsigned casts depend on.
    if (j < 8) {
        delay = static_cast<std::uint64_t>(80 - 10 * j);
        factor = 1.0 - 0.1 * j;
    } else if (j < 16) {
        delay = static_cast<std::uint64_t>(10 * j - 80);
        factor = 1.0 - 0.1 * (16 - j);
    } else if (j < 24) {
        delay = static_cast<std::uint64_t>(10 * j - 80);
        factor = 1.0 + 0.1 * (j - 16);
    } else {
        delay = static_cast<std::uint64_t>(400 - 10 * j);
        factor = 1.0 + 0.1 * (32 - j);
    }
}

// `first` must equal step * (count - 1) / 2 for the middle effect to fly along the aim: for five
// effects, pi/20 * 4 / 2 = pi/10.
struct FanShape {
    int count;
    double first;  // subtracted from the base angle
    double step;
};

// The outer ranges are open: level 0 or below gets the three-effect fan, level 10 and above the
// nine-effect one.
FanShape fanOf(std::int32_t level)
{
    constexpr double pi = std::numbers::pi;
    if (level <= 3)
        return {3, pi / 12, pi / 12};
    if (level <= 6)
        return {5, pi / 10, pi / 20};
    if (level <= 9)
        return {7, pi / 5, pi / 15};
    return {9, pi / 4, pi / 16};
}

}  // namespace

void Magic::launchCircle(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    // The pause object lives to the end of the method and so spans the creation of the whole
    // circle.
    const EffectClockPause pause(currentEffectManager());
    for (const float theta : circleAngles())
        createLaunchEffect(result, arguments, circlePlacement(arguments.origin, theta, false));
}

void Magic::launchStaggeredCircle(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    const std::array<float, kCircleCount> angles = circleAngles();
    const EffectClockPause pause(currentEffectManager());
    for (int j = 0; j < kCircleCount; ++j) {
        EffectPlacement placement = circlePlacement(arguments.origin, angles[j], false);
        staggerOf(j, placement.delay, placement.speedFactor);
        createLaunchEffect(result, arguments, placement);
    }
}

// Sends the circle out one effect every 10 ms, starting with the one nearest the aim and going
// counterclockwise on screen; the last leaves after 310 ms.
void Magic::launchSpiral(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    const int aimed = directionIndex(kCircleCount, angleBetweenTiles(arguments.origin, arguments.destination));
    // Converts between two numberings: directionIndex counts clockwise from down, circleAngles
    // counterclockwise from left. An aim straight down gives aimed 0 and shift 24, so j = 8, the
    // downward effect, gets (24 + 8) % 32 = 0 and leaves first. Adding 32 keeps the shift from
    // being negative.
    const int shift = aimed - 8 < 0 ? aimed - 8 + kCircleCount : aimed - 8;
    const std::array<float, kCircleCount> angles = circleAngles();
    const EffectClockPause pause(currentEffectManager());
    for (int j = 0; j < kCircleCount; ++j) {
        EffectPlacement placement = circlePlacement(arguments.origin, angles[j], true);
        placement.delay = static_cast<std::uint64_t>(10 * ((shift + j) % kCircleCount));
        createLaunchEffect(result, arguments, placement);
    }
}

void Magic::launchSector(EffectList& result, const MagicLaunchArguments& arguments)
{
    if (!arguments.magic)
        return;
    // Only a bool that is true turns the random delays on; another type in `extra` counts as
    // false.
    const bool randomDelays = std::holds_alternative<bool>(arguments.extra) && std::get<bool>(arguments.extra);
    const TileCoord destination = sameTileDestination(*arguments.magic, arguments.origin, arguments.destination);
    const PointI toward = tileToPixelOffsetRounded(destination, arguments.origin, {0, 0}, {0.0f, 0.0f});
    // Doubling y evens out tiles that are twice as wide as high: a pixel vector of (32, 16)
    // becomes (32, 32) and gives an angle of -pi/4.
    const double down = SaturatingConversions::truncToInt32(static_cast<float>(toward.y) * 2.0f);
    const float base = static_cast<float>(std::atan2(-static_cast<double>(toward.x), down));
    const FanShape fan = fanOf(arguments.level);
    // The fan starts on one side and steps across the aim: at level 5, five effects run from base
    // - pi/10 to base + pi/10.
    float phi = static_cast<float>(base - fan.first);
    const EffectClockPause pause(currentEffectManager());
    for (int k = 0; k < fan.count; ++k) {
        EffectPlacement placement;
        placement.tile = arguments.origin;
        // This angle is measured from straight down, unlike the theta of circlePlacement, hence
        // the swapped sine and cosine: phi 0 gives (0, 1000).
        placement.directionX = SaturatingConversions::truncToInt32(static_cast<double>(-std::sin(phi)) * 1000.0);
        placement.directionY = SaturatingConversions::truncToInt32(static_cast<double>(std::cos(phi)) * 1000.0);
        placement.directionFromVector = true;
        if (randomDelays)
            placement.delay = static_cast<std::uint64_t>(Engine::getRandomInt(200, 0));
        createLaunchEffect(result, arguments, placement);
        phi = static_cast<float>(phi + fan.step);
    }
}
