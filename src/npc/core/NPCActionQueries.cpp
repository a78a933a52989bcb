// What the character is doing and what it may do: the tests on the current
// action, the rules that let an action start, the animation length of a
// kind and the movement speeds.
#include "npc/core/NPC.h"

#include "actors/actions/NPCActionKind.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "magic/definition/Magic.h"

#include <algorithm>
#include <cstdint>

using namespace NPCActionKind;

// Answers questions about the character's current action and decides whether another may start.
// Many tests just compare the stored actionKind; others look at the controller, the knock-back
// record or the attached effects. canPerformAction combines such tests with the disable timers and
// the loaded sprites, and actionDuration asks it first, so a refused kind has length 0. The speed
// methods share one percent factor with a lower limit.
bool NPC::isSitting() const
{
    return isSitKind(actionKind);
}

bool NPC::isIdleOrForcedMoving() const
{
    if (actionKind == Stand || actionKind == Stand1 || actionKind == FightStand)
        return true;
    // Forced motion is read from the controller rather than from actionKind; without a controller
    // the kind falls back to 0.
    const std::int32_t current = actionController ? actionController->currentKind() : 0;
    return current == Bounce || current == MagicForcedMove;
}

bool NPC::isWalking() const
{
    return isWalkKind(actionKind);
}

bool NPC::isRunning() const
{
    return isRunKind(actionKind);
}

bool NPC::isJumping() const
{
    return isJumpKind(actionKind);
}

bool NPC::isAttacking() const
{
    return isAttackKind(actionKind);
}

bool NPC::isCasting() const
{
    return actionKind == NPCActionKind::Magic;
}

bool NPC::isHurt() const
{
    return actionKind == Hurt;
}

bool NPC::isInDeathAction() const
{
    return actionKind == Death;
}

bool NPC::isHidden() const
{
    return actionKind == Hide;
}

bool NPC::isPlayingSpecial() const
{
    // A running overlay counts as special whatever actionKind says.
    return overlayActive || actionKind == Special;
}

// The distance is written even when the result is false; pass null when only the answer matters.
bool NPC::isBouncing(float* distance) const
{
    if (distance)
        *distance = knockBack.bounceDistance;
    return knockBack.bounceDistance > 0.0f;
}

bool NPC::hasLiveAttachedEffect() const
{
    // Expired entries may still sit in the list and are ignored; a single live one is enough to
    // block move kinds in canPerformAction.
    return std::any_of(attachedEffects.begin(), attachedEffects.end(),
                       [](const std::weak_ptr<Effect>& effect) { return !effect.expired(); });
}

bool NPC::canPerformAction(std::int32_t kind) const
{
    // The kind first: asking the controller goes through its state.
    if (isPathMoveKind(kind) && actionController && actionController->isCurrentKind(Hurt))
        return false;
    const bool bouncing = isBouncing();
    if (bouncing || forcedMove.forcedMoveActive) {
        // Being on this list only passes this test: Stand, for instance, must still have an
        // animation below.
        static constexpr std::int32_t allowed[] = {Stand, Stand1, Hurt, Death, FightStand, Bounce, MagicForcedMove, Hide};
        if (std::find(std::begin(allowed), std::end(allowed), kind) == std::end(allowed))
            return false;
    }
    if (isMoveKind(kind)
        && (disableMoveRemaining != 0 || bouncing || forcedMove.forcedMoveActive || hasLiveAttachedEffect()))
        return false;
    if ((isAttackKind(kind) || kind == NPCActionKind::Magic) && disableSkillRemaining != 0)
        return false;
    // These two skip the animation test, so they can start without sprites of their own.
    if (kind == Bounce || kind == MagicForcedMove)
        return true;
    // None has to be ruled out before the index is used on the array.
    const std::size_t index = actionResourceIndexOfKind(kind);
    return index != ActionResourceIndex::None && hasActionAnimation(actionResources[index]);
}

bool NPC::hasActionAnimation(const NPCActionResource& record) const
{
    return record.image && IMP::getAnimationLength(record.image) != 0;
}

std::uint32_t NPC::actionDuration(std::int32_t kind) const
{
    if (!canPerformAction(kind))
        return 0;
    const std::size_t index = actionDurationResourceIndexOfKind(kind);
    if (index == ActionResourceIndex::None)
        return 0;
    const std::uint32_t length = IMP::getAnimationLength(actionResources[index].image);
    // A speed of 1 or less leaves the length alone, which also keeps zero and negative values out
    // of the unsigned division.
    if (!isAttackKind(kind) || AttackSpeed <= 1 || length == 0)
        return length;
    const auto divisor = static_cast<std::uint32_t>(AttackSpeed);
    // Length 500 at speed 3 gives 166; length 2 at speed 3 would round down to 0, the answer for a
    // refused kind, so it becomes 1.
    return length < divisor ? 1 : length / divisor;
}

float NPC::moveSpeedFactor() const
{
    // 64-bit, so that extreme percents cannot wrap around.
    const std::int64_t sum = std::int64_t{equipmentMoveSpeedPercent} + AddMoveSpeedPercent + rangeSpeedUpPercent()
                             + (buffMagic ? buffMagic->SpeedAddPercent : 0);
    // The percents are added, not multiplied: 20 and 30 give 1.5. A sum of -200 is held at -90 and
    // gives 0.1, so the factor stays positive.
    return 1.0f + static_cast<float>(std::max<std::int64_t>(-90, sum)) / 100.0f;
}

float NPC::effectiveWalkSpeed() const
{
    // Even a WalkSpeed of 0 yields 0.1, so the result is never zero or negative.
    return std::max(0.1f, static_cast<float>(WalkSpeed) * moveSpeedFactor());
}

float NPC::effectiveRunSpeed() const
{
    return std::max(0.1f, static_cast<float>(runSpeed) * moveSpeedFactor());
}

void NPC::stand()
{
    actionController->request(Stand, false);
}

