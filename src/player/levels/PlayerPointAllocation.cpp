// Spending attribute points from the point window. Everything is checked
// first and committed only when all of it fits, so a refusal leaves the
// player exactly as it was.
#include "player/core/Player.h"

#include "player/points/AttributePointRules.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <climits>

namespace {

// Amounts 0 to 5 belong to the base fields, 6 and 7 to the critical values. investedFields and the
// two arrays in allocateAttributePoints must keep this order, which puts evade before defend.
constexpr std::size_t kAllocatedKinds = 8;
constexpr std::size_t kCritChanceAmount = 6;
constexpr std::size_t kCritDamageAmount = 7;

// The invested-point fields, in the order of the amounts.
std::array<std::int32_t*, kAllocatedKinds> investedFields(AttributePoints& points)
{
    return {&points.lifePoint,   &points.thewPoint,   &points.manaPoint,       &points.attackPoint,
            &points.evadePoint,  &points.defendPoint, &points.critChancePoint, &points.critDamagePoint};
}

bool refuseAllocation(std::string& message, const char* text)
{
    message = text;
    return false;
}

}  // namespace

bool Player::allocateAttributePoints(const std::array<std::int32_t, 8>& amounts, std::string& message)
{
    const LiveWorld* world = LiveWorld::current();
    const Global* global = world ? world->global() : nullptr;
    if (!global || !global->attributePointRules.enabled)
        return refuseAllocation(message, "属性分配未启用");
    if (isPointAllocationBlocked())
        return refuseAllocation(message, "剧情进行中，暂不能分配");
    const AttributePointRules& rules = global->attributePointRules;
    std::array<std::int32_t*, kAllocatedKinds> invested = investedFields(attributePoints);
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < kAllocatedKinds; ++i) {
        if (amounts[i] < 0)
            return refuseAllocation(message, "分配点数无效");
        // Checked in 64 bits, so the additions in the commit loop cannot overflow.
        if (static_cast<std::int64_t>(*invested[i]) + amounts[i] > INT_MAX)
            return refuseAllocation(message, "已投入点数达到上限");
        sum += amounts[i];
    }
    // Negative amounts are already refused, so a zero sum means that nothing was chosen.
    if (sum == 0)
        return refuseAllocation(message, "请先选择要分配的属性");
    // Also keeps the later subtraction from going below zero.
    if (attributePoints.totalPoint < sum)
        return refuseAllocation(message, "属性点不足");

    // Base fields in the amounts' order, with their ratios.
    const std::array<std::int32_t*, 6> fields = {&LifeMax, &ThewMax, &ManaMax, &Attack, &Evade, &Defend};
    const std::array<double, 6> ratios = {rules.lifeRatio,   rules.thewRatio,  rules.manaRatio,
                                          rules.attackRatio, rules.evadeRatio, rules.defendRatio};
    // Results wait here until the checks have passed; writing the fields directly would leave the
    // earlier ones raised when a later one is refused.
    std::array<std::int32_t, 6> raised{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Doubles hold every sum below 2^53 exactly, far past the 32-bit range.
        const double value = static_cast<double>(*fields[i]) + wholePointRatio(ratios[i]) * amounts[i];
        if (value > INT_MAX)
            return refuseAllocation(message, "属性数值达到上限");
        // Only the upper limit refuses; a value below the 32-bit range is raised to its lower
        // limit so that the conversion stays defined.
        raised[i] = static_cast<std::int32_t>(std::max<double>(value, INT_MIN));
    }
    // The chance is capped instead of refused: a bonus of 98 with five points at a ratio of 0.5
    // comes to 100.5 and is stored as 100.
    const float chance = std::min(
        static_cast<float>(amounts[kCritChanceAmount] * rules.critChanceRatio + attributePoints.critChanceBonus),
        100.0f);
    const double damage =
        wholePointRatio(rules.critDamageRatio) * amounts[kCritDamageAmount] + attributePoints.critDamageBonus;
    if (damage > INT_MAX)
        return refuseAllocation(message, "暴击伤害达到上限");

    // The commit starts here, and no refusal can follow it.
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = raised[i];
    attributePoints.totalPoint = static_cast<std::int32_t>(attributePoints.totalPoint - sum);
    for (std::size_t i = 0; i < kAllocatedKinds; ++i)
        *invested[i] += amounts[i];
    attributePoints.critChanceBonus = chance;
    attributePoints.critDamageBonus = static_cast<std::int32_t>(std::max<double>(damage, INT_MIN));
    // Unlike a level-up, spending points calls no refill, only clampVitals after the attributes
    // are updated.
    updateEffectiveAttributes();
    clampVitals();
    refreshStatusDisplay();
    // Clears any refusal text the caller's string still holds.
    message.clear();
    return true;
}
