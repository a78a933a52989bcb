// The flying branch of the effect update, and the start delay before a
// flight. A flight moves in a fixed order each frame: the meteor's fall
// (which then owns the frame), the life counter, the user's own movement,
// the target, the steering modes, the way back, the round move and the move
// along the direction; then the crossed tiles and the end-of-flight rules.

#include "effects/update/EffectUpdateSteps.h"

#include "platform/config/Config.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <cmath>

namespace {

using EffectUpdateSteps::Next;

// An effect with no flight time: it ends where it stands in its first frame.
Next endTimelessFlight(Effect& effect)
{
    if (effect.running) {
        effect.running = 0;
        return Next::FlyMagic;
    }
    if (effect.moveKind() == 11) {
        effect.FlightExpirationPending = true;
        return Next::FlyMagic;
    }
    return EffectUpdateSteps::vanishHere(effect);
}

// Circling keeps the base heading it took when circling began or when the
// target step last aimed, and flies the tangent around the user plus it.
void applyCircling(Effect& effect, bool aimed)
{
    if (effect.magic.CircleMoveClockwise <= 0 && effect.magic.CircleMoveAnticlockwise <= 0) {
        effect.CircleMoveBaseDirectionInitialized = false;
        return;
    }
    if (!effect.CircleMoveBaseDirectionInitialized || aimed) {
        effect.CircleMoveBaseDirectionX = effect.directionVectorX;
        effect.CircleMoveBaseDirectionY = effect.directionVectorY;
        effect.CircleMoveBaseDirectionInitialized = true;
    }
    const PointI circled =
        effect.circleMoveDirection({effect.CircleMoveBaseDirectionX, effect.CircleMoveBaseDirectionY});
    if (circled.x == 0 && circled.y == 0)
        return;
    effect.directionVectorX = circled.x;
    effect.directionVectorY = circled.y;
    effect.direction = effect.directionIndexOf(circled.x, circled.y);
}

std::int32_t roundMoveSteps(double moved, float scale)
{
    if (!(scale > 0.0f))
        return 0;
    return SaturatingConversions::roundHalfAwayToInt32(moved / static_cast<double>(scale));
}

}  // namespace

namespace EffectUpdateSteps {

Next updateFlying(Effect& effect, std::uint64_t delta)
{
    if (effect.LifeTime == 0 && !effect.MeteorMoveActive)
        return endTimelessFlight(effect);
    const std::uint64_t elapsed = effect.time() - effect.BeginTime;
    const TileCoord startTile = effect.tile();
    const PointF startOffset = effect.offset();

    if (effect.stepMeteorPath(delta)) {
        effect.recordPassedTiles(startTile, effect.tile(), startOffset, effect.offset());
        effect.applyMagicWhenNewPos();
        return Next::FlyMagic;
    }

    double moved = 0.0;
    if (effect.MoveBackActive) {
        // The way back does not use up the life.
        effect.timingRanOut = false;
        moved = logicFramesOf(delta);
    } else {
        const MagicTimingStep step =
            effect.lifeTiming.advance(flyingFrameInterval(effect), static_cast<double>(delta), timingScale());
        effect.timingRanOut = step.ranOut;
        moved = step.frames;
    }

    effect.imitateUserMovement();

    const Magic& magic = effect.magic;
    const bool trace = magic.TraceEnemy > 0 &&
                       static_cast<double>(elapsed) >= static_cast<double>(magic.TraceEnemyDelayMilliseconds);
    bool aimed = false;
    if (trace || (effect.moveKind() == 16 && elapsed != 0))
        aimed = runTargetStep(effect, trace);

    if (!effect.followMouse())
        effect.applyRandomMoveDegree();
    applyCircling(effect, aimed);

    effect.moveBackToUser();
    if (effect.flags == Effect::kFinishedState)
        return Next::Return;

    effect.roundMoveStep(roundMoveSteps(moved, timingScale()));

    const float speed = trace && aimed && magic.TraceSpeed > 0 ? static_cast<float>(magic.TraceSpeed)
                                                                : static_cast<float>(effect.speed);
    if (!effect.RoundMoveActive && speed > 0.0f && moved > 0.0)
        effect.moveAlongDirection(moved, speed);

    effect.recordPassedTiles(startTile, effect.tile(), startOffset, effect.offset());
    effect.applyMagicWhenNewPos();
    return endFlight(effect, true);
}

}  // namespace EffectUpdateSteps

double Effect::waitRemainder(std::uint64_t delta)
{
    if (MagicWaitTimingMode != 1 && MagicWaitTimingMode != 2) {
        const std::uint64_t now = time();
        if (now - BeginTime < WaitTime)
            return -1.0;
        return static_cast<double>(now - (BeginTime + WaitTime));
    }
    // Counted in logic frames: the wait's 20 ms frames run at the game speed.
    if (MagicWaitFramesRemaining < 0.0)
        MagicWaitFramesRemaining = static_cast<double>(WaitTime) / 20.0;
    const double scale = EffectUpdateSteps::timingScale();
    const double frame = static_cast<double>(delta);
    if (!(Config::getSpeedFactor() > 0.0f) || delta == 0 || !(scale > 0.0))
        return -1.0;
    const double used = std::min(MagicWaitFramesRemaining / scale, frame);
    const double remaining = MagicWaitFramesRemaining - scale * used;
    if (remaining > 0.0) {
        MagicWaitFramesRemaining = remaining;
        if (remaining > 1e-6)
            return -1.0;
    } else {
        MagicWaitFramesRemaining = 0.0;
    }
    return frame - used;
}
