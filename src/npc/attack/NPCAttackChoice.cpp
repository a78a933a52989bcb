// Which magic an attack uses. A character with an option list attacks with
// an option that hits the target from where it stands (an active plan's
// option first); one without a list falls back to FlyIni and FlyIni2. Under
// the native rule the two fly magics are used as they stand.
#include "engine/Engine.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <vector>

namespace {

bool isLoadedMagic(const std::shared_ptr<Magic>& magic)
{
    return magic && magic->loaded;
}

// One of `count` picked uniformly; no draw when there is nothing to choose.
std::size_t drawIndex(std::size_t count)
{
    if (count < 2)
        return 0;
    return static_cast<std::size_t>(Engine::getRandomInt(0, static_cast<int>(count) - 1));
}

bool nativeRuleProfileFlag()
{
    const LiveWorld* world = LiveWorld::current();
    const Global* global = world ? world->global() : nullptr;
    return global && global->nativeNpcAttackAtAnimationEnd;
}

}  // namespace

bool NPC::usesNativeAttackRule() const
{
    if (!nativeRuleProfileFlag() || Kind == NPCKind::Player)
        return false;
    // Only a list made of the two fly magics alone keeps the native rule.
    const bool otherSources = (partnerMagicActive && !partnerMagics.empty()) || !FlyInis.empty()
                              || !equipmentFlyMagics.empty() || !equipmentFlyMagics2.empty()
                              || !flyMagicReplacements.empty() || !magicListReplacement.empty();
    return !otherSources && (isLoadedMagic(flyIniMagic) || isLoadedMagic(flyIni2Magic));
}

std::optional<AttackOption> NPC::chooseAttackMagic(TileCoord target)
{
    if (attackOptions.empty())
        return std::nullopt;
    std::vector<AttackPlanCandidate> best;
    for (AttackPlanCandidate& plan : buildAttackPlans(target)) {
        if (!plan.valid || !plan.canHitNow)
            continue;
        if (!best.empty() && plan.cost > best.front().cost)
            continue;
        if (!best.empty() && plan.cost < best.front().cost)
            best.clear();
        best.push_back(std::move(plan));
    }
    if (best.empty())
        return std::nullopt;
    return best[drawIndex(best.size())].option;
}

bool NPC::canAttackTile(TileCoord target)
{
    if (attackOptions.empty())
        return tileStepDistance(tile(), target) <= AttackRadius;
    return chooseAttackMagic(target).has_value();
}

std::shared_ptr<Magic> NPC::pickNativeAttackMagic() const
{
    // The second magic comes one time in eight.
    if (isLoadedMagic(flyIni2Magic) && Engine::getRandomInt(0, 7) == 0)
        return flyIni2Magic;
    return isLoadedMagic(flyIniMagic) ? flyIniMagic : nullptr;
}

bool NPC::canAffordMagic(const std::shared_ptr<Magic>& magic, bool notify)
{
    if (!magic)
        return false;
    if (magic->LifeFullToUse < 1 || Life >= lifeMax())
        return true;
    if (notify && Kind == NPCKind::Player) {
        if (LiveWorld* world = LiveWorld::current())
            world->showMessage("满血才能使用");
    }
    return false;
}

bool NPC::isTargetValidFor(const std::shared_ptr<GameElement>& target, std::int32_t mode)
{
    if (mode == 1)
        return true;
    if (!isTargetAlive(target))
        return false;
    return Kind == NPCKind::Player || (target && canSeeTile(target->tile()));
}
