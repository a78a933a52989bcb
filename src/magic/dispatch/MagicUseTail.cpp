// The common end of every launch: what follows a cast whether or not its
// launcher made any effect.
#include "MagicUse.h"

#include "actors/npcmanager/NPCRelations.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "npc/core/NPC.h"
#include "world/LiveWorld.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/map/Map.h"

#include <algorithm>

namespace {

// A roll 0..99 passes below `probability`; 100 or more always passes.
bool rollBelow(std::int32_t probability)
{
    // A probability of 0 or less never passes; 30 passes for the rolls 0 to 29.
    return Engine::getRandomInt(99, 0) < probability;
}

// The caster as a character of the live world, or none.
std::shared_ptr<NPC> liveCaster(const MagicUseRequest& request)
{
    // A user that is no NPC, or one that has left the live world, gives null, and the steps that
    // need a living caster then do nothing.
    auto npc = std::dynamic_pointer_cast<NPC>(request.user);
    return npc && isLiveWorldNpc(npc) ? npc : nullptr;
}

void carryUser(const MagicUseRequest& request, const EffectList& effects)
{
    const Magic& magic = *request.magic;
    if (magic.CarryUser <= 0 || effects.empty())
        return;
    const std::shared_ptr<NPC> npc = liveCaster(request);
    if (!npc || npc->isInDeathAction() || npc->isHidden())
        return;
    // The list is known not to be empty, so the upper bound is at least 0, as std::clamp requires.
    // With three effects, an index of 7 picks the last one and -1 the first.
    const auto last = static_cast<std::int32_t>(effects.size()) - 1;
    const std::shared_ptr<Effect>& carrier =
        effects[static_cast<std::size_t>(std::clamp(magic.CarryUserSpriteIndex, 0, last))];
    if (carrier)
        carrier->beginCarryingUser(npc);
}

void queueSecondMagic(const MagicUseRequest& request)
{
    const MagicLevelLinks& links = request.levelLinks();
    const LiveWorld* world = LiveWorld::current();
    if (!links.secondMagic || !world || !world->effectManager())
        return;
    std::shared_ptr<MagicDispatchContext> child =
        enterRuntimeLinkedMagic(request.context, links.secondMagic, "SecondMagic");
    if (!child)
        return;
    // A negative delay becomes 0 before the conversion to unsigned; -1 would otherwise turn into
    // an enormous delay.
    const auto delay = static_cast<std::uint64_t>(std::max<std::int64_t>(links.SecondMagicDelay, 0));
    world->effectManager()->addDelayedEffect(links.secondMagic, request.user, request.origin, request.destination,
                                             request.level, request.launcher, request.target, delay, child);
}

void castRandMagic(const MagicUseRequest& request)
{
    const MagicLevelLinks& links = request.levelLinks();
    // The roll stands last, so a level without a usable RandMagic draws no random number, and a
    // failed roll creates no context in the chain.
    if (!links.randMagic || !links.randMagic->loaded || links.RandMagicProbability <= 0 ||
        !rollBelow(links.RandMagicProbability))
        return;
    std::shared_ptr<MagicDispatchContext> child =
        enterRuntimeLinkedMagic(request.context, links.randMagic, "RandMagic");
    if (!child)
        return;
    // Magic::use may replace the pointer it is given with a ChangeMagic, so it gets a local copy
    // and the level record keeps its link.
    std::shared_ptr<Magic> link = links.randMagic;
    const std::int32_t value = Magic::effectValueForUser(link.get(), request.user, request.level, 0);
    // The linked launch runs completely, its own tail included, before this tail continues; the
    // chain limits bound that recursion. Its effects are not added to this launch's list.
    Magic::use(link, request.user, request.origin, request.destination, request.level, value, request.evade,
               request.launcher, request.target, child);
}

// Some magics cost their caster a share of their strength.
void takeSideEffectCost(const MagicUseRequest& request)
{
    const Magic& magic = *request.magic;
    const std::shared_ptr<NPC> npc = liveCaster(request);
    if (!npc || magic.SideEffectProbability < 1 || magic.SideEffectPercent == 0 ||
        !rollBelow(magic.SideEffectProbability))
        return;
    // The three strengths are added in 64 bits, and the sum is cut to the int32 range before the
    // multiplication to keep the product from overflowing as well.
    const std::int64_t strength = std::int64_t{request.effectValue} +
                                  Magic::secondaryEffectValueForUser(magic, request.level, request.user, 0) +
                                  Magic::secondaryEffectValueForUser(magic, request.level, request.user, 1);
    // Pack values can be anything: the product saturates instead of wrapping.
    const std::int64_t product = std::clamp<std::int64_t>(strength, INT32_MIN, INT32_MAX) * magic.SideEffectPercent;
    const std::int32_t total = SaturatingConversions::clampToInt32(product);
    // The percentage is still unscaled here: strength 250 at 30 percent gives 7500 and costs 75. A
    // total below 100 would divide to 0 and a negative one is no cost, so both are skipped.
    if (total > 99)
        npc->loseBySideEffect(magic.SideEffectType, total / 100);
}

void jumpToDestination(const MagicUseRequest& request)
{
    const MagicLevelLinks& links = request.levelLinks();
    const std::shared_ptr<NPC> npc = liveCaster(request);
    const LiveWorld* world = LiveWorld::current();
    // A destination outside the map cancels the jump before the landing magic enters the chain, so
    // no budget is spent on it.
    if (!npc || links.JumpToTarget < 1 || !world || !world->map() || !world->map()->isInside(request.destination))
        return;
    std::shared_ptr<MagicDispatchContext> child;
    if (links.jumpEndMagic)
        child = enterRuntimeLinkedMagic(request.context, links.jumpEndMagic, "JumpEndMagic");
    // The caster jumps even when its landing magic is refused.
    npc->startForcedMove(request.destination, npc, child ? links.jumpEndMagic : nullptr, request.level,
                         request.launcher, static_cast<float>(links.JumpMoveSpeed), PointF{}, 0, 0, 0, 0, false,
                         child);
}

void dieAfterUse(const MagicUseRequest& request)
{
    const std::shared_ptr<NPC> npc = liveCaster(request);
    if (!npc || request.magic->DieAfterUse < 1)
        return;
    // Life is set to 0 first, so that onDeath already finds the character without life.
    npc->Life = 0;
    npc->onDeath();
}

}  // namespace

std::vector<std::shared_ptr<Effect>> Magic::finishUse(const MagicUseRequest& request,
                                                      std::vector<std::shared_ptr<Effect>> effects)
{
    // The effects receive their chain before any other step, so it is in place when one of them
    // starts carrying the caster.
    for (const std::shared_ptr<Effect>& effect : effects) {
        if (effect)
            effect->dispatchContext = request.context;
    }
    // The order matters: a RandMagic is cast before the caster pays or jumps, and death comes last
    // because the earlier steps still act on or through the caster.
    carryUser(request, effects);
    queueSecondMagic(request);
    castRandMagic(request);
    takeSideEffectCost(request);
    jumpToDestination(request);
    dieAfterUse(request);
    return effects;
}
