#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <string>

// The small records the player keeps beside the character fields.

// The player's attributes as equipment and magics make them; every clamp,
// refill and combat value of the player reads these instead of the base
// fields, which level-ups, scripts and attribute points raise.
struct PlayerAttributeBlock {
    std::int32_t LifeMax = 0;
    std::int32_t ThewMax = 0;
    std::int32_t ManaMax = 0;
    std::int32_t Attack = 0;
    std::int32_t Attack2 = 0;
    std::int32_t Attack3 = 0;
    std::int32_t Defend = 0;
    std::int32_t Defend2 = 0;
    std::int32_t Defend3 = 0;
    std::int32_t Evade = 0;
};

// One level of the player's level table: the experience needed to leave it,
// the attributes of the level and what reaching it grants.
struct PlayerLevelRecord {
    std::int32_t LevelUpExp = 0;
    std::int32_t LifeMax = 0;
    std::int32_t ThewMax = 0;
    std::int32_t ManaMax = 0;
    std::int32_t Attack = 0;
    std::int32_t Attack2 = 0;
    std::int32_t Attack3 = 0;
    std::int32_t Defend = 0;
    std::int32_t Defend2 = 0;
    std::int32_t Defend3 = 0;
    std::int32_t Evade = 0;
    std::string NewMagic;  // a magic file learnt on reaching the level
    std::string NewGood;   // a goods file received on reaching the level
};

// The interaction a walk or run carries after its queued next action was
// consumed: talk to, use or attack the player's target on arrival.
struct PendingInteraction {
    std::int32_t mode = 0;  // NextAction's interaction modes
    bool rightButton = false;
    bool cancellable = false;
    bool run = false;
};

// Where the player was placed and whether the trap there still has to be
// checked (a script placed it) or must be left alone (the editor did).
struct TrapCheckRecord {
    bool ignore = false;
    bool check = false;
    TileCoord tile;
    std::string mapName;
};
