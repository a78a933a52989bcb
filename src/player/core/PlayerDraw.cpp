// How the player appears on the map. Unlike another character it is drawn
// while a transport or a carrier holds it (the user must always see whom
// they steer); only the hidden state of a self magic takes it off screen.
#include "player/core/Player.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "world/geometry/MapGeometry.h"
#include "world/sprites/WorldSpriteDraw.h"

#include <cmath>

namespace {

constexpr std::uint8_t kBodyOpaque = 255;
constexpr std::uint8_t kSeeThroughAlpha = 128;

// The screen point of the player's anchor: its tile's pixel position plus
// its offset (with a forced move's display offset) rounded half away from
// zero.
PointI playerAnchor(const Player& player, TileCoord viewTile, PointI viewPixel, PointF viewOffset)
{
    const PointI screen = tileToPixelOffsetRounded(player.tile(), viewTile, viewPixel, viewOffset);
    const PointF offset = player.visualOffset();
    return {screen.x + static_cast<int>(std::lround(offset.x)), screen.y + static_cast<int>(std::lround(offset.y))};
}

}  // namespace

void Player::draw(TileCoord viewTile, PointI viewPixel, std::int32_t colourMode, PointF viewOffset)
{
    if (!engine || specialStateRemaining > 0)
        return;
    const PointI anchor = playerAnchor(*this, viewTile, viewPixel, viewOffset);
    std::int32_t fx = 0;
    std::int32_t fy = 0;
    const ActionFrame shadow = currentShadowFrame(fx, fy);
    if (!shadow.isEmpty())
        engine->renderCopy(IMP::getFrame(shadow.image, shadow.index), anchor.x - fx, anchor.y - fy);
    std::int32_t bx = 0;
    std::int32_t by = 0;
    const ActionFrame body = currentBodyFrame(bx, by);
    if (!body.isEmpty())
        drawWorldSprite(engine, IMP::getFrame(body.image, body.index), anchor.x - bx, anchor.y - by,
                        static_cast<std::uint32_t>(colourMode), kBodyOpaque);
    drawHitCountOrbits(anchor, PointF{offsetX, offsetY});
}

void Player::drawTranslucent(TileCoord viewTile, PointI viewPixel, std::int32_t colourMode, PointF viewOffset)
{
    if (!engine || specialStateRemaining > 0)
        return;
    const PointI anchor = playerAnchor(*this, viewTile, viewPixel, viewOffset);
    std::int32_t bx = 0;
    std::int32_t by = 0;
    const ActionFrame body = currentBodyFrame(bx, by);
    if (!body.isEmpty())
        drawWorldSprite(engine, IMP::getFrame(body.image, body.index), anchor.x - bx, anchor.y - by,
                        static_cast<std::uint32_t>(colourMode), kSeeThroughAlpha);
}
