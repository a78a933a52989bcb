// A loaded effect takes hold again of what it held when the game was saved.
// The save keeps only the effect's side of each hold (by reference); the
// characters' side (the transport's holder, the attached-effect lists, the
// hiding carrier, the buff list, the self shield, the player's rage effect)
// is rebuilt here, once per effect, after the manager has listed it.
#include "effects/Effect.h"

#include "actors/npcmanager/NPCRelations.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>

namespace {

// The user lists the effect among its buffs once, last, and forgets the
// buffs that have ended.
void relistBuff(NPC& user, const std::shared_ptr<Effect>& self)
{
    std::erase_if(user.buffEffects, [&](const std::weak_ptr<Effect>& entry) {
        const std::shared_ptr<Effect> buff = entry.lock();
        return !buff || buff == self;
    });
    user.buffEffects.push_back(self);
}

void restoreShield(Effect& effect, NPC& user, const std::shared_ptr<Effect>& self)
{
    if (!effect.SelfShieldBound || effect.SelfShieldLife <= 0 || effect.SelfShieldRemainingMilliseconds == 0)
        return;
    user.shieldEffect = self;
    user.shieldCount = effect.SelfShieldLife;
    user.shieldStartTime = user.time();
    user.shieldDuration = effect.SelfShieldRemainingMilliseconds;
}

void restoreRage(NPC& user, const std::shared_ptr<Effect>& self)
{
    const LiveWorld* game = LiveWorld::current();
    if (!game || !game->global() || !game->global()->rageSystem)
        return;
    if (auto* player = dynamic_cast<Player*>(&user))
        player->rageEffect = self;
}

// A self effect that is running or still waiting to start is the user's
// buff, shield or rage effect again.
void restoreUserBinding(Effect& effect, const std::shared_ptr<Effect>& self)
{
    const MagicLevelData& level = effect.currentLevelData();
    const bool running = effect.Doing == 0 || effect.Doing == 1 || (effect.Doing == 2 && effect.WaitTime != 0);
    if (level.MoveKind != 13 || effect.Vanishing || !running || !isLiveWorldNpc(effect.User))
        return;
    NPC& user = static_cast<NPC&>(*effect.User);
    switch (level.SpecialKind) {
    case 3:
    case 6:
        relistBuff(user, self);
        break;
    case 11:
        restoreShield(effect, user, self);
        break;
    case 99:
        restoreRage(user, self);
        break;
    default:
        break;
    }
}

void restoreCarried(Effect& effect, const std::shared_ptr<Effect>& self)
{
    if (!effect.CarryUserActive || effect.magic.CarryUser <= 0)
        return;
    const std::shared_ptr<NPC> carried = effect.CarriedUser.lock();
    if (!carried || carried->isInDeathAction() || carried->isHidden()) {
        effect.CarriedUser.reset();
        effect.CarryUserActive = false;
        return;
    }
    carried->stopMovement();
    carried->addAttachedEffect(self);
    carried->moveToTile(effect.tile(), false, false);
    carried->setOffset(effect.offset(), false);
    carried->direction = effect.direction;
    if (effect.magic.HideUserWhenCarry > 0)
        carried->setCarrierEffect(self);
}

void holdAgain(const std::shared_ptr<NPC>& character, const std::shared_ptr<Effect>& self)
{
    if (!character)
        return;
    character->stopMovement();
    character->addAttachedEffect(self);
}

}  // namespace

void Effect::restoreAfterLoad()
{
    const std::shared_ptr<Effect> self = std::static_pointer_cast<Effect>(weak_from_this().lock());
    if (!self)
        return;
    if (currentLevelData().MoveKind == kTransportMoveKind && !transportFinished && !isFinished()) {
        const std::shared_ptr<NPC> user = std::dynamic_pointer_cast<NPC>(User);
        if (user && user->isInWorld())
            user->attachEffect(self);
    }
    restoreCarried(*this, self);
    // A copy: registering may prune the character's lists, never this one.
    const std::vector<AttachedCharacter> attached = AttachedNPC;
    for (const AttachedCharacter& entry : attached)
        holdAgain(entry.character.lock(), self);
    holdAgain(StickyTarget.lock(), self);
    restoreUserBinding(*this, self);
}
