/*
 * Carries one cast from the stored request to its launch. Entering copies the pending magic,
 * target, tile and level, or for a player with nothing stored the selected slot, and works out
 * from the sprite how long the animation lasts and when the launch falls. Updates compare the
 * elapsed time with those two marks: the first leads to a single release, which checks the target,
 * charges a player and uses the magic, the second to Stand. Leaving the state clears the pending
 * magic, so the copies made on entry are what the cast runs on.
 */
#include "actors/actions/combat/NPCActionMagic.h"

#include "actors/actions/NPCActionController.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/actions/combat/CombatWorld.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "magic/definition/Magic.h"
#include "magic/launch/CasterRules.h"
#include "magic/manager/MagicManager.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint64_t kCastFightMs = 10000;

void showCastNotice(const std::string& text)
{
    if (LiveWorld* world = LiveWorld::current())
        world->showMessage(text);
}

std::uint64_t cooldownOf(const std::shared_ptr<Magic>& magic)
{
    // Negative cooldowns become 0 before the cast to unsigned, where -1 would turn into an
    // enormous wait. No magic also gives 0.
    return magic ? static_cast<std::uint64_t>(std::max<std::int64_t>(magic->ColdMilliSeconds, 0)) : 0;
}

}  // namespace

void NPCActionMagic::enter()
{
    npc->clearReservedTileInOccupancy();
    npc->path.clear();
    npc->offsetX = 0.0f;
    npc->offsetY = 0.0f;
    npc->actionStartTime = npc->time();
    released_ = false;

    target_ = CombatWorld::actionTarget(*npc);
    const PreparedMagicRecord& pending = npc->preparedMagic;
    magic_ = pending.pendingMagic;
    slotMagic_ = pending.pendingSourceMagic;
    targetTile_ = pending.pendingTargetTile;
    level_ = pending.pendingLevel;
    slotIndex_ = pending.pendingSlotIndex;
    // A weak pointer that was never set counts as expired too, so without a living stored target
    // the combat target taken above stays.
    if (!pending.pendingTarget.expired())
        target_ = pending.pendingTarget;

    needsLiveTarget_ = false;
    // The bottom bar and the live-target rule concern players only; another character with nothing
    // stored keeps a null magic and just plays the animation.
    if (dynamic_cast<Player*>(npc)) {
        if (!magic_)
            takeSelectedMagic();
        // A scripted cast goes ahead whatever became of its target.
        if (magic_ && !scripted)
            needsLiveTarget_ = Magic::isSelfSpecialKindLevel(*magic_, level_) && passesCasterTest(target_.lock());
    }

    npc->actionKind = NPCActionKind::Magic;
    // The length and the release time both come from sprite(), which depends on magic_, so they
    // are worked out only once the magic is settled.
    npc->GameElement::actionDuration = animationLength();
    const FrameRatio ratio = CombatWorld::magicReleaseRatio();
    releaseTime_ = releaseTime(npc->GameElement::actionDuration, framesPerDirection(sprite()), ratio.numerator,
                               ratio.denominator);
    npc->fighting = true;
    npc->fightingTimeLeft = kCastFightMs;
    playSound();
}

// Fills the cast from the selected slot once the position is in range and the slot is known to
// hold a magic. Each early return leaves magic_ null, and the state then shows its animation
// without launching anything.
void NPCActionMagic::takeSelectedMagic()
{
    const Player* player = dynamic_cast<const Player*>(npc);
    MagicManager* magics = CombatWorld::playerMagics();
    if (!player || !magics)
        return;
    const std::int32_t position = player->selectedBottomMagicPosition();
    if (position < 0 || position >= magics->bottomSlotCount())
        return;
    const std::int32_t index = magics->bottomSlotToIndex(position);
    if (!magics->hasMagicAt(index))
        return;
    const MagicSlot& slot = magics->activeSlots[static_cast<std::size_t>(index)];
    slotMagic_ = slot.magic;
    magic_ = npc->resolveMagicReplacement(slotMagic_);
    targetTile_ = player->actionTargetTile();
    slotIndex_ = index;
    level_ = slot.Level;
}

bool NPCActionMagic::passesCasterTest(const std::shared_ptr<GameElement>& target) const
{
    // A null target and one that is not an NPC both give a null pointer here and fail the test.
    const auto character = std::dynamic_pointer_cast<NPC>(target);
    return character && canActAsCaster(character);
}

