// The two ways an effect strikes a character: the ordinary hit of every
// flying, exploding or area effect, and the tick of a parasitic magic. The
// order of the steps is the game's: a later step sees what an earlier one
// changed (a shield, life, the attacker memory).
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/Effect.h"
#include "engine/Engine.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPCKinds.h"
#include "npc/hits/HitChance.h"
#include "npc/life/PartyDamage.h"
#include "npc/reactions/FlightDirection.h"
#include "platform/config/Config.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <algorithm>

namespace {

std::int32_t hitEntryDamageProfile()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() ? world->global()->damageProfile : 0;
}

void creditHitExperience(const std::shared_ptr<Effect>& effect, std::int32_t targetLevel)
{
    const LiveWorld* world = LiveWorld::current();
    if (effect->Launcher == 2 && world && world->magicManager())
        world->magicManager()->gainHitExperience(effect.get(), targetLevel);
}

// A character in Hide or Death takes no blow, nor does anyone from no effect.
bool ignoresHit(const NPC& npc, const std::shared_ptr<Effect>& effect)
{
    return !effect || npc.actionKind == NPCActionKind::Hide || npc.actionKind == NPCActionKind::Death;
}

// The player's side takes reduced damage; a critical blow that still hurts
// shows its number.
std::int32_t sideAdjustedDamage(NPC& npc, std::int32_t damage, bool critical)
{
    if (npc.Kind == NPCKind::Player || npc.Kind == NPCKind::Partner)
        damage = scalePartyDamage(damage);
    if (critical && damage > 0)
        npc.showCriticalText(damage);
    return damage;
}

// A struck character that fights back turns on its attacker; a blind one
// (not the player) cannot tell where the blow came from.
void turnOnAttacker(NPC& npc, const std::shared_ptr<Effect>& effect)
{
    if (npc.AI_TYPE == 2 || (npc.blindRemaining != 0 && npc.Kind != NPCKind::Player))
        return;
    npc.fighting = true;
    npc.fightingTimeLeft = 10000;
    npc.rememberAttacker(effect);
}

void dieFromHit(NPC& npc, const std::shared_ptr<Effect>& effect)
{
    npc.Life = 0;
    npc.rememberAttacker(effect);
    npc.grantDefeatExperience(effect, nullptr);
    npc.onDeath();
    npc.castBeAttackedMagics(effect);
    NPC::castKillEnemyMagic(std::static_pointer_cast<NPC>(npc.weak_from_this().lock()), effect);
}

// Deals `damage` (already adjusted for the sides): the caster regains its
// share, then the character dies of it or loses that life and answers the
// blow with its counter magics. False when it died.
bool survivesDamage(NPC& npc, const std::shared_ptr<Effect>& effect, std::int32_t damage)
{
    npc.restoreCasterOnHit(effect, std::min(damage, npc.Life));
    if (damage >= npc.Life) {
        dieFromHit(npc, effect);
        return false;
    }
    npc.addLife(-damage);
    npc.castBeAttackedMagics(effect);
    return true;
}

// True when the shield took the whole blow (the hit ends there); otherwise
// `damage` keeps what broke through and the shield is gone.
bool shieldTakesBlow(NPC& npc, const std::shared_ptr<Effect>& effect, std::int32_t& damage, std::int32_t level,
                     bool negativeEffects)
{
    if (damage <= 0 || npc.shieldCount <= 0)
        return false;
    if (npc.shieldCount >= damage) {
        npc.shieldCount -= damage;
        npc.castBeAttackedMagics(effect);
        npc.applyContestedHitState(effect, level, negativeEffects);
        return true;
    }
    damage -= npc.shieldCount;
    npc.shieldCount = 0;
    if (const std::shared_ptr<Effect> shield = npc.shieldEffect.lock()) {
        shield->Vanishing = true;
        shield->beginVanish(shield->tile());
    }
    npc.shieldEffect.reset();
    return false;
}

