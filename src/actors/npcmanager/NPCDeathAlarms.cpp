// Death alarms: a dying character leaves word of whom it fought, for a
// couple of manager updates, so that its allies can keep away from the
// killer.
#include "actors/NPCManager.h"

#include "npc/core/CharacterCasts.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>

namespace {

// An alarm outlives the first ageing after it was recorded and is erased by the second, when the
// count goes from 2 to 1 to 0.
constexpr std::int32_t kAlarmUpdates = 2;

std::shared_ptr<NPC> characterOf(const std::weak_ptr<GameElement>& reference)
{
    return CharacterCasts::asCharacter(reference.lock());
}

bool isFighterOrPartnerKind(std::int32_t kind)
{
    return kind == NPCKind::Fighter || kind == NPCKind::Partner;
}

// Who mourns whom: the player's side its fighters and partners, each
// hostile side its own fighters.
bool mourns(const DeathAlarm& alarm, const NPC& seeker)
{
    // On this side the two kinds mourn each other, so a partner reacts to a fighter's death and
    // the reverse.
    if (alarm.relation == NPCRelation::Friend && seeker.Relation == NPCRelation::Friend)
        return isFighterOrPartnerKind(alarm.kind) && isFighterOrPartnerKind(seeker.Kind);
    if (alarm.kind != NPCKind::Fighter || seeker.Kind != NPCKind::Fighter || alarm.relation != seeker.Relation)
        return false;
    // The relations are equal by now, so one hostile side does not mourn the other.
    return alarm.relation == NPCRelation::Enemy || alarm.relation == NPCRelation::NonFighter;
}

}  // namespace

void NPCManager::recordDeathAlarm(const std::shared_ptr<NPC>& dead)
{
    if (!dead)
        return;
    // The last opponent comes first; the current one is asked only if that reference gives no
    // character, not if it gives one unfit for combat.
    std::shared_ptr<NPC> fighter = characterOf(dead->lastCombatTarget);
    if (!fighter)
        fighter = characterOf(dead->currentCombatTarget);
    if (!isValidCombatant(fighter))
        return;
    // Tile, kind and relation are taken now, so the alarm does not need the dead character
    // afterwards. The fighter has to be locked again at each use, as it may be gone by then.
    deathAlarms.push_back({dead->tile(), dead->Kind, dead->Relation, fighter, kAlarmUpdates});
}

void NPCManager::ageDeathAlarms()
{
    for (DeathAlarm& alarm : deathAlarms)
        --alarm.remaining;
    // Counts are lowered before this, so spent alarms go in the same pass, along with those whose
    // fighter can no longer fight.
    std::erase_if(deathAlarms, [](const DeathAlarm& alarm) {
        return alarm.remaining < 1 || !isValidCombatant(alarm.fighter.lock());
    });
}

// Returns the fighter of the first alarm that fits, in the order of the deaths, not the nearest.
// The radius is measured to where the ally died, not to its killer, and includes its edge.
std::shared_ptr<NPC> NPCManager::findDeathAlarmTarget(const std::shared_ptr<NPC>& seeker, std::int32_t radius) const
{
    const LiveWorld* world = LiveWorld::current();
    if (!seeker || !world || !world->map())
        return nullptr;
    for (const DeathAlarm& alarm : deathAlarms) {
        if (alarm.remaining <= 0 || !mourns(alarm, *seeker))
            continue;
        if (tileStepDistance(seeker->tile(), alarm.tile) > radius)
            continue;
        // Tested again because the fighter may have died or left since the last ageing; the search
        // then goes on to later alarms.
        if (std::shared_ptr<NPC> fighter = alarm.fighter.lock(); isValidCombatant(fighter))
            return fighter;
    }
    return nullptr;
}
