#pragma once

#include "engine/core/Rect.h"
#include "engine/image/ImageHandle.h"
#include "engine/sprites/IMPImage.h"
#include "ui/element/Element.h"
#include "world/geometry/WorldCoords.h"
#include "world/map/MapParser.h"
#include "world/map/MapWorldDrawFrames.h"
#include "world/map/PreparedMap.h"
#include "world/occupancy/MapOccupancyIndex.h"
#include "world/passability/MapPassability.h"
#include "world/water/WaterEffect.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

namespace PathFinding {
struct SearchStats;
}

// The element that holds the loaded map: its data, its tile sets and the
// tile occupancy index sized to it. It is empty until the first commit of a
// prepared map and again after freeResource. Its element clock drives the
// animated tiles; a commit restarts it. Main thread only, except where a
// member says otherwise.
//
// The implementation is split by concern:
//   Map.cpp            construction, release
//   MapLoading.cpp     tile sets for the current map, commit, synchronous loads
//   MapTileFrames.cpp  the frame a tile shows, the texture warm-up
//   MapThumbnail.cpp   the mini-map picture of the whole map
//   MapWater.cpp       ripples on the water surface from screen points
//   MapQueries.cpp     passability, spatial queries and path finding, each
//                      handed to the view over the map data and the index
//   MapWorldDraw.cpp   one tile, the world draw of a frame
//   MapOccupancyRebuild.cpp  registering the world's characters and objects
//                      in the index after a load
class Map : public Element {
public:
    static constexpr std::uint8_t kPriority = 112;
    // How many frame textures the save loading's warm-up makes between
    // yields.
    static constexpr unsigned kPrewarmBatch = 8;

    // Called by a commit once the new map is certain, just before the swap.
    using BeforeSwap = std::function<void()>;
    // Asked between batches of the warm-up: false (or a throw) stops it.
    using PrewarmYield = std::function<bool()>;

    Map();
    ~Map() override;

    // Releases the loaded map; the element stays usable.
    void freeResource() override;

    MapOccupancyIndex& occupancy() { return occupancy_; }
    const MapOccupancyIndex& occupancy() const { return occupancy_; }
    // Both empty while no map is loaded.
    const MapDataPtr& mapData() const { return mapData_; }
    const MapMpcPtr& tileSets() const { return tileSets_; }
    bool hasMap() const { return mapData_ != nullptr; }

    // ---- Loading (MapLoading.cpp) ----

    // loadMapTileSets with "mpc\map\" + the game's map tile folder + "\"
    // as the fallback folder (empty when there is no game).
    MapMpcPtr loadTileSetsForCurrentMap(const MapDataPtr& mapData, const MapKeepGoing& keepGoing) const;
    // Loads the current map's tile sets again and installs them, so that
    // changed files show.
    void reloadTileSets();

    // Swaps a prepared map in. Off the main thread it logs and refuses;
    // without map data, or when the tile sets cannot be had (cancelled), it
    // fails and keeps everything. On success `prepared` is left empty, the
    // player (when this is the game's map) moves to the new index, and the
    // clock restarts. Objects and the other characters are registered later
    // by the caller.
    bool commitPreparedMap(PreparedMap&& prepared, const BeforeSwap& beforeSwap, const MapKeepGoing& keepGoing);
    // Prepares with no fallback folder (the commit supplies the current
    // map's), then commits.
    bool loadMapBytes(const std::uint8_t* bytes, std::int32_t size, const BeforeSwap& beforeSwap,
                      const MapKeepGoing& keepGoing);
    // The synchronous load of a map file, where no loading screen is shown.
    bool loadMapFile(std::string_view path, const BeforeSwap& beforeSwap, const MapKeepGoing& keepGoing);

    // ---- Thumbnail (MapThumbnail.cpp) ----

