// The game controller's input entries: the input reset check, the
// bookkeeping of presses that began on the touch panels, and the world's
// share of the raw events (clicks and taps on the ground, characters and
// objects, and the play keys).
#include "game/GameController.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "engine/Engine.h"
#include "game/GameManager.h"
#include "game/controller/GameControllerInput.h"
#include "game/controller/touch/JoystickPanel.h"
#include "game/controller/touch/SkillsPanel.h"
#include "magic/launch/CasterRules.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "npc/core/NPC.h"
#include "npc/core/NPCKinds.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "player/inventory/GoodsManager.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_scancode.h>

#include <algorithm>

namespace GameControllerInput {
namespace {

constexpr std::int32_t kNearestInteractionRange = 13;
// Shown by useMagicKey in place of a cast while the player controls another character.
constexpr const char* kControllingNotice = "控制中不能使用武功";

bool isPress(const AEvent& event)
{
    return event.type == AEventType::MouseButtonDown || event.type == AEventType::FingerDown;
}

// The pointer a left-button or finger event stands for; none for other events.
std::int64_t pointerOf(const AEvent& event)
{
    switch (event.type) {
    case AEventType::MouseButtonDown:
    case AEventType::MouseButtonUp:
        // Buttons other than the left one have no pointer, so a right press skips the claim and
        // touch panel checks in onEvent.
        return event.id == SDL_BUTTON_LEFT ? Element::kMousePointer : Element::kNoPointer;
    case AEventType::FingerDown:
    case AEventType::FingerUp:
    case AEventType::FingerCanceled:
        return static_cast<std::int64_t>(event.id);
    default:
        return Element::kNoPointer;
    }
}

// A cancelled finger counts as a release, so its entries in the pointer sets are dropped as well.
bool isRelease(const AEvent& event)
{
    return event.type == AEventType::MouseButtonUp || event.type == AEventType::FingerUp
           || event.type == AEventType::FingerCanceled;
}

// The listed character or object whose element is `hit`, if any.
template <typename Target>
std::shared_ptr<Target> listedElement(const std::vector<std::shared_ptr<Target>>& list, const Element* hit)
{
    if (!hit)
        return nullptr;
    const auto found = std::find_if(list.begin(), list.end(), [hit](const std::shared_ptr<Target>& listed) {
        // Compares addresses as Element, the type the hit test returns. A hit on something that is
        // not itself in the list gives null, and empty list entries are skipped.
        return listed && static_cast<const Element*>(listed.get()) == hit;
    });
    return found != list.end() ? *found : nullptr;
}

}  // namespace
}  // namespace GameControllerInput

