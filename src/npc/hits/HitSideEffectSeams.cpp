// Neutral bodies of the hit side effects (timed and status states, the
// contested state and the knock-back starts) until those are built: a hit
// then brings only its damage.
#include "npc/core/NPC.h"

void NPC::applyHitSideEffects(const std::shared_ptr<Effect>&) {}

bool NPC::applyHitStates(const std::shared_ptr<Effect>&, std::int32_t, std::int32_t)
{
    return false;
}

void NPC::applyContestedHitState(const std::shared_ptr<Effect>&, std::int32_t, bool) {}

void NPC::startBounceFromHit(const std::shared_ptr<Effect>&) {}

void NPC::startBounceFlyFromHit(const std::shared_ptr<Effect>&) {}
