// The steering modes a magic's keys switch on (the user's own movement
// copied, the mouse, a random turn, circling the user, flying back to the
// user), the meteor's fall along its path and the leap from one struck
// character to the next.

#include "effects/Effect.h"

#include "engine/Engine.h"
#include "npc/core/NPC.h"
#include "platform/config/Config.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/map/Map.h"

#include <cmath>

namespace {

std::int32_t roundedComponent(double value)
{
    return SaturatingConversions::roundHalfAwayToInt32(value);
}

// x - x p / 100 with the quotient toward zero; 0 unless old and new value
// are both above 0.
std::int32_t reducedByPercent(std::int32_t value, std::int32_t percent)
{
    // The product is taken in 64 bits so that it cannot overflow. 55 reduced by 10 percent loses
    // 550 / 100 = 5 and gives 50; 100 percent or more gives 0.
    const std::int64_t reduced = std::int64_t{value} - std::int64_t{value} * percent / 100;
    return value > 0 && reduced > 0 ? SaturatingConversions::clampToInt32(reduced) : 0;
}

void placeAt(Effect& effect, TileCoord tile, PointF offset)
{
    // The offset is stored as given, without normalizing, so callers pass one that already belongs
    // to the tile.
    effect.tileX = tile.x;
    effect.tileY = tile.y;
    effect.offsetX = offset.x;
    effect.offsetY = offset.y;
}

}  // namespace

void Effect::imitateUserMovement()
{
    if (magic.MoveImitateUser < 1) {
        // Forgetting the position makes the mode start afresh if it is switched on again, instead
        // of copying all the user did meanwhile.
        userPositionKnown = false;
        return;
    }
    if (!User)
        return;
    // The first call only notes where the user stands; there is no earlier place to measure a
    // movement from.
    if (!userPositionKnown) {
        lastUserTile = User->tile();
        lastUserOffset = User->offset();
        userPositionKnown = true;
        return;
    }
    const PointF moved = tileToPixelOffset(User->tile(), lastUserTile, {0, 0}, {0.0f, 0.0f});
    // Tile change and offset change are added, because the offset jumps when the user crosses into
    // a new tile; only the sum is the true pixel movement.
    const PointF shift{moved.x + User->offsetX - lastUserOffset.x, moved.y + User->offsetY - lastUserOffset.y};
    if (shift.x != 0.0f || shift.y != 0.0f) {
        offsetX += shift.x;
        offsetY += shift.y;
        normalizeOwnPosition();
    }
    // Updated even after no movement, so each call copies just what happened since the last.
    lastUserTile = User->tile();
    lastUserOffset = User->offset();
}

bool Effect::followMouse()
{
    if (magic.FollowMouse <= 0)
        return false;
    const LiveWorld* game = LiveWorld::current();
    if (!game || !game->map() || !game->camera())
        return false;
    int mouseX = -1;
    // Preset to -1, so coordinates that are not filled in are refused by the test below.
    int mouseY = -1;
    Engine::getInstance().getMousePosition(mouseX, mouseY);
    if (mouseX < 0 || mouseY < 0)
        return false;
    const TileCoord pointed = game->screenToTile(mouseX, mouseY);
    if (!game->map()->isInside(pointed))
        return false;
    // Within 25 pixels of the pointed tile aimAtPoint stops the effect and still returns true, so
    // it rests there instead of swinging back and forth.
    return aimAtPoint(pointed, {0.0f, 0.0f}, 25.0f);
}

