// The combat think that needs every character at once: whom a fighter
// attacks, and the order in which its own AI is asked what to do about it.
#include "actors/NPCManager.h"

#include "engine/Engine.h"
#include "game/GameManager.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

constexpr std::int32_t kDeathActionKind = 11;
constexpr std::int32_t kHideActionKind = 255;
constexpr std::int32_t kAttackActionKind = 5;

bool isPlayerLike(const GameManager* world, const std::shared_ptr<NPC>& npc)
{
    return npc->Kind == NPCKind::Player || (world && world->player() && world->player() == npc);
}

bool isFighterOrPartner(std::int32_t kind)
{
    return kind == NPCKind::Fighter || kind == NPCKind::Partner;
}

// A hostile fighter's view: other groups first, then the player's side.
std::int32_t hostileFighterPriority(const GameManager* world, const NPC& seeker, const std::shared_ptr<NPC>& candidate,
                                    std::int32_t relation)
{
    const std::int32_t kind = candidate->Kind;
    if (kind == NPCKind::Fighter && relation == NPCRelation::Enemy)
        return candidate->Group != seeker.Group ? 0 : kNoHostilityRank;
    if (seeker.NoAutoAttackPlayer > 0)
        return kNoHostilityRank;
    if (isPlayerLike(world, candidate))
        return 1;
    if (isFighterOrPartner(kind) && relation == NPCRelation::Friend)
        return 1;
    if (kind == NPCKind::Fighter && relation == NPCRelation::NonFighter)
        return 1;
    return kNoHostilityRank;
}

std::shared_ptr<NPC> liveCharacter(const NPC& seeker, const std::weak_ptr<GameElement>& reference)
{
    if (!seeker.isTargetAlive(reference))
        return nullptr;
    return std::dynamic_pointer_cast<NPC>(reference.lock());
}

// A partner fights only with a magic that loaded.
bool ownsLoadedMagic(const NPC& npc)
{
    for (const AttackOption& option : npc.attackOptions)
        if (option.magic && option.magic->loaded)
            return true;
    return (npc.flyIniMagic && npc.flyIniMagic->loaded) || (npc.flyIni2Magic && npc.flyIni2Magic->loaded);
}

bool hasActiveChase(const NPC& npc)
{
    return npc.actionPlan.kind != 0 && npc.isTargetAlive(npc.actionPlan.target);
}

bool isAITypeRoaming(const NPC& npc)
{
    return npc.AI_TYPE == 1 || npc.AI_TYPE == 2;
}

}  // namespace

bool isValidCombatant(const std::shared_ptr<NPC>& npc)
{
    if (!npc || npc->isWithdrawn || !npc->isPresent || npc->specialStateRemaining != 0)
        return false;
    if (npc->actionKind == kDeathActionKind || npc->actionKind == kHideActionKind)
        return false;
    // The transport test locks a reference: last.
    return !npc->isInTransport();
}

namespace {

// The priority table with the seeker's effective relation worked out once
// by the caller (a scan asks it for every listed character).
std::int32_t priorityWithRelation(const GameManager* world, const std::shared_ptr<NPC>& seeker, std::int32_t own,
                                  const std::shared_ptr<NPC>& candidate)
{
    const std::int32_t other = relationOf(candidate);
    const std::int32_t kind = seeker->Kind;
    if (kind == NPCKind::Fighter && own == NPCRelation::Enemy)
        return hostileFighterPriority(world, *seeker, candidate, other);
    if (isFighterOrPartner(kind) && own == NPCRelation::Friend)
        return candidate->Kind == NPCKind::Fighter &&
                       (other == NPCRelation::Enemy || other == NPCRelation::NonFighter)
                   ? 0
                   : kNoHostilityRank;
    if (kind == NPCKind::Fighter && own == NPCRelation::NonFighter) {
        if (isPlayerLike(world, candidate))
            return 0;
        const bool fellow = candidate->Kind == NPCKind::Fighter && other == NPCRelation::NonFighter;
        return isFighterOrPartner(candidate->Kind) && !fellow ? 0 : kNoHostilityRank;
    }
    return kNoHostilityRank;
}

}  // namespace

std::int32_t NPCManager::targetPriority(const GameManager* world, const std::shared_ptr<NPC>& seeker,
                                        const std::shared_ptr<NPC>& candidate)
{
    if (!seeker || !candidate)
        return kNoHostilityRank;
    return priorityWithRelation(world, seeker, relationOf(seeker), candidate);
}

bool NPCManager::canTarget(const GameManager* world, const std::shared_ptr<NPC>& seeker,
                           const std::shared_ptr<NPC>& candidate)
{
    return targetPriority(world, seeker, candidate) != kNoHostilityRank;
}

bool NPCManager::considerTrackedTarget(TargetSearch& search, const std::shared_ptr<GameElement>& candidate)
{
    const GameManager* world = GameManager::getInstance();
    const std::shared_ptr<NPC> target = std::dynamic_pointer_cast<NPC>(candidate);
    NPC& seeker = *search.seeker;
    if (!target || !isValidCombatant(target) || target == search.seeker)
        return false;
    const std::int32_t rank = targetPriority(world, search.seeker, target);
    if (rank == kNoHostilityRank)
        return false;
    const std::int32_t distance = tileStepDistance(seeker.tile(), target->tile());
    if (distance <= seeker.VisionRadius && seeker.canSeeTile(target->tile())) {
        // A tracked target holds against a scanned one of equal priority
        // up to two steps farther away.
        if (search.best && (search.bestPriority < rank ||
                            (search.bestPriority == rank &&
                             std::int64_t{distance} > std::int64_t{search.bestDistance} + 2)))
            return false;
        search.choice = target;
        return true;
    }
    if (seeker.fighting && !search.best && seeker.lastSeenTargetTile(target)) {
        search.choice = target;
        return true;
    }
    return false;
}

