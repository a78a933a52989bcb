// How a step looks and how fast it goes: the pixel offset of a walking or
// running character along its current half step, the range effect that
// speeds it up, and what locks its movement.
#include "npc/core/NPC.h"

#include "effects/Effect.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Half the pixel distance to the neighbour tile in each direction.
constexpr std::array<PointF, 8> kHalfStep = {{
    {0.0f, 16.0f},
    {-16.0f, 8.0f},
    {-32.0f, 0.0f},
    {-16.0f, -8.0f},
    {0.0f, -16.0f},
    {16.0f, -8.0f},
    {32.0f, 0.0f},
    {16.0f, 8.0f},
}};

}  // namespace

void NPC::applyStepOffset(std::uint64_t elapsedMs, std::uint64_t durationMs)
{
    if (direction < 0 || direction > 7)
        return;
    // A step of no length is already over.
    const float ratio =
        durationMs == 0 ? 1.0f
                        : std::min(1.0f, static_cast<float>(elapsedMs) / static_cast<float>(durationMs));
    const PointF half = kHalfStep[static_cast<std::size_t>(direction)];
    // The first half leaves the own tile's centre, the second arrives at the
    // new tile's centre from the edge.
    float scale = 0.0f;
    if (stepState == 1)
        scale = ratio;
    else if (stepState == 0)
        scale = -(1.0f - ratio);
    offsetX = scale * half.x;
    offsetY = scale * half.y;
}

std::int32_t NPC::rangeSpeedUpPercent() const
{
    const std::shared_ptr<Effect> source = rangeSpeedUpSource.lock();
    if (!source)
        return 0;
    const EffectValueInForce speedUp = source->rangeSpeedUpPercent();
    return speedUp.inForce ? speedUp.value : 0;
}

void NPC::setRangeSpeedUpSource(const std::shared_ptr<Effect>& effect)
{
    if (!effect || !effect->rangeSpeedUpPercent().inForce || hasRangeSpeedUp())
        return;
    rangeSpeedUpSource = effect;
}

bool NPC::isMovementLocked() const
{
    return isBouncing() || forcedMove.forcedMoveActive || hasLiveAttachedEffect();
}
