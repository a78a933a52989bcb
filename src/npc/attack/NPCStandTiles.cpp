// Where a character should stand to hit a target tile with each of its
// options, and what getting there costs. Line-shaped area options (the
// diagonal lines and the wedge) search the tiles around the target for one
// they hit from; every other option is used from where the character can
// reach, so its cost is the distance still to close.
#include "npc/attack/AttackGeometry.h"
#include "npc/attack/TileSeenSet.h"

#include "npc/core/NPC.h"
#include "npc/magicuse/MagicReach.h"
#include "npc/movement/MovementSupport.h"
#include "world/geometry/MapGeometry.h"
#include "world/passability/WalkTester.h"
#include "world/pathfinding/PathFinders.h"
#include "world/pathfinding/ReachabilityTests.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

constexpr std::int32_t kUnusableCost = std::numeric_limits<std::int32_t>::max();
// A stand tile the option cannot hit from still beats no stand tile.
constexpr std::int64_t kCannotHitPenalty = 10000;
// Reachability searches per pick; each is a full limited search.
constexpr std::int32_t kPathTests = 6;

bool isLineAimOption(const AttackOption& option)
{
    return option.moveKind == 11 && (option.region == 2 || option.region == 5);
}

std::int32_t clampedCost(std::int64_t cost)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(cost, std::numeric_limits<std::int32_t>::min(),
                                                              kUnusableCost));
}

// The two candidate lists of a line option's search: tiles it hits the
// target from, and walkable tiles near those as a second choice.
struct LineSearch {
    const NPC& npc;
    const AttackOption& option;
    TileCoord from;
    TileCoord target;
    std::int32_t level;
    std::int64_t range;  // twice the vision radius around the target
    // The map's walk test for the few hundred tiles of one search, which
    // leaves the map, its occupancy and the live world as they are.
    std::optional<WalkTester> ground;
    std::vector<ScoredTile> primary;
    std::vector<ScoredTile> secondary;
    TileSeenSet secondarySeen;

    bool usable(TileCoord tile) const
    {
        // The distance first: it is the cheaper question.
        return ground && tileStepDistance(tile, target) <= range && ground->isWalkable(tile);
    }
    ScoredTile scored(TileCoord tile) const { return {tile, tileStepDistance(from, tile)}; }

    void offerPrimary(TileCoord tile)
    {
        if (usable(tile) && npc.canHitFrom(option, tile, target, level))
            primary.push_back(scored(tile));
    }
    void offerSecondaryOnce(TileCoord tile)
    {
        if (secondarySeen.insert(tile) && usable(tile))
            secondary.push_back(scored(tile));
    }
    void offerSecondaryAround(TileCoord tile)
    {
        offerSecondaryOnce(tile);
        for (int dir = 0; dir < 8; ++dir)
            offerSecondaryOnce(neighborTile(tile, dir));
    }

    // The four diagonals out of the target, `steps` tiles each.
    void searchDiagonals(std::int32_t steps)
    {
        TileSeenSet looked;
        for (const int dir : {1, 3, 5, 7}) {
            TileCoord at = target;
            for (std::int32_t j = 0; j < steps; ++j) {
                at = neighborTile(at, dir);
                if (looked.insert(at))
                    offerPrimary(at);
                offerSecondaryAround(at);
            }
        }
    }

    // Rings growing out of the target, `rounds` of them.
    void searchRings(std::int32_t rounds)
    {
        TileSeenSet visited;
        visited.insert(target);
        std::vector<TileCoord> ring{target};
        std::vector<TileCoord> next;
        for (std::int32_t round = 0; round < rounds && !ring.empty(); ++round) {
            next.clear();
            for (const TileCoord tile : ring) {
                for (int dir = 0; dir < 8; ++dir) {
                    const TileCoord around = neighborTile(tile, dir);
                    if (!visited.insert(around))
                        continue;
                    next.push_back(around);
                    offerPrimary(around);
                    offerSecondaryAround(around);
                }
            }
            ring.swap(next);
        }
    }
};

}  // namespace

std::optional<TileCoord> NPC::findLineAttackTile(const AttackOption& option, TileCoord from, TileCoord target,
                                                 std::int32_t level)
{
    if (!isLineAimOption(option))
        return canHitFrom(option, from, target, level) ? from : target;
    if (canHitFrom(option, from, target, level))
        return from;
    const std::int32_t regionLevel = option.level >= 1 ? option.level : level;
    const std::int32_t regionReach =
        option.regionReach >= 1 ? option.regionReach : magicReachByLevel(11, option.region, regionLevel);
    if (regionReach < 1)
        return std::nullopt;
    std::int32_t steps = attackOptionReach(option);
    if (steps < 1 || steps >= regionReach)
        steps = regionReach;
    LineSearch search{*this, option, from, target, level, 2 * static_cast<std::int64_t>(VisionRadius), {}, {}, {}, {}};
    if (const Map* map = MovementSupport::liveMap())
        search.ground.emplace(map->passability());
    if (option.region == 2)
        search.searchDiagonals(steps);
    else
        search.searchRings(steps);
    if (auto tile = pickReachableStandTile(std::move(search.primary), false, false, option, target, level))
        return tile;
    return pickReachableStandTile(std::move(search.secondary), true, true, option, target, level);
}

