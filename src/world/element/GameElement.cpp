#include "world/element/GameElement.h"

#include "engine/Engine.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"

using namespace SaturatingConversions;

namespace {

// float(delta) * factor rounded half up. A negative or NaN factor stops the
// clock instead of turning into a huge unsigned delta.
std::uint64_t scaledDelta(std::uint64_t delta, float factor)
{
    if (!(factor >= 0.0f))
        return 0;
    const std::int32_t scaled = truncToInt32(static_cast<float>(delta) * factor + 0.5f);
    return scaled < 0 ? 0 : static_cast<std::uint64_t>(scaled);
}

}  // namespace

GameElement::GameElement() : soundVolume(engine->getSoundVolume()) {}

GameElement::~GameElement()
{
    flags = 0;
}

void GameElement::updateTime()
{
    Element::updateTime();
    if (timeFactor == 1.0f)
        return;
    const std::uint64_t delta = frameDeltaMs;
    const std::uint64_t scaled = scaledDelta(delta, timeFactor);
    frameDeltaMs = scaled;
    // Moves the clock with the delta so that time and delta stay consistent;
    // the non-virtual call keeps a subclass's own time setting out of the
    // frame pass. Unsigned wrap-around makes the backward move work too.
    Element::setTime(elementTime + scaled - delta);
}

void GameElement::normalizePosition(PointF offset, TileCoord tile, TileCoord* outTile, PointF* outOffset)
{
    // The whole-pixel part of the offset, moved up 16 pixels so that the
    // diamonds are centred on the tile positions rather than hanging from them.
    const PointI point{truncToInt32(offset.x), truncToInt32(offset.y)};
    const PointI shifted{point.x, clampToInt32(std::int64_t{point.y} - kTileHeight / 2)};
    const TileCoord found = pixelToTile(tile, {}, shifted, {});
    PointF newOffset = offset;
    if (found != tile) {
        const PointI moved = tileToPixelOffsetRounded(found, tile, {}, {});
        newOffset = {offset.x - static_cast<float>(moved.x), offset.y - static_cast<float>(moved.y)};
    }
    if (outTile)
        *outTile = found;
    if (outOffset)
        *outOffset = newOffset;
}

void GameElement::normalizeOwnPosition()
{
    TileCoord newTile;
    PointF newOffset;
    normalizePosition(offset(), tile(), &newTile, &newOffset);
    tileX = newTile.x;
    tileY = newTile.y;
    offsetX = newOffset.x;
    offsetY = newOffset.y;
}

PointI GameElement::toScreenPosition(TileCoord cameraTile, PointF cameraOffset) const
{
    int width = 0;
    int height = 0;
    engine->getLogicalSize(width, height);
    const PointF relative{cameraOffset.x - offsetX, cameraOffset.y - offsetY};
    const PointF pixel = tileToPixelOffset(tile(), cameraTile, {width / 2, height / 2}, relative);
    return {roundHalfAwayToInt32(pixel.x), roundHalfAwayToInt32(pixel.y)};
}

PointI GameElement::offsetFromCamera(const std::shared_ptr<GameElement>& camera) const
{
    if (!camera)
        return {};
    const PointF relative{camera->offsetX - offsetX, camera->offsetY - offsetY};
    const PointF pixel = tileToPixelOffset(tile(), camera->tile(), {}, relative);
    return {roundHalfAwayToInt32(pixel.x), roundHalfAwayToInt32(pixel.y)};
}

SoundChannel GameElement::playSound(const std::string& path, float soundX, float soundY, float volume)
{
    if (path.empty())
        return {};
    return engine->playSoundAt(path, soundX, soundY, volume);
}

bool GameElement::isOnSameTile(const std::shared_ptr<GameElement>& a, const std::shared_ptr<GameElement>& b)
{
    return a && b && a->tileX == b->tileX && a->tileY == b->tileY;
}

bool GameElement::isOnSameTileAs(const std::shared_ptr<GameElement>& other) const
{
    return other && other->tileX == tileX && other->tileY == tileY;
}
