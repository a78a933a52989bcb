// The game controller's per-frame steps: held-mouse walking, the arrow
// keys, the touch joystick and fast list, the visibility while scripts run
// with the touch buttons that follow the world, and the child filter of
// the super mode.
#include "game/GameController.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "effects/EffectManager.h"
#include "engine/Engine.h"
#include "game/GameManager.h"
#include "game/controller/GameControllerInput.h"
#include "game/controller/touch/JoystickPanel.h"
#include "game/controller/touch/MinimapToggleButton.h"
#include "game/controller/touch/SkillsPanel.h"
#include "menus/control/MenuController.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "npc/core/NPC.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "ui/components/buttons/DragRoundButton.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_scancode.h>

namespace GameControllerInput {
namespace {

// The queued kinds of an arrow-key step: one tile, walking or running.
constexpr std::int32_t kStepWalk = 21;
constexpr std::int32_t kStepRun = 22;

// Held-mouse walking and the arrow keys both stop on this, so neither replaces a sit that is
// waiting to run.
bool isSitQueued(const Player& player)
{
    return player.queuedNextActionKind() == NPCActionKind::Sit;
}

}  // namespace
}  // namespace GameControllerInput

namespace gcInput = GameControllerInput;

// Once events are handled, this turns held input into queued actions: first the mouse, then the
// arrow keys, then the touch joystick. An open window stops the arrow keys here, while
// applyHeldMouse makes its own menu check.
void GameController::onEventsDone()
{
    // A claimed release that an element in front took never reaches onEvent.
    releasedClaims.clear();
    // Runs ahead of the guard below, so a reset is noticed even in frames where the world takes no
    // input.
    checkInputReset();
    GameManager* world = GameManager::getInstance();
    if (!world || !world->global() || !world->global()->canInput || world->hasPendingTrapScript())
        return;
    currentSupportTarget();
    const std::shared_ptr<MenuController>& menus = world->menuController();
    const bool windowOpen = menus && menus->isAnyWindowOpen();
    const bool buttonHeld = engine && engine->isMouseButtonPressed(SDL_BUTTON_LEFT);
    // The flag lasts until the button is seen up. The press that set it never walks, and the next
    // one does.
    if (ignoreHeldMouse && !buttonHeld)
        ignoreHeldMouse = false;
    // The press belongs to something else when a menu captured it or is pressed by it, when the
    // HUD or a touch panel holds the mouse pointer, or when this press is to be ignored.
    bool busy = false;
    if (menus && (menus->isPointerCaptured(kMousePointer) || menus->isPressedInTree(kMousePointer)))
        busy = true;
    else if (hudPointers.contains(kMousePointer) || isOnTouchPanel(kMousePointer))
        busy = true;
    else
        busy = ignoreHeldMouse;
    // Called even when busy or released, because the walking latch is dropped inside.
    applyHeldMouse(buttonHeld, busy);
    if (!windowOpen && engine)
        applyArrowKeys(engine->isKeyPressed(SDL_SCANCODE_UP), engine->isKeyPressed(SDL_SCANCODE_DOWN),
                       engine->isKeyPressed(SDL_SCANCODE_LEFT), engine->isKeyPressed(SDL_SCANCODE_RIGHT),
                       gcInput::isShiftHeld(engine));
    if (touchControlsVisible && !layoutEditing && joystickPanel && skillsPanel && joystickPanel->joystick) {
        applyTouchJoystick();
        refreshFastInteractionList();
    }
}

// Called each frame with the button's state. A latched press keeps walking to the pointer; an
// unlatched one acts only on a character or object under it, so holding over bare ground queues
// nothing here.
void GameController::applyHeldMouse(bool buttonHeld, bool busy)
{
    // Tested before the other checks, so a release clears the latch even while a menu is busy with
    // the pointer or no world canvas exists.
    if (mouseWalkLatch && !buttonHeld) {
        mouseWalkLatch = false;
        return;
    }
    GameManager* world = GameManager::getInstance();
    if (!buttonHeld || busy || !world || !world->player() || !world->hasCurrentWorldZoomCanvas())
        return;
    Player& player = *world->player();
    if (gcInput::isSitQueued(player) || Element::dragCapture().exists)
        return;
    if (world->menuController() && world->menuController()->isAnyMenuOpen())
        return;
    const bool alt = gcInput::isAltHeld(engine);
    const std::int32_t moveKind = gcInput::isShiftHeld(engine) ? NPCActionKind::Run : NPCActionKind::Walk;
    auto record = std::make_shared<NextAction>();
    record->kind = moveKind;
    // A latched walk follows the pointer tile and ignores what lies under it, so dragging across a
    // character does not turn into a talk or an attack.
    if (mouseWalkLatch && hoverId != kNoPointer && !alt) {
        if (gcInput::canMove(player.controlledNpcOrSelf())) {
            record->tile = world->pointerTile();
            queuePlayerAction(record, false);
        }
        return;
    }
    if (alt)
        return;
    // A character wins over an object at the same spot. The return comes even when the commanded
    // character cannot move, so the object behind is not used instead.
    if (const std::shared_ptr<NPC> character = gcInput::hoveredNpc(*world)) {
        if (gcInput::canMove(player.controlledNpcOrSelf())) {
            record->target = character;
            record->tile = character->tile();
            gcInput::applyInteractionRule(*record, *character, false);
            queuePlayerAction(record, false);
        }
        return;
    }
    if (const std::shared_ptr<Object> object = gcInput::hoveredObject(*world)) {
        record->target = object;
        record->tile = object->tile();
        record->interactionMode = NextAction::kUseObject;
        // An object that has only a right-hand script is marked as a right-button use, although
        // the left button is held.
        record->rightButton = object->hasOnlyRightScript();
        queuePlayerAction(record, false);
    }
}

