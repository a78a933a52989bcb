// The reports of the touch panels' buttons: the joystick's press, and the
// skills panel's skill, attack, sit, jump, minimap, quick item and fast
// interaction buttons with their taps and aimed releases.
#include "game/GameController.h"

#include "actors/NPCManager.h"
#include "actors/actions/NPCActionKind.h"
#include "game/GameManager.h"
#include "game/controller/GameControllerInput.h"
#include "game/controller/touch/JoystickPanel.h"
#include "game/controller/touch/MinimapToggleButton.h"
#include "game/controller/touch/SkillsPanel.h"
#include "game/controller/touch/TouchButtonCode.h"
#include "magic/launch/CasterRules.h"
#include "menus/control/MenuController.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "npc/core/NPC.h"
#include "player/core/NextAction.h"
#include "player/core/Player.h"
#include "ui/components/buttons/DragRoundButton.h"
#include "ui/element/ElementFlags.h"
#include "world/geometry/MapGeometry.h"
#include "world/global/Global.h"

#include <cmath>
#include <numbers>

namespace touch_button_detail {

// Taps look for a hostile fighter this far away.
constexpr std::int32_t kTapSearchSteps = 15;
// The hostile side of the NPC manager's side queries.
constexpr std::int32_t kHostileSide = 0;
// Equals the search limit of supportTargetInDirection. A smaller value here would refuse targets
// that search had just found.
constexpr std::int32_t kSupportSteps = 13;
constexpr double kAimDistance = 400.0;
constexpr double kAimSideScale = 2.0;

// Same scale as the gamepad's stick angle: a drag of (0, 50) gives 0 and (30, 0) gives -pi/2.
double aimAngle(std::int32_t x, std::int32_t y)
{
    return std::atan2(-static_cast<double>(x), static_cast<double>(y));
}

// Callers use a skill button's code directly as magic slot and array index, without subtracting
// firstSkill. This works only while firstSkill is 0.
bool isSkillButton(std::int32_t button)
{
    return button >= TouchButtonCode::firstSkill && button < TouchButtonCode::firstSkill + 5;
}

bool isFastButton(std::int32_t button)
{
    // Unlike skill codes, fast and quick item codes have their first code subtracted before they
    // are used as positions.
    return button >= TouchButtonCode::firstFast && button < TouchButtonCode::firstFast + 4;
}

bool isQuickItemButton(std::int32_t button)
{
    return button >= TouchButtonCode::firstMedicine && button < TouchButtonCode::firstMedicine + 3;
}

// The character under the pointer, else the nearest hostile fighter in
// sight of `from`.
std::shared_ptr<NPC> tapTarget(const GameManager& world, TileCoord from)
{
    // A character under the pointer is taken as it is; the distance limit applies only to the
    // search below.
    if (std::shared_ptr<NPC> hovered = GameControllerInput::hoveredNpc(world))
        return hovered;
    const std::shared_ptr<NPCManager>& npcs = world.npcManager();
    return npcs ? npcs->nearestVisibleNpcOfSide(kHostileSide, from, kTapSearchSteps) : nullptr;
}

}  // namespace touch_button_detail

namespace tbDetail = touch_button_detail;
namespace gcInput = GameControllerInput;

// Entry point for both panels' reports. They are dropped while the world takes no input or a trap
// script is waiting, and that test comes before the flags are taken.
void GameController::onChildClick(std::shared_ptr<Element> sender)
{
    if (!sender)
        return;
    GameManager* world = GameManager::getInstance();
    if (!world || !world->global() || !world->global()->canInput || world->hasPendingTrapScript())
        return;
    // The flags are taken once and handed on, so the methods below all work from the same value.
    const std::uint32_t reported = sender->takeFlags();
    if (joystickPanel && sender == joystickPanel) {
        if ((reported & ElementFlags::kPressed) != 0) {
            cancelPendingInteraction(true);
            // Clearing the queue lets the joystick take over at once, since applyTouchJoystick
            // would otherwise wait behind a queued skill or jump.
            if (world->player())
                world->player()->nextAction.reset();
        }
        return;
    }
    if (skillsPanel && sender == skillsPanel)
        onSkillsPanelReport(reported);
}

