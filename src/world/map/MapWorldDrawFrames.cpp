#include "world/map/MapWorldDrawFrames.h"

#include "engine/sprites/IMPFrameLookup.h"
#include "engine/sprites/IMPImageTextures.h"
#include "world/map/Map.h"

const Image* shownTileFrame(Map& map, std::int32_t layer, TileCoord tile, std::int32_t& offsetX,
                            std::int32_t& offsetY)
{
    const MapDataPtr& data = map.mapData();
    const MapMpcPtr& sets = map.tileSets();
    if (!data || !sets || layer < 0 || layer >= static_cast<std::int32_t>(MapFile::kLayerCount))
        return nullptr;
    const MapTileGrid& grid = data->tiles;
    if (tile.x < 0 || tile.y < 0 || tile.x >= grid.columns() || tile.y >= grid.rows())
        return nullptr;
    const MapTileLayer& onLayer = grid[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)]
                                      .layers[static_cast<std::size_t>(layer)];
    if (onLayer.mpc == 0)
        return nullptr;
    const IMPImagePtr& image = (*sets)[onLayer.mpc - 1u];
    if (!image)
        return nullptr;
    // An animated set runs by the map's clock over all its frames; any other
    // shows the tile's frame byte.
    std::int32_t number = -1;
    if (data->mpcRecords[onLayer.mpc - 1u].animated != 0)
        number = IMP::frameIndexAtTime(image, map.time(), false, false);
    else if (onLayer.frame < image->frames.size())
        number = onLayer.frame;
    if (number < 0)
        return nullptr;
    IMPFrame& frame = image->frames[static_cast<std::size_t>(number)];
    if (frame.image) {
        offsetX = frame.offsetX;
        offsetY = frame.offsetY;
        return &frame.image;
    }
    // Not made yet: getFrame makes it and keeps it in the frame.
    if (!IMP::getFrame(image, number, &offsetX, &offsetY))
        return nullptr;
    return frame.image ? &frame.image : nullptr;
}
