// The equipment window's magic list: the items "magic01", "magic02", ...
// paged by "magicScrollbar" over the player's magic store, or read-only
// over a partner's magics. The player drags magics between list slots and
// sends one to the practice slot or the bottom bar's quick slots with a
// right click or Confirm.
//
// List indexes are worked out in 64 bits and checked against the store
// range (or the partner's list) before they name a slot: a pack's layout
// may put the store range anywhere in the 32-bit range.
#include "menus/inventory/equip/EquipMenu.h"

#include "magic/definition/Magic.h"
#include "magic/manager/MagicManager.h"
#include "menus/control/MenuController.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/tooltip/ToolTip.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "menus/inventory/magic/PracticeMenu.h"
#include "npc/core/NPC.h"
#include "ui/components/items/Item.h"
#include "ui/components/scroll/Scrollbar.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Shown by assignMagicToQuickSlot when it finds no empty quick slot.
constexpr const char* kQuickSlotsFull = "快捷武功栏已满";

// The player's magic store range, from the world's layout (the fixed one
// without a game).
IndexRange magicStoreRange()
{
    const LiveWorld* game = LiveWorld::current();
    if (game && game->global())
        return game->global()->magicLayout.store();
    return MagicSlotLayout{}.store();
}

// Null without a world, so the callers test the result before use.
MagicManager* playerMagics()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->magicManager() : nullptr;
}

MenuController* magicMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

// Rows beyond the first page: (columns + max(count - items, 0) - 1) / columns.
std::int32_t magicScrollRows(std::int64_t count, std::int64_t items, std::int32_t lineSize)
{
    // At least one column, so a line size of 0 cannot divide by zero. With count 50, 9 items and 3
    // columns the result is (3 + 41 - 1) / 3 = 14 rows; with fewer magics than items it is 0.
    const std::int64_t columns = std::max<std::int32_t>(lineSize, 1);
    const std::int64_t rows = (columns + std::max<std::int64_t>(count - items, 0) - 1) / columns;
    return static_cast<std::int32_t>(std::min<std::int64_t>(rows, std::numeric_limits<std::int32_t>::max()));
}

