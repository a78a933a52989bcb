// The thumbnail's canvas: every tile layer's frame drawn at the plan's
// reduction with nearest sampling, visiting only the tiles that can reach a
// canvas pixel.
#include "world/map/MapThumbnailPlan.h"

#include "world/map/MapThumbnailLines.h"

#include "engine/Engine.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"
#include "world/map/MapWorldDrawFrames.h"

#include <SDL3/SDL_render.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

namespace {

using MapThumbnailLines::CanvasAxis;
using MapThumbnailLines::SampledLines;

// A frame texture switched to nearest sampling for the canvas, and the mode
// it goes back to.
struct SwitchedTexture {
    SDL_Texture* texture = nullptr;
    SDL_ScaleMode mode = SDL_SCALEMODE_LINEAR;
};

// The frames the canvas shows, each looked up, measured and switched to
// nearest sampling once per build instead of once per tile: a map shows a
// few hundred distinct frames over up to millions of tile layers. The
// frame of a set and frame byte is the one Map::tileFrame gives (made on
// first sight the same way), at the map's clock, which stands still while
// the canvas is painted.
class CanvasFrames {
public:
    struct Frame {
        const Image* image = nullptr;  // null: the tile layer shows nothing
        std::int32_t offsetX = 0;
        std::int32_t offsetY = 0;
        int width = 0;
        int height = 0;
        bool nearest = false;  // switched to nearest sampling (or already so)
    };

    CanvasFrames(Map& map, Engine& engine) : map_(map), engine_(engine), slots_(kSets * kFrameBytes, kUnknown) {}

    // For a layer with a set (mpc not 0).
    Frame& frame(MapTileLayer shown)
    {
        const std::size_t slot = std::size_t{shown.mpc - 1u} * kFrameBytes + shown.frame;
        if (slots_[slot] == kUnknown)
            find(shown);
        return frames_[static_cast<std::size_t>(slots_[slot])];
    }

    // The distinct (offset, extent) pairs of the frames found so far along
    // one axis: the offset and size members given.
    std::vector<std::pair<std::int32_t, int>> placements(std::int32_t Frame::*offset, int Frame::*extent) const
    {
        return MapThumbnailLines::distinctPlacements(frames_, offset, extent,
                                                     [](const Frame& frame) { return frame.image != nullptr; });
    }

private:
    void find(MapTileLayer shown)
    {
        const auto index = static_cast<std::int32_t>(frames_.size());
        Frame& found = frames_.emplace_back();
        std::int32_t offsetX = 0;
        std::int32_t offsetY = 0;
        const Image* image = shownLayerFrame(map_, shown, offsetX, offsetY);
        if (image && engine_.getImageSize(*image, found.width, found.height)) {
            found.image = image;
            found.offsetX = offsetX;
            found.offsetY = offsetY;
        }
        // Every tile of an animated set shows the same frame, whatever its byte.
        const std::size_t first = std::size_t{shown.mpc - 1u} * kFrameBytes;
        if (map_.mapData()->mpcRecords[shown.mpc - 1u].animated != 0)
            std::fill_n(slots_.begin() + static_cast<std::ptrdiff_t>(first), kFrameBytes, index);
        else
            slots_[first + shown.frame] = index;
    }

    static constexpr std::size_t kSets = 255;
    static constexpr std::size_t kFrameBytes = 256;
    static constexpr std::int32_t kUnknown = -1;

    Map& map_;
    Engine& engine_;
    std::vector<std::int32_t> slots_;
    std::deque<Frame> frames_;  // stays in place as it grows
};

// Draws every tile's three layers into the current target (the canvas).
class CanvasPainter {
public:
    CanvasPainter(Map& map, Engine& engine, const MapThumbnailPlan& plan)
        : map_(map),
          engine_(engine),
          plan_(plan),
          across_(plan.scaleX),
          down_(plan.scaleY),
          frames_(map, engine)
    {
    }
    ~CanvasPainter()
    {
        // Frame textures are shared with the world draw, which expects its
        // own sampling back.
        for (const SwitchedTexture& switched : switched_)
            SDL_SetTextureScaleMode(switched.texture, switched.mode);
    }
    CanvasPainter(const CanvasPainter&) = delete;
    CanvasPainter& operator=(const CanvasPainter&) = delete;

    void paint()
    {
        const MapTileGrid& grid = map_.mapData()->tiles;
        // Every frame the map shows is made first, as drawing tile by tile
        // would make it; what the frames' placements allow then limits the
        // drawing to the rows and columns that can reach a canvas pixel.
        for (std::int32_t y = 0; y < plan_.rows; ++y) {
            for (const MapTile& tile : grid[static_cast<std::size_t>(y)]) {
                for (const MapTileLayer& shown : tile.layers) {
                    if (shown.mpc != 0)
                        frames_.frame(shown);
                }
            }
        }
        SampledLines rows(frames_.placements(&CanvasFrames::Frame::offsetY, &CanvasFrames::Frame::height),
                          down_);
        SampledLines columns(frames_.placements(&CanvasFrames::Frame::offsetX, &CanvasFrames::Frame::width),
                             across_);
        for (std::int32_t y = 0; y < plan_.rows; ++y) {
            const TileRowAnchors anchors(y, 0, plan_.columns, {0, 0}, {64, 32}, {0.0f, 0.0f});
            if (!rows.reachesCanvas(anchors.at(0).y))
                continue;
            const auto row = grid[static_cast<std::size_t>(y)];
            for (std::int32_t x = 0; x < plan_.columns; ++x) {
                const PointI anchor = anchors.at(x);
                if (!columns.reachesCanvas(anchor.x))
                    continue;
                for (const MapTileLayer& shown : row[static_cast<std::size_t>(x)].layers) {
                    if (shown.mpc != 0)
                        paintFrame(frames_.frame(shown), anchor);
                }
            }
        }
    }

private:
    void paintFrame(CanvasFrames::Frame& frame, PointI anchor)
    {
        if (!frame.image)
            return;
        const std::int64_t left = std::int64_t{anchor.x} - frame.offsetX;
        const std::int64_t top = std::int64_t{anchor.y} - frame.offsetY;
        const Rect destination{across_.edge(left), down_.edge(top), 0, 0};
        const int right = across_.edge(left + frame.width);
        const int bottom = down_.edge(top + frame.height);
        if (right <= destination.x || bottom <= destination.y)
            return;
        if (!frame.nearest) {
            useNearest(frame.image->get());
            frame.nearest = true;
        }
        const Rect placed{destination.x, destination.y, right - destination.x, bottom - destination.y};
        engine_.renderCopyRect(*frame.image, nullptr, &placed);
    }

    void useNearest(SDL_Texture* texture)
    {
        SDL_ScaleMode mode = SDL_SCALEMODE_NEAREST;
        if (!SDL_GetTextureScaleMode(texture, &mode) || mode == SDL_SCALEMODE_NEAREST)
            return;
        if (SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_NEAREST))
            switched_.push_back({texture, mode});
    }

    Map& map_;
    Engine& engine_;
    const MapThumbnailPlan& plan_;
    CanvasAxis across_;
    CanvasAxis down_;
    CanvasFrames frames_;
    std::vector<SwitchedTexture> switched_;
};

}  // namespace

void paintThumbnailCanvas(Map& map, Engine& engine, const MapThumbnailPlan& plan)
{
    if (!map.mapData() || !map.tileSets())
        return;
    CanvasPainter(map, engine, plan).paint();
}
