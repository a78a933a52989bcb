// The characters an effect holds, counted the way scripts ask about them:
// only characters still in play count, and the sticky target, which is
// usually also attached, counts once.
#include "effects/Effect.h"

#include "npc/core/NPC.h"

#include <algorithm>

namespace {

bool isLiveHeldCharacter(const std::shared_ptr<NPC>& character)
{
    return character && !character->isInDeathAction() && !character->isHidden();
}

}  // namespace

std::int32_t Effect::heldCharacterCount() const
{
    std::int32_t count = 0;
    for (const AttachedCharacter& entry : AttachedNPC) {
        if (isLiveHeldCharacter(entry.character.lock()))
            ++count;
    }
    const std::shared_ptr<NPC> sticky = StickyTarget.lock();
    if (!isLiveHeldCharacter(sticky))
        return count;
    const bool attached = std::any_of(AttachedNPC.begin(), AttachedNPC.end(), [&](const AttachedCharacter& entry) {
        return entry.character.lock() == sticky;
    });
    return attached ? count : count + 1;
}

bool Effect::holdsAnyCharacter() const
{
    return heldCharacterCount() > 0;
}

std::int32_t Effect::movedAttachedCount() const
{
    const auto moved = std::count_if(AttachedNPC.begin(), AttachedNPC.end(), [](const AttachedCharacter& entry) {
        return entry.HasMoved && isLiveHeldCharacter(entry.character.lock());
    });
    return static_cast<std::int32_t>(moved);
}

bool Effect::hasMovedAttached() const
{
    return movedAttachedCount() > 0;
}

bool Effect::hasLiveStickyTarget() const
{
    return isLiveHeldCharacter(StickyTarget.lock());
}