bool fitsInt32(std::int64_t value)
{
    return value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

// Collects the items by consecutive names from "magic01" on. The first name that is missing or is
// not an Item ends the list, so a gap in the numbering cuts off what follows.
void EquipMenu::buildMagicList()
{
    magicItems.clear();
    magicItemNames.clear();
    const IndexRange store = magicStoreRange();
    for (std::int32_t n = 1; n < std::numeric_limits<std::int32_t>::max(); ++n) {
        char componentName[24];
        std::snprintf(componentName, sizeof componentName, "magic%02d", n);
        auto item = std::dynamic_pointer_cast<Item>(getComponent(componentName));
        if (!item)
            break;
        item->dragSourceKind = kMagicKind;
        item->centerImageByDefault();
        // Item n stands for store.begin + n - 1 while the list is unscrolled: with a store
        // starting at 1, "magic03" gets index 3. An index outside 32 bits becomes -1.
        const std::int64_t index = std::int64_t{store.begin} + n - 1;
        item->dragSourceIndex = fitsInt32(index) ? static_cast<std::int32_t>(index) : -1;
        item->dropTarget = 1;
        item->pressGestures = true;
        magicItems.push_back(std::move(item));
        // Kept parallel to magicItems; refreshMagicItem stores the file name of the magic on
        // display here.
        magicItemNames.emplace_back();
    }
    if (!magicScrollbar)
        return;
    const auto items = static_cast<std::int64_t>(magicItems.size());
    magicScrollbar->pageSize = static_cast<std::int32_t>(std::min<std::int64_t>(items, std::numeric_limits<std::int32_t>::max()));
    magicScrollbar->position = 0;
    magicScrollbar->min = 0;
    magicScrollbar->max = magicScrollRows(store.count(), std::max<std::int64_t>(items, 1), magicScrollbar->lineSize);
}

// Index behind the first item on the page. The player's list starts at store.begin, a partner's at
// 0, and the scrollbar counts rows: begin 1, position 2 and line size 3 give 1 + 2 * 3 = 7.
std::int64_t EquipMenu::firstMagicListIndex()
{
    std::int64_t first = 0;
    if (!selectedPartner())
        first = magicStoreRange().begin;
    if (magicScrollbar)
        first += std::int64_t{magicScrollbar->position} * magicScrollbar->lineSize;
    return first;
}

// The pointer leads into the partner's list or the manager's activeSlots, so it is meant for use
// at once and not across a change to them. An empty slot or an index out of range gives null.
const MagicSlot* EquipMenu::magicSlotAt(std::int64_t index)
{
    if (const std::shared_ptr<NPC> partner = selectedPartner()) {
        if (index < 0 || index >= static_cast<std::int64_t>(partner->partnerMagics.size()))
            return nullptr;
        return &partner->partnerMagics[static_cast<std::size_t>(index)];
    }
    MagicManager* magics = playerMagics();
    if (!magics || !fitsInt32(index) || !magics->hasMagicAt(static_cast<std::int32_t>(index)))
        return nullptr;
    return &magics->activeSlots[static_cast<std::size_t>(index)];
}

// For the player an empty store slot still has an index, so a magic can be put there. For a
// partner an index is given where there is a magic to show.
std::int32_t EquipMenu::magicListIndexAt(std::int32_t position)
{
    if (!LiveWorld::current() || position < 0 || static_cast<std::size_t>(position) >= magicItems.size() ||
        !magicItems[static_cast<std::size_t>(position)])
        return -1;
    const std::int64_t index = firstMagicListIndex() + position;
    if (selectedPartner())
        return magicSlotAt(index) ? static_cast<std::int32_t>(index) : -1;
    MagicManager* magics = playerMagics();
    const IndexRange store = magicStoreRange();
    // store.end belongs to the range. The last page can reach past it: with store 1 to 50, 3
    // columns and row 14 the page starts at 43, so position 8 would be 51 and gives -1.
    if (!magics || index < store.begin || index > store.end || index >= magics->slotCount())
        return -1;
    return static_cast<std::int32_t>(index);
}

void EquipMenu::refreshMagicList()
{
    refreshPanelImage();
    const std::shared_ptr<NPC> partner = selectedPartner();
    // Loaded before the rows are counted, since the size of the partner's list sets the scroll
    // range.
    if (partner)
        partner->loadPartnerMagic();
    if (magicScrollbar) {
        const std::int64_t count =
            partner ? static_cast<std::int64_t>(partner->partnerMagics.size()) : magicStoreRange().count();
        const std::int32_t rows =
            magicScrollRows(count, static_cast<std::int64_t>(magicItems.size()), magicScrollbar->lineSize);
        const bool changed = magicScrollbar->max != rows;
        magicScrollbar->max = rows;
        // The new maximum is already in place when the position is applied again, so a shorter
        // list is not left with a position from the longer one.
        if (changed || magicScrollbar->position < magicScrollbar->min ||
            magicScrollbar->position > magicScrollbar->max)
            magicScrollbar->setPosition(magicScrollbar->position);
    }
    // Comes after the scrollbar is settled, because the items take their indexes from its
    // position.
    for (std::size_t position = 0; position < magicItems.size(); ++position)
        refreshMagicItem(static_cast<std::int32_t>(position));
    refreshTransferSelection();
}

void EquipMenu::refreshMagicItem(std::int32_t position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= magicItems.size())
        return;
    const auto at = static_cast<std::size_t>(position);
    if (magicItemNames.size() < magicItems.size())
        magicItemNames.resize(magicItems.size());
    const std::shared_ptr<Item>& item = magicItems[at];
    // The picture is loaded when the name differs from the remembered one, so a refresh without a
    // change costs no loading.
    std::string& remembered = magicItemNames[at];
    if (!item) {
        remembered.clear();
        return;
    }
    const bool playerShown = selectedPartner() == nullptr;
    // A partner's items take no drops and, below, are not draggable. For the player an empty slot
    // takes drops but cannot be dragged.
    item->dropTarget = playerShown ? 1 : 0;
    item->draggable = 0;
    const std::int64_t index = firstMagicListIndex() + position;
    item->dragSourceIndex = fitsInt32(index) ? static_cast<std::int32_t>(index) : -1;
    const MagicSlot* slot = magicSlotAt(index);
    const std::string shown = slot ? slot->IniFile : std::string();
    if (!shown.empty()) {
        item->draggable = playerShown ? 1 : 0;
        if (shown != remembered) {
            remembered = shown;
            IMPImagePtr picture;
            if (slot->magic) {
                const Global* global = LiveWorld::current()->global();
                // The large picture is tried first if the setting asks for it; the icon fills in
                // when it is off or there is no such picture.
                if (global && global->largeMenuImages)
                    picture = slot->magic->loadImage();
                if (!picture)
                    picture = slot->magic->loadIcon();
            }
            item->image = std::move(picture);
        }
    } else if (!remembered.empty()) {
        // Forgetting the name makes the picture load again if the same magic returns to this item.
        remembered.clear();
        item->image.reset();
    }
}

