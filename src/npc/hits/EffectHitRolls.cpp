// The dice of an effect's blow: whether it is evaded, whether the struck
// character plays its Hurt action, and whether the player's blow turns
// critical. Each damage profile keeps the rules of the game it comes from.
#include "npc/core/NPC.h"

#include "effects/Effect.h"
#include "engine/Engine.h"
#include "npc/hits/HitChance.h"
#include "player/core/Player.h"
#include "resources/profile/GameProfile.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

std::int32_t hitRollDamageProfile()
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->global() ? world->global()->damageProfile : DamageProfile::Shared;
}

}  // namespace

// A negative roll means none was made yet, so one is drawn here; a roll already made passes
// unchanged. onEffectHitFollowUp tests this one value for both evasion and side effects.
std::int32_t NPC::resolvePercent(std::int32_t roll)
{
    return roll < 0 ? Engine::getRandomInt(99, 0) : roll;
}

// Returns true when the blow is evaded, not when it hits. The passed roll counts only under the
// Shared profile; the others draw their own.
bool NPC::rollEffectHit(const std::shared_ptr<Effect>& effect, std::int32_t defenderEvade, std::int32_t roll)
{
    if (!effect)
        return false;
    // An area effect may have rolled for all its targets already.
    if (effect->evadeDecided)
        return effect->evadeResult;
    const std::int32_t profile = hitRollDamageProfile();
    if (profile == DamageProfile::Shared)
        return roll >= hitChance(effect->Evade, defenderEvade).hit;
    const std::shared_ptr<NPC> attacker = std::dynamic_pointer_cast<NPC>(effect->User);
    const std::int64_t attackerEvade = attacker ? attacker->evade() : effect->Evade;
    if (profile == DamageProfile::Vesk2) {
        const std::int32_t draw = Engine::getRandomInt(99, 0);
        // With defender evade 50 against 30 the lead is 20: a draw of 20 evades, 21 lands.
        return std::int64_t{defenderEvade} - attackerEvade >= draw;
    }
    const std::int32_t draw = Engine::getRandomInt(100, 0);
    const std::int64_t attackerLevel = attacker ? attacker->Level : 0;
    // The chance to land, never below 30. Attacker evade 40 against 30 with levels 20 and 15 gives
    // 60 + 20 - 7 = 73, so a draw of 73 evades and 72 lands.
    const std::int64_t chance = std::max<std::int64_t>(
        30, 60 + 2 * (attackerEvade - defenderEvade) - (std::int64_t{Level} + attackerLevel) / 5);
    return draw >= chance;
}

bool NPC::decideHurtReaction(std::int32_t damage, bool stateApplied, bool evaded)
{
    const std::int32_t profile = hitRollDamageProfile();
    // Shared rules look at neither damage nor evasion, so even a blow reduced to nothing can cause
    // the Hurt action.
    if (profile == DamageProfile::Shared) {
        const std::int32_t draw = Engine::getRandomInt(3, 0);
        return draw == 0 && !stateApplied && !petrified && !immobilized;
    }
    if (damage <= 0 || stateApplied || immobilized || petrified)
        return false;
    // Evade makes the character steadier: at evade 20 a draw of 70 reacts and 69 does not.
    if (profile == DamageProfile::Vesk2)
        return Engine::getRandomInt(99, 0) > std::int64_t{evade()} + 49;
    if (evaded || poisoned)
        return false;
    // The clamp keeps the bound non-negative and within 32 bits for the cast. A higher evade
    // widens the first draw, so it exceeds the second more often.
    const std::int64_t reach =
        std::clamp<std::int64_t>(std::int64_t{evade()} + 50, 0, std::numeric_limits<std::int32_t>::max());
    const std::int32_t first = Engine::getRandomInt(static_cast<std::int32_t>(reach), 0);
    const std::int32_t second = Engine::getRandomInt(100, 0);
    return first <= second;
}

std::int32_t NPC::applyCriticalHit(const std::shared_ptr<Effect>& effect, std::int32_t damage, bool& critical)
{
    critical = false;
    const LiveWorld* world = LiveWorld::current();
    if (!effect || !world || !world->global() || !world->global()->rageSystem || !world->player())
        return damage;
    // Compares identity: a blow whose User is another character, even a summoned one, leaves the
    // damage unchanged.
    if (effect->User != world->player())
        return damage;
    const std::int32_t draw = Engine::getRandomInt(100, 0);
    return world->player()->applyCritical(damage, draw, critical);
}
