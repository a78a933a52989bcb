#pragma once

#include "world/geometry/WorldCoords.h"

#include <array>
#include <cstddef>
#include <optional>

class Map;

// The last lines of sight that NPC::canSeeTile followed across the map
// while a scope is open, keyed by the map and both ends: one combat think
// asks about the same tile again and again (the scan, the tracked target,
// the engagement, the attack target, the combat step), and nothing in one
// think changes what blocks sight. Blindness and the vision radius are
// tested before a line is followed, so they are not part of the key.
// Scopes nest; an inner one starts empty and the outer one is back in force
// when it closes. Main thread only.
class SightMemo {
public:
    struct Key {
        const Map* map = nullptr;
        TileCoord from;
        TileCoord to;

        bool operator==(const Key&) const = default;
    };

    // The memo of the innermost open SightMemoScope; null when none is open.
    static SightMemo* active();

    std::optional<bool> find(const Key& key) const;
    // Overwrites the oldest look once full.
    void keep(const Key& key, bool seen);

private:
    struct Look {
        Key key;
        bool seen = false;
    };
    std::array<Look, 8> looks_;
    std::size_t count_ = 0;
};

// Opens a memo for its lifetime: canSeeTile keeps its answers in it.
class SightMemoScope {
public:
    SightMemoScope();
    ~SightMemoScope();
    SightMemoScope(const SightMemoScope&) = delete;
    SightMemoScope& operator=(const SightMemoScope&) = delete;

private:
    SightMemo* outer_;
    SightMemo memo_;
};

// A memo for the steps of one think that may run inside a wider one: the
// open memo when there is one, so that the wider think keeps what they
// looked at, else a memo of their own for the scope's lifetime.
class SharedSightMemoScope {
public:
    SharedSightMemoScope();
    SharedSightMemoScope(const SharedSightMemoScope&) = delete;
    SharedSightMemoScope& operator=(const SharedSightMemoScope&) = delete;

private:
    std::optional<SightMemoScope> own_;
};
