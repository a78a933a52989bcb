// The combat think that needs every character at once: whom a fighter
// attacks, and the order in which its own AI is asked what to do about it.
#include "actors/NPCManager.h"

#include "actors/npcmanager/CombatFiling.h"
#include "actors/npcmanager/CombatScanIndex.h"
#include "engine/Engine.h"
#include "magic/definition/Magic.h"
#include "npc/ai/SightMemo.h"
#include "npc/core/CharacterCasts.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

constexpr std::int32_t kDeathActionKind = 11;
constexpr std::int32_t kHideActionKind = 255;
constexpr std::int32_t kAttackActionKind = 5;

const NPC* worldPlayer(const LiveWorld* world)
{
    return world && world->player() ? world->player().get() : nullptr;
}

std::shared_ptr<NPC> liveCharacter(const NPC& seeker, const std::weak_ptr<GameElement>& reference)
{
    if (!seeker.isTargetAlive(reference))
        return nullptr;
    return CharacterCasts::asCharacter(reference.lock());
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

std::int32_t NPCManager::targetPriority(const LiveWorld* world, const std::shared_ptr<NPC>& seeker,
                                        const std::shared_ptr<NPC>& candidate)
{
    if (!seeker || !candidate)
        return kNoHostilityRank;
    const NPC* player = worldPlayer(world);
    const CombatFiling filing{candidate->Kind, relationOf(candidate), candidate->Group,
                              candidate->Kind == NPCKind::Player || (player && player == candidate.get())};
    return combatPriority(*seeker, relationOf(seeker), filing);
}

bool NPCManager::canTarget(const LiveWorld* world, const std::shared_ptr<NPC>& seeker,
                           const std::shared_ptr<NPC>& candidate)
{
    return targetPriority(world, seeker, candidate) != kNoHostilityRank;
}

bool NPCManager::considerTrackedTarget(TargetSearch& search, const std::shared_ptr<GameElement>& candidate)
{
    const LiveWorld* world = LiveWorld::current();
    const std::shared_ptr<NPC> target = CharacterCasts::asCharacter(candidate);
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
template <typename Sees>
void scanCandidates(const LiveWorld* world, const NPCManager::NpcList& list, NPCManager::TargetSearch& search,
                    Sees&& sees)
{
    NPC& seeker = *search.seeker;
    const std::int32_t own = relationOf(search.seeker);
    const RelationView relations = relationViewOf(world);
    // Held here: the entries point at it until the looks are done.
    const std::shared_ptr<NPC> player = world ? world->player() : nullptr;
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
        const std::int32_t priority = combatPriority(seeker, own, combatFilingOf(*candidate, relations));
        if (priority != kNoHostilityRank)
            ranked.push_back({priority, distance, order, &candidate});
    };
    for (std::size_t i = 0; i < list.size(); ++i)
        consider(list[i], i);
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
        if (!sees(candidate->tile()))
            continue;
        search.best = candidate;
        search.bestPriority = entry.priority;
        search.bestDistance = entry.distance;
        return;
    }
}

enum class IndexedScan { Done, Stale };

