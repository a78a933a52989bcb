// The magic window's detail pane: opening it for a slot (of the shown list
// or, from the quick bar and the practice window, of the player), closing
// it back to the grid, its buttons under the pointer and the controller,
// and the practice and quick bar actions.
#include "menus/inventory/magic/MagicMenu.h"

#include "magic/manager/MagicManager.h"
#include "magic/manager/MagicSlot.h"
#include "menus/control/MenuController.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace magic_detail {

MenuController* detailMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

MagicManager* detailPlayerMagics()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->magicManager() : nullptr;
}

// The first index of begin..end without a magic; -1 when all hold one.
std::int32_t firstFreeIndex(const MagicManager& magics, std::int32_t begin, std::int32_t end)
{
    for (std::int64_t index = begin; index <= end && index >= 0; ++index)
        if (!magics.hasMagicAt(static_cast<std::int32_t>(index)))
            return static_cast<std::int32_t>(index);
    return -1;
}

struct DetailButton {
    const char* entry;
    const char* component;
};

// In the order the pointer pass looks at them.
constexpr DetailButton kDetailButtons[] = {
    {"detail-previous", "detailPrevious"}, {"detail-next", "detailNext"}, {"detail-practice", "detailPractice"},
    {"detail-quick", "detailQuick"},       {"detail-back", "detailBack"},
};

}  // namespace magic_detail

std::int32_t MagicMenu::detailSlotIndex() const
{
    if (detailMagicFile.empty())
        return -1;
    const MagicSlot* slot = slotAt(detailIndex);
    return slot && !slot->IniFile.empty() && slot->IniFile == detailMagicFile ? detailIndex : -1;
}

bool MagicMenu::showMagicDetail(std::int32_t index, bool fromOutside)
{
    if (!isDetailLayout())
        return false;
    MagicManager* magics = magic_detail::detailPlayerMagics();
    const MagicSlot* slot = nullptr;
    if (fromOutside)
        slot = magics && magics->hasMagicAt(index) ? &magics->activeSlots[static_cast<std::size_t>(index)] : nullptr;
    else
        slot = slotAt(index);
    const bool known = isListIndex(index) || (magics && (magics->isStoreIndex(index) || magics->isBottomIndex(index) ||
                                                         magics->isXiuLianIndex(index)));
    if (!slot || !known)
        return false;
    // Copied: switching the view below may change what slotAt shows.
    const std::string file = slot->IniFile;
    const std::shared_ptr<Element> keep = sharedFromThis();
    MenuController* menus = magic_detail::detailMenus();
    if (fromOutside && viewingPartner) {
        if (menus && menus->equipMenu)
            menus->equipMenu->selectCharacter(nullptr, true);
        if (viewingPartner)
            setViewedCharacter(nullptr);  // the equipment window did not bring the player back
    }
    if (talentTabSelected && !isListIndex(index))
        selectTab(false);
    if (!visible && menus)
        menus->toggleMagicMenu();
    if (menus)
        menus->cancelTransferAndHideToolTip();
    leaveControllerFocus();
    detailMagicFile = file;
    detailTextCache.clear();
    detailIndex = index;
    detailOpen = true;
    detailPage = 0;
    applyViewLayout();
    refreshDetail();
    if (!detailOpen)
        return false;  // the slot could not be shown after all
    detailFocused = detailScope.restoreFocus();
    if (menus)
        menus->focusMenuElement(sharedFromThis(), detailScope.focusedElement());
    return true;
}

void MagicMenu::closeDetail()
{
    detailOpen = false;
    detailFocused = false;
    detailScope.deactivate();
    applyViewLayout();
    slotController.activate();
    // The index the pane was opened for, even when the magic has just left
    // it (an action moved it, or another window did): the grid lands where
    // the player was.
    if (detailIndex >= 0 && isListIndex(detailIndex))
        slotController.focusSlotNumber(detailIndex);
}

void MagicMenu::turnDetailPage(std::int32_t delta)
{
    if (!detailOpen)
        return;
    detailPage = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{detailPage} + delta, 0, std::numeric_limits<std::int32_t>::max()));
    refreshDetail();
}

bool MagicMenu::applyDetailAction(bool practice)
{
    LiveWorld* game = LiveWorld::current();
    MagicManager* magics = magic_detail::detailPlayerMagics();
    const std::int32_t index = detailSlotIndex();
    if (!detailOpen || !ownMagicTabShown() || !game || !magics || index < 0)
        return false;
    const Global* global = game->global();
    std::int32_t target = -1;
    const char* done = nullptr;
    const auto takeBack = [&] {
        target = magic_detail::firstFreeIndex(*magics, magics->storeIndexBegin(), magics->storeIndexEnd());
        done = kTakenBack;
        if (target < 0)
            game->showMessage(kListFull);
    };
    if (practice) {
        if (global && global->practiceMenuDisabled)
            return false;
        if (magics->isXiuLianIndex(index)) {
            takeBack();
        } else if (magics->xiuLianIndex() >= 0) {
            target = magics->xiuLianIndex();
            done = kPracticeSet;
        } else {
            return false;  // the game has no practice slot: nothing to say
        }
    } else if (magics->isBottomIndex(index)) {
        takeBack();
    } else {
        target = magic_detail::firstFreeIndex(*magics, magics->bottomIndexBegin(), magics->bottomIndexEnd());
        done = kPutInQuickBarDone;
        if (target < 0)
            game->showMessage(kQuickBarFull);
    }
    if (target < 0)
        return false;
    const std::shared_ptr<Element> keep = sharedFromThis();
    magics->swapSlots(index, target);
    closeDetail();
    magics->refreshMagicMenus();
    game->showMessage(done);
    return true;
}

void MagicMenu::configureDetailFocus()
{
    detailScope.clear();
    detailScope.setFollowsInputMode(true);
    if (!isDetailLayout())
        return;
    const std::vector<std::function<void()>> confirms{
        [this] { turnDetailPage(-1); },
        [this] { turnDetailPage(1); },
        [this] { applyDetailAction(true); },
        [this] { applyDetailAction(false); },
        [this] {
            if (detailOpen)
                closeDetail();
        },
    };
    std::vector<UIFocusEntrySpec> specs;
    std::size_t n = 0;
    for (const magic_detail::DetailButton& button : magic_detail::kDetailButtons) {
        UIFocusEntrySpec spec;
        spec.name = button.entry;
        spec.element = getComponent(button.component);  // a missing one registers nothing
        spec.confirm = confirms[n++];
        specs.push_back(std::move(spec));
    }
    detailScope.addGrid("magic-details", specs);
    detailScope.setPreferredFocus("detail-back");
    detailScope.setOnCancel([this] {
        if (detailOpen)
            closeDetail();
    });
    detailScope.setOnPageUp([this] { turnDetailPage(-1); });
    detailScope.setOnPageDown([this] { turnDetailPage(1); });
}

bool MagicMenu::handleDetailClicks()
{
    if (!detailOpen)
        return false;
    for (const magic_detail::DetailButton& button : magic_detail::kDetailButtons) {
        const std::shared_ptr<BaseComponent> component = getComponent(button.component);
        if (!component || !component->visible || !component->inputEnabled ||
            !component->testAndClearFlags(ElementFlags::kClicked))
            continue;
        const int entry = detailScope.find(button.entry);
        if (entry < 0)
            return false;
        // A copy: the action may rebuild the scope.
        const std::function<void()> confirm = detailScope.entries()[static_cast<std::size_t>(entry)].confirm;
        if (confirm)
            confirm();
        return true;
    }
    return false;
}