void Effect::applyRandomMoveDegree()
{
    if (magic.RandomMoveDegree <= 0)
        return;
    PointF heading = normalizeDirection(directionVectorX, directionVectorY);
    // An effect without a heading gets a random one. The parts range from -99 to 100, and the draw
    // repeats when both are 0.
    while (heading.x == 0.0f && heading.y == 0.0f) {
        const int a = Engine::getRandomInt(0, 199);
        const int b = Engine::getRandomInt(0, 199);
        heading = normalizeDirection(a - 99, b - 99);
    }
    const int side = Engine::getRandomInt(0, 1);
    const auto turn =
        static_cast<float>(magic.RandomMoveDegree >= 2 ? Engine::getRandomInt(0, magic.RandomMoveDegree - 1) : 0);
    // Adds a sideways part to the unit heading, so the value is a slope and not an angle: 1 turns
    // by 45 degrees, 2 by about 63, and 90 is never reached. RandomMoveDegree 1 always draws 0 and
    // keeps the course.
    const PointF turned = side == 1 ? PointF{heading.x - turn * heading.y, heading.y + turn * heading.x}
                                    : PointF{heading.x + turn * heading.y, heading.y - turn * heading.x};
    const float length = std::hypot(turned.x, turned.y);
    if (!(length > 0.001f))
        return;
    // Scaled to a length of 1000 so that rounding to whole numbers hardly bends the direction.
    directionVectorX = roundedComponent(1000.0f * turned.x / length);
    directionVectorY = roundedComponent(1000.0f * turned.y / length);
    updateDirectionIndex();
}

// Returns the heading to use and leaves the direction vector alone; whenever no circling applies,
// the given base comes back unchanged.
PointI Effect::circleMoveDirection(PointI base)
{
    if (magic.CircleMoveClockwise < 1 && magic.CircleMoveAnticlockwise < 1) {
        CircleMoveBaseDirectionInitialized = false;
        return base;
    }
    if (!User)
        return base;
    const PointF fromUser = tileToPixelOffset(tile(), User->tile(), {0, 0}, {0.0f, 0.0f});
    const double c = static_cast<double>(fromUser.x) + offsetX - User->offsetX;
    // The vertical gap is doubled to bring it into the proportions of a direction vector.
    const double d = 2.0 * (static_cast<double>(fromUser.y) + offsetY - User->offsetY);
    const double e = std::hypot(c, d);
    if (!(e > 0.0))
        return base;  // standing on the user: no tangent
    const double baseLength = std::hypot(static_cast<double>(base.x), static_cast<double>(base.y));
    const double bx = baseLength > 0.0 ? base.x / baseLength : 0.0;
    const double by = baseLength > 0.0 ? base.y / baseLength : 0.0;
    const bool clockwise = magic.CircleMoveClockwise > 0;
    // Sums the unit tangent of the circle and the unit base heading, so the effect circles and
    // still advances. Standing at (100, 0) from the user, clockwise with base (1000, 0), the sum
    // is (1, 1) and the result (1000, 1000).
    const double turnedX = clockwise ? -d / e + bx : d / e + bx;
    const double turnedY = clockwise ? c / e + by : -c / e + by;
    // Base and tangent cancel exactly, so there is no direction to take from the sum.
    if (turnedX == 0.0 && turnedY == 0.0)
        return base;
    return {roundedComponent(turnedX * 1000.0), roundedComponent(turnedY * 1000.0)};
}

void Effect::moveBackToUser()
{
    if (!MoveBackActive)
        return;
    if (User) {
        const PointF userPixel = worldPixel(User->tile(), User->offset());
        const PointF ownPixel = worldPixel(tile(), offset());
        const float gx = userPixel.x - ownPixel.x;
        const float gy = userPixel.y - ownPixel.y;
        // Further than 20 off, only the heading is renewed toward the user's present place, so a
        // moving user is followed. A gap of 30 pixels straight across measures 15 and counts as
        // arrived.
        if (std::hypot(gx / 2.0f, gy) > 20.0f) {
            directionVectorX = roundedComponent(gx);
            directionVectorY = roundedComponent(2.0f * gy);
            if (directionVectorX != 0 || directionVectorY != 0)
                updateDirectionIndex();
            return;
        }
    }
    // Back at the user, or the user is gone.
    MoveBackActive = false;
    finish();
}

