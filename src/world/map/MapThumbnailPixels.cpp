// The thumbnail's canvas painted on the processor straight from the tile
// frames' decoded pixels, one upload instead of a render call per tile
// layer. It gives the canvas the renderer gives: the same frames at the same
// places, nearest sampling stepped as the renderer's blitter steps it, and
// the blend arithmetic of the renderer's two blend paths (a scaled frame
// wholly inside the canvas, and a frame copied at its size or clipped by
// the canvas's edge, which the renderer scales first and then copies).
#include "world/map/MapThumbnailPlan.h"

#include "engine/image/ImageBudget.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "engine/sprites/IMPImageTextures.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"
#include "world/map/MapThumbnailBlend.h"
#include "world/map/MapThumbnailLines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <deque>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace MapThumbnailPixelsPaint {

using MapThumbnailLines::CanvasAxis;
using MapThumbnailLines::SampledLines;

// A distinct frame the map shows, read from the pixels its texture will be
// made from when the world draw first shows it.
struct PixelFrame {
    IMPImagePtr image;
    std::int32_t number = -1;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    int width = 0;
    int height = 0;
    // The frame's own pixels, left in it (or kept by the map when its
    // texture was made while the picture was owed): the image above or the
    // map keeps them alive, and nothing changes either while the canvas is
    // painted.
    const std::uint32_t* pixels = nullptr;
    // The pixel a frame reduced to one canvas pixel shows (its middle one),
    // kept so that painting a large map does not reach into every frame's
    // pixels again and again.
    std::uint32_t middle = 0;
    bool shown = false;  // its texture can be made: the canvas shows it
};

// The frame of each set and frame byte, found as shownLayerFrame finds it
// (at the map's clock, which stands still during the build) but without
// making its texture: the pixels are read where they lie, and only the
// frames the world draw shows get textures, when it shows them.
class PixelFrames {
public:
    explicit PixelFrames(Map& map) : map_(map), slots_(kSets * kFrameBytes, kUnknown) {}

    // For a layer with a set. False when the frame can only be drawn by the
    // renderer: its texture exists already (its pixels are gone) or it is an
    // encoded picture.
    bool find(MapTileLayer shown)
    {
        const std::size_t slot = slotOf(shown);
        if (slots_[slot] != kUnknown)
            return true;
        std::int32_t index = kNothing;
        if (IMPFrame* frame = frameOf(shown)) {
            if (!IMP::makesTextureFromPixels(*frame) && !map_.thumbnailKeptPixels(*frame))
                return false;
            const auto [entry, isNew] = indexByFrame_.try_emplace(frame, static_cast<std::int32_t>(frames_.size()));
            if (isNew) {
                PixelFrame& found = frames_.emplace_back();
                found.image = (*map_.tileSets())[shown.mpc - 1u];
                found.number = static_cast<std::int32_t>(frame - found.image->frames.data());
                found.offsetX = frame->offsetX;
                found.offsetY = frame->offsetY;
                const Map::KeptFramePixels* kept = map_.thumbnailKeptPixels(*frame);
                found.width = kept ? kept->width : frame->width;
                found.height = kept ? kept->height : frame->height;
            }
            index = entry->second;
        }
        // Every tile of an animated set shows the same frame, whatever its byte.
        if (map_.mapData()->mpcRecords[shown.mpc - 1u].animated != 0) {
            for (std::size_t frameByte = 0; frameByte < kFrameBytes; ++frameByte)
                slots_[slotOf({static_cast<std::uint8_t>(frameByte), shown.mpc})] = index;
        } else {
            slots_[slot] = index;
        }
        return true;
    }

    // After find: the frame, or null when the layer shows nothing.
    PixelFrame* frame(MapTileLayer shown)
    {
        const std::int32_t index = indexOf(shown);
        return index >= 0 ? &frames_[static_cast<std::size_t>(index)] : nullptr;
    }

    // After find: the frame's number below count(), negative when the layer
    // shows nothing.
    std::int32_t indexOf(MapTileLayer shown) const { return slots_[slotOf(shown)]; }
    std::size_t count() const { return frames_.size(); }
    const PixelFrame& at(std::size_t index) const { return frames_[index]; }