namespace GameControllerInput {

bool isShiftHeld(Engine* engine)
{
    return engine && (engine->isKeyPressed(SDL_SCANCODE_LSHIFT) || engine->isKeyPressed(SDL_SCANCODE_RSHIFT));
}

bool isAltHeld(Engine* engine)
{
    return engine && (engine->isKeyPressed(SDL_SCANCODE_LALT) || engine->isKeyPressed(SDL_SCANCODE_RALT));
}

bool isCtrlHeld(Engine* engine)
{
    return engine && (engine->isKeyPressed(SDL_SCANCODE_LCTRL) || engine->isKeyPressed(SDL_SCANCODE_RCTRL));
}

// A null character cannot move either, so callers may pass the result of a lookup unchecked.
bool canMove(const std::shared_ptr<NPC>& character)
{
    return character && !character->isInDeathAction() && !character->isHidden();
}

// Fills in the mode of an approach to a character. A right-hand script wins when the right button
// was used or when it is the only script there is; otherwise the character's kind and relation
// decide between attack and talk.
void applyInteractionRule(NextAction& record, const NPC& character, bool rightButton)
{
    const bool hasRight = !character.ScriptFileRight.empty();
    // With only a right-hand script, even a left click on an enemy fighter gives kTalk with
    // rightButton set. With both scripts, a left click on the same enemy goes on to the attack
    // test below.
    if ((hasRight && rightButton) || (character.ScriptFile.empty() && hasRight)) {
        record.interactionMode = NextAction::kTalk;
        record.rightButton = true;
        return;
    }
    const bool attack = character.Kind == NPCKind::Fighter
                        && (character.Relation == NPCRelation::Enemy || character.Relation == NPCRelation::NonFighter);
    record.interactionMode = attack ? NextAction::kAttack : NextAction::kTalk;
}

std::shared_ptr<NPC> hoveredNpc(const GameManager& world)
{
    const std::shared_ptr<NPCManager>& npcs = world.npcManager();
    // The hover index is kept apart from the list, so it is checked against the current size
    // before use; a negative index means no hit.
    if (!npcs || npcs->hoveredNpcIndex < 0 || static_cast<std::size_t>(npcs->hoveredNpcIndex) >= npcs->npcs().size())
        return nullptr;
    return npcs->npcs()[static_cast<std::size_t>(npcs->hoveredNpcIndex)];
}

std::shared_ptr<Object> hoveredObject(const GameManager& world)
{
    const std::shared_ptr<ObjectManager>& objects = world.objectManager();
    if (!objects || objects->hoveredIndex < 0
        || static_cast<std::size_t>(objects->hoveredIndex) >= objects->objects().size())
        return nullptr;
    return objects->objects()[static_cast<std::size_t>(objects->hoveredIndex)];
}

}  // namespace GameControllerInput

namespace gcInput = GameControllerInput;

// ---- Input reset ----

bool GameController::checkInputReset()
{
    if (!engine)
        return false;
    // The engine's serial is compared with the last one handled, so each reset is worked off once,
    // by whichever of onPointerEvent and onEvent runs first after it.
    const std::uint64_t serial = engine->getControllerInput().getResetSerial();
    if (serial == lastInputResetSerial)
        return false;
    // With a world the cancelling goes through the game manager; without one the controller can
    // cancel just its own pointers.
    GameManager* world = GameManager::getInstance();
    if (world)
        world->cancelPointers();
    else
        cancelPointers();
    resetTouchState();
    cancelPendingInteraction(true);
    hudPointers.clear();
    mouseWalkLatch = false;
    // A left button still held across the reset is ignored, so that the old press does not act on.
    // The flag falls in onPointerEvent, on the button's release or on a new press that this
    // controller accepts.
    ignoreHeldMouse = engine->isMouseButtonPressed(SDL_BUTTON_LEFT);
    if (world && world->menuController())
        world->menuController()->cancelTransferAndHideToolTip();
    lastInputResetSerial = serial;
    return true;
}

// True when the pointer is pressing one of the two panels or something inside it. A panel that
// does not exist counts as not pressed.
bool GameController::isOnTouchPanel(std::int64_t pointerId)
{
    return (joystickPanel && joystickPanel->isPressedInTree(pointerId))
           || (skillsPanel && skillsPanel->isPressedInTree(pointerId));
}

// ---- Pointer bookkeeping ----

void GameController::onPointerEvent(const AEvent& event)
{
    // Runs before the event is recorded, as a reset clears hudPointers and would otherwise wipe
    // out the entry made for this very press.
    checkInputReset();
    const std::int64_t pointer = gcInput::pointerOf(event);
    if (gcInput::isRelease(event)) {
        if (event.type == AEventType::MouseButtonUp && pointer == kMousePointer)
            ignoreHeldMouse = false;
        if (pointer != kNoPointer) {
            hudPointers.erase(pointer);
            // A claim that ends here is moved to releasedClaims, so onEvent can still recognise
            // the same release when it gets it afterwards. If onEvent got it first, the claim is
            // already gone and nothing is moved.
            if (claimedPointers.erase(pointer) > 0)
                releasedClaims.insert(pointer);
        }
        return;
    }
    if (!gcInput::isPress(event) || pointer == kNoPointer)
        return;
    // A fresh left press that the controller accepts ends the ignoring left over from an input
    // reset.
    if (pointer == kMousePointer && event.type == AEventType::MouseButtonDown && acceptsPointer(kMousePointer))
        ignoreHeldMouse = false;
    if (isOnTouchPanel(pointer))
        hudPointers.insert(pointer);
}