// False means no fall is under way; true means this frame belonged to the fall, be it waiting,
// moving or arriving.
bool Effect::stepMeteorPath(std::uint64_t delta)
{
    if (!MeteorMoveActive)
        return false;
    passedTiles.clear();
    // A frame that outlasts the wait moves with its whole delta: a wait of 30 with frames of 16
    // leaves 14, and the second frame then moves by the full 16.
    if (WaitTime != 0) {
        if (WaitTime > delta) {
            WaitTime -= delta;
            return true;
        }
        WaitTime = 0;
    }
    if (!MeteorPath.empty()) {
        const MeteorPoint next = MeteorPath.front();
        const PointF there = worldPixel(next.tile, next.offset);
        const PointF here = worldPixel(tile(), offset());
        const float g = there.x - here.x;
        const float down = there.y - here.y;
        // Across counts half here too, so the fall has the same pace as moveAlongDirection in its
        // ordinary kinds.
        const float l = std::hypot(g / 2.0f, down);
        float step = 0.0f;
        if (l > 0.001f) {
            directionVectorX = roundedComponent(g);
            directionVectorY = roundedComponent(2.0f * down);
            if (directionVectorX != 0 || directionVectorY != 0)
                updateDirectionIndex();
            const float factor = Config::getSpeedFactor();
            // Without speed the step stays 0, and the effect jumps onto one path point a frame.
            if (delta > 0 && factor > 0.0f && speed > 0)
                step = static_cast<float>(delta) * factor * 16.0f * static_cast<float>(speed);
        }
        if (step > 0.0f && l > step) {
            TileCoord movedTile;
            PointF movedOffset;
            // Covers the share step / l of the remaining gap. For 64 across and 32 down l is 45.3,
            // so a step of 10 moves about 14.1 across and 7.1 down.
            GameElement::normalizePosition({offsetX + g * step / l, offsetY + down * step / l}, tile(), &movedTile,
                                           &movedOffset);
            placeAt(*this, movedTile, movedOffset);
            return true;
        }
        // Close enough, or no speed: onto the point; the rest of the frame
        // is not carried over.
        placeAt(*this, next.tile, next.offset);
        MeteorPath.pop_front();
        if (!MeteorPath.empty())
            return true;
    }
    // Reached with the last point taken or an empty path. The fall ends and the pending flag
    // records the arrival, while the frame still counts as used.
    MeteorMoveActive = false;
    MeteorArrivalPending = true;
    return true;
}

bool Effect::leapToNextTarget(const std::shared_ptr<NPC>& character)
{
    // Nothing has been changed at this point, so false leaves the effect as it was.
    if (!character || LeapTimesRemaining < 1)
        return false;
    LeapHitTarget.push_back(character);
    const TileCoord hitTile = character->tile();
    // The leap is spent even if no next target turns up.
    LeapTimesRemaining -= 1;
    const MagicLevelData& level = currentLevelData();
    if (const std::int32_t percent = level.EffectReducePercentage; percent > 0) {
        // The reduced values are stored back, so the loss compounds: 100 at 20 percent becomes 80,
        // then 64.
        for (std::int32_t* value : {&Damage, &Damage2, &Damage3, &DamageMana})
            *value = reducedByPercent(*value, percent);
    }
    const std::shared_ptr<NPC> next = findNextLeapTarget(hitTile);
    if (!next) {
        // True even though the effect ends here: the hit has been dealt with.
        finish();
        return true;
    }
    // The effect moves onto the struck character before setTarget, because aimAtPoint takes source
    // and heading from the effect's present place.
    placeAt(*this, hitTile, character->offset());
    SrcX = hitTile.x;
    SrcY = hitTile.y;
    SrcOffsetX = offsetX;
    SrcOffsetY = offsetY;
    setTarget(next);
    LeapFlying = true;
    // Each leap counts as a new flight, so timing, state and begin time start over; otherwise the
    // life already used would shorten it.
    lifeTiming = MagicTiming{};
    timingRanOut = false;
    Doing = 0;
    BeginTime = time();
    const auto leapTime = static_cast<double>(static_cast<float>(level.LeapFrame) * 20.0f);
    // A LeapFrame of 10 gives a life of 200. Zero or a negative value falls back to the usual life
    // time.
    LifeTime = level.LeapFrame != 0 && leapTime > 0.0 ? static_cast<std::uint64_t>(leapTime) : computeLifeTime();
    // The crossed tiles belong to the flight that just ended, and hitsObstacleThisFrame would
    // still test them.
    passedTiles.clear();
    return true;
}
