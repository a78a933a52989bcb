// Changes of the player's life, thew and mana, and plain damage through
// its protections and shield. Every sum saturates: pack values can be
// anything.
#include "player/core/Player.h"

#include "effects/Effect.h"
#include "player/combat/PlayerShield.h"

#include <algorithm>
#include <limits>

namespace {

// The callers add in 64 bits and narrow here, so 2147483647 plus 1 stays at 2147483647 and does
// not overflow.
std::int32_t saturatedVital(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Returns true when the shield takes the whole blow; otherwise damage is lowered to what gets
// through. A shield of 30 against 20 keeps 10 and returns true; against 50 it ends, leaves 20 in
// damage and returns false. Callers pass positive damage only, since a negative amount would add
// to the shield.
bool breakShieldUnder(NPC& npc, std::int64_t& damage)
{
    if (npc.shieldCount <= 0)
        return false;
    if (npc.shieldCount >= damage) {
        npc.shieldCount = saturatedVital(npc.shieldCount - damage);
        return true;
    }
    damage -= npc.shieldCount;
    endShield(npc);
    return false;
}

void endShield(NPC& npc)
{
    npc.shieldCount = 0;
    // A shield already vanishing is not started over.
    if (const std::shared_ptr<Effect> shield = npc.shieldEffect.lock(); shield && !shield->Vanishing) {
        shield->Vanishing = true;
        shield->beginVanish(shield->tile());
    }
    npc.shieldEffect.reset();
}

// The common path for gains and losses that can kill. Pass scale as false when the loss has
// already been through scaleDamageForAlly, as takeDamage does, or it would be reduced twice.
void Player::applyLifeChange(std::int32_t delta, bool scale)
{
    if (delta >= 0) {
        Life = saturatedVital(std::int64_t{Life} + delta);
    } else {
        // Any loss, even one ignored, ends the out-of-combat recovery, as
        // for every character.
        outOfCombatTime = 0;
        regenCarry.fill(0.0);
        if (Invincible > 0 || isInvincibleByCheat())
            return;
        const std::int32_t loss = scale ? scaleDamageForAlly(delta) : delta;
        Life = saturatedVital(std::int64_t{Life} + loss);
    }
    clampVitals();
    refreshStatusDisplay();
    // Tested after clampVitals, on the final value. It also applies to a gain that leaves Life
    // below 1.
    if (Life < 1)
        die();
}

void Player::changeLife(std::int32_t delta)
{
    applyLifeChange(delta, true);
}

// Unlike changeLife, this neither scales the loss nor looks at invincibility, and it never starts
// the death: Life 5 with a delta of -20 stops at 0.
void Player::addLife(std::int32_t delta)
{
    Life = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t{Life} + delta, 0, std::numeric_limits<std::int32_t>::max()));
    clampVitals();
    refreshStatusDisplay();
}

void Player::addThew(std::int32_t delta)
{
    // The cheat blocks losses only; gains still count.
    if (delta < 0 && isInvincibleByCheat())
        return;
    Thew = saturatedVital(std::int64_t{Thew} + delta);
    clampVitals();
    refreshStatusDisplay();
}

void Player::addMana(std::int32_t delta)
{
    if (delta < 0 && isInvincibleByCheat())
        return;
    Mana = saturatedVital(std::int64_t{Mana} + delta);
    clampVitals();
    refreshStatusDisplay();
}

// Defence comes off first, then each live protection, then the shield, and only the rest is scaled
// and taken from Life. For 100 damage with Defend 30, a protection worth 15 and a shield of 20,
// the steps leave 70, 55 and 35, and 35 goes to the scaling.
void Player::takeDamage(std::int32_t amount, bool ignoreDefend)
{
    if (hasProtectionSpecialKind(6, 1) || Invincible > 0 || isInvincibleByCheat())
        return;
    std::int64_t damage = amount;
    if (!ignoreDefend)
        damage -= Defend;
    std::erase_if(protectionEffects, [](const std::weak_ptr<Effect>& entry) { return entry.expired(); });
    // Loops over a copy, so a change to protectionEffects during the loop cannot invalidate it.
    for (const std::weak_ptr<Effect>& entry : std::vector<std::weak_ptr<Effect>>(protectionEffects)) {
        const std::shared_ptr<Effect> effect = entry.lock();
        if (effect && !effect->Vanishing && effect->Doing <= 2)
            damage = saturatedVital(damage - protectionValue(*effect, 0));
    }
    // The order matters: the first test keeps a blow already used up away from the shield, and the
    // last one sees damage after the shield has lowered it.
    if (damage < 1 || breakShieldUnder(*this, damage) || damage < 1)
        return;
    const std::int32_t loss = scaleDamageForAlly(saturatedVital(damage));
    if (loss > 0)
        addRage(1);
    applyLifeChange(-loss, false);
}
