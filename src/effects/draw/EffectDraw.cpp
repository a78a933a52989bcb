// Drawing one effect for the map's world draw: where its frame lands on the
// screen, the lift of a path effect's arc, and which engine call draws it
// (tinted through the world sprite draw, untinted directly).
#include "effects/Effect.h"
#include "effects/draw/EffectFrameChoice.h"

#include "engine/Engine.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/sprites/SpriteShowMemo.h"
#include "world/sprites/WorldSpriteDraw.h"

#include <climits>
#include <cmath>

namespace {

constexpr double kDrawEpsilon = 2.220446e-16;
constexpr std::uint32_t kDrawUntintedColour = 0xFFFFFFu;
constexpr std::int32_t kDrawPathMoveKind = 17;
constexpr std::int32_t kDrawOnPathState = 4;

// How high the path effect stands above its straight line now.
std::int32_t drawnPathLift(const Effect& effect)
{
    if (effect.moveKind() != kDrawPathMoveKind || effect.Doing != kDrawOnPathState)
        return 0;
    const TileCoord start{effect.SrcX, effect.SrcY};
    const PointF startOffset{effect.SrcOffsetX, effect.SrcOffsetY};
    const float travelled = tileDistance(start, effect.tile(), startOffset, PointF{effect.offsetX, effect.offsetY});
    const float total = tileDistance(start, TileCoord{effect.DestX, effect.DestY}, startOffset,
                                     PointF{effect.DestOffsetX, effect.DestOffsetY});
    return jumpArcHeight(travelled, total, effect.speed);
}

// Whether none of the sprites the frame is chosen from can show a frame,
// as far as the world draw running now knows (outside one: false). Read
// before the effect's state, which lies far from its sprites in memory.
bool showsNoSprite(const Effect& effect)
{
    SpriteShowMemo* memo = SpriteShowMemo::current();
    if (!memo)
        return false;
    const MagicSprites& sprites = effect.magic.sprites;
    return memo->showsNothing(sprites.flying) && memo->showsNothing(sprites.vanish) &&
           memo->showsNothing(sprites.superMode) && memo->showsNothing(sprites.leap);
}

// engine.renderCopy of the frame, measured through the world draw's memo
// while one is current: the copy is then one engine call instead of two.
void copyFrame(Engine& engine, const Image& frame, int x, int y, float angle, const SDL_FPoint* centre)
{
    SpriteShowMemo* memo = SpriteShowMemo::current();
    if (!memo) {
        engine.renderCopy(frame, x, y, angle, centre);
        return;
    }
    int width = 0;
    int height = 0;
    if (!memo->frameSize(engine, frame, width, height))
        return;
    const Rect box{x, y, width, height};
    // A NaN angle is "not 0" and turns, as renderCopy takes it.
    if (angle != 0.0f)
        engine.renderCopyRotated(frame, nullptr, &box, centre, angle);
    else
        engine.renderCopyRect(frame, nullptr, &box);
}

}  // namespace

std::int32_t jumpArcHeight(double travelled, double total, double speed)
{
    if (!std::isfinite(travelled) || !std::isfinite(total) || !std::isfinite(speed))
        return 0;
    if (!(travelled > 0.0) || !(total > kDrawEpsilon) || !(speed > kDrawEpsilon) || !(travelled < total))
        return 0;
    const double t = travelled / total;
    const double height = total * 224.0 * (4.0 * t * (1.0 - t)) / speed;
    if (!std::isfinite(height) || height >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (!(height > 0.0))
        return 0;
    return static_cast<std::int32_t>(height);
}

std::int32_t screenCoordinate(int base, int anchor, int lift, double offset)
{
    const double shift = std::isfinite(offset) ? std::round(offset) : 0.0;
    const double value = static_cast<double>(base) + shift - anchor - lift;
    return SaturatingConversions::truncToInt32(value);
}

void Effect::draw(TileCoord viewTile, PointI viewPixel, std::int32_t colourMode, PointF viewOffset)
{
    if (!engine || showsNoSprite(*this))
        return;
    EffectFrameChoice choice;
    currentFrame(choice);
    if (!choice.frame)
        return;
    const PointI at = tileToPixelOffsetRounded(tile(), viewTile, viewPixel, viewOffset);
    const int lift = drawnPathLift(*this);
    const int drawX = screenCoordinate(at.x, choice.anchorX, 0, offsetX);
    const int drawY = screenCoordinate(at.y, choice.anchorY, lift, offsetY);
    const bool blended = currentLevelData().AlphaBlend > 0;
    const SDL_FPoint centre{choice.centreX, choice.centreY};
    const auto colour = static_cast<std::uint32_t>(colourMode);
    if (colour == kWorldSpriteGrey || (colour & kDrawUntintedColour) != kDrawUntintedColour) {
        if (blended)
            engine->setImageAlpha(choice.frame, 255);
        drawWorldSprite(engine, choice.frame, drawX, drawY, colour, 255, choice.angle, &centre);
    } else if (blended) {
        engine->renderCopyWithBlend(choice.frame, drawX, drawY, 255, SDL_BLENDMODE_BLEND, choice.angle, &centre);
    } else {
        copyFrame(*engine, choice.frame, drawX, drawY, choice.angle, &centre);
    }
}
