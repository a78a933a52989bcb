#pragma once

#include "ui/element/Element.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>

class Effect;

// The element that owns every live magic effect. It is a child of the game
// controller; the map's world draw draws the effects. What stands here is
// the part the game manager calls.
class EffectManager : public Element {
public:
    static constexpr std::uint8_t kPriority = 85;

    EffectManager();

    // True while a super-mode effect lives: the world holds still around it.
    virtual bool isSuperModeActive();

    // The first live effect on the tile that is solid (keeps characters
    // from walking onto it); none when no effect stands there.
    virtual std::shared_ptr<Effect> blockingEffectAt(TileCoord tile);
};
