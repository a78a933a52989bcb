// The player's critical blows: a chance and a damage bonus from its level,
// its attribute points and a live bonus effect, and the roll that turns a
// blow critical.
#include "player/core/Player.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Without the rage system, the point rules and any bonus, nobody crits.
bool criticalsPossible(const Player& player, const Global& global)
{
    return global.rageSystem || global.attributePointRules.enabled ||
           player.attributePoints.critChanceBonus != 0.0f || player.attributePoints.critDamageBonus != 0;
}

// The bonus effect counts only while it still acts.
const MagicLevelData* liveCriticalBonus(const Player& player)
{
    const std::shared_ptr<Effect> effect = player.criticalBonusEffect.lock();
    if (!effect || effect->Vanishing || effect->Doing > 2)
        return nullptr;
    return &effect->clampedLevelData();
}

const Global* criticalRules()
{
    const LiveWorld* world = LiveWorld::current();
    return world ? world->global() : nullptr;
}

}  // namespace

float Player::criticalChancePercent()
{
    const Global* global = criticalRules();
    if (!global || !criticalsPossible(*this, *global))
        return 0.0f;
    float chance = static_cast<float>(std::max(0, Level)) * 0.1f + attributePoints.critChanceBonus;
    if (const MagicLevelData* bonus = liveCriticalBonus(*this))
        chance += static_cast<float>(bonus->CritChanceAddValue);
    return std::clamp(chance, 0.0f, 100.0f);
}

std::int32_t Player::criticalDamagePercent()
{
    const Global* global = criticalRules();
    if (!global || !criticalsPossible(*this, *global))
        return 0;
    std::int64_t percent = std::int64_t{std::max(0, Level)} + attributePoints.critDamageBonus;
    if (const MagicLevelData* bonus = liveCriticalBonus(*this))
        percent += bonus->CritDamageAddPercent;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(percent, 0, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t Player::applyCritical(std::int32_t damage, std::int32_t roll, bool& critical)
{
    critical = false;
    if (damage <= 0 || roll < 0 || roll > 100)
        return damage;
    // A chance of 0 never crits, not even on a roll of 0.
    const float chance = criticalChancePercent();
    if (chance <= 0.0f || static_cast<float>(roll) > chance)
        return damage;
    critical = true;
    const float factor = 1.0f + static_cast<float>(criticalDamagePercent()) / 100.0f;
    const float product = std::roundf(static_cast<float>(damage) * factor);
    if (product >= 2147483648.0f)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(product);
}
