// The bars as scripts hide and show them, and the windows made again and
// refreshed after a saved game was applied or the screen size changed.
#include "menus/control/MenuController.h"

#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/bars/ColumnMenu.h"
#include "menus/hud/bars/TopMenu.h"
#include "menus/hud/partners/PartnerHeadMenu.h"
#include "menus/inventory/character/MemoMenu.h"
#include "menus/inventory/character/StateMenu.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/equip/PartnerEquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "menus/inventory/magic/PracticeMenu.h"
#include "ui/components/scroll/Scrollbar.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"
#include "world/state/Memo.h"

namespace {

// A template because leaveControllerFocus is called on the concrete bar type. The focus is given
// up before the bar is hidden, so no hidden bar keeps it.
template <typename Bar>
void leaveAndHideBar(const std::shared_ptr<Bar>& bar)
{
    if (!bar)
        return;
    bar->leaveControllerFocus();
    bar->visible = 0;
}

void showIfPresent(const std::shared_ptr<Element>& window)
{
    if (window)
        window->visible = 1;
}

// Uses the bar's own minimum, since a scroll range need not start at 0.
void scrollToMinimum(const std::shared_ptr<Scrollbar>& scrollbar)
{
    if (scrollbar)
        scrollbar->setPosition(scrollbar->min);
}

// The memo's scroll range: one line less than it holds, 0 when empty.
std::int32_t memoLastLine()
{
    const LiveWorld* game = LiveWorld::current();
    const Memo* memo = game ? game->memo() : nullptr;
    // The empty case must leave before the subtraction: size() is unsigned, and 0 - 1 would wrap
    // to a huge number. Five lines give 4.
    if (!memo || memo->getLines().empty())
        return 0;
    return static_cast<std::int32_t>(memo->getLines().size() - 1);
}

}  // namespace

// The partner window and the transfer end first, so the saved focus is the one that remains
// without them. The bars give up their focus only after the save, otherwise there would be nothing
// to come back to.
void MenuController::hideInterface()
{
    closePartnerEquipment(false);
    cancelTransferAndHideToolTip();
    // A second call keeps the focus saved by the first.
    if (!interfaceHidden_) {
        // Held weakly, so a window destroyed while the interface is hidden is not kept alive;
        // showInterface then finds null and resolves the focus anew.
        interfaceReturnElement_ = resolveControllerFocus();
        interfaceReturnId_ = focusDescriptorId_;
        interfaceHidden_ = true;
    }
    leaveAndHideBar(bottomMenu);
    leaveAndHideBar(topMenu);
    leaveAndHideBar(partnerHeadMenu);
    if (columnMenu)
        columnMenu->visible = 0;
}

// The bars become visible before the return element is tested, because a bar that is still hidden
// would fail isShownAndInteractive.
void MenuController::showInterface()
{
    showIfPresent(bottomMenu);
    showIfPresent(topMenu);
    showIfPresent(columnMenu);
    showIfPresent(partnerHeadMenu);
    // The saved state is moved into locals and cleared before the focus is entered, so it is used
    // once whatever the outcome. A call without a preceding hide just resolves the focus.
    const bool wasHidden = interfaceHidden_;
    const std::shared_ptr<Element> returnElement = interfaceReturnElement_.lock();
    const std::int32_t returnId = interfaceReturnId_;
    interfaceReturnElement_.reset();
    interfaceReturnId_ = 0;
    interfaceHidden_ = false;
    if (wasHidden && isShownAndInteractive(returnElement.get()) && enterElementOwnerFocus(returnElement, returnId))
        return;
    resolveControllerFocus();
}

