/*
 * Builds the bar from its menu file and takes it down again. A rebuild first notes which part held
 * the controller focus, releases the old components, loads the new ones and looks them up by name,
 * then hands the noted focus to configureControllerFocus. Each slot item found gets the number of
 * the record it stands for in dragSourceIndex, which the drop handlers later read as their target.
 * Goods and magics are reached through LiveWorld::current() at the time of use, so the bar can
 * also be built without a world; its slot items then carry -1.
 */
#include "menus/hud/bars/BottomMenu.h"

#include "magic/manager/MagicManager.h"
#include "menus/hud/bars/ColumnMenu.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/items/Item.h"
#include "ui/components/labels/Label.h"
#include "world/LiveWorld.h"
#include "world/global/Global.h"

#include <algorithm>
#include <string>

namespace {

// A theme key label lies in front of the slot items.
constexpr std::uint8_t kKeyLabelPriority = 32;
// The labels are looked up as key0 to key7, counting from 0, while the slot items count from 1.
constexpr int kKeyLabels = 8;

// Gives null both for a missing component and for one of another type.
template <typename Component>
std::shared_ptr<Component> componentAs(const ConfigDrivenPanel& panel, const std::string& componentName)
{
    return std::dynamic_pointer_cast<Component>(panel.getComponent(componentName));
}

const Global* barGlobal()
{
    const LiveWorld* game = LiveWorld::current();
    return game ? game->global() : nullptr;
}

}  // namespace

std::shared_ptr<BottomMenu> BottomMenu::createDefault()
{
    return std::make_shared<BottomMenu>();
}

BottomMenu::BottomMenu()
{
    name = "BottomMenu";
    visible = 1;
    BottomMenu::init();
}

BottomMenu::~BottomMenu()
{
    // Unbinding the panes hides the tooltip through the menu controller,
    // which may be going down with the bar: nothing reaches it from here.
    tearingDown_ = true;
    // The children go while this is still a whole BottomMenu: a hook that runs during the removal
    // may call hideToolTip, which then finds no controller.
    removeAllChildren();
    BottomMenu::freeResource();
}

MenuController* BottomMenu::menus() const
{
    if (tearingDown_)
        return nullptr;
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController().get() : nullptr;
}

void BottomMenu::init()
{
    // The focus survives the rebuild by entry name and pane number.
    const std::string focusedName = buttonsFocused ? focusScope.focusedName() : std::string();
    // Must be read before freeResource clears the router; -1 means that no pane held the focus.
    const std::int32_t paneIndex = paneRouter.hasFocus() ? paneRouter.currentPane() : -1;
    BottomMenu::freeResource();
    loadMenu(kMenuPath);

    equipButton = componentAs<CheckBox>(*this, "equipBtn");
    goodsButton = componentAs<CheckBox>(*this, "goodsBtn");
    magicButton = componentAs<CheckBox>(*this, "magicBtn");
    notesButton = componentAs<CheckBox>(*this, "notesBtn");
    optionButton = componentAs<CheckBox>(*this, "optionBtn");
    stateButton = componentAs<CheckBox>(*this, "stateBtn");
    practiceButton = componentAs<CheckBox>(*this, "xiulianBtn");
    const Global* global = barGlobal();
    if (practiceButton && global && global->practiceMenuDisabled) {
        practiceButton->visible = 0;
        practiceButton->inputEnabled = 0;
    }

    const LiveWorld* game = LiveWorld::current();
    const GoodsManager* inventory = game ? game->goodsManager() : nullptr;
    const MagicManager* magics = game ? game->magicManager() : nullptr;
    for (std::int32_t p = 0; p < kGoodsSlots; ++p) {
        auto& item = goodsItems[static_cast<std::size_t>(p)];
        item = componentAs<Item>(*this, "goodsItem" + std::to_string(p + 1));
        if (!item)
            continue;
        item->dragSourceKind = kInventoryKind;
        item->centerImageByDefault();
        // A record number in the inventory, not the slot position 0 to 2; the two are converted by
        // bottomIndexOfSlot and bottomSlotOfIndex.
        item->dragSourceIndex = inventory ? inventory->bottomIndexOfSlot(p) : -1;
        item->pressGestures = true;
    }
    for (std::int32_t p = 0; p < kMagicSlots; ++p) {
        auto& item = magicItems[static_cast<std::size_t>(p)];
        item = componentAs<Item>(*this, "magicItem" + std::to_string(p + 1));
        if (!item)
            continue;
        item->dragSourceKind = kMagicKind;
        item->centerImageByDefault();
        item->dragSourceIndex = magics ? magics->bottomSlotToIndex(p) : -1;
        item->pressGestures = true;
    }
    applyChildLayout(-1);

    if (global && global->varneoThemeActive) {
        // The priority is only ever lowered: a label at 50 becomes 32, one at 10 keeps 10.
        for (int l = 0; l < kKeyLabels; ++l)
            if (const auto key = componentAs<Label>(*this, "key" + std::to_string(l)))
                key->setPriority(std::min(key->priority, kKeyLabelPriority));
    }
    // A missing Global counts as a bar without the top-buttons layout, so the columns are added
    // then too.
    if (!(global && global->topButtonsLayout) && submenus.empty()) {
        columnMenu = std::make_shared<ColumnMenu>();
        addChild(columnMenu);
    }
    // Comes last because the focus grid and the slot panes copy the button and item pointers set
    // above.
    configureControllerFocus(focusedName, paneIndex);
}

// Also runs at the start of init, so it has to work on a bar that was never built.
void BottomMenu::freeResource()
{
    paneRouter.clear();
    focusScope.clear();
    buttonsFocused = false;
    goodsSlotController.unbind();
    magicSlotController.unbind();
    equipButton.reset();
    goodsButton.reset();
    magicButton.reset();
    notesButton.reset();
    optionButton.reset();
    stateButton.reset();
    practiceButton.reset();
    for (auto& item : goodsItems)
        item.reset();
    for (auto& item : magicItems)
        item.reset();
    columnMenu.reset();
    ConfigDrivenPanel::freeResource();
}

std::shared_ptr<Item> BottomMenu::magicItem(std::int32_t position)
{
    if (position < 0 || position >= kMagicSlots)
        return nullptr;
    return magicItems[static_cast<std::size_t>(position)];
}

std::shared_ptr<Item> BottomMenu::goodsItem(std::int32_t position)
{
    if (position < 0 || position >= kGoodsSlots)
        return nullptr;
    return goodsItems[static_cast<std::size_t>(position)];
}
