// Aiming geometry of effects: direction vectors, sprite directions, the far
// destination a flight heads for, the meteor's fall and the circle a round
// move keeps about its user.

#include "effects/Effect.h"

#include "engine/Engine.h"
#include "platform/config/Config.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// A pack may ask for any count; a path or a round move never holds more
// effects or points than an effect file can describe.
constexpr std::int64_t kMaxMeteorPoints = 4096;

// Two's complement arithmetic without signed overflow.
std::int32_t wrappingAdd(std::int32_t a, std::int32_t b)
{
    // Unsigned sums wrap modulo 2^32, where signed overflow would be undefined: 2147483647 + 1
    // gives -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t wrappingMul(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace

PointF normalizeDirection(std::int32_t x, std::int32_t y)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float length = std::sqrt(fx * fx + fy * fy);
    // With whole-number input only (0, 0) is this short, since any other vector is at least 1
    // long. It yields a zero vector instead of a division by zero; (3, 4) gives (0.6, 0.8).
    if (!(length > 0.001f))
        return {0.0f, 0.0f};
    return {fx / length, fy / length};
}

PointF Effect::worldPixel(TileCoord tile, PointF offset)
{
    // Pixels are counted from tile (0, 0), so two results can be subtracted to get the gap between
    // places on different tiles.
    const PointF base = tileToPixelOffset(tile, {0, 0}, {0, 0}, {0.0f, 0.0f});
    return {base.x + offset.x, base.y + offset.y};
}

int Effect::directionIndexOf(std::int32_t dx, std::int32_t dy) const
{
    // Sixteen directions stand in when there is no flying sprite or it states fewer than one.
    int count = 16;
    if (magic.sprites.flying && magic.sprites.flying->directions >= 1)
        count = magic.sprites.flying->directions;
    // The swapped and negated arguments put angle zero at positive y and let it grow toward
    // negative x: (0, 1) gives 0 and (-1, 0) a quarter turn.
    return quantizeDirectionOrZero(count, std::atan2(-static_cast<float>(dx), static_cast<float>(dy)));
}

void Effect::updateDirectionIndex()
{
    direction = directionIndexOf(directionVectorX, directionVectorY);
}

void Effect::setDestinationAlongDirection()
{
    // Without a heading the destination stays on the source tile.
    DestX = SrcX;
    DestY = SrcY;
    if (directionVectorX == 0 && directionVectorY == 0)
        return;
    const float factor = Config::getSpeedFactor();
    // Longer life and higher speed push the destination further out: LifeTime 1000, factor 1 and
    // speed 5 give 6000 * 10 = 60000.
    const float reach = (static_cast<float>(LifeTime) + 5000.0f) * factor * (static_cast<float>(speed) + 5.0f);
    const std::int32_t b = SaturatingConversions::truncToInt32(reach);
    // The smaller factor needs both components above 9: (50, 20) takes 10, while (1, 0) takes 100.
    const std::int32_t k = (directionVectorX > 9 && directionVectorY > 9) ? 10 : 100;
    DestX = wrappingAdd(SrcX, wrappingMul(wrappingMul(directionVectorX, b), k));
    // The row is worked out in float and saturates when converted, while the column above wraps in
    // integers.
    const float down = 2.0f * static_cast<float>(b) * static_cast<float>(wrappingMul(directionVectorY, k));
    DestY = wrappingAdd(SrcY, SaturatingConversions::truncToInt32(std::round(down)));
}