    // Rebuilds the 320 x 240 picture of the whole map from its three tile
    // layers. Without a map there is none; a failed render step logs and
    // leaves none. The render target current before is current afterwards.
    // Painted from the frames' pixels, it makes no frame texture (only the
    // frames the world draw shows get one); a map whose frames only the
    // renderer can draw is drawn through it, making every frame texture.
    // The picture a commit owes is built at the clock of that commit.
    // Virtual so that tests of the frame warm-up can commit without it.
    virtual void refreshThumbnail();
    // The picture (one frame), empty without a map and after freeResource.
    // A commit only owes it: the first ask builds it (most maps are played
    // without their mini-map ever shown, and a large map's picture costs
    // more than reading its file).
    const IMPImagePtr& thumbnailImage();
    // The geometry that maps the picture back to the map: x and y the tile
    // width and height (64, 32), w and h the map pixels the picture spans
    // from tile anchor (0, 0). All 0 without a picture. Builds an owed one.
    const Rect& thumbnailWorldRect();
    // Whether a commit's picture is still to be built.
    bool owesThumbnail() const { return thumbnailOwed_; }
    // The pixels a frame's texture was made from while a picture was owed,
    // with their size (the frame keeps neither), kept for it (null when none
    // were): the picture then reads them as it would have read the frame's
    // own. Let go once it is built.
    struct KeptFramePixels {
        PixelBuffer pixels;
        std::int32_t width = 0;
        std::int32_t height = 0;
    };
    const KeptFramePixels* thumbnailKeptPixels(const IMPFrame& frame) const;
    // IMP::getFrame for a tile frame, keeping the pixels its texture is made
    // from while a picture is owed.
    Image makeTileFrameTexture(const IMPImagePtr& image, std::int32_t number, std::int32_t* offsetX = nullptr,
                               std::int32_t* offsetY = nullptr);

    // ---- Water (MapWater.cpp) ----

    // The water surface the world draw captures into while the game's water
    // option is on; its settings survive freeResource.
    WaterEffect& water() { return water_; }
    const WaterEffect& water() const { return water_; }
    // A ripple at a screen point, placed on the ground under it (the camera's
    // world position added) and started at this element's clock. Collected
    // whether or not the water is shown.
    void addWaterRipple(float screenX, float screenY);
    // The camera's world pixel position: its tile's pixel position relative
    // to tile (0, 0) plus its sub-tile offset; (0, 0) without a camera.
    static PointF cameraWorldPixel();

    // ---- Tile frames (MapTileFrames.cpp) ----

    // The frame that `layer` (0 to 2) of the tile shows now, with its draw
    // offset (the frame's top-left is the tile's anchor minus it; written
    // only when there is a frame). Animated sets follow this element's
    // clock and ignore the tile's frame byte. Empty for no map, a tile
    // outside, no tile set or a frame past the set's end.
    Image tileFrame(std::int32_t layer, TileCoord tile, std::int32_t& offsetX, std::int32_t& offsetY);

    // Makes the textures of every frame that the world draw would show for
    // a `width` x `height` view around `camera`, `batch` at a time (0 counts
    // as 1), asking `yield` after each batch and once at the end. False when
    // `yield` answers false or throws. The counters, when given, get the
    // frames created and visited in every case.
    bool prewarmTileFrames(std::int32_t width, std::int32_t height, TileCoord camera, const PrewarmYield& yield,
                           unsigned batch, std::int32_t* created = nullptr, std::int32_t* visited = nullptr);

    // ---- Drawing (MapWorldDraw.cpp) ----

    // Draws `layer` (0 to 2) of the tile, whose anchor lands where the
    // camera tile with its sub-tile offset is shown at `centre`; nothing
    // when the tile shows no frame there.
    void drawTile(std::int32_t layer, TileCoord tile, TileCoord cameraTile, PointI centre, std::uint32_t colour,
                  PointF cameraOffset);
    // The same with the tile's anchor already found (the world draw steps it
    // along a row). Virtual so that tests can watch which tiles a draw visits.
    virtual void drawTileAt(std::int32_t layer, TileCoord tile, PointI anchor, std::uint32_t colour);
    // While both sides are positive, drawTileAt leaves out a frame lying
    // wholly outside [0, width) x [0, height), where it would show nothing.
    // The world draw sets its target's drawing area for the frame and
    // clears it (0, 0) when done.
    void setTileDrawArea(std::int32_t width, std::int32_t height);
    // The whole visible world of one frame: the ground, the light pass, row
    // by row the tiles with what stands on them, the top layer, the hover
    // highlight and the player on top; through the water surface while the
    // game state has it on. Only the window around the camera is visited.
    // The game manager's draw calls it once per frame; this element's own
    // draw stays empty.
    void drawWorld();

