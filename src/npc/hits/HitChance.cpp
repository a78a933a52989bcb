// The hit and side-effect chances of an effect's blow from the two evades.
#include "HitChance.h"

#include <algorithm>
#include <cmath>

namespace {

// A truncated percentage limited to 30..95. The float is tested before it
// becomes an integer, so no value is out of range for the conversion.
std::int32_t clampedPercent(float value)
{
    const float truncated = std::trunc(value);
    if (!(truncated >= 30.0f))
        return 30;
    if (truncated > 95.0f)
        return 95;
    return static_cast<std::int32_t>(truncated);
}

// The chance of an attacker ahead by `x` hundred evade points.
std::int32_t chanceAhead(float x)
{
    if (x > 1.0f)
        return 95;
    return clampedPercent((x * 0.4f + 0.5f + 0.1f) * 100.0f);
}

std::int32_t hitPercent(std::int32_t a, std::int32_t d)
{
    const float attacker = static_cast<float>(a);
    const float defender = static_cast<float>(d);
    if (a < 0)
        return d <= 0 ? 60 : 30;
    if (d < 0)
        return a == 0 ? 60 : chanceAhead(attacker / 100.0f);
    if (d < a)
        return chanceAhead((attacker - defender) / 100.0f);
    if (d == 0)
        return 60;
    return clampedPercent((attacker / defender * 0.5f + 0.1f) * 100.0f);
}

}  // namespace

HitChance hitChance(std::int32_t attackerEvade, std::int32_t defenderEvade)
{
    const std::int32_t hit = hitPercent(attackerEvade, defenderEvade);
    return HitChance{hit, hit - 10};
}