namespace {

// A candidate that passed every test but the line of sight.
struct ScanEntry {
    std::int32_t priority = 0;
    std::int32_t distance = 0;
    std::size_t order = 0;
    const std::shared_ptr<NPC>* candidate = nullptr;
};

// Every listed character, then the player: the best visible target, that is
// the smallest priority, then distance, then place in the scan among the
// characters the seeker sees. The line of sight is the dear test, so the
// candidates are ranked first and only looked at in that order until one is
// seen: on open ground that is a single look instead of one per improvement.
void scanCandidates(const GameManager* world, const NPCManager::NpcList& list, NPCManager::TargetSearch& search)
{
    NPC& seeker = *search.seeker;
    const std::int32_t own = relationOf(search.seeker);
    // Reused between scans: a scan runs for every fighter every frame.
    thread_local std::vector<ScanEntry> ranked;
    ranked.clear();
    const auto consider = [&](const std::shared_ptr<NPC>& candidate, std::size_t order) {
        // The distance is plain arithmetic and rules out most of a big
        // list, so it comes first; all of these must hold in any order.
        if (!candidate || candidate == search.seeker)
            return;
        const std::int32_t distance = tileStepDistance(seeker.tile(), candidate->tile());
        if (distance > seeker.VisionRadius || !isValidCombatant(candidate))
            return;
        const std::int32_t priority = priorityWithRelation(world, search.seeker, own, candidate);
        if (priority != kNoHostilityRank)
            ranked.push_back({priority, distance, order, &candidate});
    };
    for (std::size_t i = 0; i < list.size(); ++i)
        consider(list[i], i);
    // Held here: the entries point at it until the looks are done.
    const std::shared_ptr<NPC> player = world ? world->player() : nullptr;
    if (player)
        consider(player, list.size());
    // A heap: usually the first candidate is seen, so ordering all of them
    // would be wasted.
    const auto later = [](const ScanEntry& a, const ScanEntry& b) {
        return std::tie(a.priority, a.distance, a.order) > std::tie(b.priority, b.distance, b.order);
    };
    std::make_heap(ranked.begin(), ranked.end(), later);
    for (auto end = ranked.end(); end != ranked.begin(); --end) {
        std::pop_heap(ranked.begin(), end, later);
        const ScanEntry& entry = *(end - 1);
        const std::shared_ptr<NPC>& candidate = *entry.candidate;
        if (!seeker.canSeeTile(candidate->tile()))
            continue;
        search.best = candidate;
        search.bestPriority = entry.priority;
        search.bestDistance = entry.distance;
        return;
    }
}

// Partners fight only while the world's partner-combat switch is on.
bool partnerMayFight(const GameManager* world)
{
    return world && world->global() && world->global()->partnerCombat;
}

}  // namespace

bool NPCManager::runCombatAI(const std::shared_ptr<NPC>& seeker)
{
    if (!seeker || seeker->IsAIDisabled)
        return false;
    const GameManager* world = GameManager::getInstance();
    if (seeker->Kind != NPCKind::Fighter) {
        if (seeker->Kind != NPCKind::Partner || !partnerMayFight(world))
            return false;
        if (!ownsLoadedMagic(*seeker) || !seeker->canPerformAction(kAttackActionKind)) {
            seeker->clearTarget();
            return seeker->castLifeLowMagic();
        }
    }
    if (seeker->updatePartnerRegroup())
        return false;
    TargetSearch search;
    search.seeker = seeker;
    scanCandidates(world, npcs_, search);
    if (const std::shared_ptr<GameElement> chased = seeker->actionPlan.target.lock();
        chased && seeker->isTargetAlive(seeker->actionPlan.target))
        considerTrackedTarget(search, chased);
    if (!search.choice && seeker->isTargetAlive(seeker->currentCombatTarget))
        considerTrackedTarget(search, seeker->currentCombatTarget.lock());
    const bool adopt = !isAITypeRoaming(*seeker) ||
                       (seeker->isIdleOrForcedMoving() && Engine::getRandomInt(0, 99) > 70);
    if (adopt && seeker->StopFindingTarget == 0 && !search.choice)
        search.choice = search.best;
    if (!search.choice && seeker->fighting) {
        const std::shared_ptr<NPC> attacker = liveCharacter(*seeker, seeker->lastCombatTarget);
        if (attacker && isValidCombatant(attacker) && canTarget(world, seeker, attacker) &&
            seeker->lastSeenTargetTile(attacker))
            search.choice = attacker;
    }
    if (seeker->keepAwayAfterFriendDeath())
        return true;
    if (!search.choice) {
        if (seeker->castLifeLowMagic())
            return true;
        if (!seeker->fighting && !hasActiveChase(*seeker) && !seeker->isTargetAlive(seeker->currentCombatTarget) &&
            !seeker->isTargetAlive(seeker->lastCombatTarget))
            return false;
        seeker->clearTarget();
        seeker->stopIfMoving();
        return true;
    }
    return engageChoice(seeker, search.choice);
}
