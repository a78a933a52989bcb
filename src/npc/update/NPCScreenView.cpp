// What a character's frame leaves for the screen: the element rectangle on
// its sprite, which the pointer hit test uses, and the eased life bar.
#include "npc/update/NPCUpdateSteps.h"

#include "engine/Engine.h"
#include "engine/sprites/IMPImageTextures.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"

#include <algorithm>

namespace {

// Only fighters of another side and characters with a script can be clicked.
bool isClickable(const NPC& npc)
{
    return (npc.Kind == NPCKind::Fighter && npc.Relation != NPCRelation::Friend) || !npc.ScriptFile.empty()
           || !npc.ScriptFileRight.empty();
}

// The tiles around the camera that a screen of `width` x `height` can show.
bool isNearCamera(TileCoord tile, TileCoord camera, int width, int height)
{
    const std::int64_t spanX = width / 128 + 3;
    const std::int64_t rowsAbove = 2 * (height / 64) + 2;
    const std::int64_t rowsBelow = 2 * (height / 64) + 12;
    const std::int64_t dx = std::int64_t{tile.x} - camera.x;
    const std::int64_t dy = std::int64_t{tile.y} - camera.y;
    return dx >= -spanX && dx < spanX && dy >= -rowsAbove && dy < rowsBelow;
}

// The sprite frame shown now: the overlay special action's while it plays,
// else the current action's.
ActionFrame shownFrame(NPC& npc, std::int32_t& offsetX, std::int32_t& offsetY)
{
    if (npc.overlayActive && !npc.overlayInterrupted)
        return ActionFrame::atTime(npc.overlaySpecialResource.image, npc.direction, npc.overlayElapsed, offsetX,
                                   offsetY, true);
    return npc.actionController->draw(offsetX, offsetY);
}

// The rectangle on the sprite; false when there is nothing to show.
bool placeOnSprite(NPC& npc, const Camera& camera, int width, int height)
{
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    const ActionFrame frame = shownFrame(npc, offsetX, offsetY);
    if (frame.isEmpty() || !npc.engine)
        return false;
    int frameWidth = 0;
    int frameHeight = 0;
    if (!npc.engine->getImageSize(IMP::getFrame(frame.image, frame.index), frameWidth, frameHeight))
        return false;
    const PointF offsetDifference{camera.offsetX - npc.offsetX, camera.offsetY - npc.offsetY};
    const PointI anchor =
        tileToPixelOffsetRounded(npc.tile(), camera.tile(), {width / 2, height / 2}, offsetDifference);
    npc.x = anchor.x - offsetX;
    npc.y = anchor.y - offsetY;
    npc.w = frameWidth;
    npc.h = frameHeight;
    return true;
}

}  // namespace

namespace NPCUpdateSteps {

void placeScreenRectangle(NPC& npc)
{
    const LiveWorld* world = LiveWorld::current();
    const Camera* camera = world ? world->camera().get() : nullptr;
    if (camera && npc.engine) {
        int width = 0;
        int height = 0;
        npc.engine->getLogicalSize(width, height);
        // The place first: it lies on a line the frame reads anyway, the
        // script names of the clickable test on one it seldom needs.
        if (isNearCamera(npc.tile(), camera->tile(), width, height) && isClickable(npc)
            && placeOnSprite(npc, *camera, width, height))
            return;
    }
    // Off screen keeps the size, so nothing on screen is hit.
    npc.x = -100 - npc.w;
    npc.y = -100 - npc.h;
}

void easeLifeBar(NPC& npc, std::uint64_t elapsedMs)
{
    const std::int32_t maximum = npc.lifeMax();
    if (maximum < 1) {
        npc.lifeRatio = 0.0f;
        return;
    }
    const float fraction =
        std::clamp(static_cast<float>(static_cast<double>(npc.Life) / static_cast<double>(maximum)), 0.0f, 1.0f);
    if (fraction < npc.lifeRatio) {
        const float fall = static_cast<float>(static_cast<double>(elapsedMs) / 1000.0 * 0.6);
        npc.lifeRatio = std::max(fraction, npc.lifeRatio - fall);
    } else {
        npc.lifeRatio = fraction;
    }
}

}  // namespace NPCUpdateSteps
