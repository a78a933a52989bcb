/*
 * Builds the ranked list of targets around a searching character. The limits are first clamped
 * into one shared frame; then objects and characters each pass through their own collector, which
 * drops unsuitable and distant entries. Both collectors take the common fields from one helper and
 * add the type, the pointer and the reach themselves. Sorting happens once, after both have
 * written to the same list, so objects and characters compete directly.
 */
#include "game/interaction/InteractionRanking.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "npc/core/NPC.h"
#include "player/nextaction/InteractionTargets.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

#include <algorithm>
#include <cstdlib>

namespace {

// What every candidate of one search shares: the mode, the limits and the
// remembered target, resolved once.
struct SearchFrame {
    std::int32_t mode;
    // A reference to the caller's query, so a frame must not outlive the search it was made for.
    const InteractionQuery& query;
    std::int32_t steps;
    std::int32_t close;
    // Does not own the target; collectInteractionCandidates holds it alive during the search. Null
    // when nothing is remembered or the target is gone.
    const GameElement* remembered;
};

// Leaves the type, the object or character pointer and inReach at their defaults; the collector
// must fill them in before the entry is ranked.
InteractionCandidate placedCandidate(const SearchFrame& search, TileCoord tile, std::int32_t distance,
                                     const GameElement* element, std::size_t index)
{
    InteractionCandidate candidate;
    candidate.mode = search.mode;
    candidate.distance = distance;
    candidate.directionDifference = directionDifference(search.query.facing, search.query.origin, tile, distance);
    candidate.close = distance <= search.close;
    candidate.isRemembered = search.remembered && element == search.remembered;
    candidate.index = index;
    return candidate;
}

void collectObjects(const SearchFrame& search, const ObjectManager& objects, std::vector<InteractionCandidate>& out)
{
    const std::vector<std::shared_ptr<Object>>& list = objects.objects();
    // The index counts skipped entries too, so it is the position in the manager's full list and
    // not in the result.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::shared_ptr<Object>& object = list[i];
        if (!isObjectInteractionTarget(object, search.mode))
            continue;
        const std::int32_t distance = tileStepDistance(search.query.origin, object->tile());
        if (distance > search.steps)
            continue;
        InteractionCandidate candidate = placedCandidate(search, object->tile(), distance, object.get(), i);
        candidate.type = InteractionCandidate::kObject;
        candidate.object = object;
        // Without the direct flag, the searcher must stand on the object's tile or one step from
        // it.
        candidate.inReach = object->CanInteractDirectly > 0 || distance < 2;
        out.push_back(std::move(candidate));
    }
}

void collectCharacters(const SearchFrame& search, const Map& map, const NPCManager& npcs,
                       const std::shared_ptr<NPC>& searcher, std::vector<InteractionCandidate>& out)
{
    const bool attack = search.mode == InteractionKind::Attack;
    const NPCManager::NpcList& list = npcs.npcs();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::shared_ptr<NPC>& npc = list[i];
        if (!isInteractionTargetFor(npc, search.mode, searcher))
            continue;
        const std::int32_t distance = tileStepDistance(search.query.origin, npc->tile());
        // Sight is the costly test, so it comes after the distance.
        if (distance > search.steps || (attack && !map.hasLineOfSight(search.query.origin, npc->tile())))
            continue;
        InteractionCandidate candidate = placedCandidate(search, npc->tile(), distance, npc.get(), i);
        candidate.type = InteractionCandidate::kNpc;
        candidate.npc = npc;
        // In attack mode the searcher's radius decides: with AttackRadius 3, a target at 3 steps
        // is in reach and one at 4 is not. In the other modes the target's own flag or
        // DialogRadius decides.
        candidate.inReach = attack ? searcher->AttackRadius >= distance
                                   : npc->CanInteractDirectly > 0 || npc->DialogRadius >= distance;
        out.push_back(std::move(candidate));
    }
}

}  // namespace

std::vector<InteractionCandidate> collectInteractionCandidates(std::int32_t mode, const InteractionQuery& query,
                                                               const Map* map, const NPCManager* npcManager,
                                                               const ObjectManager* objectManager,
                                                               const std::shared_ptr<NPC>& searcher)
{
    std::vector<InteractionCandidate> candidates;
    if (!map || !searcher)
        return candidates;
    const std::int32_t steps = std::max(query.maxSteps, 0);
    // Close never exceeds the step limit: maxSteps 6 with closeRange 10 gives 6, and closeRange -1
    // gives 0, which leaves only distance 0 close.
    const std::int32_t close = std::max(std::min(steps, query.closeRange), 0);
    // This lock must last until the collecting is done, because the frame keeps just the raw
    // pointer.
    const std::shared_ptr<GameElement> remembered = query.remembered.lock();
    const SearchFrame search{mode, query, steps, close, remembered.get()};
    const bool objectsCount = mode == InteractionKind::Talk || mode == InteractionKind::RightTalk;
    if (objectsCount && objectManager)
        collectObjects(search, *objectManager, candidates);
    if (npcManager)
        collectCharacters(search, *map, *npcManager, searcher, candidates);
    std::stable_sort(candidates.begin(), candidates.end(), candidateRanksBefore);
    return candidates;
}

std::shared_ptr<GameElement> candidateElement(const InteractionCandidate& candidate)
{
    switch (candidate.type) {
    case InteractionCandidate::kObject:
        return candidate.object;
    case InteractionCandidate::kNpc:
        return candidate.npc;
    default:
        return nullptr;
    }
}

std::int32_t directionDifference(std::int32_t facing, TileCoord origin, TileCoord tile, std::int32_t distance)
{
    if (distance == 0)
        return 0;
    // The mask brings any facing into 0 to 7, and the smaller of d and 8 - d takes the short way
    // round. Facing 7 and direction 0 give d = 7 and a result of 1; opposite directions give 4.
    const std::int32_t d = std::abs(directionBetweenTiles(origin, tile) - (facing & 7));
    return std::min(d, 8 - d);
}

bool candidateRanksBefore(const InteractionCandidate& a, const InteractionCandidate& b)
{
    // true sorts before false for the three flags.
    if (a.isRemembered != b.isRemembered)
        return a.isRemembered;
    if (a.inReach != b.inReach)
        return a.inReach;
    if (a.close != b.close)
        return a.close;
    // Facing outweighs distance: with equal flags, a target straight ahead at 5 steps beats one
    // two eighths aside at 3 steps.
    if (a.directionDifference != b.directionDifference)
        return a.directionDifference < b.directionDifference;
    if (a.distance != b.distance)
        return a.distance < b.distance;
    // Relies on kObject being smaller than kNpc to put objects first.
    if (a.type != b.type)
        return a.type < b.type;
    // Entries of one type come from one list, so their indices differ and the order within a
    // search is fully determined.
    return a.index < b.index;
}
