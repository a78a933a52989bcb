/*
 * Turns a tile layer's set index and frame byte into a frame of its image and makes that frame's
 * texture, either for a single tile or ahead of time for the window of tiles around a camera. Both
 * ways resolve the frame number through the same helpers and end in makeTileFrameTexture. While
 * thumbnailOwed_ is set, that step also stores the frame's pixels in thumbnailPixels_, so the
 * thumbnail can still be painted from them once the texture exists.
 */
#include "world/map/Map.h"

#include "engine/sprites/IMPFrameLookup.h"
#include "engine/sprites/IMPImageTextures.h"
#include "platform/tasks/ContinueCallback.h"

#include <algorithm>
#include <unordered_set>

namespace {

// The tile's record on a layer: its MPC index m (1 to 255) names record
// m - 1; null for no sprite.
const MapMpcRecord* recordOf(const MapData& data, std::uint8_t mpc)
{
    return mpc == 0 ? nullptr : &data.mpcRecords[mpc - 1u];
}

// The frame number a tile layer shows at `timeMs`: an animated set runs by
// time over all its frames (looping), any other shows the tile's frame
// byte. -1 when that frame does not exist.
std::int32_t frameNumber(const MapMpcRecord& record, const IMPImagePtr& image, std::uint8_t frameByte,
                         std::uint64_t timeMs)
{
    if (record.animated != 0)
        return IMP::frameIndexAtTime(image, timeMs, false, false);
    // With 12 frames, byte 11 shows the last one and byte 12 gives -1.
    return frameByte < image->frames.size() ? frameByte : -1;
}

// The first and one-past-last index of a window side, clipped to [0, size).
struct Span {
    std::int32_t begin = 0;
    std::int32_t end = 0;
};

// The end is clamped against the clipped begin, so a window wholly outside comes out empty, not
// reversed: 120 to 150 with size 100 gives 100 to 100, and -11 to 21 gives 0 to 21.
Span clipped(std::int64_t begin, std::int64_t end, std::int32_t size)
{
    const std::int64_t from = std::clamp<std::int64_t>(begin, 0, size);
    const std::int64_t to = std::clamp<std::int64_t>(end, from, size);
    return {static_cast<std::int32_t>(from), static_cast<std::int32_t>(to)};
}

}  // namespace

// Every early return leaves offsetX and offsetY as the caller set them.
Image Map::tileFrame(std::int32_t layer, TileCoord tile, std::int32_t& offsetX, std::int32_t& offsetY)
{
    if (!mapData_ || !tileSets_ || layer < 0 || layer >= static_cast<std::int32_t>(MapFile::kLayerCount))
        return {};
    const MapTileGrid& grid = mapData_->tiles;
    if (tile.x < 0 || tile.y < 0 || tile.x >= grid.columns() || tile.y >= grid.rows())
        return {};
    const MapTileLayer& onLayer = grid[static_cast<std::size_t>(tile.y)][static_cast<std::size_t>(tile.x)]
                                      .layers[static_cast<std::size_t>(layer)];
    const MapMpcRecord* record = recordOf(*mapData_, onLayer.mpc);
    if (!record)
        return {};
    const IMPImagePtr& image = (*tileSets_)[onLayer.mpc - 1u];
    if (!image)
        return {};
    const std::int32_t number = frameNumber(*record, image, onLayer.frame, time());
    return number < 0 ? Image{} : makeTileFrameTexture(image, number, &offsetX, &offsetY);
}

Image Map::makeTileFrameTexture(const IMPImagePtr& image, std::int32_t number, std::int32_t* offsetX,
                                std::int32_t* offsetY)
{
    // The range tests must come before the frame is indexed. Whatever fails here takes the plain
    // lookup, and no pixels are kept.
    if (!thumbnailOwed_ || !image || number < 0 || static_cast<std::size_t>(number) >= image->frames.size() ||
        !IMP::makesTextureFromPixels(image->frames[static_cast<std::size_t>(number)]))
        return IMP::getFrame(image, number, offsetX, offsetY);
    const IMPFrame& frame = image->frames[static_cast<std::size_t>(number)];
    // getFrameTakingPixels is not given the offset pointers, so the offsets are copied here, even
    // if the texture then fails.
    if (offsetX)
        *offsetX = frame.offsetX;
    if (offsetY)
        *offsetY = frame.offsetY;
    KeptFramePixels kept{{}, frame.width, frame.height};
    Image texture = IMP::getFrameTakingPixels(image, number, kept.pixels);
    // The key is the frame's address, so an entry only matches while image->frames stays where it
    // is in memory.
    if (texture)
        thumbnailPixels_.insert_or_assign(&frame, std::move(kept));
    return texture;
}

