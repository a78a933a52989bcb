// The partner equipment window under the controller and the relayout.
#include "menus/inventory/equip/PartnerEquipMenu.h"

#include "menus/control/MenuController.h"
#include "world/LiveWorld.h"

void PartnerEquipMenu::LeavingPane::deactivate()
{
    target_.deactivate();
    if (leave_)
        leave_();
}

void PartnerEquipMenu::configureControllerFocus() {}

bool PartnerEquipMenu::scrollBag(std::int32_t)
{
    return false;
}

void PartnerEquipMenu::relayout(int width, int height)
{
    if (themeActive())
        ConfigDrivenPanel::relayout(width, height);
    else
        Panel::relayout(width, height);
    configureControllerFocus();
}

bool PartnerEquipMenu::onHandleUIAction(UIAction)
{
    return false;
}

bool PartnerEquipMenu::onEvent(AEvent&)
{
    return false;
}

bool PartnerEquipMenu::onHandleMouseWheel(AEvent&)
{
    return false;
}

bool PartnerEquipMenu::enterControllerFocus(std::int32_t)
{
    return false;
}

bool PartnerEquipMenu::hasControllerFocus()
{
    return paneRouter.hasFocus();
}

void PartnerEquipMenu::leaveControllerFocus()
{
    paneRouter.deactivateIfActive();
    hideToolTip();
}

std::shared_ptr<Element> PartnerEquipMenu::focusedElement()
{
    return paneRouter.focusedElement();
}

std::vector<std::shared_ptr<Element>> PartnerEquipMenu::focusableElements()
{
    return paneRouter.focusableElements();
}

bool PartnerEquipMenu::focusElement(const std::shared_ptr<Element>& element)
{
    hideToolTip();
    return paneRouter.focusElement(element);
}

void PartnerEquipMenu::refreshTransferSelection() {}

bool PartnerEquipMenu::isBagPaneAvailable()
{
    return false;
}

bool PartnerEquipMenu::isEquipmentPaneAvailable()
{
    return false;
}

void PartnerEquipMenu::leaveBagPane() {}

void PartnerEquipMenu::leaveEquipmentPane() {}

void PartnerEquipMenu::confirmBagSlot(std::int32_t) {}

bool PartnerEquipMenu::isUnderPointer(int, int) const
{
    return false;
}
