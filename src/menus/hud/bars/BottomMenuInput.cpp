// The bar's pointer results, once per frame after the events: the slots'
// long presses, right clicks, clicks and drops, then the buttons' clicks.
#include "menus/hud/bars/BottomMenu.h"

#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/items/Item.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

namespace {

// The pointer is borrowed and keeps nothing alive. It is null while there is no live world or no
// menu controller, so each caller tests it, and code that has run a menu action asks again.
MenuController* barMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

// The click is cleared as it is read, so one click is acted on once. A button the layout lacks
// counts as not clicked.
bool takeClick(const std::shared_ptr<CheckBox>& button)
{
    return button && button->testAndClearFlags(ElementFlags::kClicked);
}

// Only the visible byte: owner and source stay, pinned or not.
void hideToolTipOutright()
{
    MenuController* menus = barMenus();
    if (menus && menus->toolTip)
        menus->toolTip->visible = 0;
}

// The results that end a pending transfer. The two long-press flags are left out, so holding a
// slot to see its tooltip does not by itself cancel the transfer.
constexpr std::uint32_t kPointerResults =
    ElementFlags::kDropped | ElementFlags::kItemRightPressed | ElementFlags::kPressed | ElementFlags::kClicked;

}  // namespace

// Does nothing without a menu controller, so the handlers call it without a test of their own.
void BottomMenu::cancelTransfer()
{
    if (MenuController* menus = barMenus())
        menus->cancelTransferAndHideToolTip();
}

void BottomMenu::onEventsDone()
{
    // A click may run the tooltip's detail view, whose loop can rebuild
    // this bar (a logical-size change): the bar and each item are held
    // here, and no member read before a call is trusted after it.
    const std::shared_ptr<Element> keep = sharedFromThis();
    // A drag in progress and a pending transfer exclude each other: the transfer ends before any
    // slot's results are read.
    if (dragCapture().exists)
        cancelTransfer();
    // Each item is fetched in its own round. If handling slot 0 rebuilds the bar, slot 1 comes
    // from the new set, and the local pointer holds the item until its handler returns.
    for (std::int32_t p = 0; p < kGoodsSlots; ++p)
        if (const std::shared_ptr<Item> item = goodsItem(p))
            handleGoodsSlotFlags(item);
    for (std::int32_t p = 0; p < kMagicSlots; ++p)
        if (const std::shared_ptr<Item> item = magicItem(p))
            handleMagicSlotFlags(item);
    handleButtonClicks();
}

void BottomMenu::handleGoodsSlotFlags(const std::shared_ptr<Item>& item)
{
    // All branches below test this one copy, so flags that the calls in between may raise do not
    // change the current pass.
    const std::uint32_t results = item->takeFlags();
    LiveWorld* game = LiveWorld::current();
    GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    MenuController* menus = barMenus();
    if (!inventory || !menus)
        return;
    // The item's drag index serves as the inventory index here: the same number goes to
    // hasGoodsAt, slots() and useGoods.
    const std::int32_t index = item->dragSourceIndex;
    // Must be asked before slots() is indexed. The copied pointer then keeps the goods alive even
    // if the tooltip call changes the record.
    const bool filled = inventory->hasGoodsAt(index);
    const std::shared_ptr<Goods> goods =
        filled ? inventory->slots()[static_cast<std::size_t>(index)].goods : std::shared_ptr<Goods>();
    // A click that arrives with the end of a drag belongs to the drag. With kClicked and kDropped
    // both set this is false, and the drop branch below does the work.
    const bool plainClick = (results & ElementFlags::kClicked) &&
                            !(results & (ElementFlags::kDragEnded | ElementFlags::kDropped));
    // The detail view replaces the rest of the handling: the transfer is not cancelled and no
    // other result of this frame is acted on. The press timer restarts once the call is back.
    if (plainClick && filled && menus->toolTip && menus->toolTip->hasDetailPages()) {
        menus->showSlotToolTip(sharedFromThis(), goods, item, true);
        item->restartPressTimer();
        return;
    }
    // Begin is handled before end. When both arrive in one frame the tooltip is shown and then
    // hidden, so it does not stay open. A long press on an empty slot hides what another slot had
    // shown.
    if (results & ElementFlags::kLongPressBegin) {
        if (filled)
            menus->showSlotToolTip(sharedFromThis(), goods, item, false);
        else
            hideToolTipOutright();
    }
    if (results & ElementFlags::kLongPressEnd)
        hideToolTipOutright();
    // Comes before the right click and the drop, so the transfer is over when those act on the
    // inventory.
    if (results & kPointerResults)
        cancelTransfer();
    if (results & ElementFlags::kItemRightPressed) {
        hideToolTipOutright();
        item->restartPressTimer();
        inventory->useGoods(index);
    }
    if (results & ElementFlags::kDropped) {
        hideToolTipOutright();
        item->restartPressTimer();
        dropOnGoodsSlot(*item);
    }
}

