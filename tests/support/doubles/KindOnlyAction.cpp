#include "KindOnlyAction.h"

#include "actors/actions/NPCActionKind.h"
#include "npc/core/NPC.h"

using namespace NPCActionKind;

namespace {

bool isOneOf(std::int32_t kind, std::initializer_list<std::int32_t> kinds)
{
    for (const std::int32_t listed : kinds)
        if (listed == kind)
            return true;
    return false;
}

}  // namespace

KindOnlyAction::KindOnlyAction(NPC* owner, std::int32_t requestedKind)
    : NPCActionBase(owner), kind_(reportedKind(requestedKind)), mirror_(mirroredKind(requestedKind))
{
}

std::int32_t KindOnlyAction::reportedKind(std::int32_t requestedKind)
{
    if (isStandStateKind(requestedKind))
        return Stand;
    // One state serves both stances and reports the plain kind.
    if (isWalkKind(requestedKind))
        return Walk;
    if (isRunKind(requestedKind))
        return Run;
    if (isJumpKind(requestedKind))
        return Jump;
    // The requested attack only asks for an attack: the state reports 5
    // until its enter picks the animation.
    if (isAttackKind(requestedKind))
        return Attack;
    // The Sit state reports the sit-down first, whichever phase was asked.
    if (isSitKind(requestedKind))
        return Sit;
    return requestedKind;
}

std::int32_t KindOnlyAction::mirroredKind(std::int32_t requestedKind)
{
    return isStandStateKind(requestedKind) ? Stand : requestedKind;
}

void KindOnlyAction::enter()
{
    npc->actionKind = mirror_;
    npc->actionStartTime = npc->time();
}

void KindOnlyAction::update(std::uint64_t) {}

void KindOnlyAction::exit(std::int32_t, bool) {}

bool KindOnlyAction::canSwitchTo(std::int32_t requested) const
{
    switch (kind_) {
    case Stand:
        return !isOneOf(requested, {Stand, Stand1, FightStand});
    case Walk:
        return !isWalkKind(requested);
    case Run:
        return !isRunKind(requested);
    case Sit:
        return !isSitKind(requested);
    case Special: case Attack:
        return isOneOf(requested, {Hurt, Death, Hide});
    case Jump:
        // Nothing stops a jump in the air.
        return npc->jumpPhase != 1 && isOneOf(requested, {Hurt, Death, Hide});
    case NPCActionKind::Magic:
        // Without a magic nothing forbids the interruption by a Hurt.
        return isOneOf(requested, {Hurt, Death, Hide});
    case Hurt:
        return isOneOf(requested, {Death, Hide});
    case Death:
        return requested == Hide;
    case Hide:
        return false;
    case Bounce: case MagicForcedMove:
        return isOneOf(requested, {Hurt, Death, Bounce, MagicForcedMove, Hide});
    default:
        return true;
    }
}
