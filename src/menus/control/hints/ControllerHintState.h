#pragma once

#include "ui/components/text/CachedText.h"

#include <cstdint>
#include <vector>

// The game's controller hint bar between showings: whether the game's input
// hooks asked for it, the gamepad connection seen last, a showing asked for
// or under way and the textures of its labels. One record for the process;
// main thread only.
struct ControllerHintState {
    // Set while the game's input registration shows hints.
    bool active = false;
    // A gamepad count was looked at since activation.
    bool padSeen = false;
    // The gamepad connect serial seen last.
    std::uint64_t lastConnectSerial = 0;
    // The bar's label textures: emptied on every new showing, freed on deactivation.
    std::vector<CachedText> labelCache;
    // A showing was asked for and has not started yet.
    bool requested = false;
    // The showing asked for (or under way) is the in-world list, not the
    // "gamepad connected" label.
    bool inWorld = false;
    // Tick time in milliseconds at which the showing ends; 0 when none.
    std::uint64_t hideAtMs = 0;

    // Active with every other field cleared (the cache freed).
    void activate();
    // Inactive, the cache freed.
    void deactivate();
};

ControllerHintState& controllerHintState();