// The same choice through the index: the characters within the vision
// radius come a distance at a time, nearest first, so the first of the top
// priority that the seeker sees (at the smallest distance, then in scan
// order) is the answer and the rest of the radius is never looked at. The
// others are kept for when no such one is seen. The looks are the same, in
// the same order, as in scanCandidates. Characters of a filing the seeker
// never attacks (most often its own side) are not even visited.
template <typename Sees>
IndexedScan scanIndexed(const LiveWorld* world, const RelationView& relations, const NPCManager::NpcList& list,
                        CombatScanIndex& index, NPCManager::TargetSearch& search, Sees&& sees)
{
    NPC& seeker = *search.seeker;
    const std::int32_t own = relationOf(search.seeker);
    const std::shared_ptr<NPC> player = world ? world->player() : nullptr;
    thread_local std::vector<ScanEntry> nearest;
    thread_local std::vector<ScanEntry> others;
    nearest.clear();
    others.clear();
    bool stale = false;
    const auto take = [&](const ScanEntry& entry) {
        search.best = *entry.candidate;
        search.bestPriority = entry.priority;
        search.bestDistance = entry.distance;
    };
    const auto visit = [&](const CombatScanIndex::Entry& entry, std::int32_t distance) {
        const bool listed = entry.order < list.size();
        const std::shared_ptr<NPC>& candidate = listed ? list[entry.order] : player;
        // The index must have seen the list as it is.
        if ((listed && candidate.get() != index.slot(entry.order)) || !candidate) {
            stale = true;
            return true;
        }
        if (candidate == search.seeker)
            return false;
        // Both tests are plain reads; the priority rules out more. Neither
        // depends on the tile, so only a candidate that passes them needs
        // its tile to be the one the index holds.
        const std::int32_t priority = combatPriority(seeker, own, combatFilingOf(*candidate, relations));
        if (priority == kNoHostilityRank)
            return false;
        if (candidate->tileX != entry.x || candidate->tileY != entry.y) {
            stale = true;
            return true;
        }
        if (!isValidCombatant(candidate))
            return false;
        (priority == 0 ? nearest : others).push_back({priority, distance, entry.order, &candidate});
        return false;
    };
    const auto byOrder = [](const ScanEntry& a, const ScanEntry& b) { return a.order < b.order; };
    const auto ringDone = [&](std::int32_t) {
        std::sort(nearest.begin(), nearest.end(), byOrder);
        for (const ScanEntry& entry : nearest)
            if (sees((*entry.candidate)->tile())) {
                take(entry);
                return true;
            }
        nearest.clear();
        return false;
    };
    CombatScanIndex::Entry playerEntry;
    if (player)
        playerEntry = {player->tileX, player->tileY, static_cast<std::uint32_t>(list.size())};
    const auto wanted = [&](const CombatFiling& filing) {
        return combatPriority(seeker, own, filing) != kNoHostilityRank;
    };
    if (index.visitByDistance(seeker.tile(), seeker.VisionRadius, player ? &playerEntry : nullptr, wanted, visit,
                              ringDone))
        return stale ? IndexedScan::Stale : IndexedScan::Done;
    std::sort(others.begin(), others.end(), [](const ScanEntry& a, const ScanEntry& b) {
        return std::tie(a.priority, a.distance, a.order) < std::tie(b.priority, b.distance, b.order);
    });
    for (const ScanEntry& entry : others)
        if (sees((*entry.candidate)->tile())) {
            take(entry);
            break;
        }
    return IndexedScan::Done;
}

// Partners fight only while the world's partner-combat switch is on.
bool partnerMayFight(const LiveWorld* world)
{
    return world && world->global() && world->global()->partnerCombat;
}

}  // namespace

bool NPCManager::runCombatAI(const std::shared_ptr<NPC>& seeker)
{
    if (!seeker || seeker->IsAIDisabled)
        return false;
    const LiveWorld* world = LiveWorld::current();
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
    // The looks of one think are kept: it asks about the same tiles again and again.
    const SightMemoScope looks;
    const auto sees = [&](TileCoord tile) { return seeker->canSeeTile(tile); };
    TargetSearch search;
    search.seeker = seeker;
    bool indexed = false;
    const RelationView relations = relationViewOf(world);
    if (seeker->VisionRadius <= CombatScanIndex::kMaxRadius && combatScanIndex_->refresh(npcs_, relations)) {
        indexed = scanIndexed(world, relations, npcs_, *combatScanIndex_, search, sees) == IndexedScan::Done;
        if (!indexed) {
            // Something moved behind the index's back: it is rebuilt on the
            // next scan, and this one starts again on the list.
            combatScanIndex_->invalidate();
            search = TargetSearch{};
            search.seeker = seeker;
        }
    }
    if (!indexed)
        scanCandidates(world, npcs_, search, sees);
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
