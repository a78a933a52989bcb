// Which frame an object shows for its kind and state, how the map's world
// draw paints it with its shade, the half-alpha highlight over walls, and
// the pointer hit test on the opaque pixels of what was drawn.
#include "actors/objects/Object.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "engine/sprites/IMPImageTextures.h"
#include "world/LiveWorld.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/sprites/WorldSpriteDraw.h"

namespace {

// How a kind plays its image.
enum class FramePlay { None, Static, Loop, Once, OnceBackwards, AllFrames };

// A state outside these four gives None, for which frameOf returns a default frame with no image
// or index set.
FramePlay boxPlay(std::int32_t state)
{
    switch (state) {
    case ObjectState::Idle:
        return FramePlay::Static;
    case ObjectState::Playing:
        return FramePlay::Loop;
    case ObjectState::Opening:
        return FramePlay::Once;
    case ObjectState::Closing:
        return FramePlay::OnceBackwards;
    default:
        return FramePlay::None;
    }
}

// The play of the object's own image (or shade); a drop's animation case is
// handled by the caller.
FramePlay playOf(const Object& object)
{
    switch (object.Kind) {
    case ObjectKind::Obstacle:
    case ObjectKind::Body:
    case ObjectKind::Drop:
    case ObjectKind::AnimatedDrop:
        return FramePlay::Loop;
    case ObjectKind::Box:
        return boxPlay(object.State);
    case ObjectKind::LoopingSound:
    case ObjectKind::IntervalSound:
    case ObjectKind::Door:
        return FramePlay::Static;
    case ObjectKind::Trap:
        return FramePlay::AllFrames;
    default:
        return FramePlay::None;
    }
}

// An empty frame leaves the offsets untouched, so callers set them to 0 first. The isEmpty() test
// must stay ahead of the lookup, which follows frame.image without checking it.
void writeOffsets(const ActionFrame& frame, std::int32_t& offsetX, std::int32_t& offsetY)
{
    if (frame.isEmpty())
        return;
    const IMPFrame& shown = frame.image->frames[static_cast<std::size_t>(frame.index)];
    offsetX = shown.offsetX;
    offsetY = shown.offsetY;
}

// Static shows the stored Frame whatever the time. AllFrames picks by time over the whole image
// and is not given the direction. The three directional plays go through ActionFrame::atTime,
// which takes the offsets by reference, so they return early and skip writeOffsets.
ActionFrame frameOf(const IMPImagePtr& image, FramePlay play, const Object& object, std::uint64_t elapsed,
                    std::int32_t& offsetX, std::int32_t& offsetY)
{
    ActionFrame frame;
    switch (play) {
    case FramePlay::None:
        return frame;
    case FramePlay::Static:
        frame = ActionFrame{image, object.Frame};
        break;
    case FramePlay::AllFrames:
        // A missing image gets index -1 instead of a time lookup.
        frame = ActionFrame{image, image ? IMP::frameIndexAtTime(image, elapsed, false, false) : -1};
        break;
    case FramePlay::Loop:
    case FramePlay::Once:
    case FramePlay::OnceBackwards:
        // The last two flags are "once" and "backwards": Loop passes false and false, Once true
        // and false, OnceBackwards true and true.
        return ActionFrame::atTime(image, object.direction, elapsed, offsetX, offsetY, play != FramePlay::Loop,
                                   play == FramePlay::OnceBackwards);
    }
    writeOffsets(frame, offsetX, offsetY);
    return frame;
}

bool isDrop(const Object& object)
{
    return object.Kind == ObjectKind::Drop || object.Kind == ObjectKind::AnimatedDrop;
}

// Whether the object is drawn in the hover colour.
bool showsHover(const Object& object)
{
    return object.hovered && object.isInteractive();
}

}  // namespace

// A drop in the Playing state runs its one-shot animation. In any other state, or without an
// animation, it falls back to its own image, which playOf loops for drops.
ActionFrame Object::currentFrame(std::int32_t& frameX, std::int32_t& frameY)
{
    const std::uint64_t elapsed = stateElapsed();
    if (isDrop(*this) && State == ObjectState::Playing && animation)
        return frameOf(animation, FramePlay::Once, *this, elapsed, frameX, frameY);
    return frameOf(image, playOf(*this), *this, elapsed, frameX, frameY);
}

