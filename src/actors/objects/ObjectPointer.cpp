// Hover and touch on an object. Mouse clicks on objects belong to the game
// controller's click handling; these handlers act on touch presses only. A
// press sends the player to an object with one script; on an object with
// both scripts the release decides, a long still press choosing the
// right-hand one.
#include "actors/objects/Object.h"

#include "actors/actions/NPCActionKind.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "world/LiveWorld.h"

namespace {

constexpr std::uint64_t kObjectLongPressMs = 599;
constexpr std::int64_t kObjectLongPressReachSquared = 24 * 24;

bool hasBothScripts(const Object& object)
{
    return !object.ScriptFile.empty() && !object.ScriptFileRight.empty();
}

// The world, when a touch on the object may act now.
LiveWorld* touchWorld(const Object& object)
{
    LiveWorld* world = LiveWorld::current();
    if (object.pressId == Element::kMousePointer || !world || world->isAnyMenuOpen())
        return nullptr;
    return world;
}

std::shared_ptr<NextAction> useObjectAction(Object& object, const Player* player)
{
    auto action = std::make_shared<NextAction>();
    const bool run = player && !player->isRunDisabled() && player->canAffordRun();
    action->kind = run ? NPCActionKind::Run : NPCActionKind::Walk;
    action->tile = object.tile();
    action->interactionMode = NextAction::kUseObject;
    action->target = std::static_pointer_cast<GameElement>(object.shared_from_this());
    action->rightButton = object.hasOnlyRightScript();
    return action;
}

}  // namespace

void Object::onEventsDone()
{
    hovered = hoverId != kNoPointer;
}

void Object::onPointerLeave()
{
    hovered = false;
}

void Object::onPointerDown(int, int)
{
    LiveWorld* world = touchWorld(*this);
    if (!world || hasBothScripts(*this))
        return;
    const std::shared_ptr<NextAction> action = useObjectAction(*this, world->player().get());
    world->cancelControllerTargeting(true);
    if (world->player())
        world->player()->requestNextAction(action);
}

void Object::onPointerUp(int px, int py)
{
    LiveWorld* world = touchWorld(*this);
    if (!world || !hasBothScripts(*this))
        return;
    const std::uint64_t now = time();
    const std::int64_t dx = std::int64_t{px} - pressX;
    const std::int64_t dy = std::int64_t{py} - pressY;
    const bool longPress =
        now >= pressTime && now - pressTime > kObjectLongPressMs && dx * dx + dy * dy <= kObjectLongPressReachSquared;
    world->requestObjectInteraction(std::static_pointer_cast<Object>(shared_from_this()), longPress, false, true);
}