// Returns false without scrolling while the attributes are shown or no magic item is visible.
bool EquipMenu::scrollMagicList(std::int32_t rows)
{
    if (currentTab == kAttributesTab)
        return false;
    const bool anyVisible = std::any_of(magicItems.begin(), magicItems.end(),
                                        [](const std::shared_ptr<Item>& item) { return item && item->visible; });
    if (!anyVisible)
        return false;
    return magicSlots.scrollBy(rows);
}

// Several flags may be set in one call and are handled in turn. The position must be a valid index
// into magicItems, as the long press uses it unchecked.
void EquipMenu::handleMagicItemFlags(Item& item, std::int32_t position, std::uint32_t itemFlags)
{
    MenuController* menus = magicMenus();
    if (itemFlags & ElementFlags::kLongPressBegin) {
        const MagicSlot* slot = magicSlotAt(item.dragSourceIndex);
        if (slot && menus)
            menus->showToolTipAt(sharedFromThis(), slot->magic, slot->Level, magicItems[static_cast<std::size_t>(position)]);
        else
            dropToolTip();
    }
    if (itemFlags & ElementFlags::kLongPressEnd)
        dropToolTip();
    // With a partner shown, a click or right click brings up the tooltip, and the return keeps the
    // moves below from running.
    if (selectedPartner()) {
        if (itemFlags & (ElementFlags::kItemRightPressed | ElementFlags::kClicked))
            showMagicToolTip(item.dragSourceIndex, position);
        return;
    }
    if (itemFlags & ElementFlags::kItemRightPressed) {
        // A transfer in progress is cancelled before the slots change, so it does not go on with
        // an index whose content has moved.
        if (menus)
            menus->cancelTransferAndHideToolTip();
        assignMagicToQuickSlot(item.dragSourceIndex);
        dropToolTip();
        item.restartPressTimer();
    }
    if (itemFlags & ElementFlags::kDropped) {
        if (menus)
            menus->cancelTransferAndHideToolTip();
        dropToolTip();
        item.restartPressTimer();
        dropOnMagicItem(item);
    }
}

void EquipMenu::dropOnMagicItem(Item& item)
{
    // Goods or a partner's part mean nothing on a magic slot.
    if (item.droppedKind != kMagicKind)
        return;
    MagicManager* magics = playerMagics();
    const std::int32_t target = item.dragSourceIndex;
    const std::int32_t source = item.droppedIndex;
    // The target must lie in the store, but the source may be any slot that holds a magic, so
    // drops from the quick slots or the practice slot work too. afterMagicMove then refreshes the
    // place the magic came from.
    if (!magics || !magics->isStoreIndex(target) || !magics->hasMagicAt(source))
        return;
    magics->swapSlots(source, target);
    refreshMagicList();
    afterMagicMove(source);
}

