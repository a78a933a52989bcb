// The prepared magic and its cast: the Magic action started toward a tile,
// and the launch at its cast frame with the values that describe the caster.
#include "actors/actions/NPCActionKind.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "npc/core/NPC.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>

namespace {

// Zero stands for no sprite and lets the caller fall back; a loaded sprite counts as at least 1.
std::int32_t spriteDirectionCount(const IMPImagePtr& sprite)
{
    return sprite ? std::max(sprite->directions, 1) : 0;
}

}  // namespace

// Fills the prepared state that castMagic reads for its sprite, so it has to run before castMagic.
// A level of 0 is stored as 1 and 15 as 10.
void NPC::setPendingMagic(const std::shared_ptr<Magic>& magic, TileCoord target, std::int32_t level,
                          const std::weak_ptr<GameElement>& targetElement, std::int32_t slotIndex)
{
    preparedMagic.pendingMagic = magic;
    preparedMagic.pendingSourceMagic = magic;
    preparedMagic.pendingTargetTile = target;
    preparedMagic.pendingLevel = std::clamp(level, 1, 10);
    preparedMagic.pendingSlotIndex = slotIndex;
    preparedMagic.pendingTarget = targetElement;
}

void NPC::clearPendingMagic()
{
    preparedMagic.pendingMagic.reset();
    preparedMagic.pendingSourceMagic.reset();
    preparedMagic.pendingTargetTile = TileCoord{0, 0};
    preparedMagic.pendingLevel = 1;
    preparedMagic.pendingSlotIndex = -1;
    preparedMagic.pendingTarget.reset();
}

void NPC::castMagic(TileCoord target, const std::weak_ptr<GameElement>& targetElement, bool scriptedRequest)
{
    // This refusal leaves the prepared magic in place, while the ones further down clear it.
    if (!canPerformAction(NPCActionKind::Magic) || immobilized || petrified)
        return;
    std::int32_t count = 0;
    if (preparedMagic.pendingMagic) {
        const auto self = std::static_pointer_cast<GameElement>(weak_from_this().lock());
        count = spriteDirectionCount(preparedMagic.pendingMagic->actionSpriteForUser(self));
    }
    // Without a prepared magic, or when it has no sprite for this user, the character's own Magic
    // action sprite decides the facings.
    if (count == 0)
        count = spriteDirectionCount(actionResources[ActionResourceIndex::Magic].image);
    const std::int32_t dir = directionBetweenTiles(tile(), target);
    if (count == 0 || !spriteCanFace(dir, count)) {
        clearPendingMagic();
        return;
    }
    followElement = targetElement;
    direction = dir;
    // The request's outcome is read from the controller: an unchanged current action means it was
    // refused. Holding the old action in a shared pointer keeps its address from being reused by a
    // new one, which would spoil the comparison.
    const std::shared_ptr<NPCActionBase> before = actionController->current();
    actionController->request(NPCActionKind::Magic, scriptedRequest);
    if (actionController->current() == before)
        clearPendingMagic();
}

std::int32_t NPC::magicEffectValue(const std::shared_ptr<Magic>& magic, std::int32_t level,
                                   const std::shared_ptr<NPC>& self)
{
    return Magic::effectValueForUser(magic.get(), self, level, 0);
}

void NPC::useMagicAt(const std::shared_ptr<Magic>& magic, TileCoord target, std::int32_t level,
                     const std::shared_ptr<GameElement>& targetElement)
{
    // Casting counts as combat: the out-of-combat regeneration starts over.
    outOfCombatTime = 0;
    // Both resets come before the null check, so a call without a magic restarts the regeneration
    // too.
    regenCarry = {};
    if (!magic)
        return;
    // The replacement takes over from here: the effect value and the launch both use it, not the
    // magic passed in.
    std::shared_ptr<Magic> launched = resolveMagicReplacement(magic);
    if (!launched)
        return;
    const std::int32_t L = std::clamp(level, 1, 10);
    const std::int32_t launcher = magicLauncher();
    const auto self = std::static_pointer_cast<NPC>(weak_from_this().lock());
    const std::int32_t value = magicEffectValue(launched, L, self);
    std::shared_ptr<MagicDispatchContext> context;
    Magic::use(launched, self, tile(), target, L, value, evade(), launcher, targetElement, context);
}