    // Reads every frame as its texture would be made from its pixels: a
    // frame the pixel budget refuses gets none and is not shown. Whether
    // the texture would blend is not asked: it blends only when the frame
    // has a see-through pixel, and an opaque pixel lands the same either way.
    void readPixels()
    {
        for (PixelFrame& frame : frames_) {
            const IMPFrame& source = frame.image->frames[static_cast<std::size_t>(frame.number)];
            const Map::KeptFramePixels* kept = map_.thumbnailKeptPixels(source);
            const PixelBuffer& pixels = kept ? kept->pixels : source.pixels;
            frame.pixels = pixels.data();
            const std::size_t count = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height);
            frame.shown = isPixelCountWithinBudget(frame.width, frame.height) && pixels.size() >= count;
            if (frame.shown)
                frame.middle = frame.pixels[static_cast<std::size_t>(frame.height / 2) *
                                                static_cast<std::size_t>(frame.width) +
                                            static_cast<std::size_t>(frame.width / 2)];
        }
    }

    // The distinct (offset, extent) pairs of the shown frames along one axis.
    std::vector<std::pair<std::int32_t, int>> placements(std::int32_t PixelFrame::*offset,
                                                         int PixelFrame::*extent) const
    {
        return MapThumbnailLines::distinctPlacements(frames_, offset, extent,
                                                     [](const PixelFrame& frame) { return frame.shown; });
    }

private:
    static constexpr std::size_t kSets = 255;
    static constexpr std::size_t kFrameBytes = 256;
    static constexpr std::int32_t kUnknown = -2;
    static constexpr std::int32_t kNothing = -1;

    // Frame byte major: the low frame bytes most sets use lie together, so
    // a row's lookups stay in a few cache lines instead of one per set.
    static std::size_t slotOf(MapTileLayer shown) { return std::size_t{shown.frame} * kSets + (shown.mpc - 1u); }

    // The frame shownLayerFrame would look up, or null for none.
    IMPFrame* frameOf(MapTileLayer shown) const
    {
        const IMPImagePtr& image = (*map_.tileSets())[shown.mpc - 1u];
        if (!image)
            return nullptr;
        std::int32_t number = -1;
        if (map_.mapData()->mpcRecords[shown.mpc - 1u].animated != 0)
            number = IMP::frameIndexAtTime(image, map_.time(), false, false);
        else if (shown.frame < image->frames.size())
            number = shown.frame;
        if (number < 0)
            return nullptr;
        IMPFrame& frame = image->frames[static_cast<std::size_t>(number)];
        // A frame with no texture and nothing to make one from shows nothing.
        return frame.image || IMP::holdsTextureSource(frame) ? &frame : nullptr;
    }

    Map& map_;
    std::vector<std::int32_t> slots_;
    std::deque<PixelFrame> frames_;
    std::unordered_map<const IMPFrame*, std::int32_t> indexByFrame_;
};

class PixelPainter {
public:
    PixelPainter(Map& map, const MapThumbnailPlan& plan, std::vector<std::uint32_t>& canvas)
        : map_(map), plan_(plan), canvas_(canvas), across_(plan.scaleX), down_(plan.scaleY), frames_(map)
    {
    }

    bool paint()
    {
        const MapTileGrid& grid = map_.mapData()->tiles;
        // The set and frame byte pairs the map shows (pairs of set 0 show
        // nothing), each looked up once: as the grid learns them from tiles
        // called complete, else marked in one plain pass over them.
        std::vector<std::uint8_t> marked;
        const std::vector<std::uint8_t>* noted = grid.layerPairs();
        if (!noted) {
            marked.assign(std::size_t{256} * 256, 0);
            for (std::int32_t y = 0; y < plan_.rows; ++y) {
                for (const MapTile& tile : grid[static_cast<std::size_t>(y)]) {
                    for (const MapTileLayer& shown : tile.layers)
                        marked[std::size_t{shown.frame} << 8 | shown.mpc] = 1;
                }
            }
        }
        const std::vector<std::uint8_t>& shownPairs = noted ? *noted : marked;
        for (std::size_t set = 1; set < 256; ++set) {
            for (std::size_t frameByte = 0; frameByte < 256; ++frameByte) {
                if (shownPairs[frameByte << 8 | set] != 0 &&
                    !frames_.find({static_cast<std::uint8_t>(frameByte), static_cast<std::uint8_t>(set)}))
                    return false;
            }
        }
        frames_.readPixels();
        canvas_.assign(static_cast<std::size_t>(plan_.canvasWidth) * static_cast<std::size_t>(plan_.canvasHeight), 0u);
        SampledLines rows(frames_.placements(&PixelFrame::offsetY, &PixelFrame::height), down_);
        SampledLines columns(frames_.placements(&PixelFrame::offsetX, &PixelFrame::width), across_);
        for (std::int32_t y = 0; y < plan_.rows; ++y) {
            const TileRowAnchors anchors(y, 0, plan_.columns, {0, 0}, {64, 32}, {0.0f, 0.0f});
            if (!rows.reachesCanvas(anchors.at(0).y))
                continue;
            const auto row = grid[static_cast<std::size_t>(y)];
            if (const RowLandings* landings = landingsFor(anchors)) {
                if (columns.reachesCanvas(anchors.at(0).x))
                    paintRow(row, anchors.at(0), *landings);
                continue;
            }
            for (std::int32_t x = 0; x < plan_.columns; ++x) {
                const PointI anchor = anchors.at(x);
                if (!columns.reachesCanvas(anchor.x))
                    continue;
                for (const MapTileLayer& shown : row[static_cast<std::size_t>(x)].layers) {
                    if (shown.mpc == 0)
                        continue;
                    if (const PixelFrame* frame = frames_.frame(shown); frame && frame->shown)
                        paintFrame(*frame, anchor);
                }
            }
        }
        return true;
    }

private:
    // How a frame lands relative to the canvas column and line of a row's
    // first anchor. With a reduction across that divides the tile width,
    // every anchor of a row lies at the same remainder, and an anchor
    // further by a whole reduction moves a frame's edges by exactly one
    // canvas line; so one landing per frame serves all rows whose first
    // anchor lies at the same remainders, and a frame reduced to one pixel
    // needs no arithmetic per tile.
    enum class Kind : std::uint8_t { Nothing, Single, Frame };
    struct FrameLanding {
        std::int32_t column = 0;  // of the single pixel, for an anchor at the remainders
        std::int32_t line = 0;
        std::uint32_t middle = 0;  // the frame's, kept here beside its place
        Kind kind = Kind::Nothing;
        Landing landing = Landing::ScaledBlend;
        // The middle pixel is opaque and so lands unblended, as this canvas
        // word: nothing to read from the canvas.
        bool replaces = false;
        std::uint32_t replacement = 0;
    };
    using RowLandings = std::vector<FrameLanding>;

