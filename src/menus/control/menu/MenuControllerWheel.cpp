// Which window the mouse wheel goes to: a modal surface first, then the
// window under the pointer; the tooltip passes it to the window whose slot
// it describes. The controller consumes every wheel event either way.
#include "menus/control/MenuController.h"
#include "menus/control/surfaces/WheelSurface.h"

#include "menus/dialogs/choose/ChooseMenu.h"
#include "menus/dialogs/gamble/GambleMenu.h"
#include "menus/dialogs/paper/PaperMenu.h"
#include "menus/dialogs/talk/Dialog.h"
#include "menus/hud/bars/BottomMenu.h"
#include "menus/hud/bars/ColumnMenu.h"
#include "menus/hud/bars/TopMenu.h"
#include "menus/hud/map/MapThumbnailMenu.h"
#include "menus/hud/partners/PartnerHeadMenu.h"
#include "menus/hud/tooltip/ToolTip.h"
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

#include <algorithm>
#include <utility>

// Matches by pointer identity, so a menu that does not exist contributes a null entry that no real
// window equals. Windows outside the table give -1, which collectWheelSurfaces uses to leave them
// out.
UISurfaceId MenuController::surfaceIdOf(const Element* window) const
{
    // Without this check a null window would match the first menu that does not exist, giving 20
    // if stateMenu is empty.
    if (!window)
        return -1;
    const std::pair<const Element*, UISurfaceId> pairs[] = {
        {stateMenu.get(), 20},     {equipMenu.get(), 21},          {practiceMenu.get(), 22},
        {goodsMenu.get(), 23},     {magicMenu.get(), 24},          {memoMenu.get(), 25},
        {bottomMenu.get(), 26},    {topMenu.get(), 27},            {columnMenu.get(), 28},
        {partnerHeadMenu.get(), 29}, {mapThumbnailMenu.get(), 30}, {dialog.get(), 10},
        {chooseMenu.get(), 11},    {buySellMenu.get(), 15},        {gambleMenu.get(), 16},
        {paperMenu.get(), 12},     {skillTreeMenu.get(), 13},      {attributePointMenu.get(), 14},
        {partnerEquipMenu.get(), 19}, {toolTip.get(), 34},
    };
    for (const auto& [paired, surface] : pairs)
        if (paired == window)
            return surface;
    return -1;
}

// Lists children before their parent and earlier siblings before later ones. onHandleMouseWheel
// takes the first match, so this order decides which of two overlapping windows wins. The entries
// share ownership, which keeps each window alive while its wheel handler runs.
std::vector<MenuController::WheelSurface> MenuController::collectWheelSurfaces()
{
    std::vector<WheelSurface> surfaces;
    // The lambda gets itself as `self` because it cannot name itself. A hidden or undrawable
    // element cuts off its whole subtree, even children that are marked visible.
    const auto walk = [this, &surfaces](const auto& self, const std::shared_ptr<Element>& element) -> void {
        if (!element || !element->visible || !element->drawable)
            return;
        for (const auto& child : element->children)
            self(self, child);
        // An element without a surface id is left out, but its children have already been walked
        // and may be listed.
        if (const UISurfaceId surface = surfaceIdOf(element.get()); surface >= 0)
            surfaces.push_back({element, surface});
    };
    for (const auto& child : children)
        walk(walk, child);
    return surfaces;
}

// Climbs the parents up to the controller. The flags are tested before the identity, so the
// controller's own flags count too. A null window gives false.
bool MenuController::isInputChainOpen(const Element* window) const
{
    for (const Element* element = window; element; element = element->parent) {
        if (!element->inputEnabled || !element->enabled)
            return false;
        if (element == this)
            return true;
    }
    // Not under the controller (any more).
    return false;
}

void MenuController::deliverWheel(const std::shared_ptr<Element>& window, AEvent& event)
{
    if (!window || !isInputChainOpen(window.get()))
        return;
    // For wheel events `id` carries the step count, narrowed here to 32 bits.
    const auto steps = static_cast<std::int32_t>(static_cast<std::int64_t>(event.id));
    // These four windows get the bare step count through their own scroll methods; any other
    // window gets the whole event.
    if (goodsMenu && window == std::static_pointer_cast<Element>(goodsMenu))
        goodsMenu->scrollBy(steps);
    else if (magicMenu && window == std::static_pointer_cast<Element>(magicMenu))
        magicMenu->scrollBy(steps);
    else if (equipMenu && window == std::static_pointer_cast<Element>(equipMenu))
        equipMenu->scrollMagicList(steps);
    else if (memoMenu && window == std::static_pointer_cast<Element>(memoMenu))
        memoMenu->scrollByWheel(steps);
    else
        window->dispatchWheel(event);
}

bool MenuController::onHandleMouseWheel(AEvent& event)
{
    const DragCaptureView drag = dragCapture();
    // During a drag the wheel is swallowed, so nothing scrolls beneath it.
    if (drag.exists || drag.pointerId != kNoPointer)
        return true;
    const std::vector<WheelSurface> surfaces = collectWheelSurfaces();
    const Element* tip = toolTip.get();

    // The tooltip counts as modal only while pinned, whatever its surface class says.
    const auto modal = std::find_if(surfaces.begin(), surfaces.end(), [this, tip](const WheelSurface& shown) {
        if (shown.window.get() == tip)
            return toolTip->isPinned();
        return uiSurfaceInputClass(shown.surface) == UISurfaceInputClass::Modal;
    });
    if (modal != surfaces.end()) {
        const Element* window = modal->window.get();
        // A modal window that cannot take input still blocks the wheel from everything else.
        if (!isInputChainOpen(window))
            return true;
        // The shop, the partner equipment and a pinned tooltip take the
        // wheel wherever the pointer is.
        const bool anywhere = window == buySellMenu.get() || window == partnerEquipMenu.get() || window == tip;
        if (!anywhere && !wheelSurfaceContains(window, event.x, event.y, tip))
            return true;
        modal->window->dispatchWheel(event);
        return true;
    }

    for (const WheelSurface& shown : surfaces) {
        if (shown.window.get() == tip) {
            // An unpinned tooltip, since a pinned one was handled as modal above. Off its area,
            // the search goes on.
            if (!wheelSurfaceContains(tip, event.x, event.y, nullptr))
                continue;
            // Over the tooltip: the window whose slot it describes, when
            // that slot still shows inside it.
            const std::shared_ptr<Element> owner = toolTip->ownerMenu();
            const Element* walked = toolTip->sourceElement().get();
            // Stops at the owner, at a hidden element or at null; only reaching the owner shows
            // that the slot is still displayed inside it.
            while (walked && walked != owner.get() && walked->visible && walked->drawable)
                walked = walked->parent;
            // The owner must also be in the list, which rules out one whose own ancestor is
            // hidden.
            if (owner && walked == owner.get() && owner.get() != tip && owner->visible && owner->drawable &&
                std::any_of(surfaces.begin(), surfaces.end(),
                            [&owner](const WheelSurface& other) { return other.window == owner; }))
                deliverWheel(owner, event);
            // Returns even when the owner was refused, so the wheel never falls through to a
            // window behind the tooltip.
            return true;
        }
        // Display-only surfaces are passed over, so a window listed after them can still get the
        // wheel.
        if (uiSurfaceInputClass(shown.surface) != UISurfaceInputClass::DisplayOnly &&
            wheelSurfaceContains(shown.window.get(), event.x, event.y, tip)) {
            deliverWheel(shown.window, event);
            // The first hit ends the search, even if deliverWheel dropped the event because of a
            // closed input chain.
            return true;
        }
    }
    return true;
}