// ---- World events ----

bool GameController::onEvent(AEvent& event)
{
    checkInputReset();
    if (gcInput::isRelease(event)) {
        const std::int64_t pointer = gcInput::pointerOf(event);
        if (pointer != kNoPointer) {
            hudPointers.erase(pointer);
            const bool claimed = claimedPointers.erase(pointer) > 0;
            // The erase stands first in the condition so that it runs even when the claim was
            // still open; behind the `||` it could be skipped and leave a stale entry. Either way
            // a claimed pointer's release goes no further.
            if (releasedClaims.erase(pointer) > 0 || claimed)
                return true;
        }
    }
    GameManager* world = GameManager::getInstance();
    // Without a world that takes input, or with a trap script waiting, the event is left
    // unhandled. The release bookkeeping above has been done by then, so no pointer stays recorded
    // because input was locked.
    if (!world || !world->global() || !world->global()->canInput || world->hasPendingTrapScript())
        return false;
    const bool press = gcInput::isPress(event);
    if (press) {
        const std::int64_t pointer = gcInput::pointerOf(event);
        if (pointer != kNoPointer) {
            // A press this controller may not take is reported as handled, so the world does not
            // react to it.
            if (!acceptsPointer(pointer))
                return true;
            // The panels lie over the world, so a press on them must not also move the player.
            // Recording the pointer again after onPointerEvent does no harm, since its release
            // erases it.
            if (isOnTouchPanel(pointer)) {
                hudPointers.insert(pointer);
                return true;
            }
        }
    }
    if (const std::shared_ptr<MenuController>& menus = world->menuController()) {
        // The three kinds of event are held back by different menus: keys by a modal menu, presses
        // by any open menu, and the rest, such as releases, by any open window.
        if (event.type == AEventType::KeyDown) {
            if (menus->isModalMenuActive())
                return false;
        } else if (!press) {
            if (menus->isAnyWindowOpen())
                return false;
        } else if (menus->isAnyMenuOpen()) {
            return false;
        }
    }
    if (press) {
        // A press on a picture that no longer matches the screen would
        // land somewhere the user did not point at.
        if (!world->hasCurrentWorldZoomCanvas())
            return true;
        if (world->map()) {
            // The ripple is placed in zoom canvas coordinates, so the window position is converted
            // first. It comes before the search for a target, so a press on a character or object
            // makes one too.
            const PointF ground =
                world->windowToZoomCanvas({static_cast<float>(event.x), static_cast<float>(event.y)});
            world->map()->addWaterRipple(ground.x, ground.y);
        }
    }
    // While something is being dragged, a mouse press looks for no character or object, and
    // handlePointerTable then turns it down as a ground click.
    const bool dragging = Element::dragCapture().exists;
    std::shared_ptr<NPC> character;
    std::shared_ptr<Object> object;
    // Characters are tried before objects, so a character wins where the two overlap. Finger
    // presses get no target here and are treated as taps on the ground.
    if (event.type == AEventType::MouseButtonDown && !dragging) {
        if (const std::shared_ptr<NPCManager>& npcs = world->npcManager())
            character = gcInput::listedElement(npcs->npcs(), npcs->hitTestTree(event.x, event.y));
        if (!character)
            if (const std::shared_ptr<ObjectManager>& objects = world->objectManager())
                object = gcInput::listedElement(objects->objects(), objects->hitTestTree(event.x, event.y));
    }
    if (event.type == AEventType::KeyDown)
        return handleKey(event);
    return handlePointerTable(event, character, object, dragging);
}

