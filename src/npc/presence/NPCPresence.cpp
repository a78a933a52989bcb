// Whether a character belongs to the live world, and its presence: the
// visibility variable that shows or hides it, and the script's withdrawal.
// An absent or withdrawn character stays listed but claims no tile and
// cannot be targeted.
#include "npc/core/NPC.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/state/VariableList.h"

#include <algorithm>
#include <string>

bool NPC::isInWorld() const
{
    const LiveWorld* world = LiveWorld::current();
    if (!world)
        return false;
    if (world->player().get() == this)
        return true;
    const std::shared_ptr<NPCManager> owner = ownerManager.lock();
    return owner && owner == world->npcManager();
}

void NPC::refreshPresence()
{
    const LiveWorld* world = LiveWorld::current();
    const VariableList* variables = world ? world->variableList() : nullptr;
    bool present = true;
    if (!VisibleVariableName.empty() && variables) {
        std::int32_t value = variables->getInt(VisibleVariableName);
        if (VisibleVariableName.front() != '$') {
            // Every frame for every character: the buffer keeps its storage,
            // so the prefixed name costs no allocation.
            static std::string prefixed;
            prefixed.assign(1, '$').append(VisibleVariableName);
            value = std::max(value, variables->getInt(prefixed));
        }
        present = value >= VisibleVariableValue;
    }
    if (present == isPresent)
        return;
    isPresent = present;
    if (present) {
        // Turning present: claim the tile again, unless the way on is blocked.
        if (!isWithdrawn && actionKind != NPCActionKind::Hide)
            checkMovementBlocked();
        return;
    }
    isHovered = false;
    removeFromOccupancy();
    clearTarget();
}

void NPC::setWithdrawn(bool withdrawn)
{
    if (withdrawn == isWithdrawn)
        return;
    isWithdrawn = withdrawn;
    if (withdrawn) {
        isHovered = false;
        removeFromOccupancy();
        clearTarget();
        return;
    }
    if (isPresent && actionKind != NPCActionKind::Hide)
        checkMovementBlocked();
}
