#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>

class GameElement;
class Magic;

// One magic a character may attack with.
struct AttackOption {
    std::shared_ptr<Magic> magic;
    std::int32_t distance = 0;  // tile steps the option is used at
    bool distanceGiven = false;
    std::int32_t moveKind = 0;
    std::int32_t region = 0;
    std::int32_t regionReach = 0;
    std::int32_t priority = 0;
    bool notSelfCast = true;
    bool applyAdditionalEffect = false;
    std::int32_t level = 0;  // 1 to 10; 0 uses AttackLevel
};

// One way to attack a target tile with one option: where to stand and
// what it costs to get there (lower is better; INT32_MAX unusable).
struct AttackPlanCandidate {
    AttackOption option;
    TileCoord standTile;
    bool valid = false;  // a stand tile was found
    bool canHitNow = false;
    bool canHitFromStandTile = false;
    bool standTileCannotHit = false;
    bool isLineAim = false;  // a line-shaped area option (MoveKind 11, Region 2 or 5)
    std::int32_t reach = 0;
    std::int32_t cost = 0;
};

// A tile the AI may stand on, with its score (lower is preferred).
struct ScoredTile {
    TileCoord tile;
    std::int32_t score = 0;
};

// The character's current attack plan, trusted for 2000 ms.
struct AIActionPlan {
    std::int32_t kind = 0;  // 0 none, 1 move first, 2 attack from here
    AttackOption option;
    bool active = false;
    std::weak_ptr<GameElement> target;
    std::uint64_t createdTime = 0;
    TileCoord standTile;
    bool standTileIsLineAim = false;
    bool standTileCannotHit = false;
    TileCoord targetTileAtPlan;
    TileCoord npcTileAtRefresh;

    // Every field zero, no magic, no target, the option's not-self-cast
    // flag set: what a fresh plan holds.
    void reset() { *this = AIActionPlan{}; }
};

// The prepared magic the next Magic action casts.
struct PreparedMagicRecord {
    std::shared_ptr<Magic> pendingMagic;
    std::shared_ptr<Magic> pendingSourceMagic;
    TileCoord pendingTargetTile;
    std::int32_t pendingLevel = 0;
    std::int32_t pendingSlotIndex = -1;  // the player's magic slot; -1 for others and when cleared
    std::weak_ptr<GameElement> pendingTarget;
};

// The attack being launched and the flags of its fire moment.
struct AttackLaunchRecord {
    std::shared_ptr<Magic> preparedAttackMagic;
    bool hasPreparedAttackMagic = false;
    bool preparedApplyAdditionalEffect = false;
    bool preparedUsesNativeRule = false;
    std::int32_t preparedAttackLevel = 0;  // 0 uses AttackLevel
    TileCoord attackTile;
    std::int32_t attackTargetMode = 1;  // 2 when the last started attack had a target element
    std::uint64_t nextSupportMagicTime = 0;

    // Drops the prepared attack and its flags; the last attack's tile and
    // mode and the support magic clock stay.
    void clearPrepared()
    {
        preparedAttackMagic.reset();
        hasPreparedAttackMagic = false;
        preparedApplyAdditionalEffect = false;
        preparedUsesNativeRule = false;
        preparedAttackLevel = 0;
    }
};
