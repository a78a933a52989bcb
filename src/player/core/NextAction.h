#pragma once

#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>

class GameElement;

// What the player is to do next, queued by the user's input and a few
// script commands and performed once the player is free. Always held by a
// shared pointer: a new record replaces the old one, so a caller's copy
// never changes after it was queued.
struct NextAction {
    // Interaction modes.
    static constexpr std::int32_t kNoInteraction = 0;
    static constexpr std::int32_t kTalk = 1;
    static constexpr std::int32_t kUseObject = 2;
    static constexpr std::int32_t kAttack = 3;

    std::int32_t kind = 0;             // the NPCActionKind to perform
    TileCoord tile;                    // target tile
    std::int32_t interactionMode = kNoInteraction;
    std::int32_t magicIndex = 0;       // for a cast: the slot on the bottom magic bar
    std::weak_ptr<GameElement> target;  // the character or object of the interaction
    bool rightButton = false;          // use the target's right-hand script
    bool cancellable = false;          // chosen by the user; may be dropped
    bool targetCheck = false;          // re-check a cast's target before casting
    bool automaticMove = false;        // walk or run chosen by thew and path length
};