// The direction the struck character turns to: back along the blow's
// flight, else toward its attacker, else where it already looks.
std::int32_t facingAfterHit(const NPC& npc, const Effect& effect)
{
    if (effect.directionVectorX != 0 || effect.directionVectorY != 0)
        return directionFromFlight(effect.directionVectorX, effect.directionVectorY);
    if (effect.User)
        return directionBetweenTiles(npc.tile(), effect.User->tile());
    return wrapFacing(npc.direction);
}

}  // namespace

void NPC::onEffectHitFollowUp(const std::shared_ptr<Effect>& effect, std::int32_t roll)
{
    // The blow may end its own effect (a shield, a kill magic) while it runs.
    const std::shared_ptr<Effect> blow = effect;
    if (ignoresHit(*this, blow))
        return;
    // Death may take the character off every list; it lives until the hit ends.
    [[maybe_unused]] const std::shared_ptr<Element> self = weak_from_this().lock();
    // Counted before immunity: a blow the target ignores still charges the magic.
    if (const std::shared_ptr<NPC> caster = std::dynamic_pointer_cast<NPC>(blow->User))
        caster->countMagicHit(blow->magic, blow->Level);
    if (hasProtectionSpecialKind(6, 1)) {
        castBeAttackedMagics(blow);
        return;
    }
    const std::int32_t level = std::clamp(blow->Level, 1, 10);
    const std::int32_t defenderEvade = evade();
    roll = resolvePercent(roll);

    const bool evaded = rollEffectHit(blow, defenderEvade, roll);
    const bool negativeEffects = !evaded || !Config::settings().evadeAttachedNegativeEffects;
    const std::int32_t profile = hitEntryDamageProfile();
    std::int32_t damage = computeEffectDamage(blow, evaded, profile);
    bool stateApplied = false;
    if (negativeEffects && roll < hitChance(blow->Evade, defenderEvade).sideEffect) {
        applyHitSideEffects(blow);
        stateApplied = applyHitStates(blow, level, profile);
    }
    creditHitExperience(blow, Level);
    bool critical = false;
    damage = applyCriticalHit(blow, damage, critical);
    applyManaDamage(blow);

    if (Invincible > 0 || isPlayerSideInvincible())
        damage = 0;
    else if (shieldTakesBlow(*this, blow, damage, level, negativeEffects))
        return;
    damage = sideAdjustedDamage(*this, damage, critical);
    if (!survivesDamage(*this, blow, damage))
        return;
    startBounceFromHit(blow);
    startBounceFlyFromHit(blow);
    turnOnAttacker(*this, blow);

    const std::int32_t facing = facingAfterHit(*this, *blow);
    if (decideHurtReaction(damage, stateApplied, evaded))
        hurt(neighborTile(tile(), facing));
    applyContestedHitState(blow, level, negativeEffects);
}

void NPC::hitByEffect(const std::shared_ptr<Effect>& effect)
{
    const std::shared_ptr<Effect> blow = effect;
    if (ignoresHit(*this, blow))
        return;
    // Death may take the character off every list; it lives until the hit ends.
    [[maybe_unused]] const std::shared_ptr<Element> self = weak_from_this().lock();
    if (hasProtectionSpecialKind(6, 1)) {
        castBeAttackedMagics(blow);
        return;
    }
    // A parasite keeps the shared rules whatever the game's profile.
    std::int32_t damage = computeEffectDamage(blow, false, 0);
    bool critical = false;
    damage = applyCriticalHit(blow, damage, critical);
    bool stateApplied = false;
    if (Engine::getRandomInt(99, 0) < hitChance(blow->Evade, evade()).sideEffect) {
        applyHitSideEffects(blow);
        stateApplied = applyHitStates(blow, std::clamp(blow->Level, 1, 10), 0);
    }
    creditHitExperience(blow, Level);
    applyManaDamage(blow);
    // A shield does not stop what already lives in the body.
    if (Invincible > 0 || isPlayerSideInvincible())
        damage = 0;
    damage = sideAdjustedDamage(*this, damage, critical);
    if (!survivesDamage(*this, blow, damage))
        return;
    turnOnAttacker(*this, blow);
    if (Engine::getRandomInt(3, 0) == 0 && !stateApplied && !petrified && !immobilized)
        enterHurtAction();
}

