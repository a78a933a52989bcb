// The game controller's gamepad play: the per-frame checks, the dispatch
// of the action slots, walking by stick, attack and interaction with the
// best-ranked target and the remembered target.
#include "game/GameController.h"

#include "actors/NPCManager.h"
#include "actors/ObjectManager.h"
#include "actors/actions/NPCActionKind.h"
#include "actors/objects/Object.h"
#include "engine/Engine.h"
#include "engine/input/ControllerInput.h"
#include "game/GameManager.h"
#include "game/controller/GameControllerInput.h"
#include "menus/control/MenuController.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "npc/core/NPC.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "player/nextaction/InteractionTargets.h"
#include "world/geometry/MapGeometry.h"
#include "world/geometry/SaturatingConversions.h"
#include "world/global/Global.h"
#include "world/map/Map.h"

#include <cmath>
#include <numbers>

namespace gamepad_play_detail {

// The action slots of play.
constexpr std::uint8_t kSlotAttack = 0;
// Skill slots map to indexes from zero, so slot 4 is skill index 3. The quick items work the same
// way: slot 7 is item index 1.
constexpr std::uint8_t kSlotFirstSkill = 1;
constexpr std::uint8_t kSlotLastSkill = 5;
constexpr std::uint8_t kSlotFirstQuickItem = 6;
constexpr std::uint8_t kSlotLastQuickItem = 8;
constexpr std::uint8_t kSlotJump = 9;
constexpr std::uint8_t kSlotInteract = 10;
constexpr std::uint8_t kSlotRightInteract = 11;
constexpr std::uint8_t kSlotCycleTarget = 12;
constexpr std::uint8_t kSlotMapThumbnail = 13;
constexpr std::uint8_t kSlotSit = 14;
constexpr std::uint8_t kSlotSystemMenu = 15;
constexpr std::uint8_t kSlotSystemOptions = 16;
constexpr std::uint8_t kSlotMemo = 17;
constexpr std::uint8_t kSlotEquip = 18;
constexpr std::uint8_t kSlotGoods = 19;
constexpr std::uint8_t kSlotMove = 33;
constexpr std::uint8_t kSlotCycleSupport = 38;

// The slots the last dispatch step runs, in this order.
constexpr std::uint8_t kActionOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14};

// The search distance handed to target ranking. It is one below kForgetSteps, so a target picked
// 13 steps away is still kept by validateRememberedTarget, which drops it at 14.
constexpr std::int32_t kSearchSteps = 13;
constexpr std::int32_t kCloseRange = 2;
// Remembered targets this many steps away or more are forgotten.
constexpr std::int32_t kForgetSteps = 14;
// A stick deflection below this many thousandths moves nothing.
constexpr std::int32_t kMinDeflection = 50;
// The queued kinds of a one-tile step, walking or running.
constexpr std::int32_t kStepWalk = 21;
constexpr std::int32_t kStepRun = 22;

constexpr const char* kNoRightTarget = "附近没有可用的右侧交互目标";
constexpr const char* kNoTarget = "附近没有可交互目标";

// True also when nothing is queued. It answers whether the stick may replace what is there, which
// holds for walks, runs and single steps but not for attacks, casts or interactions.
bool isQueuedMovement(const Player& player)
{
    if (!player.nextAction)
        return true;
    const std::int32_t kind = player.nextAction->kind;
    return kind == NPCActionKind::Walk || kind == NPCActionKind::Run || kind == kStepWalk || kind == kStepRun;
}

// Empty when the type and the pointer it needs do not match.
std::string candidateName(const InteractionCandidate& candidate)
{
    if (candidate.type == InteractionCandidate::kObject && candidate.object)
        return candidate.object->ObjName;
    if (candidate.type == InteractionCandidate::kNpc && candidate.npc)
        return candidate.npc->Name;
    return {};
}

}  // namespace gamepad_play_detail

namespace gpDetail = gamepad_play_detail;
namespace gcInput = GameControllerInput;

