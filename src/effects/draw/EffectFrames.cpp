// Which frame an effect shows: the sprite by its state, the frame by the
// time since its phase began, and for projectiles a rotation that lines a
// sprite of few directions up with the exact flight direction.
#include "effects/Effect.h"
#include "effects/draw/EffectFrameChoice.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "engine/sprites/SpriteRotationCalibration.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kFrameTwoPi = 2.0 * std::numbers::pi;

// The projectile kinds whose sprite may be turned toward the flight.
bool rotatesWithFlight(std::int32_t moveKind)
{
    return (moveKind >= 2 && moveKind <= 8) || moveKind == 10 || moveKind == 16 || moveKind == 17 ||
           moveKind == 24;
}

// The kinds that keep showing their flying sprite while they stand.
bool standsWithFlyingSprite(std::int32_t moveKind)
{
    return moveKind == 1 || moveKind == 13 || moveKind == 23;
}

// The frame of one direction at a time, without rotation.
void directionFrame(const IMPImagePtr& sprite, std::int32_t direction, std::uint64_t timeMs,
                    EffectFrameChoice& choice)
{
    choice = EffectFrameChoice{};
    if (!sprite)
        return;
    choice.frame = IMP::getDirectionFrameAtTime(sprite, direction, timeMs, &choice.anchorX, &choice.anchorY, false,
                                                false);
}

// The animation time of the counted frames: interval x frames, saturated.
std::uint64_t countedFrameTime(const IMPImagePtr& sprite, std::uint64_t frames)
{
    const std::uint64_t interval = sprite->interval >= 1 ? static_cast<std::uint64_t>(sprite->interval) : 16;
    if (frames > std::numeric_limits<std::uint64_t>::max() / interval)
        return std::numeric_limits<std::uint64_t>::max();
    return interval * frames;
}

}  // namespace

void Effect::currentFrame(EffectFrameChoice& choice)
{
    choice = EffectFrameChoice{};
    const std::int32_t kind = moveKind();
    const std::uint64_t now = time();
    const std::uint64_t t = now >= BeginTime ? now - BeginTime : 0;
    const MagicSprites& sprite = magic.sprites;
    // A summoning plays its animation once and then shows nothing.
    if (kind == 22 && !Vanishing) {
        if (t < flightSpriteDuration())
            directionFrame(sprite.flying, direction, t, choice);
        return;
    }
    switch (Doing) {
    case 1:
        directionFrame(!Vanishing && standsWithFlyingSprite(kind) ? sprite.flying : sprite.vanish, direction, t,
                       choice);
        return;
    case 3:
        directionFrame(sprite.superMode, direction, t, choice);
        return;
    case 4:
        spriteFrame(sprite.flying, t, choice);
        return;
    case 0:
        break;
    default:
        return;
    }
    if (LeapFlying && sprite.leap)
        spriteFrame(sprite.leap, t, choice);
    else if (kind == 17)
        spriteFrame(sprite.vanish, t, choice);
    else if ((lifeTiming.mode == 2 || lifeTiming.mode == 3) && sprite.flying)
        // The animation advances with the counted frames, not the clock.
        spriteFrame(sprite.flying, countedFrameTime(sprite.flying, lifeTiming.animationFrame), choice);
    else
        spriteFrame(sprite.flying, t, choice);
}

void Effect::spriteFrame(const IMPImagePtr& sprite, std::uint64_t timeMs, EffectFrameChoice& choice)
{
    choice = EffectFrameChoice{};
    if (!sprite)
        return;
    const float vx = static_cast<float>(directionVectorX) * 64.0f;
    const float vy = static_cast<float>(directionVectorY) * 32.0f;
    const bool moving = vx != 0.0f || vy != 0.0f;
    const float heading = std::atan2(-vx, vy);
    const std::int32_t index = moving ? quantizeDirectionOrZero(sprite->directions, heading) : direction;
    // Frames grouped by direction only when every direction has one.
    const std::int32_t counted = std::max(sprite->directions, 1);
    const std::int64_t groups = static_cast<std::int64_t>(sprite->frames.size()) >= counted ? counted : 1;
    choice.frame = IMP::getDirectionFrameAtTime(sprite, index, timeMs, &choice.anchorX, &choice.anchorY, false, false);
    if (!rotatesWithFlight(moveKind()) || speed < 1 || !moving || groups == 1)
        return;

    double sectorAngle = 0.0;
    const std::int32_t compensation = magic.FlyingImageDirectionCompensation;
    if (compensation == 2) {
        // The sprite's directions are evenly spaced on the isometric
        // ground, which squashes their screen angles vertically.
        const double b = index * kFrameTwoPi / static_cast<double>(groups);
        sectorAngle = std::atan2(2.0 * std::sin(b), std::cos(b));
        int width = 0;
        int height = 0;
        if (engine && choice.frame)
            engine->getImageSize(choice.frame, width, height);
        choice.centreX = static_cast<float>(width) / 2.0f;
        choice.centreY = static_cast<float>(height) / 2.0f;
    } else if (compensation == 1 && sprite->rotationCalibration && index >= 0 &&
               sprite->rotationCalibration->angleOffsets.size() > static_cast<std::size_t>(index)) {
        // Drawn by hand, the sprite turns by its measured angles about its
        // measured pivot.
        const ImageRotationCalibration& calibration = *sprite->rotationCalibration;
        const double entries = static_cast<double>(calibration.angleOffsets.size());
        sectorAngle = index * kFrameTwoPi / entries + calibration.angleOffsets[static_cast<std::size_t>(index)];
        choice.centreX = static_cast<float>(choice.anchorX) + calibration.pivotX;
        choice.centreY = static_cast<float>(choice.anchorY) + calibration.pivotY;
    } else {
        return;
    }
    choice.angle = static_cast<float>(std::remainder(static_cast<double>(heading) - sectorAngle, kFrameTwoPi));
}
