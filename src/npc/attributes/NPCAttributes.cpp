// The effective attributes: base value plus equipment bonus, then the
// weakening and buff magics; and the plain pool changes. Every sum and
// product is formed in 64 bits and saturated to the 32-bit range, as pack
// values can be anything; the divisions by 100 truncate toward zero, one
// per step, so the order of the steps shows in the result.
#include "npc/core/NPC.h"

#include "magic/definition/Magic.h"
#include "world/geometry/SaturatingConversions.h"

using SaturatingConversions::clampToInt32;

namespace {

std::int32_t saturatingSum(std::int32_t a, std::int32_t b)
{
    return clampToInt32(static_cast<std::int64_t>(a) + b);
}

// value x factor / 100, truncating toward zero.
std::int32_t scaledByPercent(std::int32_t value, std::int64_t factor)
{
    return clampToInt32(static_cast<std::int64_t>(value) * factor / 100);
}

}  // namespace

std::int32_t NPC::applyAttackModifiers(std::int32_t value) const
{
    if (weakMagic)
        value = scaledByPercent(value, 100 - static_cast<std::int64_t>(weakMagic->WeakAttackPercent));
    if (buffMagic)
        value = scaledByPercent(value, 100 + static_cast<std::int64_t>(buffMagic->AttackAddPercent));
    return value;
}

std::int32_t NPC::applyDefendModifiers(std::int32_t value) const
{
    if (weakMagic)
        value = scaledByPercent(value, 100 - static_cast<std::int64_t>(weakMagic->WeakDefendPercent));
    if (buffMagic)
        value = scaledByPercent(value, 100 + static_cast<std::int64_t>(buffMagic->DefendAddPercent));
    return value;
}

std::int32_t NPC::applyEvadeBuff(std::int32_t value) const
{
    if (!buffMagic)
        return value;
    return scaledByPercent(value, 100 + static_cast<std::int64_t>(buffMagic->EvadeAddPercent));
}

std::int32_t NPC::evade() { return applyEvadeBuff(saturatingSum(Evade, equipmentBonus.Evade)); }
std::int32_t NPC::defend() { return applyDefendModifiers(saturatingSum(Defend, equipmentBonus.Defend)); }
std::int32_t NPC::defend2() { return saturatingSum(Defend2, equipmentBonus.Defend2); }
std::int32_t NPC::defend3() { return saturatingSum(Defend3, equipmentBonus.Defend3); }
std::int32_t NPC::attack() { return applyAttackModifiers(saturatingSum(Attack, equipmentBonus.Attack)); }
std::int32_t NPC::attack2() { return saturatingSum(Attack2, equipmentBonus.Attack2); }
std::int32_t NPC::attack3() { return saturatingSum(Attack3, equipmentBonus.Attack3); }
std::int32_t NPC::lifeMax() { return saturatingSum(LifeMax, equipmentBonus.LifeMax); }
std::int32_t NPC::manaMax() { return saturatingSum(ManaMax, equipmentBonus.ManaMax); }
std::int32_t NPC::thewMax() { return saturatingSum(ThewMax, equipmentBonus.ThewMax); }

void NPC::addLife(std::int32_t delta)
{
    // Any loss ends the quiet time that out-of-combat recovery waits for.
    if (delta < 0) {
        outOfCombatTime = 0;
        regenCarry = {};
    }
    Life = saturatingSum(Life, delta);
    if (Life < 0)
        Life = 0;
}

void NPC::addThew(std::int32_t delta)
{
    Thew = saturatingSum(Thew, delta);
}

void NPC::addMana(std::int32_t delta)
{
    Mana = saturatingSum(Mana, delta);
}
