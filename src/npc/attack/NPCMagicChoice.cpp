// The magic of one attack: the active plan's option, else an option picked
// among those that hit from here, else (without a list) one of the fly
// magics. The pick is remembered as the last used option, so the start
// knows its level and whether the hand weapon's effect rides along.
#include "engine/Engine.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "npc/magicuse/MagicReach.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

bool isLoadedFlyMagic(const std::shared_ptr<Magic>& magic)
{
    return magic && magic->loaded;
}

std::size_t drawChoiceIndex(std::size_t count)
{
    // An empty pool also yields 0, so the caller must rule it out before indexing. The upper bound
    // of the draw is inclusive: three entries draw from 0 to 2.
    if (count < 2)
        return 0;
    return static_cast<std::size_t>(Engine::getRandomInt(0, static_cast<int>(count) - 1));
}

// The option a fly magic stands for when the character has no list.
AttackOption flyMagicOption(const std::shared_ptr<Magic>& magic, std::int32_t level)
{
    // The level indexes the table directly; chooseMagicForAttack clamps it to 1 through 10 before
    // it gets here.
    const MagicLevelData& data = std::as_const(magic->levels)[static_cast<std::size_t>(level)];
    AttackOption option;
    option.magic = magic;
    option.distance = data.MoveKind == 1 ? 0 : data.AttackRadius;
    option.distanceGiven = false;
    option.moveKind = data.MoveKind;
    option.region = data.Region;
    option.regionReach = magicReachByLevel(data.MoveKind, data.Region, level);
    option.priority = -1;
    option.notSelfCast = true;
    option.applyAdditionalEffect = true;
    // Level 0 marks the level as not given, so the launch uses the character's own AttackLevel.
    option.level = 0;
    return option;
}

}  // namespace

// Null means no attack. Besides returning the magic, this updates the last used option and may
// drop the plan, so callers read the option's level and effect flag only afterwards.
std::shared_ptr<Magic> NPC::chooseMagicForAttack(TileCoord target, const std::shared_ptr<GameElement>& targetElement,
                                                 std::int32_t mode)
{
    const std::int32_t level = std::clamp(AttackLevel, 1, 10);
    if (usesNativeAttackRule()) {
        actionPlan.reset();
        // Without a last used option, prepareAttack takes level 0 and no additional effect instead
        // of values left from an earlier attack.
        hasLastUsedAttackOption = false;
        if (mode != 1 && (!isTargetValidFor(targetElement, mode) || !canAttackTile(target)))
            return nullptr;
        return isLoadedFlyMagic(flyIniMagic) ? flyIniMagic : isLoadedFlyMagic(flyIni2Magic) ? flyIni2Magic : nullptr;
    }
    std::shared_ptr<Magic> chosen;
    if (mode == 1) {
        actionPlan.reset();
    } else if (actionPlan.active && actionPlan.option.magic) {
        // The plan's option is used once; the next attack plans again.
        const bool usable = isTargetValidFor(targetElement, mode)
                            && (Kind == NPCKind::Player || canHitFrom(actionPlan.option, tile(), target, level));
        // A planned option that no longer works ends this attack; there is no fallback to the
        // other options in the same call. Players are exempt from the hit test, but not from the
        // target check.
        if (!usable) {
            actionPlan.reset();
            return nullptr;
        }
        // Copied out before the reset, and the magic is then read from the copy rather than from
        // the plan.
        lastUsedAttackOption = actionPlan.option;
        hasLastUsedAttackOption = true;
        actionPlan.reset();
        chosen = lastUsedAttackOption.magic;
    }
    // Reached for tile attacks and for target attacks without an active plan that names a magic.
    if (!chosen) {
        if (mode != 1 && !isTargetValidFor(targetElement, mode)) {
            if (targetElement && !attackOptions.empty())
                actionPlan.reset();
            return nullptr;
        }
        chosen = attackOptions.empty() ? chooseFlyMagicFallback(level)
                                       : chooseListedAttackMagic(target, targetElement, mode);
        if (!chosen)
            return nullptr;
    }
    std::shared_ptr<Magic> launched = resolveMagicReplacement(chosen);
    return canAffordMagic(launched, false) ? launched : nullptr;
}