// Queues one step to a neighbouring tile. With opposite keys held, up wins over down and left over
// right, because they are tested first.
void GameController::applyArrowKeys(bool up, bool down, bool left, bool right, bool run)
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->player() || !world->map() || gcInput::isSitQueued(*world->player()))
        return;
    if (!up && !down && !left && !right)
        return;
    const std::shared_ptr<NPC> character = world->player()->controlledNpcOrSelf();
    if (!character)
        return;
    // The staggered grid: odd rows sit half a tile to the right, so the
    // diagonal neighbours' x depends on the row.
    const TileCoord from = character->tile();
    // From (5, 7), an odd row, xr is 6 and xl is 5, so up-left is (5, 6) and up-right (6, 6). From
    // (5, 6) they are 5 and 4, giving (4, 5) and (5, 5).
    const std::int32_t xr = (from.y & 1) != 0 ? from.x + 1 : from.x;
    const std::int32_t xl = xr - 1;
    TileCoord target;
    // Diagonals must be tested before single keys, or up with left would count as plain up.
    // Straight up or down moves two rows, since the row between is the diagonal one.
    if (up && left)
        target = {xl, from.y - 1};
    else if (up && right)
        target = {xr, from.y - 1};
    else if (down && left)
        target = {xl, from.y + 1};
    else if (down && right)
        target = {xr, from.y + 1};
    else if (up)
        target = {from.x, from.y - 2};
    else if (down)
        target = {from.x, from.y + 2};
    else if (left)
        target = {from.x - 1, from.y};
    else
        target = {from.x + 1, from.y};
    // A blocked tile queues nothing; unlike the stick, the keys do not try a neighbouring
    // direction.
    if (!world->map()->isWalkableFor(target, character))
        return;
    auto record = std::make_shared<NextAction>();
    record->kind = run ? gcInput::kStepRun : gcInput::kStepWalk;
    record->tile = target;
    queuePlayerAction(record, false);
}

void GameController::update()
{
    GameManager* world = GameManager::getInstance();
    const bool hidden = world && (world->isScriptRunning() || world->hasPendingTrapScript());
    // Here visible still holds the previous frame's value, so the release happens once, on the
    // change to hidden, and must come before the assignment below.
    if (hidden && visible) {
        releaseTouchPointers();
        clearSupportTarget();
    }
    visible = hidden ? 0 : 1;
    if (!skillsPanel)
        return;
    if (skillsPanel->jumpButton && world && world->player())
        skillsPanel->jumpButton->visible = jumpButtonAvailable && !world->player()->isJumpDisabled() ? 1 : 0;
    refreshQuickItemButtons();
    if (const std::shared_ptr<MinimapToggleButton>& toggle = skillsPanel->minimapButton) {
        const std::shared_ptr<MenuController> menus = world ? world->menuController() : nullptr;
        const bool mapShown = menus && menus->mapThumbnailMenu && menus->mapThumbnailMenu->visible;
        if (toggle->state != mapShown)
            toggle->setState(mapShown);
        // Uses the value set above, so the toggle hides together with the controller while a
        // script runs.
        toggle->visible = visible && minimapButtonAvailable ? 1 : 0;
    }
}

// Returns false for a child to be left out. Outside super mode everything passes; during it the
// object manager is left out, and so is the player unless he is the one using it.
bool GameController::acceptsChild(const std::shared_ptr<Element>& child)
{
    GameManager* world = GameManager::getInstance();
    if (!world || !child)
        return true;
    const std::shared_ptr<EffectManager>& effects = world->effectManager();
    if (!effects || !effects->isSuperModeActive())
        return true;
    // Identity is compared through Element pointers, so both sides must be converted to that base
    // before their addresses are matched.
    const Element* element = child.get();
    if (world->objectManager() && element == static_cast<const Element*>(world->objectManager().get()))
        return false;
    if (world->player() && element == static_cast<const Element*>(world->player().get())) {
        // Without a known user the player is left out too.
        const std::shared_ptr<GameElement> user = effects->superModeUser();
        return user && static_cast<const Element*>(user.get()) == element;
    }
    return true;
}
