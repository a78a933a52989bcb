// One frame of an object: a drop's animation ends, the removal countdown,
// the timer script, the screen rectangle the pointer hit test uses, the
// trap's damage and the end of a box's opening or closing.
#include "actors/objects/Object.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "engine/Engine.h"
#include "engine/sprites/IMPFrameLookup.h"
#include "engine/sprites/IMPImageTextures.h"
#include "npc/core/NPC.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"
#include "world/camera/Camera.h"
#include "world/geometry/MapGeometry.h"
#include "world/map/Map.h"
#include "world/occupancy/MapOccupancyIndex.h"

namespace {

constexpr std::int32_t kJumpInTheAir = 1;

void endDropAnimation(Object& object, std::uint64_t elapsed)
{
    const bool drop = object.Kind == ObjectKind::Drop || object.Kind == ObjectKind::AnimatedDrop;
    if (!drop || object.State != ObjectState::Playing || object.stateLength() == 0 || object.stateLength() > elapsed)
        return;
    object.State = ObjectState::Idle;
    object.restartStateClock();
    object.stateLength() = 0;
}

// The tiles around the camera that a screen of `width` x `height` can show.
bool isInView(TileCoord tile, TileCoord camera, int width, int height)
{
    const std::int64_t columns = width / 128 + 3;
    const std::int64_t rows = 2 * (height / 64) + 2;
    const std::int64_t dx = std::int64_t{tile.x} - camera.x;
    const std::int64_t dy = std::int64_t{tile.y} - camera.y;
    return dx >= -columns && dx < columns && dy >= -rows && dy < rows + 10;
}

// Only interactive objects in view get a rectangle on the screen, so only
// they can be hovered or touched.
void placeScreenRectangle(Object& object)
{
    const LiveWorld* world = LiveWorld::current();
    const Camera* camera = world ? world->camera().get() : nullptr;
    int width = 0;
    int height = 0;
    if (object.engine)
        object.engine->getLogicalSize(width, height);
    if (camera && object.isInteractive() && isInView(object.tile(), camera->tile(), width, height)) {
        const PointF offsetDifference{camera->offsetX - object.offsetX, camera->offsetY - object.offsetY};
        const PointI p = tileToPixelOffsetRounded(object.tile(), camera->tile(), {width / 2, height / 2},
                                                  offsetDifference);
        std::int32_t fx = 0;
        std::int32_t fy = 0;
        const ActionFrame frame = object.currentFrame(fx, fy);
        int frameWidth = 0;
        int frameHeight = 0;
        if (frame.isEmpty() || !object.engine->getImageSize(IMP::getFrame(frame.image, frame.index), frameWidth,
                                                            frameHeight)) {
            frameWidth = 0;
            frameHeight = 0;
        }
        object.w = frameWidth;
        object.h = frameHeight;
        object.x = p.x - fx;
        object.y = p.y - fy;
        return;
    }
    object.x = -100 - object.w;
    object.y = -100 - object.h;
}

bool standsOn(const NPC& npc, const Object& object)
{
    return npc.tileX == object.tileX && npc.tileY == object.tileY;
}

void hurtListedCharacters(const LiveWorld& world, const Object& object)
{
    const std::shared_ptr<NPCManager>& npcs = world.npcManager();
    if (!npcs)
        return;
    // A copy: a character's damage may change the list.
    const auto list = npcs->npcs();
    for (const std::shared_ptr<NPC>& npc : list) {
        if (!npc || npc == world.player() || (npc->Kind != 1 && npc->Kind != 3) || npc->isInDeathAction()
            || npc->isHidden())
            continue;
        if (standsOn(*npc, object) && npcs->isActiveNpc(npc))
            npc->takeDamage(object.Damage, true);
    }
}

}  // namespace

void Object::update()
{
    // A script run below may take the object off the list; it must stay
    // alive until this update has returned.
    const std::shared_ptr<Element> self = shared_from_this();
    std::uint64_t delta = frameDelta();
    endDropAnimation(*this, stateElapsed());
    if (MillisecondsToRemove != 0) {
        if (MillisecondsToRemove <= delta) {
            MillisecondsToRemove = 0;
            removeSelf();
            return;
        }
        MillisecondsToRemove -= delta;
    }
    LiveWorld* world = LiveWorld::current();
    if (!TimerScriptFile.empty() && TimerScriptInterval != 0 && world) {
        timerElapsed += delta;
        if (timerElapsed >= TimerScriptInterval) {
            timerElapsed -= TimerScriptInterval;
            auto object = std::static_pointer_cast<Object>(self);
            world->runObjectScript(object, TimerScriptFile, false);
            world = LiveWorld::current();
            if (!world || !world->objectManager() || !world->objectManager()->containsObject(object))
                return;
        }
    }
    placeScreenRectangle(*this);
    if (Kind == ObjectKind::Trap && trapCycleLength != 0) {
        const std::int64_t cycle = static_cast<std::int64_t>(trapCycleElapsed() / trapCycleLength);
        if (cycle != lastTrapCycle && applyTrapDamage())
            lastTrapCycle = cycle;
    }
    if ((State == ObjectState::Opening || State == ObjectState::Closing) && stateLength() < stateElapsed()) {
        // An opened box stays on the last frame of its direction, a closed
        // one on the first.
        if (image)
            Frame = IMP::directionEdgeFrameIndex(image, direction, State != ObjectState::Opening);
        State = ObjectState::Idle;
        restartStateClock();
    }
}

bool Object::applyTrapDamage()
{
    const LiveWorld* world = LiveWorld::current();
    if (Damage <= 0 || !world || world->isScriptRunning())
        return false;
    hurtListedCharacters(*world, *this);
    if (const std::shared_ptr<Player>& player = world->player()) {
        const bool inTheAir = player->isJumping() && player->jumpPhase == kJumpInTheAir;
        if (!inTheAir && standsOn(*player, *this))
            player->takeDamage(Damage, true);
    }
    return true;
}

void Object::removeSelf()
{
    const LiveWorld* world = LiveWorld::current();
    if (world && world->objectManager())
        world->objectManager()->removeObject(std::static_pointer_cast<Object>(shared_from_this()));
}

void Object::unregisterFromMap()
{
    const LiveWorld* world = LiveWorld::current();
    if (!world || !world->map() || weak_from_this().expired())
        return;
    world->map()->occupancy().removeObject(this);
}