// Settles focus, a change of pad and a change of input permission before any button acts, then
// dispatches. The order matters: stale presses must be cleared and the remembered target checked
// before dispatchGamepadActions reads them.
void GameController::applyGamepadFrame()
{
    checkInputReset();
    GameManager* world = GameManager::getInstance();
    if (!engine || !world)
        return;
    ControllerInput& input = engine->getControllerInput();
    // Recording the world as closed makes the first focused frame with input allowed look like a
    // change, so presses left from the time without focus are reset below.
    if (!input.isWindowFocused()) {
        lastWorldInputAllowed = false;
        return;
    }
    const std::shared_ptr<MenuController>& menus = world->menuController();
    // Another pad took over: what the old one began is dropped.
    const auto active = static_cast<std::uint32_t>(input.getActiveGamepadId());
    // Zero means no pad was active before, so the first pad to arrive cancels nothing.
    if (lastActiveGamepad != 0 && lastActiveGamepad != active) {
        cancelPendingInteraction(true);
        if (menus)
            menus->cancelTransferAndHideToolTip();
    }
    lastActiveGamepad = active;
    // An item picked up for a slot transfer is let go once a script runs or input is blocked.
    if (menus && (world->isScriptRunning() || !world->global() || !world->global()->canInput))
        menus->slotTransfer()->cancelPickUp();

    const bool modal = Element::modalInputActive();
    const bool allowed = isWorldInputAllowed();
    // A press made before the world became playable, or while it was not,
    // must not act now.
    if (gamepadFrameSeen && lastWorldInputAllowed != allowed)
        engine->resetActionStates();
    // The first frame only records the permission; there is no earlier value to compare with, so
    // it resets nothing.
    gamepadFrameSeen = true;
    lastWorldInputAllowed = allowed;
    // A modal element ends the frame here. A world that merely refuses input still reaches the
    // dispatch, since the system menu can be opened and a visible map closed in that state.
    if (!allowed || modal) {
        cancelPendingInteraction(true);
        if (modal)
            return;
    } else {
        // Done ahead of the dispatch, so an attack or interaction in this frame is not ranked with
        // a target that has gone or is too far away.
        validateRememberedTarget();
    }
    dispatchGamepadActions();
}

// Runs in stages: slots that work without world input, then menu toggles, then movement, target
// cycling, interaction and the remaining actions. Each menu press that is handled ends the step,
// so it does not combine with play in the same frame.
void GameController::dispatchGamepadActions()
{
    GameManager* world = GameManager::getInstance();
    if (!engine || !world)
        return;
    ControllerInput& input = engine->getControllerInput();
    if (!input.hasGamepad())
        return;
    const std::shared_ptr<MenuController> menus = world->menuController();
    if (engine->consumeActionPressed(gpDetail::kSlotSystemMenu)) {
        if (menus)
            menus->openSystemMenu(0);
        return;
    }
    // Visibility is tested before the press is consumed. With the map hidden the press stays
    // unconsumed and reaches kActionOrder below, which opens the map only if world input is
    // allowed.
    if (menus && menus->mapThumbnailMenu && menus->mapThumbnailMenu->visible &&
        engine->consumeActionPressed(gpDetail::kSlotMapThumbnail)) {
        toggleMapThumbnail();
        return;
    }
    // The press is consumed before the permission is checked, so one made while the world refuses
    // input is dropped instead of opening the menu later.
    if (engine->consumeActionPressed(gpDetail::kSlotSystemOptions)) {
        if (isWorldInputAllowed() && menus)
            menus->openSystemMenu(1);
        return;
    }
    if (!isWorldInputAllowed())
        return;
    if (menus) {
        if (engine->consumeActionPressed(gpDetail::kSlotMemo)) {
            menus->toggleMemoMenu();
            return;
        }
        if (engine->consumeActionPressed(gpDetail::kSlotEquip)) {
            menus->toggleEquipMenu();
            return;
        }
        if (engine->consumeActionPressed(gpDetail::kSlotGoods)) {
            menus->toggleGoodsMenu();
            return;
        }
    }
    // Held, not pressed: walking repeats every frame. It comes before the actions, so an attack or
    // interaction pressed in the same frame cancels the step just queued and takes its place.
    if (input.isActionHeld(gpDetail::kSlotMove)) {
        const ControllerAction move = input.getAction(gpDetail::kSlotMove);
        applyGamepadMovement(move.run != 0, move.leftStickX, move.leftStickY, move.leftStickMagnitude);
    }
    // Cycling comes before interaction, so pressing both in one frame interacts with the newly
    // chosen target in mind.
    if (engine->consumeActionPressed(gpDetail::kSlotCycleTarget))
        cycleRememberedTarget();
    if (engine->consumeActionPressed(gpDetail::kSlotCycleSupport))
        cycleSupportTarget();
    if (engine->consumeActionPressed(gpDetail::kSlotInteract))
        gamepadInteract(InteractionKind::Talk, input.getAction(gpDetail::kSlotInteract).run != 0);
    // The order of the two tests keeps the interaction from running without a press. Only the
    // right-hand interaction reports a failure; a failed talk above stays silent.
    if (engine->consumeActionPressed(gpDetail::kSlotRightInteract) &&
        !gamepadInteract(InteractionKind::RightTalk, input.getAction(gpDetail::kSlotRightInteract).run != 0))
        world->showMessage(gpDetail::kNoRightTarget);
    for (const std::uint8_t slot : gpDetail::kActionOrder) {
        if (!engine->consumeActionPressed(slot))
            continue;
        const ControllerAction state = input.getAction(slot);
        runGamepadAction(slot, state);
    }
}

