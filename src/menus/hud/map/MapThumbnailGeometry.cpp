// The map window's two mappings between world positions and points of the
// picture, the move orders they give, and the cursor record.
#include "menus/hud/map/MapThumbnailMenu.h"

#include "actors/actions/NPCActionKind.h"
#include "menus/control/MenuController.h"
#include "npc/core/NPC.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "ui/components/containers/ImageContainer.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"
#include "world/map/Map.h"
#include "world/map/MapData.h"

#include <algorithm>
#include <cmath>

namespace {

// The two values orderMoveToTile stores in NextAction::kind, kRun when its run flag is set and
// kWalk otherwise.
constexpr std::int32_t kWalk = 2;
constexpr std::int32_t kRun = 3;

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. The clamp comes before the cast
// because converting a double outside the int range is undefined.
int roundToInt(double value)
{
    return static_cast<int>(std::clamp(std::round(value), -2147483648.0, 2147483647.0));
}

}  // namespace

// True guarantees a positive width and height, which the mappings rely on when they divide by
// them. On false the output is left untouched.
bool MapThumbnailMenu::containerRect(Rect& rect) const
{
    if (!thumbnailContainer || thumbnailContainer->w <= 0 || thumbnailContainer->h <= 0)
        return false;
    rect = {thumbnailContainer->x, thumbnailContainer->y, thumbnailContainer->w, thumbnailContainer->h};
    return true;
}

// The part of the world the picture covers, in world pixels, with the map's size in tiles. True
// guarantees at least 1 for all four sizes; on false columns and rows may already have been
// written, so they must not be used.
bool MapThumbnailMenu::effectiveThumbnailRect(Rect& rect, std::int32_t& columns, std::int32_t& rows) const
{
    const LiveWorld* game = LiveWorld::current();
    const std::shared_ptr<Map> map = game ? game->map() : nullptr;
    if (!map || !map->mapData())
        return false;
    columns = map->mapData()->columns();
    rows = map->mapData()->rows();
    if (columns <= 0 || rows <= 0)
        return false;
    rect = map->thumbnailWorldRect();
    // A map without a usable picture rectangle gets one derived from its tile counts: 50 columns
    // and 100 rows give {64, 32, 3200, 1600}.
    if (rect.w < 1 || rect.h < 1)
        rect = {64, 32, columns * 64, rows * 16};
    return true;
}

// The result is not clipped: a position outside the covered world gives a point outside the
// container, and callers test for that. {0, 0} on failure looks like any other point, so callers
// check the rectangles first.
PointI MapThumbnailMenu::worldToThumbnailPoint(TileCoord tile, PointF offset) const
{
    Rect container;
    Rect world;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    if (!containerRect(container) || !effectiveThumbnailRect(world, columns, rows))
        return {0, 0};
    const PointF pixel = tileToPixelOffset(tile, {0, 0}, {0, 0}, {0.0f, 0.0f});
    const double scaleX = static_cast<double>(container.w) / world.w;
    const double scaleY = static_cast<double>(container.h) / world.h;
    // Each axis has its own scale. With a world rectangle at x 64, 3200 wide, and a container at x
    // 100, 320 wide, world x 1664 becomes (1664 - 64) * 0.1 + 100 = 260.
    return {roundToInt((double{offset.x} + pixel.x - world.x) * scaleX) + container.x,
            roundToInt((double{offset.y} + pixel.y - world.y) * scaleY) + container.y};
}

bool MapThumbnailMenu::screenPointToTile(int px, int py, TileCoord& tile) const
{
    Rect container;
    Rect world;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    if (!containerRect(container) || !effectiveThumbnailRect(world, columns, rows))
        return false;
    // The right and bottom edges are exclusive: a container at x 100, 320 wide, takes 100 to 419.
    if (px < container.x || px >= container.x + container.w || py < container.y || py >= container.y + container.h)
        return false;
    // The reverse of worldToThumbnailPoint, computed in double so the product neither overflows
    // nor truncates: 160 * 3200 / 320 + 64 = 1664.
    const double worldX = std::round(static_cast<double>(px - container.x) * world.w / container.w + world.x);
    const double worldY = std::round(static_cast<double>(py - container.y) * world.h / container.h + world.y);
    const TileCoord found = pixelToTile({0, 0}, {0, 0}, PointI{roundToInt(worldX), roundToInt(worldY)}, {0.0f, 0.0f});
    // A point of the picture can map to a tile beyond the grid; it is moved to the nearest valid
    // one. The bounds are in order because columns and rows are at least 1 here.
    tile = {std::clamp(found.x, 0, columns - 1), std::clamp(found.y, 0, rows - 1)};
    return true;
}