// If the menus, the item or the magic are missing, a tooltip still showing is hidden, so it does
// not stay up for another slot.
void EquipMenu::showMagicToolTip(std::int32_t index, std::int32_t position)
{
    MenuController* menus = magicMenus();
    const bool itemThere = position >= 0 && static_cast<std::size_t>(position) < magicItems.size() &&
                           magicItems[static_cast<std::size_t>(position)];
    const MagicSlot* slot = itemThere ? magicSlotAt(index) : nullptr;
    if (!menus || !menus->toolTip || !menus->uiRoot || !slot) {
        hideToolTip();
        return;
    }
    menus->showToolTipAt(sharedFromThis(), slot->magic, slot->Level, magicItems[static_cast<std::size_t>(position)]);
}

// Confirm on a magic: a partner's is shown as a tooltip, the player's is sent on to the practice
// slot or a quick slot.
void EquipMenu::activateMagic(std::int32_t index, std::int32_t position)
{
    if (selectedPartner()) {
        showMagicToolTip(index, position);
        return;
    }
    MagicManager* magics = playerMagics();
    if (!magics || !magicMenus() || !magics->isStoreIndex(index))
        return;
    hideToolTip();
    assignMagicToQuickSlot(index);
}

// A visible practice window takes precedence over the quick slots. Otherwise the first empty quick
// slot gets the magic, and with none empty nothing moves and a message appears.
void EquipMenu::assignMagicToQuickSlot(std::int32_t index)
{
    LiveWorld* game = LiveWorld::current();
    MagicManager* magics = playerMagics();
    MenuController* menus = magicMenus();
    if (!game || !magics || !menus || selectedPartner() || !magics->hasMagicAt(index))
        return;
    const std::shared_ptr<Element> keep = sharedFromThis();
    if (menus->practiceMenu && menus->practiceMenu->visible) {
        const std::shared_ptr<PracticeMenu> practice = menus->practiceMenu;
        // This is an exchange: whatever was being practised lands in the list slot the new magic
        // came from.
        magics->swapSlots(index, magics->xiuLianIndex());
        refreshMagicList();
        practice->refresh();
        afterMagicMove(index);
        return;
    }
    const std::shared_ptr<BottomMenu> bottom = menus->bottomMenu;
    if (!bottom)
        return;
    // The end is included, and the 64-bit counter can step past an end at the 32-bit maximum
    // without overflow.
    for (std::int64_t next = magics->bottomIndexBegin(); next <= magics->bottomIndexEnd(); ++next) {
        const auto quick = static_cast<std::int32_t>(next);
        if (magics->hasMagicAt(quick))
            continue;
        magics->swapSlots(index, quick);
        refreshMagicList();
        // Refreshed here by its own number, because afterMagicMove is given the list index and
        // would not touch the bar for it.
        bottom->refreshMagicSlot(magics->indexToBottomSlot(quick));
        afterMagicMove(index);
        return;
    }
    game->showMessage(kQuickSlotsFull);
}

// Takes the slot the magic left, not the one it went to. The magic window is refreshed in either
// case, the bottom bar or practice window when that slot is one of theirs.
void EquipMenu::afterMagicMove(std::int32_t index)
{
    MagicManager* magics = playerMagics();
    MenuController* menus = magicMenus();
    if (!magics || !menus)
        return;
    if (menus->magicMenu)
        menus->magicMenu->refresh();
    if (magics->isBottomIndex(index) && menus->bottomMenu)
        menus->bottomMenu->refreshMagicSlots();
    else if (magics->isXiuLianIndex(index) && menus->practiceMenu)
        menus->practiceMenu->refresh();
}