// Maps one pressed slot to its action. The left stick aims a jump, the right stick a skill.
void GameController::runGamepadAction(std::int32_t slot, const ControllerAction& state)
{
    if (slot == gpDetail::kSlotAttack) {
        gamepadAttack(state.run != 0);
    } else if (slot >= gpDetail::kSlotFirstSkill && slot <= gpDetail::kSlotLastSkill) {
        useSkill(slot - gpDetail::kSlotFirstSkill, state.rightStickX, state.rightStickY, state.rightStickMagnitude);
    } else if (slot >= gpDetail::kSlotFirstQuickItem && slot <= gpDetail::kSlotLastQuickItem) {
        useQuickItem(slot - gpDetail::kSlotFirstQuickItem);
    } else if (slot == gpDetail::kSlotJump) {
        gamepadJump(state.leftStickX, state.leftStickY, state.leftStickMagnitude);
    } else if (slot == gpDetail::kSlotMapThumbnail) {
        toggleMapThumbnail();
    } else if (slot == gpDetail::kSlotSit) {
        // Sitting belongs to the player himself, so it is ignored while he controls another
        // character.
        GameManager* world = GameManager::getInstance();
        if (world && world->player() && !world->player()->isControllingNpc())
            toggleSit();
    }
}

// Turns the stick into one of eight directions and queues a single step that way. If that tile is
// blocked, the neighbouring direction closer to the stick is tried, then the one on the other
// side, which lets the character slide along obstacles.
void GameController::applyGamepadMovement(bool run, float stickX, float stickY, float magnitude)
{
    GameManager* world = GameManager::getInstance();
    // Written as a negated comparison so that a NaN magnitude is rejected as well.
    if (!(magnitude > 0.0f) || !world || !world->player() || !world->map())
        return;
    using SaturatingConversions::roundHalfAwayToInt32;
    // The deflection is compared in whole thousandths: a stick at (0.03, 0.04) becomes (30, 40),
    // whose length 50 just passes kMinDeflection.
    const std::int32_t ix = roundHalfAwayToInt32(1000.0 * static_cast<double>(stickX));
    const std::int32_t iy = roundHalfAwayToInt32(1000.0 * static_cast<double>(stickY));
    const std::int32_t deflection = roundHalfAwayToInt32(std::hypot(static_cast<double>(ix), static_cast<double>(iy)));
    if (deflection < gpDetail::kMinDeflection)
        return;
    constexpr double kPi = std::numbers::pi;
    // Angle zero points along positive y and grows towards negative x. A stick at (-1, 0) gives a
    // quarter turn, which is direction 2.
    double angle = std::atan2(-static_cast<double>(ix), static_cast<double>(iy));
    if (angle < 0.0)
        angle += 2.0 * kPi;
    // The added half sector centres each direction on its angle. At 350 degrees, (350 + 22.5) / 45
    // rounds down to 8, which wraps to direction 0.
    std::int32_t mainDirection = SaturatingConversions::truncToInt32(std::floor((angle + kPi / 8.0) / (kPi / 4.0)));
    if (mainDirection >= 8)
        mainDirection = 0;
    // The signed offset from the direction's centre. For 350 degrees and direction 0 it starts as
    // 350 and is folded to -10, so direction 7 is tried before direction 1. Without the folding
    // the wrong side would come first.
    double side = angle - mainDirection * (kPi / 4.0);
    while (side > kPi)
        side -= 2.0 * kPi;
    while (side < -kPi)
        side += 2.0 * kPi;
    const std::int32_t next = (mainDirection + 1) % 8;
    // Adding 7 instead of subtracting 1 keeps the value from going negative: direction 0 gives 7.
    const std::int32_t previous = (mainDirection + 7) % 8;
    const std::int32_t candidates[3] = {mainDirection, side >= 0.0 ? next : previous, side >= 0.0 ? previous : next};

    Player& player = *world->player();
    const std::shared_ptr<NPC> character = player.controlledNpcOrSelf();
    if (!gcInput::canMove(character))
        return;
    // Walking by stick gives up the remembered target, even when the queued action below then
    // prevents the step.
    rememberedTarget.reset();
    // An attack, cast or interaction already queued is left to happen.
    if (!gpDetail::isQueuedMovement(player))
        return;
    // Only movement, or nothing, can be queued by now, so this cannot drop an attack or a cast.
    player.cancelNextAction(false, true);
    auto record = std::make_shared<NextAction>();
    record->kind = (!run || player.isRunDisabled()) ? gpDetail::kStepWalk : gpDetail::kStepRun;
    const Map& map = *world->map();
    const TileCoord from = character->tile();
    // The first direction that can be entered wins. Finding the character already on its way to a
    // candidate ends the search without queueing, so the running step is not restarted every
    // frame.
    for (const std::int32_t direction : candidates) {
        const TileCoord tile = neighborTile(from, direction);
        if (tile == from || !map.isInside(tile))
            continue;
        // Already stepping there: keep the step that runs.
        if (map.occupancy().isNpcNextTile(character.get(), tile))
            break;
        if (map.canStep(from, direction)) {
            record->tile = tile;
            player.queueNextAction(record);
            return;
        }
    }
    // Reached when no step was queued. An idle character still turns towards the stick; one in the
    // middle of a step keeps its facing.
    if (character->isIdleOrForcedMoving())
        character->direction = mainDirection;
}