bool Map::prewarmTileFrames(std::int32_t width, std::int32_t height, TileCoord camera, const PrewarmYield& yield,
                            unsigned batch, std::int32_t* created, std::int32_t* visited)
{
    std::int32_t madeCount = 0;
    std::int32_t visitCount = 0;
    // Every exit goes through here, so the counts are filled in on cancellation too.
    const auto report = [&](bool result) {
        if (created)
            *created = madeCount;
        if (visited)
            *visited = visitCount;
        return result;
    };
    if (!mapData_ || !tileSets_ || width < 1 || height < 1)
        return report(true);

    // The world draw's window around the camera tile.
    const std::int64_t halfColumns = width / 128 + 6;
    // The division truncates before doubling: a height of 720 gives 2 x 11 + 6 = 28 rows above and
    // 42 below.
    const std::int64_t rowsAbove = 2 * std::int64_t{height / 64} + 6;
    const std::int64_t rowsBelow = rowsAbove + 14;
    const MapTileGrid& grid = mapData_->tiles;
    const Span columns = clipped(std::int64_t{camera.x} - halfColumns, std::int64_t{camera.x} + halfColumns,
                                 grid.columns());
    // The + 1 makes the last row inclusive; the column window above stops just before its right
    // edge.
    const Span rows = clipped(std::int64_t{camera.y} - rowsAbove, std::int64_t{camera.y} + rowsBelow + 1, grid.rows());

    // Read once, so all tiles of an animated set resolve to the same frame during the whole pass.
    const std::uint64_t now = time();
    const unsigned perBatch = std::max(batch, 1u);
    unsigned sinceYield = 0;
    std::unordered_set<const IMPFrame*> seen;
    for (std::size_t layer = 0; layer < MapFile::kLayerCount; ++layer) {
        for (std::int32_t tileY = rows.begin; tileY < rows.end; ++tileY) {
            const auto row = grid[static_cast<std::size_t>(tileY)];
            for (std::int32_t tileX = columns.begin; tileX < columns.end; ++tileX) {
                const MapTileLayer& onLayer = row[static_cast<std::size_t>(tileX)].layers[layer];
                const MapMpcRecord* record = recordOf(*mapData_, onLayer.mpc);
                if (!record)
                    continue;
                const IMPImagePtr& image = (*tileSets_)[onLayer.mpc - 1u];
                if (!image || image->frames.empty())
                    continue;
                const std::int32_t number = frameNumber(*record, image, onLayer.frame, now);
                if (number < 0)
                    continue;
                const IMPFrame& frame = image->frames[static_cast<std::size_t>(number)];
                // The insert runs first, so a frame is tried at most once per call, even if its
                // texture fails or several records share its image.
                if (!seen.insert(&frame).second || frame.image || !IMP::holdsTextureSource(frame))
                    continue;
                // Asked before the next texture, not after the last: with a batch of 4, the
                // question comes when a fifth frame is due. Failed attempts do not count towards
                // the batch.
                if (sinceYield >= perBatch) {
                    if (!GameLoading::askToContinue(yield))
                        return report(false);
                    sinceYield = 0;
                }
                ++visitCount;
                if (makeTileFrameTexture(image, number)) {
                    ++madeCount;
                    ++sinceYield;
                }
            }
        }
    }
    // Covers the textures made since the last question; a refusal here still reports false
    // although the window is finished.
    if (sinceYield > 0 && !GameLoading::askToContinue(yield))
        return report(false);
    return report(true);
}
