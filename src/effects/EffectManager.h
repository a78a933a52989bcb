#pragma once

#include "ui/element/Element.h"
#include "world/geometry/WorldCoords.h"

#include <cstdint>
#include <memory>
#include <vector>

class Effect;

// The effects standing on each tile of a window of the map: per tile (row by
// row, `columnCount` per row) the indices into the manager's effect list.
struct EffectTileIndex {
    std::int32_t firstColumn = 0;
    std::int32_t firstRow = 0;
    std::int32_t columnCount = 0;
    std::int32_t rowCount = 0;
    std::vector<std::vector<std::size_t>> tiles;

    // The list of the tile, empty outside the window.
    const std::vector<std::size_t>& at(TileCoord tile) const;
};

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

    // Indexes the live effects by the tile they stand on, for the window of
    // tiles given. The index is owned by the manager and reused while the
    // window keeps its size; it is valid until the next call.
    virtual const EffectTileIndex& indexEffectsByTile(std::int32_t firstColumn, std::int32_t firstRow,
                                                      std::int32_t columnCount, std::int32_t rowCount);

    // The live effects in list order; entries may be empty.
    const std::vector<std::shared_ptr<Effect>>& effects() const { return effects_; }

protected:
    std::vector<std::shared_ptr<Effect>> effects_;
    EffectTileIndex tileIndex_;
};
