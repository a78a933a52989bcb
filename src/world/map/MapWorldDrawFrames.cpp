/*
 * Finds the image a tile layer shows now and remembers it with its size. shownTileFrame reads the
 * tile's value and passes it to shownLayerFrame, which picks the frame number and has the map make
 * a missing texture; TileFrameMemo::frame asks the latter only when its slot holds no current
 * answer.
 */
#include "world/map/MapWorldDrawFrames.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "engine/sprites/IMPImageTextures.h"
#include "world/map/Map.h"

const Image* shownTileFrame(Map& map, std::int32_t layer, TileCoord tile, std::int32_t& offsetX,
                            std::int32_t& offsetY)
{
    const MapTileLayer* shown = tileLayerAt(map.mapData().get(), layer, tile);
    return shown ? shownLayerFrame(map, *shown, offsetX, offsetY) : nullptr;
}

const Image* shownLayerFrame(Map& map, MapTileLayer shown, std::int32_t& offsetX, std::int32_t& offsetY)
{
    const MapDataPtr& data = map.mapData();
    const MapMpcPtr& sets = map.tileSets();
    if (!data || !sets || shown.mpc == 0)
        return nullptr;
    // Set numbers start at 1, so set 1 reads slot 0.
    const IMPImagePtr& image = (*sets)[shown.mpc - 1u];
    if (!image)
        return nullptr;
    // An animated set runs by the map's clock over all its frames; any other
    // shows the tile's frame byte.
    std::int32_t number = -1;
    if (data->mpcRecords[shown.mpc - 1u].animated != 0)
        number = IMP::frameIndexAtTime(image, map.time(), false, false);
    else if (shown.frame < image->frames.size())
        number = shown.frame;
    // Still -1 when the frame byte is past the set's last frame.
    if (number < 0)
        return nullptr;
    IMPFrame& frame = image->frames[static_cast<std::size_t>(number)];
    if (frame.image) {
        offsetX = frame.offsetX;
        offsetY = frame.offsetY;
        return &frame.image;
    }
    // Not made yet: made and kept in the frame.
    if (!map.makeTileFrameTexture(image, number, &offsetX, &offsetY))
        return nullptr;
    return frame.image ? &frame.image : nullptr;
}

void TileFrameMemo::clear()
{
    // Raising the generation empties all the slots at once without touching them.
    ++generation_;
    data_.reset();
    sets_.reset();
}

const TileFrameMemo::Frame& TileFrameMemo::frame(Map& map, Engine& engine, MapTileLayer shown)
{
    const MapDataPtr& data = map.mapData();
    const MapMpcPtr& sets = map.tileSets();
    if (data != data_ || sets != sets_) {
        clear();
        data_ = data;
        sets_ = sets;
    }
    // Values may share a slot: set 2 frame 5 and set 9 frame 44 both give 67. The key check tells
    // them apart and the later one overwrites the earlier, so a returned reference is good only
    // until the next call.
    Entry& entry = entries_[(std::size_t{shown.mpc} * 31u + shown.frame) % kSlots];
    if (entry.generation == generation_ && entry.key == shown && (!entry.animated || entry.time == map.time()))
        return entry.frame;
    entry.generation = generation_;
    entry.key = shown;
    entry.animated = data && shown.mpc != 0 && data->mpcRecords[shown.mpc - 1u].animated != 0;
    entry.time = entry.animated ? map.time() : 0;
    // Blanked first, so a failed look-up is remembered as showing nothing.
    entry.frame = Frame{};
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    const Image* image = shownLayerFrame(map, shown, offsetX, offsetY);
    int width = 0;
    int height = 0;
    if (image && engine.getImageSize(*image, width, height))
        entry.frame = {image, offsetX, offsetY, width, height};
    return entry.frame;
}
