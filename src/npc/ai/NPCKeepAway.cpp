// Keeping a distance: a hurt character backs off from the enemy it faces,
// and a character that saw a friend of its side die near it backs off from
// the killer.
#include "npc/ai/AISupport.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPCKinds.h"
#include "world/geometry/MapGeometry.h"

#include <cstdint>

namespace {

// The killer is still worth fearing: a character in the world that can act.
bool isFearedCharacterValid(const NPC& killer)
{
    return killer.isPresent && !killer.isWithdrawn && killer.actionKind != NPCActionKind::Death
           && killer.actionKind != NPCActionKind::Hide && !killer.isInTransport() && killer.specialStateRemaining == 0;
}

// Backs off from `enemy` until `radius` steps lie between them. The step
// taken is what is missing (radius - d); the back-off walk subtracts the
// current distance once more, as the game always did.
bool backOffFrom(NPC& npc, const std::shared_ptr<GameElement>& enemy, std::int32_t radius)
{
    const TileCoord enemyTile = enemy->tile();
    const std::int32_t distance = tileStepDistance(npc.tile(), enemyTile);
    if (distance >= radius)
        return false;
    const std::int32_t missing = radius - distance;
    if (npc.pathFinderMode() != 0)
        return npc.approachElement(enemyTile, enemy, missing);
    return npc.walkToElement(enemyTile, enemy, missing);
}

}  // namespace

bool NPC::isLifeLow() const
{
    const std::int64_t maximum = std::int64_t{LifeMax} + equipmentBonus.LifeMax;
    return maximum > 0 && maximum * LifeLowPercent >= std::int64_t{Life} * 100;
}

bool NPC::keepAwayWhenLifeLow(const std::shared_ptr<GameElement>& enemy)
{
    if (!enemy || !NpcAI::loadedMap() || KeepRadiusWhenLifeLow <= 0 || !isLifeLow())
        return false;
    return backOffFrom(*this, enemy, KeepRadiusWhenLifeLow);
}

bool NPC::keepAwayAfterFriendDeath()
{
    // Most characters keep no distance: their own fields answer first,
    // before the world is asked.
    if (KeepRadiusWhenFriendDeath <= 0 || Kind == NPCKind::Partner)
        return false;
    const LiveWorld* world = LiveWorld::current();
    const std::shared_ptr<NPCManager> manager = world ? world->npcManager() : nullptr;
    if (!NpcAI::loadedMap() || !manager)
        return false;
    std::shared_ptr<NPC> feared = fearedCharacter.lock();
    if (!feared || !isFearedCharacterValid(*feared)) {
        feared = manager->findDeathAlarmTarget(std::static_pointer_cast<NPC>(sharedFromThis()), VisionRadius);
        fearedCharacter = feared;
    }
    if (!feared)
        return false;
    return backOffFrom(*this, feared, KeepRadiusWhenFriendDeath);
}
