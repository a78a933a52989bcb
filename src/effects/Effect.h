#pragma once

#include "world/element/GameElement.h"

#include <cstdint>

// A live magic effect on the map. What stands here is the part the
// characters and the map's queries ask; flight, hits and drawing join it
// with the effects subsystem.
class Effect : public GameElement {
public:
    // The movement kind of a transport, which carries its user across the map.
    static constexpr std::int32_t kTransportMoveKind = 20;

    // The movement kind of the effect's current level; 0 while the effect
    // has no level.
    virtual std::int32_t moveKind() const;
};