    // The landings for the row of `anchors`, or null when its frames are
    // placed tile by tile.
    const RowLandings* landingsFor(const TileRowAnchors& anchors)
    {
        constexpr std::size_t kMostLandings = std::size_t{1} << 18;
        if (across_.scale() > kTileWidth || plan_.columns < 1)
            return nullptr;
        const PointI first = anchors.at(0);
        const PointI last = anchors.at(plan_.columns - 1);
        if (std::int64_t{last.x} - first.x != std::int64_t{kTileWidth} * (plan_.columns - 1) || last.y != first.y)
            return nullptr;
        const std::int64_t remainderX = first.x & (across_.scale() - 1);
        const std::int64_t remainderY = first.y & (down_.scale() - 1);
        for (const auto& [x, y, landings] : landings_) {
            if (x == remainderX && y == remainderY)
                return &landings;
        }
        if ((landings_.size() + 1) * frames_.count() > kMostLandings)
            return nullptr;
        RowLandings landings(frames_.count());
        for (std::size_t index = 0; index < frames_.count(); ++index)
            landings[index] = landingAt(frames_.at(index), remainderX, remainderY);
        return &std::get<2>(landings_.emplace_back(remainderX, remainderY, std::move(landings)));
    }

    // paintFrame's decisions for an anchor at (x, y), were the frame wholly
    // inside the canvas.
    FrameLanding landingAt(const PixelFrame& frame, std::int64_t x, std::int64_t y) const
    {
        FrameLanding result;
        if (!frame.shown)
            return result;
        const std::int64_t left = x - frame.offsetX;
        const std::int64_t top = y - frame.offsetY;
        const std::int64_t x0 = across_.edge(left);
        const std::int64_t y0 = down_.edge(top);
        const std::int64_t width = across_.edge(left + frame.width) - x0;
        const std::int64_t height = down_.edge(top + frame.height) - y0;
        if (width <= 0 || height <= 0)
            return result;
        result.kind = width == 1 && height == 1 ? Kind::Single : Kind::Frame;
        result.column = static_cast<std::int32_t>(x0);
        result.line = static_cast<std::int32_t>(y0);
        result.middle = frame.middle;
        const bool sized = width == frame.width && height == frame.height;
        result.landing = sized ? Landing::SizedBlend : Landing::ScaledBlend;
        result.replaces = frame.middle >> 24 == 255u;
        result.replacement = toAbgr(fromArgb(frame.middle));
        return result;
    }

