#pragma once

#include "world/element/GameElement.h"

#include <cstdint>
#include <memory>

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

    // The light this effect gives the map's light pass in its current phase;
    // 0 while it gives none.
    virtual std::uint8_t lightLum() const;

    // Draws the effect at its screen position; the map's world draw calls it
    // for the effects standing on each tile row (the element tree's draw
    // pass draws nothing for an effect).
    virtual void draw(TileCoord viewTile, PointI viewPixel, std::int32_t colourMode, PointF viewOffset);

    // The element the effect homes on or was aimed at; a homing effect
    // (movement kind 16) bound to the player is drawn with the player.
    std::weak_ptr<GameElement> Target;
};