// The one gate for move orders from this window, for pointer and pad alike. Past it, the current
// world, its player and its global are known to exist.
bool MapThumbnailMenu::canOrderMove() const
{
    if (!visible || Element::modalInputActive())
        return false;
    LiveWorld* game = LiveWorld::current();
    if (!game || !game->player() || !game->global())
        return false;
    // Only the window registered with the menu controller may give orders; another instance is
    // refused.
    const std::shared_ptr<MenuController> menus = game->menuController();
    if (!menus || menus->mapThumbnailMenu.get() != this)
        return false;
    if (!game->global()->canInput || game->isScriptRunning() || game->isWorldPaused())
        return false;
    // The state that counts is that of the character being commanded, which can be an NPC under
    // the player's control.
    const std::shared_ptr<NPC> commanded = game->player()->controlledNpcOrSelf();
    return commanded && commanded->actionKind != NPCActionKind::Death &&
           commanded->actionKind != NPCActionKind::Hide;
}

// The gate is checked here as well, so a direct caller needs no check of its own and the player
// can be used below without a null test.
bool MapThumbnailMenu::orderMoveToTile(TileCoord tile, bool run)
{
    if (!canOrderMove())
        return false;
    auto order = std::make_shared<NextAction>();
    order->kind = run ? kRun : kWalk;
    order->tile = tile;
    // The player may refuse (no thew, no way there): the order was still given.
    LiveWorld::current()->player()->queueNextAction(order);
    return true;
}

// Both checks pass before the cursor moves, so a refused order or a point off the picture leaves
// the cursor where it was.
bool MapThumbnailMenu::orderMoveAtScreenPoint(int px, int py, bool run)
{
    TileCoord tile;
    if (!canOrderMove() || !screenPointToTile(px, py, tile))
        return false;
    setCursorFromScreenPoint(px, py);
    return orderMoveToTile(tile, run);
}

// The cursor is kept as fractions of the picture, 0 to 1 on each axis, so it does not depend on
// the container's size. The middle is only a default until cursorPlaced is set.
void MapThumbnailMenu::resetCursor()
{
    cursorX = 0.5f;
    cursorY = 0.5f;
    cursorPlaced = false;
}

void MapThumbnailMenu::placeCursorAtPlayer()
{
    cursorX = 0.5f;
    cursorY = 0.5f;
    Rect container;
    if (!containerRect(container)) {
        cursorPlaced = false;
        return;
    }
    // Having a container is enough for a place: without a player, or with the player off the
    // picture, the cursor stays in the middle and still counts as placed.
    cursorPlaced = true;
    const LiveWorld* game = LiveWorld::current();
    Rect world;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    if (!game || !game->player() || !effectiveThumbnailRect(world, columns, rows))
        return;
    const PointI point = worldToThumbnailPoint(game->player()->tile(), game->player()->offset());
    if (point.x >= container.x && point.x < container.x + container.w && point.y >= container.y &&
        point.y < container.y + container.h)
        setCursorFromScreenPoint(point.x, point.y);
}

// Sets the fractions only; cursorPlaced is left as it was.
void MapThumbnailMenu::setCursorFromScreenPoint(int px, int py)
{
    Rect container;
    if (!containerRect(container))
        return;
    // Dividing by the width less one puts the last pixel at exactly 1: for a width of 320, pixel
    // 319 gives 319 / 319. The max avoids a division by zero when the container is one pixel wide.
    cursorX = std::clamp(static_cast<float>(px - container.x) / static_cast<float>(std::max(1, container.w - 1)),
                         0.0f, 1.0f);
    cursorY = std::clamp(static_cast<float>(py - container.y) / static_cast<float>(std::max(1, container.h - 1)),
                         0.0f, 1.0f);
}

// The reverse of setCursorFromScreenPoint. Fraction 1 lands on the last pixel rather than one past
// it, so screenPointToTile still accepts the point. At x 100 and width 320, 0.5 gives
// lround(159.5) + 100 = 260.
PointI MapThumbnailMenu::cursorScreenPoint() const
{
    Rect container;
    if (!containerRect(container))
        return {0, 0};
    return {static_cast<std::int32_t>(std::lround(static_cast<double>(container.w - 1) * cursorX)) + container.x,
            static_cast<std::int32_t>(std::lround(static_cast<double>(container.h - 1) * cursorY)) + container.y};
}