void BottomMenu::handleMagicSlotFlags(const std::shared_ptr<Item>& item)
{
    const std::uint32_t results = item->takeFlags();
    LiveWorld* game = LiveWorld::current();
    // This is null without a live world too, so the test below also makes the later use of `game`
    // valid.
    MagicManager* magics = game ? game->magicManager() : nullptr;
    MenuController* menus = barMenus();
    if (!magics || !menus)
        return;
    const std::int32_t index = item->dragSourceIndex;
    const Global* global = game->global();
    // Whether the slot holds magic is not tested here: showMagicDetail answers that by its result.
    // On false the click goes on to the ordinary handling below, where it ends a transfer.
    if ((results & ElementFlags::kClicked) && global && global->varneoThemeActive && menus->magicMenu &&
        menus->magicMenu->showMagicDetail(index, true)) {
        item->restartPressTimer();
        return;
    }
    if (results & ElementFlags::kLongPressBegin) {
        // The test guards the index into activeSlots. A long press on a slot without magic hides
        // the tooltip instead.
        if (magics->hasMagicAt(index)) {
            const MagicSlot& record = magics->activeSlots[static_cast<std::size_t>(index)];
            menus->showToolTipAt(sharedFromThis(), record.magic, record.Level, item);
        } else {
            hideToolTipOutright();
        }
    }
    if (results & ElementFlags::kLongPressEnd)
        hideToolTipOutright();
    if (results & kPointerResults)
        cancelTransfer();
    // Unlike the goods slots, a right click uses nothing here: it closes the tooltip and restarts
    // the press timer, the transfer having ended above.
    if (results & ElementFlags::kItemRightPressed) {
        hideToolTipOutright();
        item->restartPressTimer();
    }
    if (results & ElementFlags::kDropped) {
        hideToolTipOutright();
        item->restartPressTimer();
        dropOnMagicSlot(*item);
    }
}

void BottomMenu::handleButtonClicks()
{
    // The table names members, not boxes, so each button is read from the bar at its own turn and
    // a rebuild by an earlier action is seen. Its order is the order in which several clicks of
    // one frame run.
    const struct {
        std::shared_ptr<CheckBox> BottomMenu::*button;
        void (*act)(MenuController&);
    } buttons[] = {
        {&BottomMenu::optionButton, [](MenuController& menus) { menus.openSystemMenu(0); }},
        {&BottomMenu::equipButton, [](MenuController& menus) { menus.toggleEquipMenu(); }},
        {&BottomMenu::stateButton, [](MenuController& menus) { menus.toggleStateMenu(); }},
        {&BottomMenu::practiceButton, [](MenuController& menus) { menus.togglePracticeMenu(); }},
        {&BottomMenu::goodsButton, [](MenuController& menus) { menus.toggleGoodsMenu(); }},
        {&BottomMenu::magicButton, [](MenuController& menus) { menus.toggleMagicMenu(); }},
        {&BottomMenu::notesButton, [](MenuController& menus) { menus.toggleMemoMenu(); }},
    };
    // A toggle may rebuild this bar: it stays alive until the last button.
    const std::shared_ptr<Element> keep = sharedFromThis();
    for (const auto& entry : buttons) {
        const std::shared_ptr<CheckBox> button = this->*entry.button;
        if (!takeClick(button))
            continue;
        // The transfer ends before the window opens or closes. The menu controller is looked up
        // after that call and again for each clicked button, as an earlier action may have changed
        // the world.
        cancelTransfer();
        if (MenuController* menus = barMenus())
            entry.act(*menus);
    }
}
