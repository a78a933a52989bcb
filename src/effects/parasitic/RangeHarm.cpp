// The harm step of a range pulse on one character: whether it is a target,
// the roll that decides its statuses (and, with the game's option, the
// evade of the whole pulse), and the hit that carries the pulse's damage.

#include "effects/Effect.h"

#include "actors/npcmanager/NPCRelations.h"
#include "effects/parasitic/RangeTargets.h"
#include "effects/parasitic/RepeatedHits.h"
#include "engine/Engine.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "platform/config/Config.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

namespace {

bool partnersJoinCombat()
{
    const LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    return global && global->partnerCombat;
}

bool isRangeHarmTarget(const Effect& effect, const std::shared_ptr<NPC>& user, const std::shared_ptr<NPC>& target)
{
    if (effect.magic.AttackAll > 0)
        return isTargetableCharacter(target);
    if (target == user)
        return false;
    if (dynamic_cast<const Player*>(target.get()) || target->Kind == NPCKind::Fighter)
        return isHostileTarget(effect.Launcher, user, target);
    if (target->Kind == NPCKind::Partner)
        return partnersJoinCombat() && isHostileTarget(effect.Launcher, user, target);
    return false;
}

// The statuses of a pulse whose roll came below the threshold. A running
// freeze or poison keeps its time; petrification ends a freeze.
void applyRangeStatuses(const Effect& effect, NPC& target)
{
    if (target.petrified)
        return;
    const MagicLevelData& level = effect.clampedLevelData();
    const bool visual = effect.magic.NoSpecialKindEffect < 1;
    if (level.RangeFreeze != 0 && !target.frozen) {
        target.frozen = true;
        target.frozenRemaining = static_cast<std::uint64_t>(level.RangeFreeze);
        target.IsFronzenVisualEffect = visual;
    }
    if (level.RangePoison != 0 && !target.poisoned) {
        target.poisoned = true;
        target.poisonRemaining = static_cast<std::uint64_t>(level.RangePoison);
        target.poisonTickAccumulator = 0;
        target.IsPoisionVisualEffect = visual;
        const auto* user = dynamic_cast<const NPC*>(effect.User.get());
        if (user && (dynamic_cast<const Player*>(user) || user->Kind == NPCKind::Partner))
            target.recordPoisoner(effect.User);
    }
    if (level.RangePetrify != 0) {
        target.petrified = true;
        target.petrifiedRemaining = static_cast<std::uint64_t>(level.RangePetrify);
        target.IsPetrifiedVisualEffect = visual;
        target.clearFrozen();
    }
}

// The one-hit effect of the pulse's damage, aimed from the range effect's
// tile at the target's.
std::shared_ptr<Effect> rangeDamageHit(const Effect& effect, const NPC& target)
{
    const std::shared_ptr<Effect> hit = RepeatedHits::makeOneHitEffect(effect, target);
    const MagicLevelData& level = effect.clampedLevelData();
    hit->Damage = level.RangeDamage;
    hit->Damage2 = level.Effect2;
    hit->Damage3 = level.Effect3;
    hit->DamageMana = 0;
    hit->evadeDecided = effect.evadeDecided;
    hit->evadeResult = effect.evadeResult;
    const PointI toward = tileToPixelOffsetRounded(target.tile(), effect.tile(), {0, 0}, {0.0f, 0.0f});
    hit->directionVectorX = toward.x;
    hit->directionVectorY = toward.y;
    hit->direction = hit->directionIndexOf(toward.x, toward.y);
    return hit;
}

}  // namespace

void Effect::applyRangeHarm(const std::shared_ptr<NPC>& character)
{
    const auto user = std::dynamic_pointer_cast<NPC>(User);
    if (!user || !RangeTargets::passesRangeFilter(character) || !RangeTargets::withinRadius(*this, *character))
        return;
    if (!isRangeHarmTarget(*this, user, character) || character->isPlayerSideInvincible())
        return;
    const MagicLevelData& level = clampedLevelData();
    std::int32_t roll = Engine::getRandomInt(0, 99);
    const std::int32_t characterEvade = character->evade();
    evadeDecided = false;
    evadeResult = false;
    bool evaded = false;
    // With the option on, a character that evades the damage evades the
    // statuses with it.
    if (Config::settings().evadeAttachedNegativeEffects && level.RangeDamage > 0) {
        roll = character->resolvePercent(roll);
        evaded = character->rollEffectHit(std::static_pointer_cast<Effect>(sharedFromThis()), characterEvade, roll);
        evadeDecided = true;
        evadeResult = evaded;
    }
    if (!evaded && roll < RepeatedHits::statusThreshold(Evade, characterEvade))
        applyRangeStatuses(*this, *character);
    if (level.RangeDamage > 0)
        character->onEffectHitFollowUp(rangeDamageHit(*this, *character), roll);
}
