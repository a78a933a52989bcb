// The attack plan against a visible target and the combat step that
// carries it out. A plan names the option, the tile to stand on and the
// target's tile when it was made; it is trusted for two seconds while the
// target stays near that tile, then made afresh from the candidates of
// every option. The step backs off from a target that is too close, walks
// to the stand tile, or starts the attack.
#include "actors/actions/NPCActionKind.h"
#include "engine/Engine.h"
#include "magic/definition/Magic.h"
#include "npc/ai/SightMemo.h"
#include "npc/core/NPC.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::uint64_t kAttackPlanTrustMs = 2000;
constexpr std::uint64_t kPlanFightingMs = 10000;
// How far the target may move before the plan is made afresh.
constexpr std::int32_t kPlanTargetSlack = 3;

std::int64_t chaseRange(const NPC& npc)
{
    return 2 * static_cast<std::int64_t>(npc.VisionRadius);
}

// A walking or running character stops when the fight slips away.
void standIfMoving(NPC& npc)
{
    if (npc.actionController && NPCActionKind::isPathMoveKind(npc.actionController->currentKind()))
        npc.stand();
}

bool repeatsLastOption(const NPC& npc, const AttackPlanCandidate& plan)
{
    return npc.hasLastUsedAttackOption && plan.option.magic == npc.lastUsedAttackOption.magic
           && plan.option.priority == npc.lastUsedAttackOption.priority;
}

// Hits now first, then cost, then (among those that cannot hit now) the
// option used last.
struct CandidateRank {
    bool hitsLater;
    std::int32_t cost;
    bool otherOption;

    bool operator<(const CandidateRank& other) const
    {
        if (hitsLater != other.hitsLater)
            return !hitsLater;
        if (cost != other.cost)
            return cost < other.cost;
        return !otherOption && other.otherOption;
    }
    bool operator==(const CandidateRank&) const = default;
};

CandidateRank rankOf(const NPC& npc, const AttackPlanCandidate& plan)
{
    return {!plan.canHitNow, plan.cost, !plan.canHitNow && !repeatsLastOption(npc, plan)};
}

}  // namespace

bool NPC::engageTarget(const std::shared_ptr<GameElement>& target)
{
    // The engagement, the attack target and the plan look at the target's tile in turn.
    const SharedSightMemoScope looks;
    if (!target || !isTargetAlive(target) || !canSeeTile(target->tile())) {
        actionPlan.reset();
        return false;
    }
    setAttackTarget(target);
    const TileCoord targetTile = target->tile();
    if (tileStepDistance(tile(), targetTile) > chaseRange(*this)) {
        actionPlan.reset();
        standIfMoving(*this);
        return false;
    }
    if (const std::optional<bool> refreshed = refreshAttackPlan(target, targetTile))
        return *refreshed;
    return replanAttack(target, targetTile);
}

// The answer of a young plan against the same target, or none when the
// plan has to be made afresh.
std::optional<bool> NPC::refreshAttackPlan(const std::shared_ptr<GameElement>& target, TileCoord targetTile)
{
    const std::uint64_t now = time();
    const bool young = actionPlan.active && now >= actionPlan.createdTime
                       && now - actionPlan.createdTime < kAttackPlanTrustMs;
    if (!young || actionPlan.target.lock() != target)
        return std::nullopt;
    const TileCoord own = tile();
    const std::int32_t level = std::clamp(AttackLevel, 1, 10);
    const std::int32_t moved = tileStepDistance(actionPlan.targetTileAtPlan, targetTile);
    bool ok = true;
    if (actionPlan.standTileIsLineAim) {
        const bool hits = canHitFrom(actionPlan.option, actionPlan.standTile, targetTile, level);
        ok = actionPlan.standTileCannotHit ? moved == 0 && !hits && own != actionPlan.standTile : hits;
        // Drifted away from the stand tile since the last refresh.
        const std::int32_t allowed =
            std::max(kPlanTargetSlack, tileStepDistance(actionPlan.npcTileAtRefresh, actionPlan.standTile));
        if (allowed < tileStepDistance(own, actionPlan.standTile))
            return std::nullopt;
    }
    if (!ok || moved > kPlanTargetSlack)
        return std::nullopt;
    if (tileStepDistance(actionPlan.standTile, targetTile) > chaseRange(*this)) {
        actionPlan.reset();
        standIfMoving(*this);
        return false;
    }
    if (!actionPlan.standTileIsLineAim && moved > 0)
        actionPlan.standTile = targetTile;
    actionPlan.npcTileAtRefresh = own;
    return true;
}

bool NPC::replanAttack(const std::shared_ptr<GameElement>& target, TileCoord targetTile)
{
    actionPlan.reset();
    if (attackOptions.empty())
        rebuildMagicList();
    std::vector<AttackPlanCandidate> candidates = buildAttackPlans(targetTile);
    std::erase_if(candidates, [&](const AttackPlanCandidate& plan) {
        return !plan.valid || tileStepDistance(plan.standTile, targetTile) > chaseRange(*this);
    });
    if (candidates.empty())
        return false;
    std::stable_sort(candidates.begin(), candidates.end(), [this](const AttackPlanCandidate& a, const AttackPlanCandidate& b) {
        return rankOf(*this, a) < rankOf(*this, b);
    });
    const AttackPlanCandidate& best = candidates.front();
    if (!best.canHitNow && best.cost == std::numeric_limits<std::int32_t>::max())
        return false;
    const CandidateRank bestRank = rankOf(*this, best);
    const auto tied = static_cast<int>(std::count_if(candidates.begin(), candidates.end(), [&](const AttackPlanCandidate& plan) {
        return rankOf(*this, plan) == bestRank;
    }));
    const AttackPlanCandidate& chosen = candidates[static_cast<std::size_t>(tied > 1 ? Engine::getRandomInt(0, tied - 1) : 0)];

    const std::uint64_t now = time();
    actionPlan.option = chosen.option;
    actionPlan.active = true;
    actionPlan.target = target;
    fighting = true;
    fightingTimeLeft = kPlanFightingMs;
    currentCombatTarget = target;
    currentCombatTargetTime = now;
    actionPlan.standTile = chosen.standTile;
    actionPlan.standTileIsLineAim = chosen.isLineAim;
    actionPlan.standTileCannotHit = chosen.standTileCannotHit;
    actionPlan.createdTime = now;
    actionPlan.targetTileAtPlan = targetTile;
    actionPlan.npcTileAtRefresh = tile();
    actionPlan.kind = chosen.canHitNow ? 2 : 1;
    return true;
}
