#pragma once

#include "world/element/GameElement.h"

#include <cstdint>
#include <string>

// The values of an object's `Kind`. They decide what the object shows and
// what it keeps characters, effects and sight from crossing.
namespace ObjectKind {
inline constexpr std::int32_t Obstacle = 0;  // blocks walking and flying
inline constexpr std::int32_t Box = 1;       // blocks walking
inline constexpr std::int32_t Body = 2;
inline constexpr std::int32_t LoopingSound = 3;
inline constexpr std::int32_t IntervalSound = 4;
inline constexpr std::int32_t Door = 5;  // blocks walking, flying, jumping and sight
inline constexpr std::int32_t Trap = 6;
inline constexpr std::int32_t Drop = 7;
inline constexpr std::int32_t AnimatedDrop = 8;
}  // namespace ObjectKind

// A thing placed on the map that is not a character. What stands here is
// the part the map's passability queries read; the object's scripts,
// sprites, sounds and list files join it with the object manager.
class Object : public GameElement {
public:
    static constexpr std::uint8_t kPriority = 91;

    Object();

    std::int32_t Kind = ObjectKind::Obstacle;  // ObjectKind
    std::int32_t Lum = 0;                      // light given to the map's light pass
    // 0: permanent; otherwise the object's remaining life in its own frame
    // time, after which it removes itself (a dead character's body).
    std::uint64_t MillisecondsToRemove = 0;
    // The character file under "ini\npc\" a reviving magic raises from this
    // body; empty: the body is not revived.
    std::string ReviveNpcIni;
};