void NPCActionMagic::update(std::uint64_t)
{
    // The launch may end the caster's place in the world or its state.
    const auto keepAlive = npc->weak_from_this().lock();
    const std::uint64_t elapsed = elapsedInAction();
    // The release before the end, so one that falls on the last moment is cast.
    if (!released_ && elapsed >= releaseTime_) {
        release();
        // The launch can itself change the action; the Stand below must not overrule the state
        // that took over.
        if (npc->actionController->current().get() != this)
            return;
    }
    if (elapsed >= npc->GameElement::actionDuration) {
        npc->lastActionTime = npc->time();
        npc->actionController->setActionUnlessFinal(NPCActionKind::Stand);
    }
}

void NPCActionMagic::release()
{
    // Set before any check, so a cast that is refused or cannot be paid is not tried again on the
    // next update.
    released_ = true;
    const std::shared_ptr<GameElement> target = target_.lock();
    bool ok = true;
    if (needsLiveTarget_) {
        ok = passesCasterTest(target);
        if (!ok)
            showCastNotice("施法目标已失效");
    }
    if (ok)
        npc->endSpecialStateOnAction();
    // A missing magic or a level out of range plays the animation only.
    if (!ok || !magic_ || level_ < 1 || level_ > 10)
        return;
    // Payment comes before the launch. When it is refused, nothing is launched and no experience
    // is gained, but the animation runs on to its end.
    if (dynamic_cast<Player*>(npc) && !chargePlayer())
        return;
    npc->useMagicAt(magic_, targetTile_, level_, target);
    // Experience is credited to the slot's magic, using the level entry of the magic that was
    // launched. The index relies on the 1 to 10 test above.
    if (!scripted && CombatWorld::isWorldPlayer(*npc))
        if (MagicManager* magics = CombatWorld::playerMagics())
            magics->gainUseExperience(slotMagic_, std::as_const(magic_->levels)[static_cast<std::size_t>(level_)],
                                      npc->Level);
}

// Requires that the character is a Player, which release() tests before calling. The cooldown is
// marked only after the payment has gone through.
bool NPCActionMagic::chargePlayer()
{
    Player* player = dynamic_cast<Player*>(npc);
    // A scripted cast is free of charge; a refusal shows its own notice.
    if (!player->payMagicCost(magic_, level_, true, scripted))
        return false;
    if (MagicManager* magics = CombatWorld::playerMagics())
        magics->markMagicUsed(slotMagic_, cooldownOf(slotMagic_), slotIndex_ >= 0);
    return true;
}

void NPCActionMagic::exit(std::int32_t, bool)
{
    // Whether it was cast or cut short, the stored magic is done with.
    npc->clearPendingMagic();
}

std::int32_t NPCActionMagic::kind() const
{
    return NPCActionKind::Magic;
}

bool NPCActionMagic::canSwitchTo(std::int32_t requested) const
{
    if (requested == NPCActionKind::Death || requested == NPCActionKind::Hide)
        return true;
    // A cast without a magic gives way to Hurt, as does one whose NoInterruption is 0 or less; a
    // value of 1 holds against it.
    return requested == NPCActionKind::Hurt && (!magic_ || magic_->NoInterruption <= 0);
}

// The magic's own casting image goes before the character's. Length, release time and drawing all
// ask here, so they agree on one image. The reference points into magic_ or the character's
// resources and lasts only as long as they do.
const IMPImagePtr& NPCActionMagic::sprite() const
{
    if (magic_ && magic_->sprites.action)
        return magic_->sprites.action;
    return npc->actionResources[ActionResourceIndex::Magic].image;
}

// The shadow falls back on its own: a magic with a casting image but no shadow image is drawn with
// the character's shadow.
const IMPImagePtr& NPCActionMagic::shadowSprite() const
{
    if (magic_ && magic_->sprites.actionShadow)
        return magic_->sprites.actionShadow;
    return npc->actionResources[ActionResourceIndex::Magic].shadow;
}

ActionFrame NPCActionMagic::draw(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return ActionFrame::atTime(sprite(), npc->direction, elapsedInAction(), offsetX, offsetY, true);
}

ActionFrame NPCActionMagic::drawShadow(std::int32_t& offsetX, std::int32_t& offsetY)
{
    return ActionFrame::atTime(shadowSprite(), npc->direction, elapsedInAction(), offsetX, offsetY, true);
}

std::uint32_t NPCActionMagic::animationLength()
{
    return IMP::getAnimationLength(sprite());
}

void NPCActionMagic::playSound()
{
    npc->playActionSound(NPCActionKind::Magic);
}