// The test is on animationShade, not on animation, so a drop whose animation has no shade of its
// own keeps looping its ordinary shade while the animation plays.
ActionFrame Object::currentShadowFrame(std::int32_t& frameX, std::int32_t& frameY)
{
    const std::uint64_t elapsed = stateElapsed();
    if (isDrop(*this) && State == ObjectState::Playing && animationShade)
        return frameOf(animationShade, FramePlay::Once, *this, elapsed, frameX, frameY);
    return frameOf(shade, playOf(*this), *this, elapsed, frameX, frameY);
}

void Object::drawInWorld(TileCoord viewTile, PointI viewPixel, std::int32_t colourMode, PointF viewOffset)
{
    if (!engine)
        return;
    const PointI p = tileToPixelOffsetRounded(tile(), viewTile, viewPixel, viewOffset);
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3. drawHighlight rounds the
    // same way, so the highlight lands exactly on the sprite drawn here.
    const int ox = SaturatingConversions::roundHalfAwayToInt32(offsetX);
    const int oy = SaturatingConversions::roundHalfAwayToInt32(offsetY);
    std::int32_t sx = 0;
    std::int32_t sy = 0;
    // The shade goes first so that the sprite covers it, and it uses its own frame offsets because
    // its image is separate from the sprite's. With p.x 100, ox 3 and sx 20 its left edge is at
    // 83.
    if (const ActionFrame shadow = currentShadowFrame(sx, sy); !shadow.isEmpty())
        engine->renderCopy(IMP::getFrame(shadow.image, shadow.index), p.x + ox - sx, p.y + oy - sy);
    std::int32_t fx = 0;
    std::int32_t fy = 0;
    const ActionFrame frame = currentFrame(fx, fy);
    // Only the sprite is skipped here; a shade found above has already been drawn.
    if (frame.isEmpty())
        return;
    const Image texture = IMP::getFrame(frame.image, frame.index);
    // The hover colour replaces the world sprite draw altogether, so colourMode has no effect on a
    // hovered interactive object.
    if (showsHover(*this))
        engine->renderCopyAddColor(texture, p.x + ox - fx, p.y + oy - fy, 200, 200, 0, 150);
    else
        drawWorldSprite(engine, texture, p.x + ox - fx, p.y + oy - fy, static_cast<std::uint32_t>(colourMode), 255);
}

void Object::drawHighlight(TileCoord viewTile, PointI viewPixel, PointF viewOffset)
{
    std::int32_t fx = 0;
    std::int32_t fy = 0;
    const ActionFrame frame = currentFrame(fx, fy);
    if (!engine || frame.isEmpty())
        return;
    const PointI p = tileToPixelOffsetRounded(tile(), viewTile, viewPixel, viewOffset);
    const int left = p.x + SaturatingConversions::roundHalfAwayToInt32(offsetX) - fx;
    const int top = p.y + SaturatingConversions::roundHalfAwayToInt32(offsetY) - fy;
    const Image texture = IMP::getFrame(frame.image, frame.index);
    // The alpha is set on the texture itself, and objects with the same sprite share their images
    // through the manager's cache. The early returns therefore come before this line, and nothing
    // may leave the function between here and the reset.
    engine->setImageAlpha(texture, 128);
    if (showsHover(*this))
        engine->renderCopyAddColor(texture, left, top, 200, 200, 0, 150);
    else
        engine->renderCopy(texture, left, top);
    // Without this reset the next ordinary draw of the frame, by this or another object, would be
    // half transparent too.
    engine->setImageAlpha(texture, 255);
}

bool Object::hitTest(int px, int py)
{
    // The pointer must meet the object where the world canvas showed it:
    // the window point becomes the canvas point shown there, and without a
    // current canvas nothing can be hit.
    if (const LiveWorld* world = LiveWorld::current(); world && !world->windowPixelToZoomCanvas(px, py))
        return false;
    // With no current world the point arrives here unconverted. The frame is looked up only once
    // the base element test has passed.
    if (!engine || !Element::hitTest(px, py))
        return false;
    std::int32_t fx = 0;
    std::int32_t fy = 0;
    const ActionFrame frame = currentFrame(fx, fy);
    if (frame.isEmpty())
        return false;
    // The subtraction is done in 64 bits and then clamped, since two int coordinates can differ by
    // more than an int holds: -2000000000 less 2000000000 is clamped to -2147483648 instead of
    // overflowing.
    return engine->pointInImage(IMP::getFrame(frame.image, frame.index),
                                SaturatingConversions::clampToInt32(std::int64_t{px} - x),
                                SaturatingConversions::clampToInt32(std::int64_t{py} - y));
}