// Attacks the best-ranked target, with the remembered one passed along. When that yields nothing,
// the attack goes to the tile in front of the commanded character.
void GameController::gamepadAttack(bool run)
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->player())
        return;
    Player& player = *world->player();
    player.cancelNextAction(false, true);
    if (world->interactWithBestTarget(InteractionKind::Attack, run, gpDetail::kSearchSteps, gpDetail::kCloseRange,
                                      rememberedTarget))
        return;
    const std::shared_ptr<NPC> character = player.controlledNpcOrSelf();
    // Also covers a missing character, whose tile and direction are read next.
    if (!gcInput::canMove(character))
        return;
    auto record = std::make_shared<NextAction>();
    record->kind = NPCActionKind::Attack;
    record->tile = neighborTile(character->tile(), character->direction);
    player.queueNextAction(record);
}

// Returns true only when an interaction was actually queued; the dispatch uses that to decide
// whether to tell the player there was no target.
bool GameController::gamepadInteract(std::int32_t mode, bool run)
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->player())
        return false;
    // Cancels before ranking, so the earlier action ends even if no target is found.
    world->player()->cancelNextAction(true, true);
    const std::vector<InteractionCandidate> ranked =
        world->rankInteractionTargets(mode, gpDetail::kSearchSteps, gpDetail::kCloseRange, rememberedTarget);
    if (ranked.empty())
        return false;
    const InteractionCandidate& best = ranked.front();
    const bool rightScript = mode == InteractionKind::RightTalk;
    bool queued = false;
    if (best.type == InteractionCandidate::kObject)
        queued = world->requestObjectInteractionFromTarget(best, rightScript ? 1 : 0, run);
    else if (best.type == InteractionCandidate::kNpc)
        queued = world->requestNpcTalkFromTarget(best, rightScript, run);
    // A request that was refused leaves the remembered target as it was.
    if (queued)
        rememberedTarget = candidateElement(best);
    return queued;
}

