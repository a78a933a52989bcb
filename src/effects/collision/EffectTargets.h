#pragma once

// Which characters an effect may strike, and the delivery of one hit. The
// collision pass finds the first character along an effect's path; these
// rules decide whether it counts and what the effect does then.

#include "effects/collision/CollisionGeometry.h"

#include <cstdint>
#include <memory>

class Effect;
class NPC;

// The character can be struck by effects at all right now: in the world,
// on the ground, and (besides the player) an active fighter, or a partner
// while partners fight or the effect strikes everybody.
bool isCharacterHittable(const std::shared_ptr<NPC>& character, const Effect& effect);

// How much the effect prefers the character among those touched at the
// same time: smaller is preferred, INT_MAX is no target.
std::int32_t effectTargetRank(const std::shared_ptr<NPC>& character, const Effect& effect);

// The character is a target the effect has not held or struck already.
bool isValidEffectTarget(const std::shared_ptr<NPC>& character, const Effect& effect);

// Strikes the character at `hitPosition` on the effect's path; true when
// the hit was taken.
bool hitCharacterWithEffect(const std::shared_ptr<NPC>& character, const std::shared_ptr<Effect>& effect,
                            const WorldPoint& hitPosition);
