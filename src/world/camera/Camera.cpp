/*
 * Moves the view once per frame: last frame's shake comes off, the view follows its subject or
 * advances a scripted move by one step, then a new shake goes on and the scroll is recorded.
 * Following outranks a directional move, which outranks a tile move. The position is the element's
 * own tile plus a pixel offset, and shakeOffset records how much of that offset is shake. A
 * reposition marker switches following from jumping onto the subject to trailing its movement.
 */
#include "world/camera/Camera.h"

#include "actors/NPCManager.h"
#include "engine/Engine.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/camera/CameraGeometry.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"

using CameraGeometry::absolutePixel;

Camera::Camera()
{
    name = "Camera";
    setPriority(kPriority);
}

Camera::~Camera() = default;

void Camera::onEventsDone()
{
    if (const LiveWorld* world = LiveWorld::current(); world && world->npcManager())
        world->npcManager()->sortChildrenByDrawOrder();
}

void Camera::update()
{
    // Taken with the old shake still in the offset, so lastScroll includes the change of shake: on
    // a resting view, a shake going from 3 to -2 pixels gives -5.
    const TileCoord oldTile = tile();
    const PointF oldOffset = offset();
    // The shake is laid over the true position afresh every frame.
    offsetX -= shakeOffset.x;
    offsetY -= shakeOffset.y;
    if (followPlayer)
        updateFollow();
    else if (scrollRemaining > 0.0)
        stepDirectionalMove();
    else if (moving)
        stepTileMove();
    stepShake();
    // A step may change the tile as well as the offset, so the pixel distance between the two
    // tiles is added to the offset difference.
    const PointF moved = tileToPixelOffset(tile(), oldTile, {}, {});
    lastScroll = {moved.x + offsetX - oldOffset.x, moved.y + offsetY - oldOffset.y};
}

void Camera::relayout(int, int)
{
    // The shake comes off first so that the clamp judges the true position.
    removeShake();
    if (followPlayer)
        updateFollow();
    else
        clampToMap();
    // The shift caused by a new view size is not reported as scrolling.
    lastScroll = {};
}

MapDataPtr Camera::loadedMapData() const
{
    const LiveWorld* world = LiveWorld::current();
    return world && world->map() ? world->map()->mapData() : nullptr;
}

MapDataPtr Camera::worldMapData() const
{
    const LiveWorld* world = LiveWorld::current();
    // This guard also applies when loadedMapData is overridden: the override is not asked without
    // a world that has a map.
    if (!world || !world->map())
        return nullptr;
    return loadedMapData();
}

void Camera::clampToMap()
{
    const LiveWorld* world = LiveWorld::current();
    const MapDataPtr data = worldMapData();
    if (!data || data->columns() <= 0 || data->rows() <= 0)
        return;
    CameraGeometry::MapBounds bounds{data->columns(), data->rows(), data->firstContentColumn,
                                     data->emptyRightColumns};
    world->worldViewSize(bounds.viewWidth, bounds.viewHeight);
    const CameraGeometry::Position clamped = CameraGeometry::clampViewPosition(bounds, tile(), offset());
    tileX = clamped.tile.x;
    tileY = clamped.tile.y;
    offsetX = clamped.offset.x;
    offsetY = clamped.offset.y;
}

void Camera::setFollowPlayer(bool on)
{
    // Dropping the marker makes following restart with a jump onto the subject instead of trailing
    // from an old pixel.
    repositionMarker.reset();
    followPlayer = on;
}

void Camera::snapToPlayer()
{
    repositionMarker.reset();
    if (!worldMapData())
        return;
    const std::shared_ptr<GameElement> subject = followSubject();
    if (!subject)
        return;
    tileX = subject->tileX;
    tileY = subject->tileY;
    offsetX = subject->offsetX;
    offsetY = subject->offsetY;
    clampToMap();
}

void Camera::resetToPlayer()
{
    // The displacement and the count are both cleared, as a remaining count would start shaking
    // again. The follow target is dropped before the snap so that the subject resolves to the
    // player.
    removeShake();
    shakeCount = 0;
    followPlayer = true;
    followTarget.reset();
    cancelMoves();
    snapToPlayer();
    lastScroll = {};
}

