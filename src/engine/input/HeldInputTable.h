#pragma once

#include "engine/input/AEvent.h"

#include <SDL3/SDL_events.h>

#include <bitset>
#include <cstdint>
#include <map>
#include <vector>

// The keys, mouse buttons and fingers held now, as the engine's own pump saw
// them go down and up. SDL's state tables follow only the events its drivers
// send, so input pushed into the queue (tests, replays) would never show as
// held there; this table follows every event the pump takes.
class HeldInputTable {
public:
    static constexpr int kKeyCount = 512;
    static constexpr int kMouseButtonCount = 32;

    // Key, button and finger events change the table; others are ignored.
    // Finger positions arrive already mapped to logical pixels.
    void onKey(const SDL_KeyboardEvent& key);
    void onMouseButton(const SDL_MouseButtonEvent& button);
    void onFinger(const SDL_TouchFingerEvent& finger, int logicalX, int logicalY);
    // Nothing is held any more (focus lost, keyboard reset, input reset).
    void clear();

    bool isKeyHeld(int scancode) const;
    bool isMouseButtonHeld(int button) const;
    // Every finger down now, as finger-motion records, in id order.
    std::vector<AEvent> fingers() const;

private:
    struct FingerPlace {
        int x = -1;
        int y = -1;
    };
    std::bitset<kKeyCount> keys_;
    std::uint32_t mouseButtons_ = 0;
    std::map<std::uint64_t, FingerPlace> fingers_;
};