// Turns one press into a NextAction and queues it. At most one of character and object is set, and
// both are null for the ground. The result does not tell whether an action was queued: plain
// clicks on characters and objects queue one and still return false. The game manager must exist,
// which onEvent has checked.
bool GameController::handlePointerTable(const AEvent& event, const std::shared_ptr<NPC>& character,
                                        const std::shared_ptr<Object>& object, bool dragging)
{
    GameManager& world = *GameManager::getInstance();
    const bool shift = gcInput::isShiftHeld(engine);
    const bool alt = gcInput::isAltHeld(engine);
    const std::int32_t moveKind = shift ? NPCActionKind::Run : NPCActionKind::Walk;
    auto record = std::make_shared<NextAction>();

    if (event.type == AEventType::FingerDown) {
        const auto finger = static_cast<std::int64_t>(event.id);
        // Only the finger now hovering over this element steers; other fingers are left unhandled.
        if (finger == kNoPointer || finger != hoverId)
            return false;
        const std::shared_ptr<Player>& player = world.player();
        // The test is made on whoever the player commands. If that character cannot move, the tap
        // is still used up but nothing is queued.
        if (player && gcInput::canMove(player->controlledNpcOrSelf())) {
            const bool controlling = player->isControllingNpc();
            // A tap makes the player run unless running is disabled, while a controlled character
            // walks. The automaticMove flag is likewise set for the player alone.
            record->kind = controlling || player->isRunDisabled() ? NPCActionKind::Walk : NPCActionKind::Run;
            record->tile = world.screenToTile(event.x, event.y);
            record->automaticMove = !controlling;
            queuePlayerAction(record, true);
        }
        return true;
    }
    if (event.type != AEventType::MouseButtonDown)
        return false;

    const bool left = event.id == SDL_BUTTON_LEFT;
    const bool right = event.id == SDL_BUTTON_RIGHT;
    if (!character && !object) {
        // Clicks on the ground count only while a pointer hovers over this element.
        if (dragging || hoverId == kNoPointer)
            return false;
        if (left) {
            mouseWalkLatch = true;
            // Alt goes before Shift, so with both held the click is a jump.
            record->kind = alt ? NPCActionKind::Jump : moveKind;
            record->tile = world.screenToTile(event.x, event.y);
            queuePlayerAction(record, false);
            return true;
        }
        // A negative slot means that no magic has been selected. Otherwise a right click on the
        // ground casts the selected slot at the clicked tile.
        if (right && selectedMagicSlot >= 0) {
            record->kind = NPCActionKind::Magic;
            record->tile = world.screenToTile(event.x, event.y);
            record->magicIndex = selectedMagicSlot;
            queuePlayerAction(record, false);
            return true;
        }
        return false;
    }
    if (character) {
        // A right-hand script has precedence over casting, so such a character is never the target
        // of this cast. When any of the conditions fails, the right click goes on as an ordinary
        // approach below.
        if (right && character->ScriptFileRight.empty() && isSupportMagicSlot(selectedMagicSlot)
            && canActAsCaster(character)) {
            record->kind = NPCActionKind::Magic;
            record->magicIndex = selectedMagicSlot;
            record->target = character;
            record->tile = character->tile();
            queuePlayerAction(record, false);
            return true;
        }
        record->tile = character->tile();
        // A jump is aimed at the character's tile alone: no target is set, so it carries no
        // interaction.
        if (alt) {
            record->kind = NPCActionKind::Jump;
        } else {
            record->kind = moveKind;
            record->target = character;
            gcInput::applyInteractionRule(*record, *character, right);
        }
        queuePlayerAction(record, false);
        return false;
    }
    record->tile = object->tile();
    if (alt) {
        record->kind = NPCActionKind::Jump;
    } else {
        record->kind = moveKind;
        record->target = object;
        record->interactionMode = NextAction::kUseObject;
        // The right-hand script is chosen by a right click if the object has one, and by either
        // button if it is the only one. An object with both scripts therefore runs the left one on
        // a left click.
        record->rightButton = (!object->ScriptFileRight.empty() && right) || object->hasOnlyRightScript();
    }
    queuePlayerAction(record, false);
    return false;
}

