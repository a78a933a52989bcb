// Which window a UI action of the gamepad or the keyboard goes to: a window
// opened on request first, then the tooltip's pages, then a pick-up, then
// the window with the controller focus, and last the moves between windows.
#include "menus/control/MenuController.h"

#include "menus/control/focus/GamepadActions.h"
#include "menus/dialogs/paper/PaperMenu.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/character/SkillTreeMenu.h"
#include "menus/inventory/equip/PartnerEquipMenu.h"
#include "menus/inventory/points/AttributePointMenu.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

bool isDirectionAction(UIAction action)
{
    return action == UIAction::Up || action == UIAction::Down || action == UIAction::Left ||
           action == UIAction::Right;
}

bool isTabAction(UIAction action)
{
    return action == UIAction::PreviousTab || action == UIAction::NextTab;
}

std::int32_t tabStep(UIAction action)
{
    return action == UIAction::PreviousTab ? -1 : 1;
}

// Scripts run, or the story has switched the player's input off.
bool worldInputHeld()
{
    const LiveWorld* game = LiveWorld::current();
    if (!game)
        return false;
    return game->isScriptRunning() || (game->global() && !game->global()->canInput);
}

}  // namespace

bool MenuController::onHandleUIAction(UIAction action)
{
    checkInputResetSerial();
    // Windows opened on request take every action, Cancel and the tabs too.
    for (Element* window :
         {static_cast<Element*>(attributePointMenu.get()), static_cast<Element*>(skillTreeMenu.get()),
          static_cast<Element*>(paperMenu.get())})
        if (isShown(window))
            return window->onHandleUIAction(action);
    if (toolTip && toolTip->handleUIAction(action))
        return true;

    const std::shared_ptr<Element> target = resolveControllerFocus();
    if (worldInputHeld()) {
        cancelTransferAndHideToolTip();
        return target != nullptr;
    }
    const bool pickUp = slotTransfer_.isActive();
    if (action == UIAction::Cancel) {
        if (!target) {
            if (isShown(partnerEquipMenu.get()))
                return closePartnerEquipment(true);
            if (focusDescriptorId_ != 0 || pickUp)
                return false;
            return closeUnfocusedPanel(target);
        }
        if (focusDescriptorId_ == 0 && !pickUp && closeUnfocusedPanel(target))
            return true;
    }
    if (!target)
        return routeActionWithoutTarget(action);
    if (pickUp)
        return routeActionDuringPickUp(target, action);
    return routeActionToTarget(target, action);
}

bool MenuController::routeActionWithoutTarget(UIAction action)
{
    if (!isDirectionAction(action) || isModalMenuActive())
        return false;
    return enterNavigationFromEdge(static_cast<UIFocusDirection>(action));
}

bool MenuController::routeActionDuringPickUp(const std::shared_ptr<Element>& target, UIAction action)
{
    if (action == UIAction::Cancel) {
        // A held content goes back first; a second Cancel ends the pick-up.
        if (!slotTransfer_.releasePicked())
            slotTransfer_.cancelPickUp();
        if (toolTip)
            toolTip->hideUnlessPinned();
        return true;
    }
    if (isTabAction(action)) {
        slotTransfer_.cycleTargetDomain(tabStep(action));
        return true;
    }
    runWithEdgeFallback(
        action, [&target](UIAction routed) { return target->onHandleUIAction(routed); },
        [this, &target] { return ownerHasControllerFocus(target); },
        [this] { return slotTransfer_.enterTargetDomain(); });
    return true;
}

bool MenuController::routeActionToTarget(const std::shared_ptr<Element>& target, UIAction action)
{
    const bool direction = isDirectionAction(action);
    // The map window keeps no focus of its own to move: directions cross at once.
    if (direction && isShown(mapThumbnailMenu.get()) && target != std::static_pointer_cast<Element>(mapThumbnailMenu)) {
        moveFocusAcrossWindows(target, static_cast<UIFocusDirection>(action));
        return true;
    }
    const std::int32_t descriptorId = focusDescriptorId_;
    if (runWithEdgeFallback(
            action, [&target](UIAction routed) { return target->onHandleUIAction(routed); },
            [this, &target] { return ownerHasControllerFocus(target); },
            [this, &target, descriptorId] { return enterElementOwnerFocus(target, descriptorId); }))
        return true;
    if (direction)
        return moveFocusAcrossWindows(target, static_cast<UIFocusDirection>(action));
    if (action == UIAction::Cancel) {
        if (closeFocusedMenu(target))
            return true;
        if (focusDescriptorId_ != 0)
            return false;
        if (const ControllerMenuOwner owner = menuOwnerOf(target); owner.focus)
            owner.focus->leaveControllerFocus();
        clearControllerFocus();
        return true;
    }
    if (isTabAction(action))
        return cycleMenuInGroup(tabStep(action));
    return false;
}
