// How long an effect flies, waits and vanishes. Frame counts come from pack
// files and may be anything a 32-bit integer holds, so every product is
// formed wide: a negative count gives 0 and a huge one saturates instead of
// wrapping.
#include "effects/Effect.h"

#include "engine/sprites/IMPFrameLookup.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::uint64_t kMaxUint32 = std::numeric_limits<std::uint32_t>::max();

// Milliseconds as an unsigned 32-bit count: 0 for a negative or undefined
// value, the largest count for one beyond it.
std::uint64_t saturatedMilliseconds(double value)
{
    if (!(value > 0.0))
        return 0;
    if (value >= static_cast<double>(kMaxUint32))
        return kMaxUint32;
    return static_cast<std::uint64_t>(value);
}

// `frames` frames of `perFrame` ms each.
std::uint64_t framesTimes(std::int32_t frames, double perFrame)
{
    return saturatedMilliseconds(static_cast<double>(frames) * perFrame);
}

// The game profile's timing mode; fixed milliseconds outside a game.
std::int32_t profileTimingMode()
{
    const LiveWorld* world = LiveWorld::current();
    const Global* global = world ? world->global() : nullptr;
    return global ? global->magicTimingMode : 0;
}

bool hasGameManager()
{
    return LiveWorld::current() != nullptr;
}

bool rageSystemOn()
{
    const LiveWorld* world = LiveWorld::current();
    const Global* global = world ? world->global() : nullptr;
    return global && global->rageSystem;
}

// The kinds whose life follows their owner or a sprite, never the profile's
// frame timing.
bool hasFixedLifeTiming(std::int32_t moveKind)
{
    return moveKind == 13 || moveKind == 15 || moveKind == 22 || moveKind == 23;
}

const MagicLevelData& levelRecordOf(const Magic& magic, int level)
{
    return magic.levels[static_cast<std::size_t>(std::clamp(level, 0, Magic::kLevelCount - 1))];
}

}  // namespace

MagicTiming makeMagicTiming(const Magic& magic, int level)
{
    MagicTiming timing;
    const MagicLevelData& data = levelRecordOf(magic, level);
    const std::int32_t kind = data.MoveKind;
    if (!hasGameManager() || hasFixedLifeTiming(kind) || kind == 17 || magic.MeteorMove > 0)
        return timing;
    timing.mode = profileTimingMode();
    if (data.LifeFrame > 0) {
        timing.remainingFrames = data.LifeFrame;
    } else if (const IMPImagePtr& sprite = magic.sprites.flying) {
        const auto frames = static_cast<std::int64_t>(sprite->frames.size());
        const std::int64_t directions = std::max(sprite->directions, 1);
        timing.remainingFrames = static_cast<double>(directions > frames ? frames : frames / directions);
        // A sprite's own frame count is counted in animation frames, never
        // in logic frames.
        if (timing.mode == 1)
            timing.mode = 0;
    } else if (kind == 11) {
        timing.remainingFrames = 1.0;
    }
    return timing;
}

MagicTimingValue magicTimingValue(const Magic& magic, int level)
{
    const MagicTiming timing = makeMagicTiming(magic, level);
    return {timing.mode, timing.remainingFrames};
}

const MagicLevelData& Effect::currentLevelData() const
{
    return levelRecordOf(magic, Level);
}

const MagicLevelData& Effect::clampedLevelData() const
{
    return magic.levels[static_cast<std::size_t>(std::clamp(Level, 1, 10))];
}

void Effect::applyLevelTiming()
{
    LifeTime = computeLifeTime();
    // Fits: at most 2^31 frames of 20 ms.
    WaitTime = static_cast<std::uint64_t>(
        std::max(static_cast<double>(static_cast<float>(currentLevelData().WaitFrame)) * 20.0, 0.0));
    MagicWaitTimingMode = profileTimingMode();
    lifeTiming = makeMagicTiming(magic, Level);
    timingRanOut = false;
    FlightExpirationPending = false;
}

std::uint64_t Effect::computeLifeTime() const
{
    const MagicLevelData& data = currentLevelData();
    const std::int32_t kind = data.MoveKind;
    const std::int32_t frames = data.LifeFrame;
    if (kind == 17)
        return flightSpriteDuration();
    if (frames <= 0)
        return kind == 11 && !magic.sprites.flying ? 20 : flightSpriteDuration();
    if (!hasGameManager() || hasFixedLifeTiming(kind) || magic.MeteorMove > 0)
        return framesTimes(frames, 20.0);
    switch (profileTimingMode()) {
    case 1: {
        const double rate = magicLogicFrameRate();
        return rate > 0.0 ? saturatedMilliseconds(std::ceil(frames / rate)) : 0;
    }
    case 2:
    case 3: {
        const IMPImagePtr& sprite = magic.sprites.flying;
        const std::int64_t interval = sprite && sprite->interval > 0 ? sprite->interval : 16;
        return static_cast<std::uint64_t>(std::int64_t{frames} * interval);
    }
    default:
        return framesTimes(frames, 20.0);
    }
}

std::uint64_t Effect::vanishDuration() const
{
    const MagicLevelData& data = currentLevelData();
    const std::int32_t frames = data.LifeFrame;
    const std::uint32_t flyingLength = IMP::getAnimationLength(magic.sprites.flying);
    switch (data.MoveKind) {
    case 1:
        return flyingLength;
    case 13:
        if (Vanishing)
            return IMP::getAnimationLength(magic.sprites.vanish);
        return frames > 0 ? framesTimes(frames, 10.0) : flyingLength;
    case 23:
        if (Vanishing)
            return IMP::getAnimationLength(magic.sprites.vanish);
        if (data.SpecialKind == 99 && rageSystemOn())
            return framesTimes(frames, 10.0);
        if (data.SpecialKind == 3 || data.SpecialKind == 6 || data.SpecialKind == 11)
            return saturatedMilliseconds(static_cast<double>(static_cast<float>(frames)) * 20.0);
        return flyingLength;
    case 17:
        return 0;
    default:
        return IMP::getAnimationLength(magic.sprites.vanish);
    }
}

std::uint32_t Effect::flightSpriteDuration() const
{
    return IMP::getAnimationLength(moveKind() == 17 ? magic.sprites.vanish : magic.sprites.flying);
}

std::uint32_t Effect::superModeDuration() const
{
    return IMP::getAnimationLength(magic.sprites.superMode);
}