    void paintRow(std::span<const MapTile> row, PointI first, const RowLandings& landings)
    {
        const int shiftX = std::countr_zero(static_cast<std::uint64_t>(across_.scale()));
        const int shiftY = std::countr_zero(static_cast<std::uint64_t>(down_.scale()));
        const std::int64_t baseColumn = std::int64_t{first.x} >> shiftX;
        const std::int64_t baseLine = std::int64_t{first.y} >> shiftY;
        const std::int64_t step = kTileWidth >> shiftX;
        const std::int64_t canvasWidth = plan_.canvasWidth;
        const std::int64_t canvasHeight = plan_.canvasHeight;
        for (std::int32_t x = 0; x < plan_.columns; ++x) {
            for (const MapTileLayer& shown : row[static_cast<std::size_t>(x)].layers) {
                if (shown.mpc == 0)
                    continue;
                const std::int32_t index = frames_.indexOf(shown);
                if (index < 0)
                    continue;
                const FrameLanding& landing = landings[static_cast<std::size_t>(index)];
                if (landing.kind == Kind::Nothing)
                    continue;
                if (landing.kind == Kind::Frame) {
                    paintFrame(frames_.at(static_cast<std::size_t>(index)),
                               {static_cast<std::int32_t>(first.x + std::int64_t{kTileWidth} * x), first.y});
                    continue;
                }
                const std::int64_t column = baseColumn + landing.column + step * x;
                const std::int64_t line = baseLine + landing.line;
                // Off the canvas, the clipped copy would leave it untouched.
                if (column < 0 || column >= canvasWidth || line < 0 || line >= canvasHeight)
                    continue;
                std::uint32_t& target = canvas_[static_cast<std::size_t>(line * canvasWidth + column)];
                target = landing.replaces ? landing.replacement : land(landing.middle, target, landing.landing);
            }
        }
    }

    void paintFrame(const PixelFrame& frame, PointI anchor)
    {
        const std::int64_t left = std::int64_t{anchor.x} - frame.offsetX;
        const std::int64_t top = std::int64_t{anchor.y} - frame.offsetY;
        const std::int64_t x0 = across_.edge(left);
        const std::int64_t y0 = down_.edge(top);
        const std::int64_t width = across_.edge(left + frame.width) - x0;
        const std::int64_t height = down_.edge(top + frame.height) - y0;
        if (width <= 0 || height <= 0)
            return;
        const std::int64_t canvasWidth = plan_.canvasWidth;
        const std::int64_t canvasHeight = plan_.canvasHeight;
        const bool inside = x0 >= 0 && y0 >= 0 && x0 + width <= canvasWidth && y0 + height <= canvasHeight;
        const bool sized = width == frame.width && height == frame.height;
        const Landing landing = (sized || !inside) ? Landing::SizedBlend : Landing::ScaledBlend;
        if (width == 1 && height == 1) {
            // A frame reduced to one pixel (most of them on a large map):
            // the one sample lies at the middle of the frame.
            if (inside) {
                std::uint32_t& target = canvas_[static_cast<std::size_t>(y0 * canvasWidth + x0)];
                target = land(frame.middle, target, landing);
                return;
            }
        }
        // The blitter's 16.16 steps, each sample taken at the middle of its
        // step.
        const std::uint64_t stepX = (static_cast<std::uint64_t>(frame.width) << 16) / static_cast<std::uint64_t>(width);
        const std::uint64_t stepY =
            (static_cast<std::uint64_t>(frame.height) << 16) / static_cast<std::uint64_t>(height);
        const std::int64_t firstColumn = std::max<std::int64_t>(0, -x0);
        const std::int64_t endColumn = std::min(width, canvasWidth - x0);
        const std::int64_t firstRow = std::max<std::int64_t>(0, -y0);
        const std::int64_t endRow = std::min(height, canvasHeight - y0);
        for (std::int64_t j = firstRow; j < endRow; ++j) {
            const std::uint64_t sourceY = (stepY / 2 + static_cast<std::uint64_t>(j) * stepY) >> 16;
            const std::uint32_t* source = frame.pixels + sourceY * static_cast<std::uint64_t>(frame.width);
            std::uint32_t* target = canvas_.data() + (y0 + j) * canvasWidth + x0;
            for (std::int64_t i = firstColumn; i < endColumn; ++i) {
                const std::uint64_t sourceX = (stepX / 2 + static_cast<std::uint64_t>(i) * stepX) >> 16;
                target[i] = land(source[sourceX], target[i], landing);
            }
        }
    }

    Map& map_;
    const MapThumbnailPlan& plan_;
    std::vector<std::uint32_t>& canvas_;
    CanvasAxis across_;
    CanvasAxis down_;
    PixelFrames frames_;
    // Per remainders (across, down) of a row's first anchor.
    std::vector<std::tuple<std::int64_t, std::int64_t, RowLandings>> landings_;
};

}  // namespace MapThumbnailPixelsPaint

bool paintThumbnailPixels(Map& map, const MapThumbnailPlan& plan, std::vector<std::uint32_t>& canvas)
{
    if (!map.mapData() || !map.tileSets())
        return false;
    return MapThumbnailPixelsPaint::PixelPainter(map, plan, canvas).paint();
}
