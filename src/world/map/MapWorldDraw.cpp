// The world draw of one frame. Tiles are drawn row by row from the top of
// the screen down, and what stands on a tile (effects, the middle layer,
// objects, characters) is drawn with its row, so that whatever stands lower
// on the screen covers what stands higher. Only the window of tiles around
// the camera is visited; characters and objects are found through the
// occupancy index and effects through the effect manager's per-tile grid,
// so the cost does not grow with the map or the world's population.
#include "world/map/Map.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/objects/Object.h"
#include "effects/Effect.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "npc/core/NPCPrefetch.h"
#include "platform/config/Config.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/global/Global.h"
#include "world/map/MapWorldDrawFrames.h"
#include "world/map/MapWorldWindow.h"
#include "world/sprites/SpriteShowMemo.h"
#include "world/sprites/WorldSpriteDraw.h"
#include "world/weather/Weather.h"

#include <algorithm>
#include <memory>

namespace {

// Effects of this movement kind follow the character that launched them;
// they are drawn after the characters of their tile, or with the player
// when it is in the air of a jump.
constexpr std::int32_t kBoundMoveKind = 16;
// The jump stage of a character in the air.
constexpr std::int32_t kAirborneJumpStage = 1;
constexpr std::uint32_t kUntinted = 0xFFFFFFu;
constexpr std::uint32_t kRainGrey = 0x808080u;

// The colours of one frame: tiles, objects and characters, effects.
struct WorldColours {
    std::uint32_t tile = kUntinted;
    std::uint32_t sprite = kUntinted;
    std::uint32_t effect = kUntinted;
};

// The draw colour word of a saved tint. The saved word carries an alpha
// byte that the colour word does not take: only the red, green and blue go
// on, except for the grey tint, whose high bit is what asks for the grey
// copy (cut to 24 bits it would draw black).
std::uint32_t drawColourOfTint(std::uint32_t tint)
{
    if (tint == Global::kGreyTint)
        return kWorldSpriteGrey;
    return tint & 0xFFFFFFu;
}

WorldColours chooseColours(const Global* global)
{
    WorldColours colours;
    if (!global)
        return colours;
    if (global->rainShow && global->rainSceneTint) {
        // A rainy scene is greyed, while the effects keep their own light.
        colours.tile = kRainGrey;
        colours.sprite = kRainGrey;
        return colours;
    }
    colours.tile = drawColourOfTint(global->tileTint);
    colours.sprite = drawColourOfTint(global->spriteTint);
    colours.effect = colours.sprite;
    return colours;
}

// The effect lists of one row of the effect grid, by column, as
// EffectTileIndex::at finds them, read without a call per tile.
class EffectRow {
public:
    EffectRow() = default;
    EffectRow(const EffectTileIndex& index, std::int32_t row) : index_(&index), row_(row)
    {
        const std::int64_t offset = std::int64_t{row} - index.firstRow;
        if (offset < 0 || offset >= index.rowCount || index.columnCount <= 0)
            return;
        const auto first = static_cast<std::size_t>(offset * index.columnCount);
        // A grid shorter than its sizes say is asked tile by tile.
        if (first + static_cast<std::size_t>(index.columnCount) <= index.tiles.size())
            cells_ = index.tiles.data() + first;
        else
            askEach_ = true;
    }

    // The tile's list; null when it holds no effect.
    const std::vector<std::size_t>* at(std::int32_t column) const
    {
        const std::vector<std::size_t>* list = nullptr;
        if (cells_) {
            const std::int64_t offset = std::int64_t{column} - index_->firstColumn;
            if (offset >= 0 && offset < index_->columnCount)
                list = &cells_[offset];
        } else if (askEach_) {
            list = &index_->at({column, row_});
        }
        return list && !list->empty() ? list : nullptr;
    }

private:
    const EffectTileIndex* index_ = nullptr;
    std::int32_t row_ = 0;
    const std::vector<std::size_t>* cells_ = nullptr;
    bool askEach_ = false;
};

// One frame's world draw, with everything the steps share.
class WorldDrawPass {
public:
    WorldDrawPass(Map& map, LiveWorld* world) : map_(map), world_(world) {}

