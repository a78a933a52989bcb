#pragma once

// What a touch on a character asks of the player and of the game, until the
// player's action queue and the game's interaction entry exist: each ask
// goes to an installed function (tests install recorders) and is otherwise
// dropped, or answered with the may-run defaults.
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <functional>
#include <memory>

class NPC;
class GameElement;

// The player's next action a touch on a character asks for.
struct NpcTouchRequest {
    static constexpr std::int32_t kWalk = 2;
    static constexpr std::int32_t kRun = 3;
    static constexpr std::int32_t kInteract = 1;
    static constexpr std::int32_t kAttack = 3;

    std::int32_t movement = kWalk;
    TileCoord targetTile;
    std::weak_ptr<GameElement> target;
    std::int32_t targetKind = kInteract;
    bool rightScript = false;
};

struct NpcPointerHooks {
    std::function<void(const NpcTouchRequest&)> requestNextAction;
    std::function<bool()> isRunDisabled;
    std::function<bool()> canAffordRun;
    // Without one, the release runs the chosen script through the game
    // manager's script runner.
    std::function<void(const std::shared_ptr<NPC>&, bool rightScript)> interactWithNpc;

    static NpcPointerHooks& instance();
};
