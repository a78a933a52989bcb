#pragma once

#include "ui/element/Element.h"
#include "world/occupancy/MapOccupancyIndex.h"

#include <cstdint>

// The element that holds the loaded map. What stands here is the part the
// characters need: the tile occupancy index, empty until a map is loaded
// and sized to it. The map data, tile sets, drawing and queries join it.
class Map : public Element {
public:
    static constexpr std::uint8_t kPriority = 112;

    Map();
    ~Map() override;

    // Releases the loaded map; the element stays usable.
    void freeResource() override;

    MapOccupancyIndex& occupancy() { return occupancy_; }
    const MapOccupancyIndex& occupancy() const { return occupancy_; }

private:
    MapOccupancyIndex occupancy_;
};