    void run();

private:
    void setUpView();
    void drawLayer(std::int32_t layer);
    void drawRows();
    TileRowAnchors rowAnchors(std::int32_t row) const;
    EffectRow effectRow(std::int32_t row) const;
    void drawTileContents(TileCoord tile, PointI anchor, const std::vector<std::size_t>* effects);
    void drawEffects(const std::vector<std::size_t>& list, bool front);
    void drawObjects(TileCoord tile);
    void drawCharacters(TileCoord tile);
    // Asks for the lines the draw reads of the characters on a tile of the
    // next row, a row's draw before it needs them: only a hint.
    void prefetchCharacters(TileCoord tile) const;
    void drawHighlight();
    void drawPlayerOnTop();
    void drawEffect(Effect& effect) const;

    // Drawn before the middle layer of its tile: below its tile's anchor,
    // or flying down the screen. The kind, a look-up in the effect's level
    // table, is asked only when the position says behind.
    static bool isBehind(const Effect& effect)
    {
        return (effect.offsetY < 0.0f || effect.directionVectorY > 0) && effect.moveKind() != kBoundMoveKind;
    }
    bool isBoundToPlayer(const Effect& effect) const
    {
        const std::shared_ptr<GameElement> bound = effect.Target.lock();
        return bound && player_ && bound.get() == player_.get();
    }
    // Waits for the player-on-top step instead of its row.
    bool waitsForPlayer(const Effect& effect) const
    {
        return playerAirborne_ && effect.moveKind() == kBoundMoveKind && isBoundToPlayer(effect);
    }
    // The live effect at a position of the manager's list, or null. Held
    // while it draws, so that an effect that ends itself there stays valid.
    std::shared_ptr<Effect> effectAt(std::size_t position) const
    {
        if (!effects_)
            return nullptr;
        const auto& list = effects_->effects();
        return position < list.size() ? list[position] : nullptr;
    }
    // The same effect, not held: only to look at before it draws.
    const Effect* effectPointerAt(std::size_t position) const
    {
        if (!effects_)
            return nullptr;
        const auto& list = effects_->effects();
        return position < list.size() ? list[position].get() : nullptr;
    }

