/*
 * Timing, arithmetic and construction for effects that strike the same characters again and again.
 * A caller passes its own clock to takeInterval and, once a repeat is due, may have
 * makeOneHitEffect build the effect that carries the blow. Damage is not set there, so the caller
 * fills it in before delivering the hit.
 */
#include "effects/parasitic/RepeatedHits.h"

#include "effects/Effect.h"
#include "effects/EffectPool.h"
#include "npc/core/NPC.h"
#include "world/geometry/SaturatingConversions.h"

#include <algorithm>
#include <limits>

namespace RepeatedHits {

std::uint64_t addElapsed(std::uint64_t a, std::uint64_t b)
{
    // The room left is worked out first, because an unsigned sum would already have wrapped by the
    // time it could be checked.
    const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - a;
    return b > room ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::int32_t addSaturating(std::int32_t a, std::int32_t b)
{
    return SaturatingConversions::clampToInt32(std::int64_t{a} + std::int64_t{b});
}

bool takeInterval(std::uint64_t& clock, std::uint64_t delta, std::uint64_t interval)
{
    clock = addElapsed(clock, delta);
    if (interval == 0) {
        clock = 0;
        return true;
    }
    if (clock < interval)
        return false;
    // The remainder stays: with an interval of 100, a clock of 250 leaves 150, so the next call is
    // due whatever its delta.
    clock -= interval;
    return true;
}

std::shared_ptr<Effect> makeOneHitEffect(const Effect& source, const NPC& target)
{
    auto hit = EffectPool::make();
    hit->User = source.User;
    hit->Level = source.Level;
    hit->setMagic(std::make_shared<Magic>(source.magic), source.dispatchContext);
    hit->Launcher = source.Launcher;
    hit->AdditionalEffect = source.AdditionalEffect;
    hit->tileX = target.tileX;
    hit->tileY = target.tileY;
    hit->offsetX = target.offsetX;
    hit->offsetY = target.offsetY;
    hit->SrcX = source.tileX;
    hit->SrcY = source.tileY;
    hit->SrcOffsetX = source.offsetX;
    hit->SrcOffsetY = source.offsetY;
    hit->DestX = target.tileX;
    hit->DestY = target.tileY;
    hit->Evade = source.Evade;
    return hit;
}

std::int32_t statusThreshold(std::int32_t effectEvade, std::int32_t characterEvade)
{
    const float s = static_cast<float>(std::max(effectEvade, 0));
    const float p = static_cast<float>(std::max(characterEvade, 0));
    float h = 50.0f;
    // Effect 150 against character 100 gives about 70; 50 against 100 gives about 25. Two zeros
    // keep 50.
    if (s > p) {
        const float d = (s - p) / 100.0f;
        h = d > 1.0f ? 85.0f : std::clamp((0.4f * d + 0.5f + 0.1f) * 100.0f, 30.0f, 95.0f) - 10.0f;
    } else if (p > 0.0f) {
        h = std::clamp((0.5f * s / p + 0.1f) * 100.0f, 30.0f, 95.0f) - 10.0f;
    }
    return static_cast<std::int32_t>(h);
}

}  // namespace RepeatedHits
