// A parasitic effect fastens on the first character it hits and rides on
// it, hitting it again at every interval and launching the level's
// ParasiticMagic from it, until the host is gone, the user is gone or the
// damage dealt reaches the level's maximum.

#include "effects/Effect.h"

#include "actors/actions/NPCActionKind.h"
#include "effects/followup/FollowUpValues.h"
#include "effects/parasitic/RepeatedHits.h"
#include "magic/definition/Magic.h"
#include "magic/dispatch/MagicDispatchContext.h"
#include "npc/core/NPC.h"

namespace {

bool hostHasLeft(const std::shared_ptr<NPC>& host)
{
    return !host || host->actionKind == NPCActionKind::Death || host->actionKind == NPCActionKind::Hide;
}

// The damage of one tick: a Kind-2 user's level Effect when the level sets
// one, else the user's attack, with the user's magic-effect bonus.
std::int32_t tickDamage(const Effect& effect)
{
    const auto user = std::dynamic_pointer_cast<NPC>(effect.User);
    if (!user)
        return 0;
    const std::int32_t levelValue = effect.clampedLevelData().Effect;
    const std::int32_t base = (levelValue != 0 && user->Kind == 2) ? levelValue : user->attack();
    return user->applyMagicEffectBonus(effect.magic, base);
}

}  // namespace

bool Effect::beginParasitic(const std::shared_ptr<NPC>& character, TileCoord tile)
{
    if (Magic::levelRecord(magic, Level).Parasitic <= 0 || !character)
        return false;
    ParasiticTarget = character;
    ParasiticTotalEffect = 0;
    ParasiticElapsedMilliseconds = 0;
    tileX = character->tileX;
    tileY = character->tileY;
    offsetX = character->offsetX;
    offsetY = character->offsetY;
    // Neither finished nor drawn as vanishing while it rides on the host.
    Doing = 1;
    Vanishing = true;
    flags = 0;
    BeginTime = time();
    LifeTime = vanishDuration();
    playSound(1);
    // Attaching is the first hit.
    character->hitByEffect(std::static_pointer_cast<Effect>(sharedFromThis()));
    if (Damage > 0)
        ParasiticTotalEffect = RepeatedHits::addSaturating(ParasiticTotalEffect, Damage);
    applyExplodeMagic(tile);
    return true;
}

void Effect::endParasitism()
{
    ParasiticTarget.reset();
    ParasiticElapsedMilliseconds = 0;
    ParasiticTotalEffect = 0;
    Doing = 2;
    Vanishing = false;
    flags = kFinishedState;
}

void Effect::applyParasiticMagic(std::uint64_t delta)
{
    const std::shared_ptr<NPC> host = ParasiticTarget.lock();
    if (hostHasLeft(host)) {
        endParasitism();
        return;
    }
    tileX = host->tileX;
    tileY = host->tileY;
    offsetX = host->offsetX;
    offsetY = host->offsetY;
    if (!User) {
        endParasitism();
        return;
    }
    const MagicLevelLinks& links = Magic::levelRecord(magic, Level);
    if (!RepeatedHits::takeInterval(ParasiticElapsedMilliseconds, delta,
                                    static_cast<std::uint64_t>(links.ParasiticInterval)))
        return;

    if (followUpLinkCounts(links.parasiticMagic)) {
        std::shared_ptr<Magic> link = links.parasiticMagic;
        const TileCoord destination = awayFromUserDestination(*this, tile());
        const FollowUpValues values = followUpValues(*this, *link, FollowUpKind::ParasiticMagic);
        // A refused link skips only the launch; the damage tick still comes.
        if (std::shared_ptr<MagicDispatchContext> context =
                enterRuntimeLinkedMagic(dispatchContext, link, "ParasiticMagic"))
            Magic::use(link, User, tile(), destination, Level, values.attack, values.evade, Launcher, host, context);
    }

    const std::shared_ptr<Effect> hit = RepeatedHits::makeOneHitEffect(*this, *host);
    hit->Target = host;
    hit->DestOffsetX = host->offsetX;
    hit->DestOffsetY = host->offsetY;
    hit->Damage = tickDamage(*this);
    hit->Damage2 = Magic::damage2ForUser(magic, Level, User);
    hit->Damage3 = Magic::damage3ForUser(magic, Level, User);
    hit->DamageMana = clampedLevelData().EffectMana;
    hit->directionVectorX = directionVectorX;
    hit->directionVectorY = directionVectorY;
    hit->direction = direction;
    host->hitByEffect(hit);
    if (hit->Damage > 0)
        ParasiticTotalEffect = RepeatedHits::addSaturating(ParasiticTotalEffect, hit->Damage);
    const std::int32_t maxEffect = Magic::levelRecord(magic, Level).ParasiticMaxEffect;
    if (maxEffect > 0 && ParasiticTotalEffect >= maxEffect)
        endParasitism();
}