    Map& map_;
    LiveWorld* world_;
    WorldColours colours_;
    TileCoord cameraTile_;
    PointF cameraOffset_;
    PointI centre_;
    MapWorldWindow window_;
    std::shared_ptr<Player> player_;
    bool playerAirborne_ = false;
    std::shared_ptr<EffectManager> effects_;
    std::shared_ptr<ObjectManager> objects_;
    std::shared_ptr<NPCManager> npcs_;
    const EffectTileIndex* effectIndex_ = nullptr;
    // Which sprites show nothing, for everything this pass draws.
    SpriteShowMemo sprites_;
};

void WorldDrawPass::run()
{
    const SpriteShowMemo::Scope spriteScope(sprites_);
    const Global* global = world_ ? world_->global() : nullptr;
    colours_ = chooseColours(global);
    // The water shows the whole world of the frame through its surface, so
    // everything from the ground up is drawn into its target.
    const bool water = global && global->waterEnabled;
    if (water)
        map_.water().beginCapture();
    setUpView();
    int areaWidth = 0;
    int areaHeight = 0;
    if (map_.engine && map_.engine->getDrawAreaSize(areaWidth, areaHeight)) {
        map_.setTileDrawArea(areaWidth, areaHeight);
        sprites_.setDrawArea(areaWidth, areaHeight);
    }
    drawLayer(0);
    // Light halos lie on the ground, under everything that stands on it.
    if (world_ && world_->weather())
        world_->weather()->drawLights();
    if (effects_)
        effectIndex_ = &effects_->indexEffectsByTile(window_.firstColumn, window_.firstRow, window_.columnCount,
                                                     window_.rowCount);
    drawRows();
    drawLayer(2);
    drawHighlight();
    drawPlayerOnTop();
    map_.setTileDrawArea(0, 0);
    if (water)
        map_.water().draw(map_.time(), Map::cameraWorldPixel());
}

void WorldDrawPass::setUpView()
{
    int width = 0;
    int height = 0;
    if (map_.engine)
        map_.engine->getLogicalSize(width, height);
    centre_ = {width / 2, height / 2};

    int viewWidth = width;
    int viewHeight = height;
    if (world_) {
        world_->worldViewSize(viewWidth, viewHeight);
        if (const std::shared_ptr<Camera>& camera = world_->camera()) {
            cameraTile_ = camera->tile();
            cameraOffset_ = camera->offset();
        }
        player_ = world_->player();
        effects_ = world_->effectManager();
        objects_ = world_->objectManager();
        npcs_ = world_->npcManager();
    }
    playerAirborne_ = player_ && player_->isJumping() && player_->jumpPhase == kAirborneJumpStage;

    const MapDataPtr& data = map_.mapData();
    window_ = MapWorldWindow::around(cameraTile_, viewWidth, viewHeight, data ? data->tiles.columns() : 0,
                                     data ? data->tiles.rows() : 0);
}

TileRowAnchors WorldDrawPass::rowAnchors(std::int32_t row) const
{
    return {row, window_.columnBegin, window_.columnEnd, cameraTile_, centre_, cameraOffset_};
}

void WorldDrawPass::drawLayer(std::int32_t layer)
{
    for (std::int32_t row = window_.rowBegin; row < window_.rowEnd; ++row) {
        const TileRowAnchors anchors = rowAnchors(row);
        for (std::int32_t column = window_.columnBegin; column < window_.columnEnd; ++column)
            map_.drawTileAt(layer, {column, row}, anchors.at(column), colours_.tile);
    }
}

EffectRow WorldDrawPass::effectRow(std::int32_t row) const
{
    return effectIndex_ ? EffectRow(*effectIndex_, row) : EffectRow();
}

void WorldDrawPass::drawRows()
{
    for (std::int32_t row = window_.rowBegin; row < window_.rowEnd; ++row) {
        const TileRowAnchors anchors = rowAnchors(row);
        const EffectRow effects = effectRow(row);
        const bool rowBelow = row + 1 < window_.rowEnd;
        for (std::int32_t column = window_.columnBegin; column < window_.columnEnd; ++column) {
            if (rowBelow)
                prefetchCharacters({column, row + 1});
            drawTileContents({column, row}, anchors.at(column), effects.at(column));
        }
    }
}

void WorldDrawPass::prefetchCharacters(TileCoord tile) const
{
    const MapOccupancyIndex::Cell* cell = map_.occupancy().findCell(tile);
    if (!cell)
        return;
    for (const std::weak_ptr<NPC>& standing : cell->standing)
        if (const std::shared_ptr<NPC> character = standing.lock())
            NPCPrefetch::drawLines(*character);
}

void WorldDrawPass::drawTileContents(TileCoord tile, PointI anchor, const std::vector<std::size_t>* list)
{
    if (list)
        drawEffects(*list, false);
    map_.drawTileAt(1, tile, anchor, colours_.tile);
    // Most tiles hold nothing: one look-up settles both lists for them.
    if (map_.occupancy().findCell(tile)) {
        drawObjects(tile);
        drawCharacters(tile);
    }
    if (list)
        drawEffects(*list, true);
}

void WorldDrawPass::drawEffects(const std::vector<std::size_t>& list, bool front)
{
    for (const std::size_t position : list) {
        // Each effect of the tile is met in both passes but drawn in one:
        // it is held only when it draws.
        const Effect* listed = effectPointerAt(position);
        if (!listed || isBehind(*listed) == front)
            continue;
        if (front && waitsForPlayer(*listed))
            continue;
        if (const std::shared_ptr<Effect> effect = effectAt(position))
            drawEffect(*effect);
    }
}

void WorldDrawPass::drawEffect(Effect& effect) const
{
    effect.draw(cameraTile_, centre_, static_cast<std::int32_t>(colours_.effect), cameraOffset_);
}

void WorldDrawPass::drawObjects(TileCoord tile)
{
    if (!objects_)
        return;
    // The cell is looked up again for every entry, so a draw that changes
    // the index cannot leave this loop reading a stale list.
    const MapOccupancyIndex& index = map_.occupancy();
    for (std::size_t i = 0;; ++i) {
        const MapOccupancyIndex::Cell* cell = index.findCell(tile);
        if (!cell || i >= cell->objects.size())
            return;
        if (const std::shared_ptr<Object> object = cell->objects[i].lock())
            objects_->drawObject(object, cameraTile_, centre_, static_cast<std::int32_t>(colours_.sprite),
                                 cameraOffset_);
    }
}

void WorldDrawPass::drawCharacters(TileCoord tile)
{
    const MapOccupancyIndex& index = map_.occupancy();
    for (std::size_t i = 0;; ++i) {
        const MapOccupancyIndex::Cell* cell = index.findCell(tile);
        if (!cell || i >= cell->standing.size())
            return;
        const std::shared_ptr<NPC> character = cell->standing[i].lock();
        if (!character)
            continue;
        const auto colour = static_cast<std::int32_t>(colours_.sprite);
        if (player_ && character.get() == player_.get()) {
            if (!playerAirborne_)
                player_->draw(cameraTile_, centre_, colour, cameraOffset_);
        } else if (npcs_) {
            npcs_->drawNpc(character, cameraTile_, centre_, colour, cameraOffset_);
        }
    }
}

void WorldDrawPass::drawHighlight()
{
    const bool objectHighlighted = objects_ && objects_->drawHoverHighlight(cameraTile_, centre_, cameraOffset_);
    if (!objectHighlighted && npcs_)
        npcs_->drawHoverHighlight(cameraTile_, centre_, cameraOffset_);
}

void WorldDrawPass::drawPlayerOnTop()
{
    if (!player_)
        return;
    if (playerAirborne_) {
        // In the air the player passes over everything, with the effects
        // that travel with it.
        player_->draw(cameraTile_, centre_, static_cast<std::int32_t>(colours_.sprite), cameraOffset_);
        const std::size_t count = effects_ ? effects_->effects().size() : 0;
        for (std::size_t position = 0; position < count; ++position) {
            const std::shared_ptr<Effect> effect = effectAt(position);
            if (effect && effect->moveKind() == kBoundMoveKind && isBoundToPlayer(*effect))
                drawEffect(*effect);
        }
        return;
    }
    // The see-through copy keeps the player visible behind walls and trees.
    if (Config::settings().playerAlpha)
        player_->drawSeeThrough(cameraTile_, centre_, static_cast<std::int32_t>(colours_.sprite), cameraOffset_);
}

}  // namespace

