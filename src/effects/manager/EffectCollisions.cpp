#include "effects/manager/EffectCollisions.h"

#include "effects/EffectManager.h"

// The hits themselves join with the effect hit rules; until then no effect
// strikes a character.
void resolveEffectCollisions(EffectManager&) {}
