// An effect that takes its caster along. The carry itself (placing the
// caster on the effect each frame, hiding it, letting go) joins later; the
// launch already asks for it.
#include "effects/Effect.h"

#include "npc/core/NPC.h"

void Effect::beginCarryingUser(const std::shared_ptr<NPC>&) {}
