// How an effect takes hold of a character it hits: a sticky effect pins
// its first victim, a carrying effect (CarryUser 4) sweeps victims into
// its group. Either way the character stops, every other effect lets go of
// it first, and it is listed on both sides.
#include "effects/Effect.h"

#include "npc/core/NPC.h"

#include <algorithm>

void Effect::attachCharacter(const std::shared_ptr<NPC>& character, bool preserveOffset, bool destroyOnObstacle)
{
    if (holdsCharacter(character))
        return;
    const std::shared_ptr<Effect> self = std::static_pointer_cast<Effect>(weak_from_this().lock());
    character->stopMovement();
    const bool listed = std::any_of(character->attachedEffects.begin(), character->attachedEffects.end(),
                                    [&](const std::weak_ptr<Effect>& entry) { return self && entry.lock() == self; });
    if (!listed)
        character->detachAllEffects();
    AttachedCharacter entry;
    entry.character = character;
    if (preserveOffset) {
        entry.TileOffsetX = character->tileX - tileX;
        entry.TileOffsetY = character->tileY - tileY;
        entry.OffsetDeltaX = character->offsetX - offsetX;
        entry.OffsetDeltaY = character->offsetY - offsetY;
    }
    entry.InitialMapX = character->tileX;
    entry.InitialMapY = character->tileY;
    entry.InitialOffsetX = character->offsetX;
    entry.InitialOffsetY = character->offsetY;
    entry.PreserveOffset = preserveOffset;
    entry.DestroyOnObstacle = destroyOnObstacle;
    AttachedNPC.push_back(entry);
    character->addAttachedEffect(self);
}

bool Effect::stickToCharacter(const std::shared_ptr<NPC>& character)
{
    if (magic.Sticky < 1 || (Doing != 0 && Doing != 4) || Vanishing || !character)
        return false;
    if (StickyTarget.lock())
        return false;
    attachCharacter(character, false, false);
    StickyTarget = character;
    if (magic.MoveBack > 0)
        MoveBackActive = User != nullptr;
    return true;
}

bool Effect::sweepUpCharacter(const std::shared_ptr<NPC>& character)
{
    if (magic.CarryUser != 4 || !CarryUserActive || !character || holdsCharacter(character))
        return false;
    attachCharacter(character, true, true);
    return true;
}
