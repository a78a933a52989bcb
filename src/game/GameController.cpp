/*
 * Decides when player input may act on the world, and drops targets and pending actions when it
 * should not go on. The world is looked up through GameManager on each use, and a missing world or
 * player makes a request return false or skips the player's part of a cancel. hasWorldFocus builds
 * on isWorldInputAllowed, adding visibility, map data and menu ownership. queuePlayerAction and
 * toggleSit both finish a successful request with cancelPendingInteraction, so old targets do not
 * outlive it.
 */
#include "game/GameController.h"

#include "actors/actions/NPCActionKind.h"
#include "engine/Engine.h"
#include "game/GameManager.h"
#include "game/controller/touch/JoystickPanel.h"
#include "game/controller/touch/SkillsPanel.h"
#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "magic/manager/MagicSlot.h"
#include "menus/control/MenuController.h"
#include "platform/config/Config.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

GameController::GameController() : touchControlsVisible(Config::settings().showVirtualButtons)
{
    name = "GameController";
    hitTestable = 1;
    setPriority(kPriority);
    setPointerListener(true);
    // The touch panels report their buttons' presses and clicks here.
    clickReport = true;
    flags = 0;
}

GameController::~GameController()
{
    // The body runs before the members are destroyed, so children are detached while the panel
    // pointers still exist.
    removeAllChildren();
}

bool GameController::hitTest(int, int)
{
    // Every point counts as a hit, whatever its coordinates.
    return true;
}

// ---- Element slots ----

void GameController::freeResource()
{
    clearSupportTarget();
    hudPointers.clear();
    ignoreHeldMouse = false;
    // A panel leaves the child list before its pointer is reset, because removeChild needs the
    // pointer.
    if (joystickPanel)
        removeChild(joystickPanel);
    if (skillsPanel)
        removeChild(skillsPanel);
    joystickPanel.reset();
    skillsPanel.reset();
}

bool GameController::acceptsPointer(std::int64_t pointerId)
{
    // Pointers listed in claimedPointers are refused; others are accepted.
    return !claimedPointers.contains(pointerId);
}

// ---- Operations of the world ----

void GameController::cancelControllerTargeting(bool stopWhenDropped)
{
    resetTouchState();
    GameManager* world = GameManager::getInstance();
    if (world && world->player())
        world->player()->cancelNextAction(false, stopWhenDropped);
    rememberedTarget.reset();
    mouseWalkLatch = false;
    clearSupportTarget();
    // Records whether button 1 is down at the moment of the cancel; without an engine it counts as
    // not held.
    ignoreHeldMouse = engine && engine->isMouseButtonPressed(1);
}

void GameController::cancelPendingInteraction(bool forgetTargets)
{
    GameManager* world = GameManager::getInstance();
    if (world && world->player())
        world->player()->cancelNextAction(true, true);
    // With false, only the player's action is cancelled, and the remembered and support targets
    // stay.
    if (forgetTargets) {
        rememberedTarget.reset();
        clearSupportTarget();
    }
}

bool GameController::queuePlayerAction(const std::shared_ptr<NextAction>& record, bool touchRequest)
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->player())
        return false;
    Player& player = *world->player();
    const bool queued = touchRequest ? player.requestNextAction(record) : player.queueNextAction(record);
    // A refused record returns before anything is cancelled, so the current targets survive.
    if (!queued)
        return false;
    cancelPendingInteraction(true);
    return true;
}

bool GameController::toggleSit()
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->player())
        return false;
    Player& player = *world->player();
    const bool wasSitting = player.isSitting();
    if (wasSitting) {
        player.stand();
    } else {
        player.sit();
        // A sit asked for while busy waits as the queued action.
        if (player.queuedNextActionKind() == NPCActionKind::Sit) {
            cancelPendingInteraction(true);
            return true;
        }
    }
    // Success is judged by the state, not by the call: if sit or stand changed nothing, the result
    // is false and pending interactions are kept.
    if (player.isSitting() == wasSitting)
        return false;
    cancelPendingInteraction(true);
    return true;
}

bool GameController::isWorldInputAllowed()
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->global() || !world->global()->canInput)
        return false;
    if (world->isScriptRunning() || world->hasPendingTrapScript() || world->isWorldPaused())
        return false;
    // Later code relies on this test: hasWorldFocus uses the map without checking it again.
    if (!world->player() || !world->map())
        return false;
    const std::shared_ptr<MenuController>& menus = world->menuController();
    // Without a menu controller no window can be open, so input is allowed.
    return !menus || !menus->isAnyWindowOpen();
}

bool GameController::isSupportMagicSlot(std::int32_t position)
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->player() || world->player()->isControllingNpc())
        return false;
    MagicManager* magics = world->magicManager();
    if (!magics || position < 0 || position >= magics->bottomSlotCount())
        return false;
    const std::int32_t index = magics->bottomSlotToIndex(position);
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    if (!magics->hasMagicAt(index) || index < 0 || static_cast<std::size_t>(index) >= magics->activeSlots.size())
        return false;
    const MagicSlot& slot = magics->activeSlots[static_cast<std::size_t>(index)];
    if (!slot.isUsable())
        return false;
    // The replacement is resolved first, so the test looks at the magic that stands in for the
    // slot's own, but at the slot's level.
    const std::shared_ptr<Magic> magic = world->player()->resolveMagicReplacement(slot.magic);
    return magic && Magic::isSelfSpecialKindLevel(*magic, slot.Level);
}

bool GameController::hasWorldFocus()
{
    // This must come first: it proves that the world and its map exist before they are used below.
    if (!visible || !isWorldInputAllowed())
        return false;
    GameManager* world = GameManager::getInstance();
    if (!world->map()->mapData() || Element::isModalChildOnTop())
        return false;
    const std::shared_ptr<MenuController>& menus = world->menuController();
    return !menus || !menus->ownsControllerInput();
}

void GameController::clearSupportTarget()
{
    // The four fields are reset together so that no slot or chosen flag outlives its target; -1 is
    // outside the valid slot positions.
    supportTarget.reset();
    supportTargetChosen = false;
    aimTarget.reset();
    aimSlot = -1;
}
