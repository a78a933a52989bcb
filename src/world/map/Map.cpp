#include "world/map/Map.h"

Map::Map()
{
    occupancy_.initialize();
    setPriority(kPriority);
}

Map::~Map()
{
    // The loaded map goes first; the members (the water's target and mesh,
    // the index, the handles) then go in reverse declaration order.
    Map::freeResource();
}

void Map::freeResource()
{
    thumbnail_.reset();
    thumbnailRect_ = {};
    thumbnailOwed_ = false;
    thumbnailPixels_.clear();
    occupancy_.reset();
    // The table and the data are emptied in place as well as let go, so
    // their memory goes now even if a loader still holds a handle.
    if (tileSets_) {
        for (IMPImagePtr& slot : tileSets_->slots)
            slot.reset();
        tileSets_.reset();
    }
    if (mapData_) {
        mapData_->tiles.resize(0, 0);
        for (MapMpcRecord& record : mapData_->mpcRecords)
            record.name.clear();
        mapData_.reset();
    }
    // The water surface keeps its settings and its target: the game state's
    // water option outlives a map change.
}
