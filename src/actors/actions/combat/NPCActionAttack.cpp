/*
 * Plays one attack from its start to the return to standing. enter settles the target, the magic,
 * the animation, the duration and the moment of the blow, in that order, because each choice feeds
 * the next. update then compares the elapsed time with hitTime_ to strike once through applyHit,
 * and with the duration to stand. Drawing uses the same clock, with frameTime stretching or
 * squeezing it to the sprite's own length, and exit drops whatever blow is still pending.
 */
#include "actors/actions/combat/NPCActionAttack.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/actions/combat/CombatWorld.h"
#include "engine/Engine.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"

#include <vector>

namespace {

// The fighting state is set to last this long when an attack starts, and again when its blow
// lands.
constexpr std::uint64_t kAttackFightMs = 10000;

std::shared_ptr<GameElement> attackerElement(NPC& npc)
{
    return std::dynamic_pointer_cast<GameElement>(npc.weak_from_this().lock());
}

// The magic in the player's practice slot, if any.
std::shared_ptr<Magic> practiceSlotMagic()
{
    MagicManager* magics = CombatWorld::playerMagics();
    if (!magics)
        return nullptr;
    const std::int32_t index = magics->xiuLianIndex();
    // The slot is checked first, because the index is turned into an unsigned one to reach the
    // magic.
    if (!magics->hasMagicAt(index))
        return nullptr;
    return magics->activeSlots[static_cast<std::size_t>(index)].magic;
}

}  // namespace

void NPCActionAttack::enter()
{
    npc->clearReservedTileInOccupancy();
    npc->path.clear();
    npc->offsetX = 0.0f;
    npc->offsetY = 0.0f;
    npc->actionStartTime = npc->time();
    hitDone_ = false;
    npc->fighting = true;
    npc->fightingTimeLeft = kAttackFightMs;

    Player* player = dynamic_cast<Player*>(npc);
    targetTile_ = player ? player->actionTargetTile() : npc->attackLaunch.attackTile;
    target_ = CombatWorld::actionTarget(*npc);
    // Set before chooseKind, which needs the practised magic to decide on SpecialAttack.
    if (player)
        practiceMagic_ = practiceSlotMagic();
    if (npc->attackLaunch.hasPreparedAttackMagic)
        attackMagic_ = npc->attackLaunch.preparedAttackMagic;
    else
        attackMagic_ = npc->prepareAttack(targetTile_, target_.lock(), npc->attackLaunch.attackTargetMode);

    kind_ = chooseKind();
    npc->actionKind = kind_;
    const IMPImagePtr shown = sprite();
    // The full length is kept for frameTime, while the action lasts animationLength(), which
    // AttackSpeed may shorten.
    animationLength_ = IMP::getAnimationLength(shown);
    npc->GameElement::actionDuration = animationLength();
    const FrameRatio ratio = kind_ == NPCActionKind::SpecialAttack ? CombatWorld::specialAttackReleaseRatio()
                                                                    : CombatWorld::attackReleaseRatio();
    hitTime_ = releaseTime(npc->GameElement::actionDuration, framesPerDirection(shown), ratio.numerator,
                           ratio.denominator);
    playSound();
}

std::int32_t NPCActionAttack::chooseKind()
{
    const bool withAttack1 = npc->canPerformAction(NPCActionKind::Attack1);
    const bool withAttack2 = npc->canPerformAction(NPCActionKind::Attack2);
    Player* player = dynamic_cast<Player*>(npc);
    if (!player) {
        std::vector<std::int32_t> candidates{NPCActionKind::Attack};
        if (withAttack1)
            candidates.push_back(NPCActionKind::Attack1);
        if (withAttack2)
            candidates.push_back(NPCActionKind::Attack2);
        // Each candidate equally likely; a lone one needs no draw.
        if (candidates.size() == 1)
            return candidates.front();
        const int last = static_cast<int>(candidates.size()) - 1;
        return candidates[static_cast<std::size_t>(Engine::getRandomInt(0, last))];
    }
    // Each draw stands for one animation and falls back to Attack when that one is missing. A
    // player with Attack1 but no Attack2 therefore uses Attack for draws 0 and 2, two times in
    // three.
    const int draw = Engine::getRandomInt(0, 2);
    if (draw == 1 && withAttack1)
        return NPCActionKind::Attack1;
    if (draw != 2 || !withAttack2)
        return NPCActionKind::Attack;
    // Stored even when the choice ends at Attack2, so applyHit still launches this magic when the
    // practised one has no sprite for the character.
    specialAttackMagic_ = player->practiceAttackMagic();
    if (specialAttackMagic_ && practiceMagic_ && practiceMagic_->actionSpriteForUser(attackerElement(*npc)))
        return NPCActionKind::SpecialAttack;
    return NPCActionKind::Attack2;
}

