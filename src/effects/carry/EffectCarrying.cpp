// An effect that takes its caster along (a magic with CarryUser). The
// launch starts the carry; placing the caster on the effect each frame
// belongs to the carry's frame step.
#include "effects/Effect.h"

#include "npc/core/NPC.h"

#include <algorithm>

void Effect::beginCarryingUser(const std::shared_ptr<NPC>& user)
{
    if (!user || magic.CarryUser <= 0)
        return;
    releaseCarriedUser();
    user->stopMovement();
    const std::shared_ptr<Effect> self = std::static_pointer_cast<Effect>(weak_from_this().lock());
    const bool listed = std::any_of(user->attachedEffects.begin(), user->attachedEffects.end(),
                                    [&](const std::weak_ptr<Effect>& entry) { return self && entry.lock() == self; });
    if (!listed)
        user->detachAllEffects();
    CarriedUser = user;
    CarryUserActive = true;
    user->addAttachedEffect(self);
    if (magic.HideUserWhenCarry > 0)
        user->setCarrierEffect(self);
    placeCarriedUser();
    if (CarryUserActive && magic.CarryUser == 4)
        sweepAroundCarried();
}