std::shared_ptr<Magic> NPC::chooseListedAttackMagic(TileCoord target, const std::shared_ptr<GameElement>& targetElement,
                                                    std::int32_t mode)
{
    const TileCoord own = tile();
    const std::int32_t level = std::clamp(AttackLevel, 1, 10);
    const bool nearestToo = mode == 1 && !targetElement;
    const std::int64_t distance = tileStepDistance(own, target);
    // These point into attackOptions, so the list must not change until the pick is copied out
    // below.
    std::vector<const AttackOption*> hitting;
    std::vector<const AttackOption*> nearest;
    std::int64_t nearestGap = std::numeric_limits<std::int64_t>::max();
    for (const AttackOption& option : attackOptions) {
        if (!option.magic || (option.moveKind == 13 && !isSpecialKindMagicUseful(option))
            || !canAffordMagic(option.magic, false))
            continue;
        if (canHitFrom(option, own, target, level)) {
            hitting.push_back(&option);
            continue;
        }
        if (!nearestToo)
            continue;
        // A tile attack without a target may use the option nearest in reach.
        const std::int64_t gap = std::llabs(distance - attackOptionReach(option));
        // A strictly smaller gap discards the earlier picks and an equal one joins them. At
        // distance 7, reaches of 4, 6 and 8 give gaps 3, 1 and 1, so the last two stay in the
        // draw.
        if (gap < nearestGap)
            nearest.clear();
        if (gap <= nearestGap) {
            nearestGap = gap;
            nearest.push_back(&option);
        }
    }
    // The nearest options count only when nothing hits. For an attack on an element that list
    // stays empty, so no hit means no magic.
    const std::vector<const AttackOption*>& pool = hitting.empty() ? nearest : hitting;
    if (pool.empty()) {
        if (targetElement)
            actionPlan.reset();
        return nullptr;
    }
    // Stored by value, so the remembered option outlives later changes to the list.
    lastUsedAttackOption = *pool[drawChoiceIndex(pool.size())];
    hasLastUsedAttackOption = true;
    return lastUsedAttackOption.magic;
}

std::shared_ptr<Magic> NPC::chooseFlyMagicFallback(std::int32_t level)
{
    // Affordability is tested before the draw, so a fly magic that cannot be paid for never
    // displaces one that can.
    const bool first = isLoadedFlyMagic(flyIniMagic) && canAffordMagic(flyIniMagic, false);
    const bool second = isLoadedFlyMagic(flyIni2Magic) && canAffordMagic(flyIni2Magic, false);
    std::shared_ptr<Magic> magic;
    if (first && second)
        magic = Engine::getRandomInt(0, 1) == 1 ? flyIniMagic : flyIni2Magic;
    else if (first)
        magic = flyIniMagic;
    else if (second)
        magic = flyIni2Magic;
    if (!magic)
        return nullptr;
    lastUsedAttackOption = flyMagicOption(magic, level);
    hasLastUsedAttackOption = true;
    return magic;
}

bool NPC::castSupportMagic()
{
    if (usesNativeAttackRule() || time() < attackLaunch.nextSupportMagicTime)
        return false;
    const std::int32_t level = std::clamp(AttackLevel, 1, 10);
    const TileCoord own = tile();
    for (const AttackOption& option : attackOptions) {
        // The character's own tile serves as both origin and target of the hit test. List order
        // decides: the first option that passes is cast and the rest are not looked at.
        if (option.notSelfCast || !option.magic || !isSpecialKindMagicUseful(option)
            || !canAffordMagic(option.magic, false) || !canHitFrom(option, own, own, level))
            continue;
        // The next support magic waits 5000 to 10000 milliseconds. The timer moves only when an
        // option was found, so a fruitless pass may be repeated at the next call.
        const auto wait = static_cast<std::uint64_t>(5000 + Engine::getRandomInt(0, 5000));
        attackLaunch.nextSupportMagicTime = time() + wait;
        useMagicAt(option.magic, own, option.level >= 1 ? option.level : level,
                   std::static_pointer_cast<GameElement>(shared_from_this()));
        return true;
    }
    return false;
}
