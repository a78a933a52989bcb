// An effect striking the player: the roll against its evade, the side
// effects, the critical, the shield and the life loss, the memory of the
// attacker and the Hurt toward where the blow came from. Unlike a
// character, the player's death is its own (applyLifeChange starts it).
#include "player/core/Player.h"

#include "actors/actions/NPCActionKind.h"
#include "actors/npcmanager/NPCRelations.h"
#include "effects/Effect.h"
#include "magic/definition/Magic.h"
#include "npc/hits/HitChance.h"
#include "platform/config/Config.h"
#include "player/combat/PlayerShield.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cmath>

namespace {

std::int32_t playerHitDamageProfile()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() ? world->global()->damageProfile : 0;
}

// The neighbour tile back along the blow's flight.
TileCoord tileTowardBlow(const Player& player, const Effect& effect)
{
    const float angle =
        std::atan2(static_cast<float>(effect.directionVectorX), -static_cast<float>(effect.directionVectorY));
    return neighborTile(player.tile(), directionIndexFromAngle(angle));
}

// A character of the live world that struck the player is remembered and
// fought back.
void rememberPlayerAttacker(Player& player, const Effect& effect)
{
    const std::shared_ptr<GameElement> attacker = effect.User;
    if (!isLiveWorldNpc(attacker))
        return;
    player.lastCombatTarget = attacker;
    player.lastCombatTargetTime = player.time();
    player.lastHitDirection = {effect.directionVectorX, effect.directionVectorY};
    player.hasLastHitDirection = effect.directionVectorX != 0 || effect.directionVectorY != 0;
    player.setAttackTarget(attacker);
}

}  // namespace

void Player::onEffectHitFollowUp(const std::shared_ptr<Effect>& effect, std::int32_t roll)
{
    // The blow may end its own effect while it runs; keep both alive.
    const std::shared_ptr<Effect> blow = effect;
    if (!blow || actionKind == NPCActionKind::Death || isHidden())
        return;
    [[maybe_unused]] const std::shared_ptr<Element> self = weak_from_this().lock();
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
    const bool sideEffects = !evaded || !Config::settings().evadeAttachedNegativeEffects;
    const std::int32_t profile = playerHitDamageProfile();
    const std::int32_t damage = computeEffectDamage(blow, evaded, profile);
    bool applied = false;
    if (sideEffects && roll < hitChance(blow->Evade, defenderEvade).sideEffect) {
        applyHitSideEffects(blow);
        applied = applyHitStates(blow, level, profile);
    }
    // The player's own side striking the player earns no hit experience
    // and no kill reward: it would pay the player for hurting itself.
    bool critical = false;
    std::int64_t dealt = applyCriticalHit(blow, damage, critical);
    applyManaDamage(blow);
    if (Invincible > 0 || isInvincibleByCheat())
        dealt = 0;
    else if (dealt > 0 && breakShieldUnder(*this, dealt)) {
        castBeAttackedMagics(blow);
        applyContestedHitState(blow, level, sideEffects);
        return;
    }
    const std::int32_t loss = scaleDamageForAlly(static_cast<std::int32_t>(dealt));
    if (critical && loss > 0)
        showCriticalText(loss);
    restoreCasterOnHit(blow, std::min(loss, Life));
    if (loss > 0)
        addRage(1);
    rememberPlayerAttacker(*this, *blow);

    applyLifeChange(-loss, false);
    castBeAttackedMagics(blow);
    startBounceFromHit(blow);
    startBounceFlyFromHit(blow);
    if (Life < 1) {
        Life = 0;
        return;
    }
    if (decideHurtReaction(loss, applied, evaded))
        hurt(tileTowardBlow(*this, *blow));
    applyContestedHitState(blow, level, sideEffects);
}
