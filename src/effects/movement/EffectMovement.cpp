// Moving an effect along its direction and aiming it: the step of a frame
// (in isometric pixels for most kinds, screen pixels for the fanned kinds 2
// and 3), aiming at a point or a character, the flight line that vanishing
// and the crossed-tile order are measured against, the obstacle probes and
// the tiles a frame's movement crossed.

#include "effects/Effect.h"

#include "npc/core/NPC.h"
#include "platform/config/Config.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/map/Map.h"
#include "world/passability/LineGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <vector>

namespace {

std::int32_t roundedToInt(float value)
{
    return SaturatingConversions::roundHalfAwayToInt32(static_cast<double>(value));
}

const Map* currentMap()
{
    // Null when there is no live world or it has no map. The pointer does not own the map, so use
    // it only within the call.
    const LiveWorld* game = LiveWorld::current();
    return game ? game->map().get() : nullptr;
}

bool isOpenToFlight(const Map& map, TileCoord tile)
{
    // The bounds test comes first, so flyability is not asked for a tile outside the map.
    return map.isInside(tile) && map.isFlyable(tile);
}

// One crossed tile of the merge, with its distance along the flight line.
struct PassedTile {
    TileCoord tile;
    float key = 0.0f;
};

}  // namespace

void Effect::moveAlongDirection(double moved, float stepSpeed)
{
    // A direction vector counts in tile proportions, 64 pixels across to 32 down, which is why
    // code that derives one from pixels doubles its y part.
    const float vx = static_cast<float>(directionVectorX) * 64.0f;
    const float vy = static_cast<float>(directionVectorY) * 32.0f;
    const std::int32_t kind = moveKind();
    // Outside kinds 2 and 3 the distance across counts half, so a step of 10 moves 20 pixels
    // straight across but 10 straight down. Kinds 2 and 3 move 10 either way.
    const float length = kind == 2 || kind == 3 ? std::hypot(vx, vy) : std::hypot(vx / 2.0f, vy);
    if (!(length > 0.0f))
        return;
    const auto step = static_cast<float>(static_cast<double>(stepSpeed) * moved);
    offsetX += vx / length * step;
    offsetY += vy / length * step;
    // The offset may have grown past the tile by now; this carries the excess over into the tile
    // position.
    normalizeOwnPosition();
}

void Effect::movePathStep(std::uint64_t delta, float stepSpeed)
{
    const float factor = Config::getSpeedFactor();
    // The negated comparisons also refuse a NaN factor or speed, which would otherwise spread into
    // the offsets.
    if (delta == 0 || !(factor > 0.0f) || !(stepSpeed > 0.0f))
        return;
    const float frames = static_cast<float>(delta) * factor * 16.0f;
    if (frames > 0.0f)
        moveAlongDirection(frames, stepSpeed);
}

// True means the effect has a heading or has stopped within the radius; false means no heading
// could be found. Source and destination are overwritten in every case, so a false result does not
// leave the earlier flight line intact.
bool Effect::aimAtPoint(TileCoord target, PointF targetOffset, float stopRadius)
{
    const PointF here = worldPixel(tile(), offset());
    const PointF there = worldPixel(target, targetOffset);
    // A radius of 0 switches the stop off. Distance across counts half: a point 40 pixels to the
    // side measures 20 and lies within a radius of 25.
    if (stopRadius > 0.0f && stopRadius >= std::hypot((there.x - here.x) / 2.0f, there.y - here.y)) {
        directionVectorX = 0;
        directionVectorY = 0;
        // Source and destination collapse onto the effect's own place, and the zero vector makes
        // later calls of moveAlongDirection do nothing.
        SrcX = DestX = tileX;
        SrcY = DestY = tileY;
        SrcOffsetX = DestOffsetX = offsetX;
        SrcOffsetY = DestOffsetY = offsetY;
        return true;
    }
    DestX = target.x;
    DestY = target.y;
    DestOffsetX = targetOffset.x;
    DestOffsetY = targetOffset.y;
    SrcX = tileX;
    SrcY = tileY;
    SrcOffsetX = offsetX;
    SrcOffsetY = offsetY;
    const PointI v = tileToPixelOffsetRounded(target, tile(), {0, 0}, {0.0f, 0.0f});
    const float across = static_cast<float>(v.x) + DestOffsetX - SrcOffsetX;
    const float down = static_cast<float>(v.y) + DestOffsetY - SrcOffsetY;
    // Exactly on the point the old direction vector is kept, unlike the rounding case below.
    if (across == 0.0f && down == 0.0f)
        return false;
    directionVectorX = roundedToInt(across);
    // Doubling undoes the 64 to 32 weighting in moveAlongDirection: a gap of 64 across and 32 down
    // becomes (64, 64), which moves two pixels across for each one down.
    directionVectorY = roundedToInt(2.0f * down);
    // A tiny gap can round away: 0.3 across and 0.2 down give (0, 0), so the effect is left
    // without a heading.
    if (directionVectorX == 0 && directionVectorY == 0)
        return false;
    updateDirectionIndex();
    return true;
}

