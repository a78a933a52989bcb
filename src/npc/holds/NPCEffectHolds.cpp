// The character's side of effects that hold it: the list of effects that
// carry, pin or transport it, the hiding carrier and the holder, and the
// order in which all of them let go. Also the frame-start snapshot the
// effects' collision pass measures the character's own movement from.
//
// None of these references keeps an effect alive; an expired one counts as
// absent and is pruned by the next add or release.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"

#include <algorithm>

namespace {

// Resolves to nothing, or to `effect` itself.
bool isGoneOr(const std::weak_ptr<Effect>& entry, const Effect* effect)
{
    const std::shared_ptr<Effect> resolved = entry.lock();
    return !resolved || resolved.get() == effect;
}

void releaseReference(std::weak_ptr<Effect>& reference, const std::shared_ptr<Effect>& effect)
{
    if (!effect || isGoneOr(reference, effect.get()))
        reference.reset();
}

}  // namespace

void NPC::attachEffect(const std::shared_ptr<Effect>& effect)
{
    if (!effect)
        return;
    stopMovement();
    // One new effect at a time holds the character; an effect that already
    // holds it does not make the others let go.
    const bool alreadyAttached = std::any_of(attachedEffects.begin(), attachedEffects.end(),
                                             [&](const std::weak_ptr<Effect>& e) { return e.lock() == effect; });
    if (!alreadyAttached)
        detachAllEffects();
    holderEffect = effect;
    addAttachedEffect(effect);
    isHovered = false;
}

void NPC::addAttachedEffect(const std::shared_ptr<Effect>& effect)
{
    if (!effect)
        return;
    std::erase_if(attachedEffects, [](const std::weak_ptr<Effect>& e) { return e.expired(); });
    const bool listed = std::any_of(attachedEffects.begin(), attachedEffects.end(),
                                    [&](const std::weak_ptr<Effect>& e) { return e.lock() == effect; });
    if (!listed)
        attachedEffects.push_back(effect);
}

void NPC::releaseAttachedEffect(const std::shared_ptr<Effect>& effect)
{
    std::erase_if(attachedEffects, [&](const std::weak_ptr<Effect>& e) { return isGoneOr(e, effect.get()); });
}

void NPC::detachAllEffects()
{
    endBounce();
    endForcedMove();
    // Each effect's release removes entries from the list, hence the copy.
    const std::vector<std::weak_ptr<Effect>> attached = attachedEffects;
    const std::shared_ptr<NPC> self = std::static_pointer_cast<NPC>(weak_from_this().lock());
    for (const std::weak_ptr<Effect>& entry : attached)
        if (const std::shared_ptr<Effect> effect = entry.lock())
            effect->detachNpc(self);
    // An effect that failed to call back must not keep its hold.
    attachedEffects.clear();
    clearCarrierEffect();
    clearHolderEffect();
}

void NPC::setCarrierEffect(const std::shared_ptr<Effect>& effect)
{
    carrierEffect = effect;
}

void NPC::releaseCarrierEffect(const std::shared_ptr<Effect>& effect)
{
    releaseReference(carrierEffect, effect);
}

void NPC::releaseHolderEffect(const std::shared_ptr<Effect>& effect)
{
    releaseReference(holderEffect, effect);
}

void NPC::snapshotFrameStart(std::uint64_t serial)
{
    collisionSnapshot.serial = serial;
    collisionSnapshot.tile = tile();
    collisionSnapshot.offset = offset();
    collisionSnapshot.valid = isPresent && !isWithdrawn && !isInTransport() && actionKind != NPCActionKind::Death
                              && actionKind != NPCActionKind::Hide && jumpPhase != 1;
}

bool NPC::frameStartPosition(std::uint64_t serial, TileCoord& tileOut, PointF& offsetOut) const
{
    if (!collisionSnapshot.valid || collisionSnapshot.serial != serial)
        return false;
    tileOut = collisionSnapshot.tile;
    offsetOut = collisionSnapshot.offset;
    return true;
}

PointF NPC::visualOffset() const
{
    PointF result = offset();
    if (forcedMove.forcedMoveActive) {
        result.x += forcedMove.forcedMoveDisplayOffset.x;
        result.y += forcedMove.forcedMoveDisplayOffset.y;
    }
    return result;
}