std::optional<TileCoord> NPC::pickReachableStandTile(std::vector<ScoredTile> candidates, bool skipOwn,
                                                     bool fallback, const AttackOption& option, TileCoord target,
                                                     std::int32_t level)
{
    // Stable, so a seeded run repeats its picks.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const ScoredTile& a, const ScoredTile& b) { return a.score < b.score; });
    const TileCoord from = tile();
    const bool noPathFinder = pathFinderMode() == 0;
    const Map* map = MovementSupport::liveMap();
    std::int32_t pathTests = 0;
    // A candidate walled off from here would cost its search the whole
    // limit; the tests answer as those searches do, most without them.
    std::optional<PathFinding::ReachabilityTests> reachability;
    for (const ScoredTile& candidate : candidates) {
        const bool own = candidate.tile == from;
        if (skipOwn && own)
            continue;
        if (noPathFinder || own)
            return candidate.tile;
        if (pathTests < kPathTests) {
            ++pathTests;
            if (!map)
                continue;
            if (!reachability)
                reachability.emplace(map->passability(), from, 8, PathFinding::kSearchLimit, map->searchStats());
            if (reachability->reaches(candidate.tile))
                return candidate.tile;
            continue;
        }
        if (!fallback)
            break;
        if (!canHitFrom(option, candidate.tile, target, level))
            return candidate.tile;
    }
    return std::nullopt;
}

std::vector<AttackPlanCandidate> NPC::buildAttackPlans(TileCoord target)
{
    std::vector<AttackPlanCandidate> plans;
    if (attackOptions.empty())
        return plans;
    const std::int32_t level = std::clamp(AttackLevel, 1, 10);
    const TileCoord own = tile();
    const std::int32_t distance = tileStepDistance(own, target);
    if (usesNativeAttackRule()) {
        // The nearest-reaching option decides, the first of equal ones.
        const auto shortest = std::min_element(
            attackOptions.begin(), attackOptions.end(),
            [this](const AttackOption& a, const AttackOption& b) { return attackOptionReach(a) < attackOptionReach(b); });
        AttackPlanCandidate plan;
        plan.option = *shortest;
        plan.reach = attackOptionReach(*shortest);
        plan.valid = true;
        plan.canHitFromStandTile = true;
        plan.canHitNow = plan.reach >= distance && canSeeTile(target);
        plan.standTile = plan.canHitNow ? own : target;
        plan.cost = plan.canHitNow ? 0 : clampedCost(static_cast<std::int64_t>(distance) - plan.reach);
        plans.push_back(std::move(plan));
        return plans;
    }
    const bool targetInSight = canSeeTile(target);
    for (const AttackOption& option : attackOptions) {
        if (!option.magic || (option.moveKind == 13 && !isSpecialKindMagicUseful(option)))
            continue;
        AttackPlanCandidate plan;
        plan.option = option;
        plan.reach = attackOptionReach(option);
        plan.isLineAim = isLineAimOption(option);
        const std::optional<TileCoord> stand = findLineAttackTile(option, own, target, level);
        if (!stand) {
            plan.standTile = target;
            plan.cost = kUnusableCost;
            plans.push_back(std::move(plan));
            continue;
        }
        plan.standTile = *stand;
        plan.valid = true;
        // Area patterns around the caster hit without a line of sight.
        const std::int32_t kind = option.moveKind;
        const bool aroundCaster = (kind >= 4 && kind <= 6) || kind == 15 || kind == 16
                                  || (kind == 11 && option.region == 1);
        plan.canHitNow = (aroundCaster || targetInSight) && canHitFrom(option, own, target, level);
        std::int64_t cost = 0;
        if (!plan.isLineAim) {
            plan.canHitFromStandTile = true;
            cost = std::llabs(static_cast<std::int64_t>(distance) - plan.reach);
        } else if (canHitFrom(option, *stand, target, level)) {
            plan.canHitFromStandTile = true;
            cost = tileStepDistance(own, *stand);
        } else {
            plan.standTileCannotHit = true;
            cost = tileStepDistance(own, *stand) + kCannotHitPenalty;
        }
        plan.cost = plan.canHitNow ? 0 : clampedCost(cost);
        plans.push_back(std::move(plan));
    }
    return plans;
}

std::optional<std::pair<TileCoord, std::int32_t>> NPC::bestStandTile(TileCoord target)
{
    std::optional<std::pair<TileCoord, std::int32_t>> best;
    std::int32_t bestCost = 0;
    const TileCoord own = tile();
    for (const AttackPlanCandidate& plan : buildAttackPlans(target)) {
        if (!plan.valid)
            continue;
        const bool counts = plan.canHitFromStandTile || (plan.standTileCannotHit && plan.standTile != own);
        if (!counts || (best && plan.cost >= bestCost))
            continue;
        best.emplace(plan.standTile, plan.canHitFromStandTile ? plan.reach : 0);
        bestCost = plan.cost;
    }
    return best;
}
