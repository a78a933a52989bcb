// A summoning (MoveKind 22) keeps the character it summoned alive for its
// life time and stands where it stands; when the life ends the summon dies
// with the effect, and when the summon dies first the effect vanishes where
// it fell.
#include "effects/Effect.h"

#include "npc/core/NPC.h"

namespace {

constexpr std::int32_t kSummonMoveKind = 22;

bool summonIsActive(const NPC& summoned)
{
    return !summoned.isInDeathAction() && !summoned.isHidden();
}

void standOn(Effect& effect, const NPC& summoned)
{
    effect.tileX = summoned.tileX;
    effect.tileY = summoned.tileY;
    effect.offsetX = summoned.offsetX;
    effect.offsetY = summoned.offsetY;
}

}  // namespace

void Effect::followSummonedNpc()
{
    if (moveKind() != kSummonMoveKind || Vanishing || Doing == 2)
        return;
    const std::shared_ptr<NPC> summoned = summonedNpc.lock();
    if (summoned && summonIsActive(*summoned)) {
        standOn(*this, *summoned);
        if (isLifeTimeOver()) {
            Vanishing = true;
            beginVanish(tile());  // kills the summon
        }
        return;
    }
    summonedNpc.reset();
    Vanishing = true;
    beginVanish(tile());
}

void Effect::onSummonedNpcDied(const std::shared_ptr<NPC>& character)
{
    if (!character || summonedNpc.lock() != character)
        return;
    standOn(*this, *character);
    summonedNpc.reset();
    if (Doing != 2 && !Vanishing) {
        Vanishing = true;
        beginVanish(tile());
    }
}

void Effect::releaseFollowedNpc(bool kill)
{
    const std::shared_ptr<NPC> summoned = summonedNpc.lock();
    summonedNpc.reset();
    if (!summoned)
        return;
    // Compared by address: during a teardown this effect's own reference
    // has already expired, and an expired one is cleared as well.
    const std::shared_ptr<Effect> summoning = summoned->summoningEffect.lock();
    if (!summoning || summoning.get() == this)
        summoned->summoningEffect.reset();
    if (kill && summonIsActive(*summoned)) {
        summoned->Life = 0;
        summoned->onDeath();
    }
}
