// The guarded ways a character's life goes down or up: protection comes
// first, the player's side takes reduced losses, and a character that
// reaches 0 dies through onDeath.
#include "npc/core/NPC.h"

#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "npc/core/NPCKinds.h"
#include "npc/life/PartyDamage.h"
#include "platform/config/Config.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <limits>

namespace {

// Brings a 64-bit result back into 32 bits by clamping, so extreme values stop at the limit
// instead of wrapping round.
std::int32_t saturatedLife(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

bool isAllyKind(std::int32_t kind)
{
    return kind == NPCKind::Player || kind == NPCKind::Partner;
}

}  // namespace

// Accepts reductions of 0, 10, 20, 30, 40 or 50 percent and takes 20 for any other setting. Halves
// round away from zero, for losses and gains alike: at 20 percent, 7 gives (560 + 50) / 100 = 6
// and -7 gives -6.
std::int32_t scalePartyDamage(std::int32_t value)
{
    std::int32_t percent = Config::settings().partyDamageReductionPercent;
    if (percent < 0 || percent > 50 || percent % 10 != 0)
        percent = 20;
    const std::int64_t scaled = std::int64_t{100 - percent} * value;
    return saturatedLife(value >= 0 ? (scaled + 50) / 100 : (scaled - 50) / 100);
}

// The cheat covers the player and partners only; other characters stay vulnerable.
bool NPC::isPlayerSideInvincible() const
{
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->isCheatInvincible())
        return false;
    return Kind == NPCKind::Partner || (world->player() && world->player().get() == this);
}

std::int32_t NPC::scaleDamageForAlly(std::int32_t value) const
{
    return isAllyKind(Kind) ? scalePartyDamage(value) : value;
}

// A gain stops at lifeMax. A loss is scaled for allies but may take Life below 0: this method
// starts no death, so callers test Life afterwards and call onDeath themselves.
void NPC::changeLife(std::int32_t delta)
{
    if (delta > 0) {
        Life = std::min(lifeMax(), saturatedLife(std::int64_t{Life} + delta));
        return;
    }
    if (delta == 0)
        return;
    // Any loss, even one a protection swallows, ends the out-of-combat recovery.
    outOfCombatTime = 0;
    regenCarry.fill(0.0);
    if (Invincible > 0 || isPlayerSideInvincible())
        return;
    Life = saturatedLife(std::int64_t{Life} + scaleDamageForAlly(delta));
}

// Entries that have expired, are vanishing or are past Doing 2 do not count. The level is clamped
// to 1..10 before the comparison, so a minLevel of 1 admits every level.
bool NPC::hasProtectionSpecialKind(std::int32_t specialKind, std::int32_t minLevel) const
{
    for (const std::weak_ptr<Effect>& entry : protectionEffects) {
        const std::shared_ptr<Effect> effect = entry.lock();
        if (!effect || effect->Vanishing || effect->Doing > 2)
            continue;
        const MagicLevelData& record = effect->clampedLevelData();
        if (std::clamp(effect->Level, 1, 10) >= minLevel && record.MoveKind == 13 &&
            record.SpecialKind == specialKind)
            return true;
    }
    return false;
}

// A zero in the record falls back to the character's own attack value, and only component 0 adds
// EffectExt: Effect 0, attack 30 and EffectExt 5 make 35 before the magic bonus.
std::int32_t NPC::protectionValue(const Effect& effect, std::int32_t component)
{
    const MagicLevelData& record = effect.clampedLevelData();
    std::int64_t value = 0;
    if (component == 0)
        value = std::int64_t{record.Effect != 0 ? record.Effect : attack()} + record.EffectExt;
    else if (component == 1)
        value = record.Effect2 != 0 ? record.Effect2 : attack2();
    else
        value = record.Effect3 != 0 ? record.Effect3 : attack3();
    return applyMagicEffectBonus(effect.magic, saturatedLife(value));
}

// Lessens the blow in a fixed order: defence, protection effects, shield, then the ally reduction.
// For a partner at 20 percent, 100 less Defend 20, protection 30 and shield 10 leaves 40, of which
// 32 is lost.
void NPC::takeDamage(std::int32_t amount, bool ignoreDefend)
{
    if (hasProtectionSpecialKind(6, 1) || Invincible > 0 || isPlayerSideInvincible())
        return;
    // Pack values can be anything: every subtraction saturates.
    std::int64_t damage = amount;
    if (!ignoreDefend)
        damage -= Defend;
    // Ended effects are removed first, so they no longer take anything off the damage.
    std::erase_if(protectionEffects, [](const std::weak_ptr<Effect>& entry) {
        const std::shared_ptr<Effect> effect = entry.lock();
        return !effect || effect->Vanishing || effect->Doing > 2;
    });
    // A copy is walked, so the loop does not depend on the member list staying unchanged.
    for (const std::weak_ptr<Effect>& entry : std::vector<std::weak_ptr<Effect>>(protectionEffects))
        if (const std::shared_ptr<Effect> effect = entry.lock())
            damage = saturatedLife(damage - protectionValue(*effect, 0));
    if (damage < 1)
        return;
    if (shieldCount > 0) {
        // A shield of 50 swallows a blow of 30 and keeps 20; Life is untouched and no Hurt action
        // starts.
        if (shieldCount >= damage) {
            shieldCount -= static_cast<std::int32_t>(damage);
            return;
        }
        damage -= shieldCount;
        shieldCount = 0;
        if (const std::shared_ptr<Effect> shield = shieldEffect.lock()) {
            shield->Vanishing = true;
            shield->beginVanish(shield->tile());
        }
        shieldEffect.reset();
    }
    std::int32_t loss = saturatedLife(damage);
    if (isAllyKind(Kind)) {
        loss = scalePartyDamage(loss);
        if (loss < 1)
            return;
    }
    addLife(-loss);
    if (Life > 0) {
        enterHurtAction();
        return;
    }
    // A blow beyond the remaining life leaves a negative value, which is set to 0 before the death
    // sequence sees it.
    Life = 0;
    onDeath();
}

// Skips defence and shield, but changeLife still applies invincibility and the ally reduction. An
// invincible character keeps its Life, and enterHurtAction then refuses the reaction too.
void NPC::takeCollisionHurt(std::int32_t amount)
{
    if (amount <= 0 || isInDeathAction() || isHidden() || hasProtectionSpecialKind(6, 1))
        return;
    changeLife(-amount);
    if (Life > 0) {
        enterHurtAction();
        return;
    }
    Life = 0;
    onDeath();
}

// Gives 2 for the player's side of control, 1 for friends, 0 for enemies and 3 for the rest.
// Control is tested before Relation, so an enemy the player steers counts as 2.
std::int32_t NPC::magicLauncher() const
{
    if (Kind == NPCKind::Player)
        return 2;
    const LiveWorld* world = LiveWorld::current();
    if (world && world->player() && world->player()->controlledNpc().get() == this)
        return 2;
    if (Relation == NPCRelation::Friend)
        return 1;
    return Relation == NPCRelation::Enemy ? 0 : 3;
}
