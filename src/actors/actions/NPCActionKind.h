#pragma once

#include <cstdint>

// The action kinds of a character. A kind names both the state that runs
// and the sprite the character shows; the values are those of the saved
// games and scripts, so they never change.
namespace NPCActionKind {

inline constexpr std::int32_t Stand = 0;
inline constexpr std::int32_t Stand1 = 1;  // the idle variant, shown by the Stand state itself
inline constexpr std::int32_t Walk = 2;
inline constexpr std::int32_t Run = 3;
inline constexpr std::int32_t Jump = 4;
inline constexpr std::int32_t Attack = 5;
inline constexpr std::int32_t Attack1 = 6;
inline constexpr std::int32_t Attack2 = 7;
inline constexpr std::int32_t Magic = 8;
inline constexpr std::int32_t Hurt = 9;
inline constexpr std::int32_t Sit = 10;  // sitting down; the Sit state then reports Seated
inline constexpr std::int32_t Death = 11;
inline constexpr std::int32_t Special = 12;
inline constexpr std::int32_t Seated = 13;
// 14 to 19 have no state or sprite of their own: they make a Stand state.
inline constexpr std::int32_t FirstPlainStand = 14;
inline constexpr std::int32_t LastPlainStand = 19;
inline constexpr std::int32_t FightStand = 20;
inline constexpr std::int32_t FightWalk = 21;
inline constexpr std::int32_t FightRun = 22;
inline constexpr std::int32_t FightJump = 23;
inline constexpr std::int32_t SpecialAttack = 24;
inline constexpr std::int32_t Bounce = 25;
inline constexpr std::int32_t MagicForcedMove = 26;
inline constexpr std::int32_t Hide = 255;

// The groups that code tests as one.
constexpr bool isWalkKind(std::int32_t kind) { return kind == Walk || kind == FightWalk; }
constexpr bool isRunKind(std::int32_t kind) { return kind == Run || kind == FightRun; }
constexpr bool isJumpKind(std::int32_t kind) { return kind == Jump || kind == FightJump; }
constexpr bool isAttackKind(std::int32_t kind)
{
    return kind == Attack || kind == Attack1 || kind == Attack2 || kind == SpecialAttack;
}
constexpr bool isSitKind(std::int32_t kind) { return kind == Sit || kind == Seated; }
// Walking or running in either stance: the kinds that follow a path step by step.
constexpr bool isPathMoveKind(std::int32_t kind) { return isWalkKind(kind) || isRunKind(kind); }
// Any kind that moves the character by itself (walk, run or jump).
constexpr bool isMoveKind(std::int32_t kind) { return isPathMoveKind(kind) || isJumpKind(kind); }
// The kinds that make a Stand state: 0, 1, 14 to 20 and every value not
// listed above (negative ones too).
constexpr bool isStandStateKind(std::int32_t kind)
{
    switch (kind) {
    case Walk: case Run: case Jump: case Attack: case Attack1: case Attack2: case Magic: case Hurt: case Sit:
    case Death: case Special: case Seated: case FightWalk: case FightRun: case FightJump: case SpecialAttack:
    case Bounce: case MagicForcedMove: case Hide:
        return false;
    default:
        return true;
    }
}

}  // namespace NPCActionKind