void Effect::buildMeteorPath()
{
    // The old path and both flags go first, so a magic without a meteor move leaves nothing behind
    // from an earlier path.
    MeteorPath.clear();
    MeteorMoveActive = false;
    MeteorArrivalPending = false;
    if (magic.MeteorMove <= 0)
        return;
    const int dir = magic.MeteorMoveDir > 7 ? Engine::getRandomInt(0, 7) : magic.MeteorMoveDir;
    // Widened to 64 bits before the 1 is added, so the largest count cannot overflow. MeteorMove 5
    // gives 6 points; huge values stop at 4096.
    const std::int64_t points = std::min<std::int64_t>(std::int64_t{magic.MeteorMove} + 1, kMaxMeteorPoints);
    TileCoord tile{tileX, tileY};
    for (std::int64_t i = 0; i < points; ++i) {
        // Each point is the neighbour of the one before, so the path is a straight run in one
        // direction, beginning one tile away from the effect's tile.
        tile = neighborTile(tile, dir);
        MeteorPath.push_back({tile, {0.0f, 0.0f}});
    }
    // The first point of the fall is where the effect stands already.
    MeteorMoveActive = true;
    // Added to any wait already set; stepMeteorPath uses it up before the first movement, so
    // meteors launched together start at different times.
    if (currentLevelData().Speed > 0)
        WaitTime += static_cast<std::uint64_t>(Engine::getRandomInt(0, 999));
}

void Effect::beginRoundMove(std::int32_t index)
{
    // Clockwise wins when both keys are set; with neither, the sign stays 0 and the mode is
    // switched off.
    float sign = 0.0f;
    if (magic.RoundMoveClockwise >= 1)
        sign = -1.0f;
    else if (magic.RoundMoveAnticlockwise >= 1)
        sign = 1.0f;
    if (sign == 0.0f) {
        RoundMoveActive = false;
        return;
    }
    RoundMoveActive = true;
    const float count = static_cast<float>(std::max(magic.RoundMoveCount, 1));
    // Spreads the effects evenly over the circle: index 1 of 4 starts at 90 degrees, or -90 when
    // clockwise. The sign is opposite to the turn in roundMoveStep, so higher indices trail behind
    // index 0.
    RoundMoveDegree = static_cast<float>(index) * 360.0f / count * sign;
    // Zero steps place the effect on the circle and set its heading without turning it.
    roundMoveStep(0);
}

void Effect::roundMoveStep(std::int32_t steps)
{
    if (!RoundMoveActive || magic.RoundRadius <= 0)
        return;
    // The circle has no centre once the user is gone, so the mode ends and the effect keeps its
    // last place.
    if (!User) {
        RoundMoveActive = false;
        return;
    }
    const bool clockwise = magic.RoundMoveClockwise > 0;
    // The speed is in degrees per 1000 steps: speed 90 and 500 steps turn by 45 degrees.
    if (steps != 0)
        RoundMoveDegree += static_cast<float>(steps) * (clockwise ? 1.0f : -1.0f) *
                           static_cast<float>(magic.RoundMoveDegreeSpeed) / 1000.0f;
    const float a = RoundMoveDegree * 3.1415927f / 180.0f;
    const float radius = static_cast<float>(magic.RoundRadius);
    const PointF offset{User->offsetX + std::cos(a) * radius, User->offsetY + std::sin(a) * radius};
    TileCoord tile;
    PointF rest;
    // The circle is laid out in pixels around the user's tile; this splits the result into the
    // tile it falls on and the offset left over there.
    GameElement::normalizePosition(offset, {User->tileX, User->tileY}, &tile, &rest);
    tileX = tile.x;
    tileY = tile.y;
    offsetX = rest.x;
    offsetY = rest.y;
    if (radius <= 0.001f)
        return;
    // The heading is the tangent of the circle in the direction of the turn, with y doubled as in
    // aimAtPoint. At angle 0 a clockwise move heads (0, 2000).
    if (magic.RoundMoveClockwise >= 1) {
        directionVectorX = SaturatingConversions::truncToInt32(std::round(-1000.0f * std::sin(a)));
        directionVectorY = SaturatingConversions::truncToInt32(std::round(2000.0f * std::cos(a)));
    } else {
        directionVectorX = SaturatingConversions::truncToInt32(std::round(1000.0f * std::sin(a)));
        directionVectorY = SaturatingConversions::truncToInt32(std::round(-2000.0f * std::cos(a)));
    }
    updateDirectionIndex();
}
