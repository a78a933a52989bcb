#pragma once

// The branches of the effect's frame update, one per Doing value, and the
// steps they share. Internal to the update and its tests.

#include "effects/Effect.h"

#include <cstdint>

namespace EffectUpdateSteps {

// Where a branch of the update goes next: through the fly-magic step to
// the common tail, straight to the common tail, or out of the update.
enum class Next { FlyMagic, Tail, Return };

Next updateFlying(Effect& effect, std::uint64_t delta);
Next updateStanding(Effect& effect);
Next updateWaiting(Effect& effect, std::uint64_t delta);
Next updateHolding(Effect& effect);
Next updateOnPath(Effect& effect, std::uint64_t delta);
void runCommonTail(Effect& effect, std::uint64_t delta);

// The life of the flight is over: the frame counter ran out, or for
// millisecond timing the clock passed LifeTime.
bool isLifeOver(Effect& effect);
// The end-of-flight rules once the life is over; `fullRules` adds the
// modal-run and MoveBack rules of a flying effect.
Next endFlight(Effect& effect, bool fullRules);
// Begins the vanish on the effect's own tile, finishing it when there is
// nothing to show.
Next vanishHere(Effect& effect);
// Picks or keeps the target of a tracing or homing effect and aims at it;
// whether the aim changed the heading.
bool runTargetStep(Effect& effect, bool unlimited);

// The frame's movement in logic frames (32-bit float); 0 for no time or a
// speed factor not above 0.
double logicFramesOf(std::uint64_t delta);
// Logic frames per millisecond as the life counter takes it; 0 when the
// speed factor is not above 0.
float timingScale();
// The flying sprite's frame interval, 0 without one.
std::int32_t flyingFrameInterval(const Effect& effect);

}  // namespace EffectUpdateSteps
