// What the world and the windows ask about open windows and the layout.
#include "menus/control/MenuController.h"

#include "menus/dialogs/choose/ChooseMenu.h"
#include "menus/dialogs/gamble/GambleMenu.h"
#include "menus/dialogs/paper/PaperMenu.h"
#include "menus/dialogs/talk/Dialog.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/bars/TopMenu.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "menus/hud/partners/PartnerHeadMenu.h"
#include "menus/inventory/buysell/BuySellMenu.h"
#include "menus/inventory/character/MemoMenu.h"
#include "menus/inventory/character/SkillTreeMenu.h"
#include "menus/inventory/character/StateMenu.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "menus/inventory/equip/PartnerEquipMenu.h"
#include "menus/inventory/goods/GoodsMenu.h"
#include "menus/inventory/magic/MagicMenu.h"
#include "menus/inventory/magic/PracticeMenu.h"
#include "menus/inventory/points/AttributePointMenu.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/labels/Label.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <initializer_list>

namespace {

// Null entries are skipped, because some windows are made only on first use. With interactive set,
// a visible window whose input is off does not count.
bool anyShown(std::initializer_list<const Element*> windows, bool interactive)
{
    for (const Element* window : windows)
        if (window && window->visible && (!interactive || window->inputEnabled))
            return true;
    return false;
}

// A bar "without its state button" has no button of that name.
bool lacksStateButton(const ConfigDrivenPanel& bar)
{
    // The cast also gives null for a component of that name that is not a Button, so that counts
    // as lacking too.
    return std::dynamic_pointer_cast<Button>(bar.getComponent("stateBtn")) == nullptr;
}

// One of the three labels is enough; a window need not show them all.
bool hasStatusLabels(const ConfigDrivenPanel& window)
{
    for (const char* label : {"labLife", "labThew", "labMana"})
        if (std::dynamic_pointer_cast<Label>(window.getComponent(label)))
            return true;
    return false;
}

}  // namespace

bool MenuController::isShown(const Element* window)
{
    return window && window->visible;
}

bool MenuController::isShownAndInteractive(const Element* window)
{
    return window && window->visible && window->inputEnabled;
}

// The widest of these questions: it covers the inventory windows, the dialogs and the map, and
// being visible is enough.
bool MenuController::isAnyWindowOpen()
{
    return anyShown({stateMenu.get(), memoMenu.get(), equipMenu.get(), practiceMenu.get(), goodsMenu.get(),
                     magicMenu.get(), dialog.get(), chooseMenu.get(), buySellMenu.get(), gambleMenu.get(),
                     paperMenu.get(), skillTreeMenu.get(), attributePointMenu.get(), partnerEquipMenu.get(),
                     mapThumbnailMenu.get()},
                    false);
}

// Leaves out the inventory windows and the map. The list matches the one in isModalMenuActive, so
// a window added to one most likely belongs in the other.
bool MenuController::isAnyMenuOpen()
{
    return anyShown({dialog.get(), chooseMenu.get(), buySellMenu.get(), gambleMenu.get(), paperMenu.get(),
                     skillTreeMenu.get(), attributePointMenu.get(), partnerEquipMenu.get()},
                    false);
}

// Asks for input as well as visibility: a visible dialog with input off counts for isAnyMenuOpen
// but not here. Moving the focus between windows and opening the skill tree or attribute points
// are refused while this is true.
bool MenuController::isModalMenuActive() const
{
    return anyShown({dialog.get(), chooseMenu.get(), buySellMenu.get(), gambleMenu.get(), paperMenu.get(),
                     skillTreeMenu.get(), attributePointMenu.get(), partnerEquipMenu.get()},
                    true);
}

// Dialog, choice, shop and gamble windows do not count as panels here.
bool MenuController::isAnyPanelOpen() const
{
    if (anyShown({stateMenu.get(), memoMenu.get(), equipMenu.get(), practiceMenu.get(), goodsMenu.get(),
                  magicMenu.get(), mapThumbnailMenu.get(), partnerEquipMenu.get(), paperMenu.get(),
                  skillTreeMenu.get(), attributePointMenu.get()},
                 false))
        return true;
    // The partner heads are a bar, so being visible is not enough. They count only while they hold
    // the focus, with both the recorded id and the recorded element pointing to them.
    return focusDescriptorId_ == kPartnerHeadsId && partnerHeadMenu &&
           focusElement_.lock() == std::static_pointer_cast<Element>(partnerHeadMenu);
}

// Resolving the focus comes last because it may change the focus state; the cheaper tests before
// it answer for modal windows, the map and a running transfer.
bool MenuController::ownsControllerInput()
{
    if (!visible)
        return false;
    if (isModalMenuActive())
        return true;
    if (isShown(mapThumbnailMenu.get()) && mapThumbnailMenu->hasControllerFocus())
        return true;
    if (slotTransfer_.isActive())
        return true;
    return resolveControllerFocus() != nullptr;
}

// The equip window needs a status label of its own, and then one of three grounds: a top bar
// without a state button, a bottom bar without one in the top layout, or the integrated setting. A
// bottom bar lacking the button does not count while the top layout is off.
bool MenuController::isEquipLayoutWithStatus() const
{
    if (!equipMenu || !hasStatusLabels(*equipMenu))
        return false;
    const LiveWorld* game = LiveWorld::current();
    const Global* global = game ? game->global() : nullptr;
    const bool topButtons = global && global->topButtonsLayout;
    const bool integrated = global && global->stateEquipIntegratedLayout;
    return (topMenu && lacksStateButton(*topMenu)) || (bottomMenu && topButtons && lacksStateButton(*bottomMenu)) ||
           integrated;
}

// The setting alone is not enough: without an equip window that shows the status, the answer is
// false. It is also false when there is no world.
bool MenuController::magicOpensIntegratedEquip() const
{
    const LiveWorld* game = LiveWorld::current();
    return game && game->global() && game->global()->magicButtonOpensIntegratedEquip && isEquipLayoutWithStatus();
}
