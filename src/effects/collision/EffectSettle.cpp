// The end of an effect's frame in the collision pass: arrivals and life
// ends that the movement only marked are applied once the pass knows the
// effect did not already collide with something on the way.
#include "effects/Effect.h"

namespace {

// After a vanish began: a vanish with nothing to show ends the effect.
void markVanishOrFinished(Effect& effect)
{
    effect.flags = effect.Doing == 2 ? Effect::kFinishedState : Effect::kVanishingState;
}

// A MoveKind-11 effect with neither a flying sprite nor LifeFrame has no
// life to count down: its flight ends in the first frame it flies.
bool endsWithoutLife(const Effect& effect)
{
    return !effect.magic.sprites.flying && effect.moveKind() == 11 && effect.currentLevelData().LifeFrame <= 0;
}

}  // namespace

void Effect::settleMeteorArrival()
{
    if (!takeMeteorArrivalPending())
        return;
    beginVanish({tileX, tileY}, false, {});
    markVanishOrFinished(*this);
}

void Effect::settleFlightExpiration()
{
    if (!FlightExpirationPending && !endsWithoutLife(*this))
        return;
    FlightExpirationPending = false;
    if (Doing != 0)
        return;
    const std::int32_t kind = moveKind();
    const bool explodes = magic.ExplodeWhenLifeFrameEnd > 0 || kind == 1 || kind == 11 || kind == 999;
    if (magic.NoExplodeWhenLifeFrameEnd < 1 && explodes) {
        beginVanish({tileX, tileY}, false, {});
        markVanishOrFinished(*this);
        return;
    }
    Doing = 2;
    flags = kFinishedState;
}
