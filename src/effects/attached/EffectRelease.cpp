// How an effect lets go of characters: one hold at a time (the carried
// user, the sticky target, the attached group, the transported user), a
// character that leaves the world, and everything at once when the effect
// ends. A character's own list of holding effects keeps this effect while
// any hold still refers to the character.
#include "effects/Effect.h"

#include "npc/core/NPC.h"
#include "player/core/Player.h"

#include <algorithm>
#include <utility>

namespace {

std::shared_ptr<Effect> selfOf(Effect& effect)
{
    // Empty while the effect is being destroyed; the character's expired
    // entries are then pruned by the release itself.
    return std::static_pointer_cast<Effect>(effect.weak_from_this().lock());
}

}  // namespace

bool Effect::stillHoldsCharacter(const std::shared_ptr<NPC>& character) const
{
    if (!character)
        return false;
    if (CarryUserActive && CarriedUser.lock() == character)
        return true;
    if (StickyTarget.lock() == character)
        return true;
    if (moveKind() == kTransportMoveKind && !transportFinished && User == character)
        return true;
    return std::any_of(AttachedNPC.begin(), AttachedNPC.end(),
                       [&](const AttachedCharacter& entry) { return entry.character.lock() == character; });
}

void Effect::releaseAttachedCharacter(const std::shared_ptr<NPC>& character)
{
    if (character && !stillHoldsCharacter(character))
        character->releaseAttachedEffect(selfOf(*this));
}

void Effect::releaseCarriedUser()
{
    const std::shared_ptr<NPC> user = CarriedUser.lock();
    CarriedUser.reset();
    CarryUserActive = false;
    if (!user)
        return;
    if (const std::shared_ptr<Effect> self = selfOf(*this))
        user->releaseCarrierEffect(self);
    releaseAttachedCharacter(user);
}

void Effect::releaseHeldCharacters()
{
    const std::shared_ptr<NPC> sticky = StickyTarget.lock();
    StickyTarget.reset();
    const std::vector<AttachedCharacter> released = std::exchange(AttachedNPC, {});
    releaseAttachedCharacter(sticky);
    for (const AttachedCharacter& entry : released)
        releaseAttachedCharacter(entry.character.lock());
}

void Effect::endTransport()
{
    if (moveKind() != kTransportMoveKind)
        return;
    transportFinished = true;
    const std::shared_ptr<NPC> user = std::dynamic_pointer_cast<NPC>(User);
    if (!user)
        return;
    if (const std::shared_ptr<Effect> self = selfOf(*this))
        user->releaseHolderEffect(self);
    releaseAttachedCharacter(user);
}

void Effect::detachNpc(const std::shared_ptr<NPC>& character)
{
    if (!character)
        return;
    const std::shared_ptr<Effect> self = selfOf(*this);
    if (CarriedUser.lock() == character) {
        CarriedUser.reset();
        CarryUserActive = false;
        if (self)
            character->releaseCarrierEffect(self);
    }
    if (StickyTarget.lock() == character)
        StickyTarget.reset();
    std::erase_if(AttachedNPC, [&](const AttachedCharacter& entry) {
        const std::shared_ptr<NPC> held = entry.character.lock();
        return !held || held == character;
    });
    if (moveKind() == kTransportMoveKind && User == character) {
        flags = kFinishedState;
        transportFinished = true;
        if (self)
            character->releaseHolderEffect(self);
    }
    character->releaseAttachedEffect(self);
}

void Effect::releaseAll(bool endOfLife)
{
    const std::shared_ptr<Effect> self = selfOf(*this);
    if (const std::shared_ptr<NPC> user = std::dynamic_pointer_cast<NPC>(User)) {
        if (auto* player = dynamic_cast<Player*>(user.get())) {
            // Expired during a teardown, when this effect cannot be named.
            const std::shared_ptr<Effect> bonus = player->criticalBonusEffect.lock();
            if (!bonus || bonus == self)
                player->criticalBonusEffect.reset();
        }
        if (self && user->shieldEffect.lock() == self) {
            user->shieldEffect.reset();
            user->shieldCount = 0;
            user->shieldDuration = 0;
        }
        std::erase_if(user->protectionEffects, [&](const std::weak_ptr<Effect>& entry) {
            const std::shared_ptr<Effect> held = entry.lock();
            return !held || held == self;
        });
    }
    releaseCarriedUser();
    // Only the normal end kills the summon; a teardown (freeing the world,
    // loading a save, the destructor) clears both references, so no death
    // runs while the world is being freed.
    releaseFollowedNpc(endOfLife && self);
    releaseHeldCharacters();
    ParasiticTarget.reset();
    ParasiticElapsedMilliseconds = 0;
    ParasiticTotalEffect = 0;
    endTransport();
    releaseControlledNpc();
    User.reset();
}
