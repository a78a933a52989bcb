// The practice window's input: the pointer pass over its slot (the themed
// click into the magic window's detail page, the long-press tooltip, a
// right click, drops from the magic list and the quick bar) and the slot
// under the controller (pick-up and drop through the slot transfer).
#include "menus/inventory/magic/PracticeMenu.h"

#include "magic/manager/MagicManager.h"
#include "magic/manager/MagicSlot.h"
#include "menus/control/MenuController.h"
#include "menus/control/slots/ControllerSlotTransfer.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

MenuController* practiceMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

MagicManager* practiceMagics()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->magicManager() : nullptr;
}

bool practiceThemeActive()
{
    const LiveWorld* game = LiveWorld::current();
    return game && game->global() && game->global()->varneoThemeActive;
}

// The slot's own pointer gestures end the tooltip even when it is pinned.
void hidePracticeToolTipOutright()
{
    MenuController* menus = practiceMenus();
    if (menus && menus->toolTip)
        menus->toolTip->visible = 0;
}

void cancelPracticeTransfer()
{
    if (MenuController* menus = practiceMenus())
        menus->cancelTransferAndHideToolTip();
}

}  // namespace

bool PracticeMenu::openMagicDetail(std::int32_t index)
{
    MenuController* menus = practiceMenus();
    return menus && menus->magicMenu && menus->magicMenu->showMagicDetail(index, true);
}

void PracticeMenu::showSlotToolTip(std::int32_t index)
{
    MenuController* menus = practiceMenus();
    const MagicManager* magics = practiceMagics();
    const MagicSlot* slot = practicedSlot();
    if (menus && menus->toolTip && menus->uiRoot && magicItem && magics && magics->isXiuLianIndex(index) && slot) {
        menus->showToolTipAt(sharedFromThis(), slot->magic, slot->Level, magicItem);
        return;
    }
    if (menus)
        menus->hideToolTip();
}

void PracticeMenu::onEventsDone()
{
    if (!magicItem)
        return;
    MenuController* menus = practiceMenus();
    // A pointer drag takes precedence over a controller pick-up.
    if (menus && menus->slotTransfer()->isHoldingFrom(ControllerSlotKind::MagicKind) && dragCapture().exists)
        menus->cancelTransferAndHideToolTip();
    const std::shared_ptr<Item> item = magicItem;  // a handler may rebuild the window
    const std::uint32_t flags = item->takeFlags();
    const MagicManager* magics = practiceMagics();
    if (flags == 0 || !magics)
        return;
    const std::shared_ptr<Element> keep = sharedFromThis();
    if ((flags & ElementFlags::kClicked) && practiceThemeActive() && openMagicDetail(magics->xiuLianIndex())) {
        item->restartPressTimer();
        return;
    }
    if (flags & ElementFlags::kLongPressBegin) {
        const MagicSlot* slot = practicedSlot();
        if (menus && slot)
            menus->showToolTipAt(sharedFromThis(), slot->magic, slot->Level, item);
        else
            hidePracticeToolTipOutright();
    }
    if (flags & ElementFlags::kLongPressEnd)
        hidePracticeToolTipOutright();
    if (flags & ElementFlags::kItemRightPressed) {
        cancelPracticeTransfer();
        hidePracticeToolTipOutright();
        item->restartPressTimer();
    }
    if (flags & ElementFlags::kDropped) {
        cancelPracticeTransfer();
        hidePracticeToolTipOutright();
        item->restartPressTimer();
        handleDrop();
    }
}

void PracticeMenu::handleDrop()
{
    MagicManager* magics = practiceMagics();
    if (!magicItem || !magics || magicItem->droppedKind != kMagicDragKind)
        return;  // goods and partner equipment have no place here
    const std::int32_t source = magicItem->droppedIndex;
    const std::int32_t practice = magics->xiuLianIndex();
    if (magics->hasMagicAt(source)) {
        magics->swapSlots(source, practice);
        refresh();
    }
    MenuController* menus = practiceMenus();
    if (!menus)
        return;
    if (magics->isStoreIndex(source)) {
        if (menus->magicMenu)
            menus->magicMenu->refresh();
    } else if (magics->isBottomIndex(source) && menus->bottomMenu) {
        menus->bottomMenu->refreshMagicSlots();
    }
}

bool PracticeMenu::onHandleUIAction(UIAction action)
{
    return slotController.handleUIAction(action);
}

// ---- Controller focus ----

void PracticeMenu::configureControllerFocus()
{
    SlotInteractionBinding binding = MenuController::makeControllerSlotInteractionBinding(
        LiveWorld::current(), ControllerSlotKind::MagicKind, ControllerSlotDomain::MagicPractice);
    binding.namePrefix = kFocusPrefix;
    if (magicItem)
        binding.slots = {magicItem};
    binding.slotNumber = [](std::int32_t) {
        const MagicManager* magics = practiceMagics();
        return magics ? magics->xiuLianIndex() : -1;
    };
    // Read once per build: the theme switches only with a rebuild of the windows.
    if (practiceThemeActive())
        binding.confirm = [](std::int32_t number, std::int32_t) { openMagicDetail(number); };
    binding.tertiary = [this](std::int32_t number, std::int32_t) { showSlotToolTip(number); };
    binding.beforeFocusChange = [] {
        if (MenuController* menus = practiceMenus())
            menus->hideToolTip();
    };
    slotController.bind(std::move(binding));
}

bool PracticeMenu::enterControllerFocus(std::int32_t section)
{
    if (section != 0 && section != 6)
        return false;
    return slotController.activate();
}

bool PracticeMenu::hasControllerFocus()
{
    return slotController.hasFocus();
}

void PracticeMenu::leaveControllerFocus()
{
    slotController.deactivate();
}

std::shared_ptr<Element> PracticeMenu::focusedElement()
{
    return slotController.focusedElement();
}

std::vector<std::shared_ptr<Element>> PracticeMenu::focusableElements()
{
    return slotController.focusableElements();
}

bool PracticeMenu::focusElement(const std::shared_ptr<Element>& element)
{
    return slotController.focusElement(element);
}

void PracticeMenu::refreshTransferSelection()
{
    slotController.refreshTransferSelection();
}