// One report can carry several flags, so the order of the tests decides. Quick items are handled
// apart, an aimed release wins over a click, and what remains is a tap. The skills panel must
// exist.
void GameController::onSkillsPanelReport(std::uint32_t reported)
{
    const std::int32_t button = skillsPanel->touchedButton;
    const bool pressed = (reported & ElementFlags::kPressed) != 0;
    const bool clicked = (reported & ElementFlags::kClicked) != 0;
    const bool aimed = (reported & ElementFlags::kDragEnded) != 0;
    if (tbDetail::isQuickItemButton(button)) {
        if (pressed || clicked)
            onQuickItemButton(button - TouchButtonCode::firstMedicine, pressed);
        return;
    }
    // A new press must not inherit the target cached by the last drag.
    if (pressed && tbDetail::isSkillButton(button)) {
        aimTarget.reset();
        aimSlot = -1;
    } else if (pressed && tbDetail::isFastButton(button)) {
        pressFastInteraction(button - TouchButtonCode::firstFast);
        // A quick tap can report press and click together. The press is recorded first, then the
        // click runs, and the return keeps runTouchTap from clicking a second time.
        if (clicked && !aimed) {
            clickFastInteraction(button - TouchButtonCode::firstFast);
            return;
        }
    } else if (clicked && button == TouchButtonCode::minimap) {
        GameManager* world = GameManager::getInstance();
        const std::shared_ptr<MenuController>& menus = world->menuController();
        const std::shared_ptr<MinimapToggleButton>& toggle = skillsPanel->minimapButton;
        // The button has already switched its own state and the thumbnail follows it. Without a
        // thumbnail menu the button is set back to off.
        if (menus && menus->mapThumbnailMenu)
            menus->showMapThumbnail(toggle && toggle->state);
        else if (toggle)
            toggle->setState(false);
        return;
    }
    if (aimed) {
        runAimedRelease(button);
        return;
    }
    if (clicked)
        runTouchTap(button);
}

// Turns a plain tap into a queued action. Skills start from the player, while the attack button
// acts for the controlled character.
void GameController::runTouchTap(std::int32_t button)
{
    GameManager* world = GameManager::getInstance();
    const std::shared_ptr<Player>& player = world->player();
    if (!player)
        return;
    auto record = std::make_shared<NextAction>();
    if (tbDetail::isSkillButton(button)) {
        if (!gcInput::canMove(player))
            return;
        record->kind = NPCActionKind::Magic;
        record->magicIndex = button;
        // A tapped support skill goes to the player's own tile and records no target; choosing a
        // friend takes a drag.
        if (isSupportMagicSlot(button)) {
            record->tile = player->tile();
        } else if (const std::shared_ptr<NPC> target = tbDetail::tapTarget(*world, player->tile())) {
            record->target = target;
            record->tile = target->tile();
        } else {
            record->tile = neighborTile(player->tile(), player->direction);
        }
        queuePlayerAction(record, false);
        return;
    }
    if (button == TouchButtonCode::attack) {
        const std::shared_ptr<NPC> character = player->controlledNpcOrSelf();
        if (!gcInput::canMove(character))
            return;
        if (const std::shared_ptr<NPC> target = tbDetail::tapTarget(*world, character->tile())) {
            // With a target the record is a movement in attack mode, running only if it is both
            // allowed and affordable. Without one it is a blow at the tile in front.
            const bool run = !player->isRunDisabled() && player->canAffordRun();
            record->kind = run ? NPCActionKind::Run : NPCActionKind::Walk;
            record->interactionMode = NextAction::kAttack;
            record->target = target;
            record->tile = target->tile();
        } else {
            record->kind = NPCActionKind::Attack;
            record->tile = neighborTile(character->tile(), character->direction);
        }
        queuePlayerAction(record, false);
        return;
    }
    if (button == TouchButtonCode::sit) {
        toggleSit();
        return;
    }
    if (button == TouchButtonCode::jump) {
        record->kind = NPCActionKind::Jump;
        // Follows the facing: direction 4 gives pi, a point 400 pixels up the screen.
        record->tile = tileAtScreenOffset((player->direction & 7) * (std::numbers::pi / 4.0), tbDetail::kAimDistance,
                                          tbDetail::kAimSideScale);
        queuePlayerAction(record, false);
        return;
    }
    // Reached by a click whose press came in an earlier report.
    if (tbDetail::isFastButton(button))
        clickFastInteraction(button - TouchButtonCode::firstFast);
}