bool Effect::aimAt(const std::shared_ptr<GameElement>& element)
{
    // Radius 0 means the effect aims however near the element is. A null element changes nothing
    // and gives false.
    return element && aimAtPoint(element->tile(), element->offset(), 0.0f);
}

void Effect::setTarget(const std::shared_ptr<GameElement>& element)
{
    Target = element;
    // Any element is stored as the target, but only a character turns the effect. A null element
    // clears the target and keeps the heading.
    if (const auto character = std::dynamic_pointer_cast<NPC>(element))
        aimAt(character);
}

PointF Effect::flightLineOffsetAt(TileCoord target) const
{
    // The start point relative to the tile's centre (the origin offset is
    // subtracted, so the start offset goes in negated).
    const PointI v = tileToPixelOffsetRounded({SrcX, SrcY}, target, {0, 0}, {-SrcOffsetX, -SrcOffsetY});
    // On a vertical or horizontal flight line the nearest point is read off directly; the general
    // formula would divide by zero.
    if (directionVectorX == 0)
        return {static_cast<float>(v.x), 0.0f};
    if (directionVectorY == 0)
        return {0.0f, static_cast<float>(v.y)};
    // Finds the point of the flight line nearest the tile's centre, by crossing the line with its
    // perpendicular through that centre. Direction (1, 2) gives slope 1; with the start at (10, 0)
    // the foot is (5, -5).
    const float g = static_cast<float>(directionVectorY) / (2.0f * static_cast<float>(directionVectorX));
    const std::int32_t footX =
        roundedToInt((static_cast<float>(v.x) * g - static_cast<float>(v.y)) / (1.0f / g + g));
    const std::int32_t footY = roundedToInt(-static_cast<float>(footX) / g);
    return {static_cast<float>(footX), static_cast<float>(footY)};
}

std::array<PointF, 3> Effect::obstacleProbeOffsets() const
{
    std::array<PointF, 3> probes{};
    // All three offsets stay zero here, and for CarryUser 3 and 4 fillPassedTiles then follows the
    // centre line alone.
    if ((directionVectorX == 0 && directionVectorY == 0) || magic.CarryUser == 3 || magic.CarryUser == 4)
        return probes;
    const auto length = static_cast<float>(
        std::hypot(static_cast<double>(directionVectorX), static_cast<double>(directionVectorY)));
    const float half = 0.5f * collisionSize;
    // A collisionSize of 1 gives 0.5 * 32 / 1.4142 = 11.3. Entry 0 stays at the centre and the
    // other two lie on either side of the flight: heading (0, 1000) puts them 22.6 pixels right
    // and left, heading (1000, 0) 11.3 pixels above and below.
    const float r = half > 0.0f ? half * 32.0f / 1.4142135f : 0.0f;
    probes[1] = {2.0f * r * static_cast<float>(directionVectorY) / length,
                 -r * static_cast<float>(directionVectorX) / length};
    probes[2] = {-probes[1].x, -probes[1].y};
    return probes;
}

TileCoord Effect::nearestFlyableTile(TileCoord target) const
{
    const Map* map = currentMap();
    if (!map || isOpenToFlight(*map, target))
        return target;
    // Fallbacks run from the effect's present tile to its source tile, and only then to the tiles
    // around the target.
    if (isOpenToFlight(*map, tile()))
        return tile();
    if (isOpenToFlight(*map, {SrcX, SrcY}))
        return {SrcX, SrcY};
    // The near square is searched before the wide one, row by row from the lowest y, so for target
    // (5, 5) the first candidate is (4, 4).
    for (const std::int32_t reach : {1, 2}) {
        for (std::int32_t dy = -reach; dy <= reach; ++dy) {
            for (std::int32_t dx = -reach; dx <= reach; ++dx) {
                const TileCoord candidate{target.x + dx, target.y + dy};
                if (isOpenToFlight(*map, candidate))
                    return candidate;
            }
        }
    }
    // Nothing open was found, so the target comes back as it is; a caller cannot take the result
    // to be flyable.
    return target;
}