// Moves the remembered target to the next one in the current ranking and shows its name. It only
// selects; nothing is queued.
void GameController::cycleRememberedTarget()
{
    GameManager* world = GameManager::getInstance();
    if (!world || !world->player())
        return;
    // No preferred target is passed, so the order being stepped through does not depend on the
    // current choice.
    const std::vector<InteractionCandidate> ranked =
        world->rankInteractionTargets(InteractionKind::Talk, gpDetail::kSearchSteps, gpDetail::kCloseRange, {});
    if (ranked.empty()) {
        rememberedTarget.reset();
        world->showMessage(gpDetail::kNoTarget);
        return;
    }
    // Stays at the best-ranked entry when nothing is remembered or the remembered one is no longer
    // ranked. Otherwise the next is taken with wrap-around: with three entries and the current at
    // index 2, (2 + 1) % 3 gives 0.
    std::size_t chosen = 0;
    if (const std::shared_ptr<GameElement> current = rememberedTarget.lock()) {
        for (std::size_t i = 0; i < ranked.size(); ++i)
            if (candidateElement(ranked[i]) == current) {
                chosen = (i + 1) % ranked.size();
                break;
            }
    }
    rememberedTarget = candidateElement(ranked[chosen]);
    world->showMessage(gpDetail::candidateName(ranked[chosen]));
}

// Forgets the remembered target once it is destroyed, has left its manager, no longer accepts a
// talk or is too far from the commanded character.
void GameController::validateRememberedTarget()
{
    const std::shared_ptr<GameElement> target = rememberedTarget.lock();
    GameManager* world = GameManager::getInstance();
    if (!target || !world || !world->player()) {
        rememberedTarget.reset();
        return;
    }
    const std::shared_ptr<NPC> commanded = world->player()->controlledNpcOrSelf();
    bool candidate = false;
    if (!commanded) {
        candidate = false;
    } else if (const auto object = std::dynamic_pointer_cast<Object>(target)) {
        candidate = world->objectManager() && world->objectManager()->containsObject(object) &&
                    isObjectInteractionTarget(object, InteractionKind::Talk);
    } else if (const auto npc = std::dynamic_pointer_cast<NPC>(target)) {
        candidate = world->npcManager() && world->npcManager()->isActiveNpc(npc) &&
                    isInteractionTargetFor(npc, InteractionKind::Talk, commanded);
    }
    // The candidate test must stay first: it is false when there is no commanded character, which
    // keeps the distance from being measured on a null pointer.
    if (!candidate || tileStepDistance(commanded->tile(), target->tile()) >= gpDetail::kForgetSteps)
        rememberedTarget.reset();
}

// The character that pad or touch play is directed at, or null. The aimed one comes first, then
// the remembered one; objects never qualify, and there is no target while the player controls
// another character.
std::shared_ptr<NPC> GameController::controllerTarget() const
{
    GameManager* world = GameManager::getInstance();
    const std::shared_ptr<Player> player = world ? world->player() : nullptr;
    if (!player || player->controlledNpc() || !(isGamepadNavigationActive(engine) || touchControlsVisible))
        return nullptr;
    // An aimed character is returned without the activity and distance tests that a remembered one
    // must pass.
    if (std::shared_ptr<NPC> aimed = aimTarget.lock())
        return aimed;
    const auto remembered = std::dynamic_pointer_cast<NPC>(rememberedTarget.lock());
    // Checked again here because validateRememberedTarget runs only in gamepad frames where the
    // world takes input, so the stored target may be out of date.
    if (!remembered || remembered.get() == player.get() || !world->npcManager() ||
        !world->npcManager()->isActiveNpc(remembered) ||
        tileStepDistance(player->tile(), remembered->tile()) >= gpDetail::kForgetSteps)
        return nullptr;
    return remembered;
}

// Does nothing when the thumbnail menu does not exist.
void GameController::toggleMapThumbnail()
{
    GameManager* world = GameManager::getInstance();
    const std::shared_ptr<MenuController> menus = world ? world->menuController() : nullptr;
    if (menus && menus->mapThumbnailMenu)
        menus->toggleMapThumbnail();
}