// Handles a button let go after a drag. Only the jump and skill buttons act on it; other buttons
// end here without effect.
void GameController::runAimedRelease(std::int32_t button)
{
    GameManager* world = GameManager::getInstance();
    if (!world->hasCurrentWorldZoomCanvas() || !world->player())
        return;
    const std::shared_ptr<Player>& player = world->player();
    const std::int32_t dragX = skillsPanel->dragVector[0];
    const std::int32_t dragY = skillsPanel->dragVector[1];
    auto record = std::make_shared<NextAction>();
    if (button == TouchButtonCode::jump) {
        // The jump button's report carries the point of release.
        record->kind = NPCActionKind::Jump;
        // For the jump these two numbers are a point on the screen and not an offset, so they must
        // not go through aimAngle.
        record->tile = world->screenToTile(dragX, dragY);
        queuePlayerAction(record, false);
        return;
    }
    if (!tbDetail::isSkillButton(button) || !gcInput::canMove(player))
        return;
    record->kind = NPCActionKind::Magic;
    record->magicIndex = button;
    // Only the direction of the drag counts: (30, 40) and (60, 80) lead to the same tile.
    record->tile =
        tileAtScreenOffset(tbDetail::aimAngle(dragX, dragY), tbDetail::kAimDistance, tbDetail::kAimSideScale);
    // A support skill replaces the aimed tile with its target's tile; without a friend in that
    // direction nothing is queued.
    if (isSupportMagicSlot(button)) {
        const std::shared_ptr<NPC> target = supportTargetForAim(button, dragX, dragY);
        if (!target)
            return;
        record->target = target;
        record->tile = target->tile();
    }
    queuePlayerAction(record, false);
}

// Finds the friend a drag points at and caches it, so repeated calls with the same slot and drag
// skip the search. currentSupportTarget and runAimedRelease share this cache.
std::shared_ptr<NPC> GameController::supportTargetForAim(std::int32_t position, std::int32_t dragX, std::int32_t dragY)
{
    const std::shared_ptr<DragRoundButton> button =
        skillsPanel && tbDetail::isSkillButton(position) ? skillsPanel->skillButtons[static_cast<std::size_t>(position)]
                                                          : nullptr;
    // Within the button the drag aims at nothing yet.
    if (!button || std::hypot(static_cast<double>(dragX), static_cast<double>(dragY)) <= button->w / 2.0) {
        aimTarget.reset();
        aimSlot = -1;
        return nullptr;
    }
    // A cleared slot of -1 matches no position and so forces a search. A search that found nobody
    // is cached too, and is not repeated until the drag changes.
    if (aimSlot != position || aimX != dragX || aimY != dragY) {
        aimSlot = position;
        aimX = dragX;
        aimY = dragY;
        aimTarget = supportTargetInDirection(static_cast<float>(dragX), static_cast<float>(dragY));
    }
    // Tested on each call, because the cached friend may vanish, stop being able to act or walk
    // out of range while the finger rests. The cache is kept, so a friend who returns counts
    // again.
    const std::shared_ptr<NPC> target = aimTarget.lock();
    GameManager* world = GameManager::getInstance();
    if (!target || !world || !world->player() || !canActAsCaster(target)
        || tileStepDistance(world->player()->tile(), target->tile()) > tbDetail::kSupportSteps)
        return nullptr;
    return target;
}