bool Effect::hitsObstacleThisFrame() const
{
    if (moveKind() == 999 || magic.PassThroughWall >= 1)
        return false;
    const Map* map = currentMap();
    if (!map)
        return false;
    // The present tile is tested even when no crossed tiles were recorded, as for an effect that
    // stands still.
    if (!map->isFlyable(tile()))
        return true;
    if (Doing == 4)
        return false;
    return std::any_of(passedTiles.begin(), passedTiles.end(),
                       [map](TileCoord crossed) { return !map->isFlyable(crossed); });
}

std::vector<TileCoord> Effect::computePassedTiles(TileCoord from, TileCoord to, PointF fromOffset,
                                                  PointF toOffset) const
{
    std::vector<TileCoord> result;
    // Filled into a list of its own, so the tiles recorded for this frame stay untouched.
    fillPassedTiles(from, to, fromOffset, toOffset, result);
    return result;
}

void Effect::recordPassedTiles(TileCoord from, TileCoord to, PointF fromOffset, PointF toOffset)
{
    // fillPassedTiles appends, so last frame's tiles must go first.
    passedTiles.clear();
    fillPassedTiles(from, to, fromOffset, toOffset, passedTiles);
}

void Effect::fillPassedTiles(TileCoord from, TileCoord to, PointF fromOffset, PointF toOffset,
                             std::vector<TileCoord>& result) const
{
    if (directionVectorX == 0 && directionVectorY == 0)
        return;
    const std::array<PointF, 3> probes = obstacleProbeOffsets();
    const PointF vector{static_cast<float>(directionVectorX), static_cast<float>(directionVectorY)};
    const std::deque<TileCoord> centre = tilesAlongLine(from, to, vector, fromOffset);
    if (magic.CarryUser == 3 || magic.CarryUser == 4) {
        result.insert(result.end(), centre.begin(), centre.end());
        return;
    }
    // Each line is built once where it is kept: every moving effect lists
    // its tiles every frame.
    const auto probeLine = [&](std::size_t k) {
        // A shifted probe may start or end on a neighbouring tile, so both ends are normalized
        // again. All probes run parallel, because they share the heading vector.
        TileCoord startTile;
        PointF startOffset;
        GameElement::normalizePosition({fromOffset.x + probes[k].x, fromOffset.y + probes[k].y}, from, &startTile,
                                       &startOffset);
        TileCoord endTile;
        GameElement::normalizePosition({toOffset.x + probes[k].x, toOffset.y + probes[k].y}, to, &endTile, nullptr);
        return tilesAlongLine(startTile, endTile, vector, startOffset);
    };
    const std::deque<TileCoord> side1 = probeLine(1);
    const std::deque<TileCoord> side2 = probeLine(2);
    // The order matches the probe indices, as the merge uses j for both.
    const std::array<const std::deque<TileCoord>*, 3> lines{&centre, &side1, &side2};

    // Merged by how far along the flight line each probe reaches the tile.
    const TileCoord source{SrcX, SrcY};
    std::vector<PassedTile> merged;
    merged.reserve(centre.size() + side1.size() + side2.size());
    const std::size_t longest = std::max({centre.size(), side1.size(), side2.size()});
    // Takes the first tile of each line, then the second of each, with the centre line leading;
    // lines that have run out are skipped.
    for (std::size_t i = 0; i < longest; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            if (i >= lines[j]->size())
                continue;
            const TileCoord crossed = (*lines[j])[i];
            const PointF probeStart{SrcOffsetX + probes[j].x, SrcOffsetY + probes[j].y};
            // Measured from this probe's own start to the point of the flight line nearest the
            // tile, which makes tiles from different probes comparable.
            const float key = tileDistance(source, crossed, probeStart, flightLineOffsetAt(crossed));
            // A tile reached by several probes is listed once, where it was
            // first placed: a tile listed twice would be struck twice.
            const auto same = [crossed](const PassedTile& entry) { return entry.tile == crossed; };
            if (std::any_of(merged.begin(), merged.end(), same))
                continue;
            // Insertion before the first larger key keeps the list ascending: 15 goes between 10
            // and 20. Equal keys keep their order of arrival.
            const auto later = std::find_if(merged.begin(), merged.end(),
                                            [key](const PassedTile& entry) { return key < entry.key; });
            merged.insert(later, {crossed, key});
        }
    }
    for (const PassedTile& entry : merged)
        result.push_back(entry.tile);
}