// ---- Keys ----

bool GameController::handleKey(const AEvent& event)
{
    // Reached from onEvent, which has already returned if there is no game manager.
    GameManager& world = *GameManager::getInstance();
    const std::shared_ptr<Player>& player = world.player();
    switch (static_cast<SDL_Scancode>(event.id)) {
    case SDL_SCANCODE_V:
        // The key is used up even while another character is controlled; sitting is just not
        // toggled then.
        if (!player || !player->isControllingNpc())
            toggleSit();
        return true;
    case SDL_SCANCODE_Q:
        // With Shift or Alt held the key is left for others; Ctrl is passed on to the search. The
        // result of the search tells whether the key was used.
        if (gcInput::isShiftHeld(engine) || gcInput::isAltHeld(engine))
            return false;
        return world.interactWithNearestObject(gcInput::isCtrlHeld(engine), false, gcInput::kNearestInteractionRange);
    case SDL_SCANCODE_E:
        if (gcInput::isShiftHeld(engine) || gcInput::isAltHeld(engine))
            return false;
        return world.interactWithNearestNpc(gcInput::isCtrlHeld(engine), false, gcInput::kNearestInteractionRange);
    // A, S, D, F and G stand for positions 0 to 4 of the bottom magic slots. They count as handled
    // even when useMagicKey finds no such slot.
    case SDL_SCANCODE_A:
        useMagicKey(0);
        return true;
    case SDL_SCANCODE_S:
        useMagicKey(1);
        return true;
    case SDL_SCANCODE_D:
        useMagicKey(2);
        return true;
    case SDL_SCANCODE_F:
        useMagicKey(3);
        return true;
    case SDL_SCANCODE_G:
        useMagicKey(4);
        return true;
    // Z, X and C stand for positions 0 to 2 of the bottom goods slots and are used up whether or
    // not an item could be used.
    case SDL_SCANCODE_Z:
        useQuickItemKey(0);
        return true;
    case SDL_SCANCODE_X:
        useQuickItemKey(1);
        return true;
    case SDL_SCANCODE_C:
        useQuickItemKey(2);
        return true;
    default:
        return false;
    }
}

// Casts from a bottom slot at the hovered character, or at the tile under the pointer if there is
// none, and makes that slot the selected one.
void GameController::useMagicKey(std::int32_t position)
{
    GameManager& world = *GameManager::getInstance();
    const std::shared_ptr<Player>& player = world.player();
    if (player && player->isControllingNpc()) {
        world.showMessage(gcInput::kControllingNotice);
        return;
    }
    auto record = std::make_shared<NextAction>();
    record->kind = NPCActionKind::Magic;
    record->magicIndex = position;
    if (const std::shared_ptr<NPC> hovered = gcInput::hoveredNpc(world)) {
        record->target = hovered;
        record->tile = hovered->tile();
    } else {
        record->tile = world.pointerTile();
    }
    MagicManager* magics = world.magicManager();
    // Checked before the slot is remembered: with three bottom slots, G asks for position 4 and
    // leaves the earlier selection as it was.
    if (!magics || position >= magics->bottomSlotCount())
        return;
    // The right click in handlePointerTable casts from this slot afterwards.
    selectedMagicSlot = position;
    queuePlayerAction(record, false);
}

void GameController::useQuickItemKey(std::int32_t position)
{
    GoodsManager* goods = GameManager::getInstance()->goodsManager();
    if (!goods)
        return;
    // Bottom slots are a stretch of the goods index. If it began at 10 and held 3 slots, C would
    // use index 12, while a position of 3 would give 13 and be refused.
    const std::int32_t first = goods->bottomIndexBegin();
    const std::int32_t index = first + position;
    if (index >= first + goods->bottomSlotCount())
        return;
    // A pending interaction is given up only when the item was really used; a failed use leaves it
    // running.
    if (goods->useGoods(index))
        cancelPendingInteraction(true);
}