std::shared_ptr<GameElement> Camera::followSubject()
{
    const LiveWorld* world = LiveWorld::current();
    if (!world)
        return nullptr;
    std::shared_ptr<GameElement> player = world->player();
    const std::shared_ptr<GameElement> target = followTarget.lock();
    if (!target)
        return player;
    // A target the live list no longer shows (dead, withdrawn, gone) hands
    // the view back to the player in the same frame.
    const std::shared_ptr<NPC> character = std::dynamic_pointer_cast<NPC>(target);
    const std::shared_ptr<NPCManager>& manager = world->npcManager();
    if (!character || !manager || !manager->isActiveNpc(character)) {
        // The target is forgotten, so the view does not return to it by itself if the character
        // becomes active again.
        followTarget.reset();
        return player;
    }
    return target;
}

void Camera::noteRepositioned(const std::shared_ptr<GameElement>& element)
{
    if (!followPlayer || !element || element != followSubject())
        return;
    repositionMarker = element;
    // The pixel is the element's place before the script moves it; the next follow step measures
    // the movement from here.
    repositionMarkerPixel = absolutePixel(*element);
}

void Camera::snapToFollowedCharacter(const std::shared_ptr<GameElement>& character)
{
    if (!followPlayer || !character || character != followSubject())
        return;
    repositionMarker.reset();
    tileX = character->tileX;
    tileY = character->tileY;
    offsetX = character->offsetX;
    offsetY = character->offsetY;
    clampToMap();
}

void Camera::shake(std::int32_t frames)
{
    // A count of zero or less leaves a running shake alone.
    if (frames > 0)
        shakeCount = frames;
}

void Camera::updateFollow()
{
    if (!worldMapData())
        return;
    const std::shared_ptr<GameElement> subject = followSubject();
    const std::shared_ptr<GameElement> marked = repositionMarker.lock();
    // Without a marker, or with one for another subject, following is a plain jump. Past this
    // check the subject is not null, since it equals a live marker.
    if (!marked || marked != subject) {
        snapToPlayer();
        return;
    }
    const PointF now = absolutePixel(*subject);
    const PointF centre = absolutePixel(*this);
    // With the centre at x 500, a subject going from 510 to 514 moves the view by 4, while one
    // going from 490 to 494 leaves it in place.
    const float dx = now.x - repositionMarkerPixel.x;
    const float dy = now.y - repositionMarkerPixel.y;
    // Trail only on axes where the subject is at or past the centre and
    // still moving away from it.
    if ((dx > 0.0f && now.x >= centre.x) || (dx < 0.0f && now.x <= centre.x))
        offsetX += dx;
    if ((dy > 0.0f && now.y >= centre.y) || (dy < 0.0f && now.y <= centre.y))
        offsetY += dy;
    // Updated even when the view stood still, so that skipped movement is not caught up later.
    repositionMarkerPixel = now;
    normalizeOwnPosition();
    clampToMap();
}

void Camera::stepShake()
{
    if (shakeCount <= 0) {
        // The offset was taken off the position this frame; nothing to lay on.
        shakeOffset = {};
        return;
    }
    // Four draws in this order: the signs, then the magnitudes.
    const int signX = Engine::getRandomInt(0, 1) == 0 ? -1 : 1;
    const int signY = Engine::getRandomInt(0, 1) == 0 ? -1 : 1;
    // The bound falls with the frames left: 10 at a count of 10, 3 at a count of 3.
    const int magnitudeX = Engine::getRandomInt(0, shakeCount);
    const int magnitudeY = Engine::getRandomInt(0, shakeCount);
    PointF next;
    // On the last frame, at count 1, the displacement stays zero and the view ends at its true
    // position.
    if (shakeCount > 1) {
        next.x = CameraGeometry::shakeAxis(shakeOffset.x, signX * magnitudeX, shakeCount);
        next.y = CameraGeometry::shakeAxis(shakeOffset.y, signY * magnitudeY, shakeCount);
    }
    shakeOffset = next;
    offsetX += next.x;
    offsetY += next.y;
    --shakeCount;
}

void Camera::removeShake()
{
    offsetX -= shakeOffset.x;
    offsetY -= shakeOffset.y;
    // Zeroed together with the subtraction, otherwise the next update would take the same shake
    // off twice.
    shakeOffset = {};
}

void Camera::followAgainIfOnPlayer()
{
    const LiveWorld* world = LiveWorld::current();
    // Only tiles are compared, so the offsets may still differ; with the marker gone, the next
    // follow step jumps the rest.
    if (world && world->player() && world->player()->tile() == tile()) {
        repositionMarker.reset();
        followPlayer = true;
    }
}
