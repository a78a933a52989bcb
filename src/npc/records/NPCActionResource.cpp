/*
 * Maps an action kind to a slot in a character's record array, once for the sprite and once for
 * the length, where the second lookup defers to the first except for three kinds.
 */
#include "npc/records/NPCActionResource.h"

#include "actors/actions/NPCActionKind.h"

std::size_t actionResourceIndexOfKind(std::int32_t kind)
{
    using namespace ActionResourceIndex;
    switch (kind) {
    case NPCActionKind::Stand: return Stand;
    case NPCActionKind::Stand1: return Stand1;
    case NPCActionKind::Walk: return Walk;
    case NPCActionKind::Run: return Run;
    case NPCActionKind::Jump: return Jump;
    case NPCActionKind::Attack: return Attack;
    case NPCActionKind::Attack1: return Attack1;
    case NPCActionKind::Attack2: return Attack2;
    case NPCActionKind::Magic: return Magic;
    case NPCActionKind::Hurt: return Hurt;
    case NPCActionKind::Sit: return Sit;
    case NPCActionKind::Death: return Death;
    case NPCActionKind::Special: return Special;
    case NPCActionKind::Seated: return Sit;
    case NPCActionKind::FightStand: return FightStand;
    case NPCActionKind::FightWalk: return FightWalk;
    case NPCActionKind::FightRun: return FightRun;
    case NPCActionKind::FightJump: return FightJump;
    case NPCActionKind::SpecialAttack: return SpecialAttack;
    // None equals Count, 18, one past the last record, so callers must test for it before
    // indexing.
    default: return None;
    }
}

std::size_t actionDurationResourceIndexOfKind(std::int32_t kind)
{
    switch (kind) {
    // The sprite lookup gives None for both of these.
    case NPCActionKind::Bounce:
    case NPCActionKind::MagicForcedMove:
        return ActionResourceIndex::Stand;
    // Without this case the default would time Seated by the Sit record.
    case NPCActionKind::Seated:
        return ActionResourceIndex::None;
    default:
        return actionResourceIndexOfKind(kind);
    }
}