void NPCActionAttack::update(std::uint64_t)
{
    // The blow may end the attacker's place in the world.
    const auto keepAlive = npc->weak_from_this().lock();
    // Regrouping is looked at before the blow, so a partner called back early leaves without
    // striking.
    if (npc->updatePartnerRegroup()) {
        npc->actionController->setActionUnlessFinal(NPCActionKind::Stand);
        return;
    }
    const std::uint64_t elapsed = elapsedInAction();
    // The blow before the end, so one that falls on the last moment lands.
    if (!hitDone_ && elapsed >= hitTime_) {
        applyHit();
        // The blow may have brought in another action, which must not be replaced by Stand.
        if (npc->actionController->current().get() != this)
            return;
    }
    if (elapsed >= npc->GameElement::actionDuration)
        npc->actionController->setActionUnlessFinal(NPCActionKind::Stand);
}

void NPCActionAttack::applyHit()
{
    // Set before the blow, so that nothing it triggers can make it fall twice.
    hitDone_ = true;
    const std::shared_ptr<GameElement> target = target_.lock();
    bool landed = npc->firePreparedAttack(targetTile_, target);
    // The plain attack is tried only when no prepared one went off.
    if (!landed)
        landed = npc->attackTarget(targetTile_, target, npc->attackLaunch.attackTargetMode);
    Player* player = dynamic_cast<Player*>(npc);
    if (player && specialAttackMagic_) {
        // The special magic comes on top of the first blow, whether or not that one landed.
        npc->setPreparedAttackMagic(specialAttackMagic_, 0);
        if (player->launchPreparedAttack(*npc, targetTile_, target))
            landed = true;
    }
    if (landed) {
        npc->fighting = true;
        npc->fightingTimeLeft = kAttackFightMs;
        npc->lastActionTime = npc->time();
    }
    // Done for a missed blow as well.
    npc->endSpecialStateOnAction();
}

void NPCActionAttack::exit(std::int32_t, bool)
{
    // A prepared blow never outlives its attack, landed or not.
    npc->clearPendingAttack();
}

bool NPCActionAttack::canSwitchTo(std::int32_t requested) const
{
    // Stand is not among them: the attack's own way back goes through setActionUnlessFinal.
    return requested == NPCActionKind::Hurt || requested == NPCActionKind::Death || requested == NPCActionKind::Hide;
}

IMPImagePtr NPCActionAttack::sprite() const
{
    // A sprite brought by the attack magic wins over the one of the chosen kind.
    if (attackMagic_ && attackMagic_->sprites.action)
        return attackMagic_->sprites.action;
    switch (kind_) {
    case NPCActionKind::Attack1:
        return npc->actionResources[ActionResourceIndex::Attack1].image;
    case NPCActionKind::Attack2:
        return npc->actionResources[ActionResourceIndex::Attack2].image;
    case NPCActionKind::SpecialAttack:
        if (practiceMagic_)
            if (IMPImagePtr image = practiceMagic_->actionSpriteForUser(attackerElement(*npc)))
                return image;
        return npc->actionResources[ActionResourceIndex::SpecialAttack].image;
    default:
        return npc->actionResources[ActionResourceIndex::Attack].image;
    }
}

IMPImagePtr NPCActionAttack::shadowSprite() const
{
    switch (kind_) {
    case NPCActionKind::Attack1:
        return npc->actionResources[ActionResourceIndex::Attack1].shadow;
    case NPCActionKind::Attack2:
        return npc->actionResources[ActionResourceIndex::Attack2].shadow;
    case NPCActionKind::SpecialAttack:
        if (practiceMagic_ && practiceMagic_->sprites.actionShadow)
            return practiceMagic_->sprites.actionShadow;
        return npc->actionResources[ActionResourceIndex::SpecialAttack].shadow;
    default:
        return npc->actionResources[ActionResourceIndex::Attack].shadow;
    }
}

std::uint64_t NPCActionAttack::frameTime() const
{
    const std::uint64_t elapsed = elapsedInAction();
    const std::uint64_t duration = npc->GameElement::actionDuration;
    // Past the end the full length is returned, and a duration of zero never reaches the division.
    if (duration == 0 || elapsed >= duration)
        return animationLength_;
    // With a sprite of 800 ms shortened to 400, an elapsed 100 shows time 200. The wide product
    // keeps the multiplication from overflowing.
    const unsigned __int128 scaled = static_cast<unsigned __int128>(elapsed) * animationLength_;
    return static_cast<std::uint64_t>(scaled / duration);
}

ActionFrame NPCActionAttack::draw(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return ActionFrame::atTime(sprite(), npc->direction, frameTime(), offsetX, offsetY, true);
}

ActionFrame NPCActionAttack::drawShadow(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return ActionFrame::atTime(shadowSprite(), npc->direction, frameTime(), offsetX, offsetY, true);
}

std::uint32_t NPCActionAttack::animationLength()
{
    const std::uint32_t length = IMP::getAnimationLength(sprite());
    if (npc->AttackSpeed <= 1 || length == 0)
        return length;
    const auto speed = static_cast<std::uint32_t>(npc->AttackSpeed);
    // A speed of 2 turns 800 into 400. A length of 3 at speed 5 would divide to 0, so 1 is
    // returned instead.
    return length < speed ? 1 : length / speed;
}

void NPCActionAttack::playSound()
{
    npc->playActionSound(kind_);
}