void Map::drawTile(std::int32_t layer, TileCoord tile, TileCoord cameraTile, PointI centre, std::uint32_t colour,
                   PointF cameraOffset)
{
    drawTileAt(layer, tile, tileToPixelOffsetRounded(tile, cameraTile, centre, cameraOffset), colour);
}

void Map::drawTileAt(std::int32_t layer, TileCoord tile, PointI anchor, std::uint32_t colour)
{
    using SaturatingConversions::clampToInt32;
    if (tileDrawWidth_ > 0 && tileDrawHeight_ > 0 && engine) {
        // Most of the window's tiles lie outside the view or hold nothing on
        // a layer; leaving them out here saves the renderer a queued copy it
        // would clip away.
        const MapTileLayer* shown = tileLayerAt(mapData_.get(), layer, tile);
        if (!shown || shown->mpc == 0)
            return;
        const TileFrameMemo::Frame& frame = tileFrames_.frame(*this, *engine, *shown);
        if (!frame.image)
            return;
        const std::int32_t left = clampToInt32(std::int64_t{anchor.x} - frame.offsetX);
        const std::int32_t top = clampToInt32(std::int64_t{anchor.y} - frame.offsetY);
        if (left >= tileDrawWidth_ || top >= tileDrawHeight_ || std::int64_t{left} + frame.width <= 0 ||
            std::int64_t{top} + frame.height <= 0)
            return;
        drawWorldSpriteSized(engine, *frame.image, {left, top, frame.width, frame.height}, colour);
        return;
    }
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    const Image* shown = shownTileFrame(*this, layer, tile, offsetX, offsetY);
    if (!shown)
        return;
    drawWorldSprite(engine, *shown, clampToInt32(std::int64_t{anchor.x} - offsetX),
                    clampToInt32(std::int64_t{anchor.y} - offsetY), colour, 255);
}

void Map::setTileDrawArea(std::int32_t width, std::int32_t height)
{
    tileDrawWidth_ = width;
    tileDrawHeight_ = height;
    tileFrames_.clear();
}

void Map::drawWorld()
{
    WorldDrawPass(*this, LiveWorld::current()).run();
}
