#pragma once

#include <cstdint>

// The values of a character's `Kind` that the game tells apart; any other
// value behaves as Plain.
namespace NPCKind {
inline constexpr std::int32_t Plain = 0;
inline constexpr std::int32_t Fighter = 1;
inline constexpr std::int32_t Player = 2;
inline constexpr std::int32_t Partner = 3;
inline constexpr std::int32_t Event = 5;
inline constexpr std::int32_t IdleReaction = 6;  // reacts on its own when the player comes near
inline constexpr std::int32_t TerrainFree = 7;   // walks anywhere inside the map and never blocks
}  // namespace NPCKind

// The values of a character's `Relation`.
namespace NPCRelation {
inline constexpr std::int32_t Friend = 0;  // the player's side
inline constexpr std::int32_t Enemy = 1;
inline constexpr std::int32_t Neutral = 2;
inline constexpr std::int32_t NonFighter = 3;
}  // namespace NPCRelation

// Bits of the element flags word that belong to a character.
namespace NPCFlags {
inline constexpr std::uint32_t DeathFinished = 0x40000;
inline constexpr std::uint32_t DeathScriptPending = 0x100000;
}  // namespace NPCFlags