void MenuController::rebuildHudBars()
{
    // Comes before the bars are replaced, so no transfer goes on pointing at a cell of a removed
    // bar.
    cancelTransferAndHideToolTip();
    const LiveWorld* game = LiveWorld::current();
    const bool topLayout = game && game->global() && game->global()->topButtonsLayout;
    // Whether a top bar exists stands for the layout the bars were built for. Setting on and no
    // top bar, or setting off and a top bar present, means a rebuild; otherwise the bars stay.
    if (topLayout != (topMenu != nullptr)) {
        if (bottomMenu)
            removeChild(bottomMenu);
        // The bottom bar is made anew in both directions of the switch, while the top and column
        // bars exist only in the top layout.
        bottomMenu = factories_.bottomMenu ? factories_.bottomMenu() : nullptr;
        addChild(bottomMenu);
        if (topLayout) {
            topMenu = factories_.topMenu ? factories_.topMenu() : nullptr;
            addChild(topMenu);
            columnMenu = factories_.columnMenu ? factories_.columnMenu() : nullptr;
            addChild(columnMenu);
        } else {
            // The child is removed while the member still points to it; after the reset there
            // would be nothing left to name it.
            removeChild(topMenu);
            topMenu.reset();
            removeChild(columnMenu);
            columnMenu.reset();
        }
    }
    // Also unchanged bars: the transfer areas must reach the bars there are.
    configureControllerTransferDomains();
}

// Refills mostly what is shown, but the bar slots, the scroll positions and the memo are reset for
// hidden windows too, so they do not keep a position from the earlier state.
void MenuController::refreshOpenMenus()
{
    if (bottomMenu) {
        bottomMenu->refreshGoodsSlots();
        bottomMenu->refreshMagicSlots();
    }
    if (goodsMenu) {
        scrollToMinimum(goodsMenu->scrollbar);
        if (goodsMenu->visible) {
            goodsMenu->refresh();
            goodsMenu->refreshMoney();
        }
    }
    if (magicMenu) {
        scrollToMinimum(magicMenu->scrollbar);
        if (magicMenu->visible)
            magicMenu->refresh();
    }
    if (isShown(practiceMenu.get()))
        practiceMenu->refresh();
    if (isShown(equipMenu.get())) {
        equipMenu->refresh();
        equipMenu->refreshMagicList();
    }
    if (isShown(partnerEquipMenu.get()))
        partnerEquipMenu->refresh();
    if (memoMenu) {
        // The range counts lines, as the memo passes it: an entry spans
        // several lines.
        memoMenu->setLineCount(memoLastLine());
        memoMenu->scrollToTop();
    }
}

// Unlike refreshOpenMenus this also refreshes hidden windows, and it leaves the scrollbars and the
// memo alone, so a new screen size does not send the player back to the top of a list.
void MenuController::refreshAllMenus()
{
    if (bottomMenu) {
        bottomMenu->refreshGoodsSlots();
        bottomMenu->refreshMagicSlots();
    }
    if (goodsMenu) {
        goodsMenu->refresh();
        goodsMenu->refreshMoney();
    }
    if (magicMenu)
        magicMenu->refresh();
    if (practiceMenu)
        practiceMenu->refresh();
    if (equipMenu) {
        equipMenu->refresh();
        equipMenu->refreshMagicList();
    }
    if (partnerEquipMenu)
        partnerEquipMenu->refresh();
    // The button states are derived again from which windows are shown, not from what the buttons
    // showed before.
    setToolbarButtonStates(isShown(stateMenu.get()), isShown(equipMenu.get()), isShown(practiceMenu.get()));
    setRightToolbarButtonStates(isShown(goodsMenu.get()), isShown(magicMenu.get()), isShown(memoMenu.get()));
}

void MenuController::relayout(int width, int height)
{
    Element::relayout(width, height);
    // Set before the refresh below, so the magic window is refreshed for the partner chosen in the
    // equip window. With no partner chosen, its viewed character stays as it is.
    if (equipMenu && magicMenu)
        if (const auto partner = equipMenu->selectedPartner())
            magicMenu->setViewedCharacter(partner);
    refreshAllMenus();
}