    // ---- Occupancy (MapOccupancyRebuild.cpp) ----

    // Fills the index afresh for the loaded map: the player, the listed
    // characters (each given the NPC manager as owner) and the objects.
    // Without map data it only resets the index; without a game manager or
    // its character and object managers it only sizes it.
    void rebuildOccupancy();

    // ---- Ground queries and paths (MapQueries.cpp) ----
    // Every tile is outside while no map is loaded. The rules are those of
    // MapPassability and the path finders (world/pathfinding).

    MapPassability passability() const;
    bool isInside(TileCoord tile) const;
    bool hasWalkObstacle(TileCoord tile) const;
    bool hasBlockingNpc(TileCoord tile, const NPC* asker) const;
    bool isWalkableFor(TileCoord tile, const std::shared_ptr<NPC>& asker) const;
    bool isWalkable(TileCoord tile) const;
    bool isFlyable(TileCoord tile) const;
    bool isJumpable(TileCoord tile) const;
    bool isSightClear(TileCoord tile) const;
    bool isPassable(TileCoord tile) const;
    bool canStep(TileCoord tile, int direction) const;
    TileCoord findNearestWalkableTile(TileCoord tile) const;
    std::int32_t trapIndexAt(TileCoord tile) const;
    bool hasActiveTrapAt(TileCoord tile) const;
    TileCoord findJumpLanding(TileCoord from, TileCoord target, std::int32_t steps) const;
    bool hasLineOfSight(TileCoord from, TileCoord to) const;
    LineCandidates lineStepCandidates(TileCoord current, TileCoord target, float angle) const;
    std::deque<TileCoord> tilesAlongLine(TileCoord from, TileCoord to, PointF vector, PointF offset) const;

    std::deque<TileCoord> findPath(TileCoord from, TileCoord to, std::int32_t k, std::int32_t limit) const;
    std::deque<TileCoord> findPathLimited(TileCoord from, TileCoord to, std::int32_t stopShort, std::int32_t k) const;
    std::deque<TileCoord> findGreedyPath(TileCoord from, TileCoord to, std::int32_t k, std::int32_t limit) const;
    // Steps over the game's live map, whichever map is asked; nothing without one.
    std::deque<TileCoord> findStepPath(TileCoord from, TileCoord to, std::int32_t maxSteps, std::int32_t k) const;
    std::deque<TileCoord> findStraightPath(TileCoord from, TileCoord to, std::int32_t maxTiles) const;
    // Benchmarks: the A* searches of findPath, findPathLimited and
    // findGreedyPath add their counts here while set (null stops it).
    void setSearchStats(PathFinding::SearchStats* stats) { searchStats_ = stats; }
    PathFinding::SearchStats* searchStats() const { return searchStats_; }

private:
    MapDataPtr mapData_;
    MapMpcPtr tileSets_;
    MapOccupancyIndex occupancy_;
    WaterEffect water_;
    IMPImagePtr thumbnail_;
    Rect thumbnailRect_;
    bool thumbnailOwed_ = false;
    std::uint64_t thumbnailClock_ = 0;  // the owing commit's clock
    std::unordered_map<const IMPFrame*, KeptFramePixels> thumbnailPixels_;
    PathFinding::SearchStats* searchStats_ = nullptr;
    std::int32_t tileDrawWidth_ = 0;
    std::int32_t tileDrawHeight_ = 0;
    // refreshThumbnail's picture at the current clock.
    void buildThumbnail();

    // The tile frames shown and measured while the draw area is set.
    TileFrameMemo tileFrames_;
};
