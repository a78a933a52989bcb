// The equipment window under the controller: the equipment slots (pane 0)
// and the magic list (pane 1) as slot grids behind a pane router, the
// single targets the window keeps itself (allocation button, character
// selector, portraits, tab boxes), and the participant operations the menu
// controller moves the focus with.
#include "menus/inventory/equip/EquipMenu.h"

#include "menus/control/MenuController.h"
#include "player/inventory/GoodsManager.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/CheckBox.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/components/items/Item.h"
#include "world/LiveWorld.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr std::int32_t kEquipmentPane = 0;
constexpr std::int32_t kMagicPane = 1;
// Index into equipItems and last row of the neighbour tables. The selector hands the focus back to
// this slot when it does not lie above the head.
constexpr std::int32_t kFootPart = 6;
constexpr std::int32_t kFirstUpperPart = 0;
constexpr std::int32_t kLastUpperPart = 3;  // head, neck, body, back lead up to the portraits

// A null element counts as not shown, so optional children of the layout can be passed straight
// in.
bool isShownAndInteractive(const std::shared_ptr<Element>& element)
{
    return element && element->visible && element->inputEnabled;
}

// Null is skipped, which lets leaveControllerFocus clear its targets without asking which of them
// the layout has.
void setHighlight(const std::shared_ptr<Element>& element, bool on)
{
    if (element)
        element->focusHighlight = on ? 1 : 0;
}

// Compares pointers, not contents. A null element would match a null entry in the list, so the
// callers rule out null first.
template <typename List>
bool contains(const List& list, const std::shared_ptr<Element>& element)
{
    return std::find(list.begin(), list.end(), element) != list.end();
}

// Explicit neighbours of one arrangement: per part, Up, Down, Left, Right
// (-1: none, the spatial search decides).
using NeighbourTable = std::array<std::array<std::int32_t, 4>, EquipMenu::kPartCount>;

// The body left of the head.
constexpr NeighbourTable kArrangementA{{
    {-1, 2, -1, 1},   // head
    {-1, 4, 0, -1},   // neck
    {0, 5, -1, 3},    // body
    {0, 6, 2, 4},     // back
    {1, 6, 3, -1},    // hand
    {2, -1, -1, 6},   // wrist
    {4, -1, 5, -1},   // foot
}};

// Any other placing.
constexpr NeighbourTable kArrangementB{{
    {-1, 5, -1, 1},   // head
    {-1, 4, 0, -1},   // neck
    {0, 6, 5, 4},     // body
    {4, -1, 6, -1},   // back
    {1, 3, 2, -1},    // hand
    {0, 6, -1, 2},    // wrist
    {5, -1, -1, 3},   // foot
}};

}  // namespace

// ---- Bindings ----

void EquipMenu::configureControllerFocus()
{
    // The old panes go before new ones are registered. This has to run again when the shown
    // character changes, because the magic pane's transfer is settled here, while the owner and
    // slot number callbacks look up the partner or the world when they are called.
    paneRouter.clear();
    LiveWorld* game = LiveWorld::current();

    SlotInteractionBinding equipment = MenuController::makeControllerSlotInteractionBinding(
        game, ControllerSlotKind::GoodsKind, ControllerSlotDomain::GoodsEquip);
    equipment.namePrefix = "equipment-item-";
    equipment.slots.assign(equipItems.begin(), equipItems.end());
    // With tabs the grid is four wide and gets no explicit links; without them it is three wide
    // and linkEquipSlots adds the neighbours below.
    equipment.columns = equipmentTab ? 4 : 3;
    // Turns a grid position, which is also the part number, into the inventory's equip index. The
    // world is looked up on each call rather than captured. The result is -1 without a world, for
    // a position outside 0 to kPartCount - 1, or for an index the inventory does not accept.
    equipment.slotNumber = [](std::int32_t position) {
        LiveWorld* live = LiveWorld::current();
        const GoodsManager* inventory = live ? live->goodsManager() : nullptr;
        if (!inventory || position < 0 || position >= kPartCount)
            return -1;
        const std::int32_t slot = inventory->equipIndexOfPart(position);
        return inventory->isEquipIndex(slot) ? slot : -1;
    };
    equipment.confirm = [this](std::int32_t slot, std::int32_t position) { unequipSlot(slot, position); };
    equipment.tertiary = [this](std::int32_t slot, std::int32_t position) { showEquipToolTip(slot, position); };
    equipment.beforeFocusChange = [this] { hideToolTip(); };
    equipment.owner = [this] { return selectedPartner(); };
    equipmentSlots.bind(std::move(equipment));
    if (!equipmentTab)
        linkEquipSlots();

    SlotInteractionBinding magic = MenuController::makeControllerSlotInteractionBinding(
        game, ControllerSlotKind::MagicKind, ControllerSlotDomain::MagicStore);
    magic.namePrefix = "integrated-magic-item-";
    // A partner's magics are only shown: nothing to pick up or drop.
    if (selectedPartner())
        magic.transfer = nullptr;
    magic.slots = magicItems;
    magic.scrollbar = magicScrollbar;
    magic.slotNumber = [this](std::int32_t position) { return magicListIndexAt(position); };
    magic.confirm = [this](std::int32_t index, std::int32_t position) { activateMagic(index, position); };
    magic.tertiary = [this](std::int32_t index, std::int32_t position) { showMagicToolTip(index, position); };
    magic.beforeFocusChange = [this] { hideToolTip(); };
    // Scrolling leaves the items in place and changes what they stand for, so their indexes and
    // pictures are worked out again from the new scrollbar position.
    magic.afterPageChange = [this] { refreshMagicList(); };
    magicSlots.bind(std::move(magic));

    paneRouter.registerTargetPane(kEquipmentPane, equipmentSlots, {}, {});
    paneRouter.registerTargetPane(kMagicPane, magicSlots, {}, {});
    paneRouter.setPreferredPane(kEquipmentPane);
}

// Links are one-way, so the way back needs its own entry and may differ: in kArrangementA Down
// from back (3) goes to foot (6), but Up from foot goes to hand (4).
void EquipMenu::linkEquipSlots()
{
    const std::shared_ptr<Item>& head = equipItems[0];
    const std::shared_ptr<Item>& body = equipItems[2];
    // The x of body and head decides between the tables. If either item is missing, the second
    // table is used.
    const NeighbourTable& table = head && body && body->x < head->x ? kArrangementA : kArrangementB;
    // This order must match the columns of the tables.
    constexpr std::array<UIFocusDirection, 4> directions{UIFocusDirection::Up, UIFocusDirection::Down,
                                                         UIFocusDirection::Left, UIFocusDirection::Right};
    for (std::int32_t part = 0; part < kPartCount; ++part)
        for (std::size_t d = 0; d < directions.size(); ++d) {
            const std::int32_t to = table[static_cast<std::size_t>(part)][d];
            if (to >= 0)
                equipmentSlots.linkSlots(part, directions[d], to);
        }
}

// ---- Participant ----

bool EquipMenu::enterControllerFocus(std::int32_t section)
{
    // The section numbers are shared with ownsFocusTarget: 4 is the magic list, while 0 and 3 both
    // mean the rest of the window. A change here has to be made there too.
    if (section == 4)
        return paneRouter.activatePane(kMagicPane);
    if (section == 0 || section == 3)
        return resetControllerFocus();
    return false;
}

// Puts the focus on the starting target: the equipment pane, or on the attributes tab the
// allocation button if it is visible and otherwise the tab itself.
bool EquipMenu::resetControllerFocus()
{
    const std::shared_ptr<Element> keep = sharedFromThis();
    checkShownPartner();
    // The button's visibility depends on the selected partner and the current tab, so it is
    // brought up to date before it is tested below.
    placeAttributeButton();
    if (attributeButtonFocused || selectorFocused || focusedNameButton >= 0)
        leaveControllerFocus();
    if (currentTab == kAttributesTab) {
        if (attributeButton && attributeButton->visible)
            return focusElement(attributeButton);
        return focusElement(attributesTab);
    }
    // focusedElement and handlePaneAction test this flag ahead of the router, so it must be off
    // once a pane holds the focus.
    tabFocused = false;
    return paneRouter.activatePane(kEquipmentPane);
}

bool EquipMenu::hasControllerFocus()
{
    return attributeButtonFocused || selectorFocused || focusedNameButton >= 0 || tabFocused || paneRouter.hasFocus();
}

// Brings the window back to having no controller target, whichever one was held. focusElement
// relies on this before it marks a new target, so that two of them are not marked at once.
void EquipMenu::leaveControllerFocus()
{
    attributeButtonFocused = false;
    setHighlight(attributeButton, false);
    selectorFocused = false;
    setHighlight(characterSelector, false);
    focusedNameButton = -1;
    for (const std::shared_ptr<Button>& button : nameButtons)
        setHighlight(button, false);
    tabFocused = false;
    setHighlight(equipmentTab, false);
    setHighlight(attributesTab, false);
    paneRouter.deactivate();
    hideToolTip();
}

// The window's own flags are asked before the router, because they describe targets the router
// does not know.
std::shared_ptr<Element> EquipMenu::focusedElement()
{
    if (attributeButtonFocused)
        return attributeButton;
    if (selectorFocused)
        return characterSelector;
    // The stored index is checked against the present list; one past the end gives null instead of
    // reading outside it.
    if (focusedNameButton >= 0)
        return static_cast<std::size_t>(focusedNameButton) < nameButtons.size()
                   ? nameButtons[static_cast<std::size_t>(focusedNameButton)]
                   : nullptr;
    if (tabFocused)
        return currentTabBox();
    return paneRouter.focusedElement();
}

// Lists the slots first, then the window's own targets. On the attributes tab the slots are left
// out, which matches focusElement refusing them there.
std::vector<std::shared_ptr<Element>> EquipMenu::focusableElements()
{
    std::vector<std::shared_ptr<Element>> elements;
    if (currentTab != kAttributesTab)
        elements = paneRouter.focusableElements();
    const auto append = [&elements](const std::shared_ptr<Element>& element) {
        if (element && !contains(elements, element))
            elements.push_back(element);
    };
    if (attributeButton && attributeButton->visible)
        append(attributeButton);
    if (isShownAndInteractive(characterSelector))
        append(characterSelector);
    for (const std::shared_ptr<Button>& button : nameButtons)
        if (isShownAndInteractive(button))
            append(button);
    // The tabs count as a pair: with one of them missing, neither is offered, just as selectTab
    // then does nothing.
    if (equipmentTab && attributesTab) {
        append(equipmentTab);
        append(attributesTab);
    }
    return elements;
}

// Tries the window's own targets before the panes. An element that is hidden or disabled fails its
// branch and falls through to the later tests.
bool EquipMenu::focusElement(const std::shared_ptr<Element>& element)
{
    if (!element)
        return false;
    if (element == attributeButton && isShownAndInteractive(element)) {
        leaveControllerFocus();
        attributeButtonFocused = true;
        setHighlight(element, true);
        return true;
    }
    if (element == characterSelector && isShownAndInteractive(element)) {
        leaveControllerFocus();
        selectorFocused = true;
        setHighlight(element, true);
        return true;
    }
    for (std::size_t i = 0; i < nameButtons.size(); ++i)
        if (nameButtons[i] && element == nameButtons[i] && isShownAndInteractive(element)) {
            leaveControllerFocus();
            focusedNameButton = static_cast<std::int32_t>(i);
            setHighlight(element, true);
            return true;
        }
    // Focusing a tab also selects it, so moving between the tabs switches the content without
    // Confirm.
    if ((element == equipmentTab || element == attributesTab) && isShownAndInteractive(element)) {
        const std::shared_ptr<Element> keep = sharedFromThis();
        selectTab(element == attributesTab ? kAttributesTab : kEquipmentTab);
        // Set after selectTab, which calls leaveControllerFocus and would wipe the flag and the
        // highlight.
        tabFocused = true;
        setHighlight(element, true);
        return true;
    }
    // Slots do not take the focus while the attributes are shown. The refusal comes before the
    // current focus is touched.
    if (currentTab == kAttributesTab)
        return false;
    leaveControllerFocus();
    hideToolTip();
    return paneRouter.focusElement(element);
}

// Tells whether the element belongs to the section. The single targets count even while they are
// hidden, and an unknown section owns nothing.
bool EquipMenu::ownsFocusTarget(const std::shared_ptr<Element>& element, std::int32_t section)
{
    if (!element)
        return false;
    if (section == 0 || section == 3) {
        if (element == characterSelector || element == attributeButton || element == equipmentTab ||
            element == attributesTab || contains(nameButtons, element))
            return true;
        return contains(equipmentSlots.focusableElements(), element);
    }
    if (section == 4)
        return contains(magicSlots.focusableElements(), element);
    return false;
}

void EquipMenu::refreshTransferSelection()
{
    equipmentSlots.refreshTransferSelection();
    magicSlots.refreshTransferSelection();
}

// ---- UI actions ----

std::shared_ptr<CheckBox> EquipMenu::currentTabBox() const
{
    return currentTab == kAttributesTab ? attributesTab : equipmentTab;
}

bool EquipMenu::onHandleUIAction(UIAction action)
{
    // Confirm may show another character, which rebuilds the bindings.
    const std::shared_ptr<Element> keep = sharedFromThis();
    // Other actions on the allocation button go on to handlePaneAction, where Cancel, for example,
    // leads to the equipment tab.
    if (attributeButtonFocused && action == UIAction::Confirm) {
        LiveWorld* game = LiveWorld::current();
        if (game && game->menuController())
            return game->menuController()->openAttributePointMenu(sharedFromThis(), attributeButton);
    }
    if (selectorFocused)
        return handleSelectorAction(action);
    if (focusedNameButton >= 0)
        return handlePortraitAction(action);
    return handlePaneAction(action);
}

// The selector may sit above or below the slots, and its moves follow from that. With the head at
// y 60, a selector at y 20 leads Down into the slots, while one at y 400 leads Up to the foot
// slot.
bool EquipMenu::handleSelectorAction(UIAction action)
{
    if (action == UIAction::Confirm) {
        cycleCharacter(currentTab == kEquipmentTab);
        // If the selector cannot take the focus after the change of character, the focus starts
        // over at the default target.
        if (focusElement(characterSelector))
            return true;
        return resetControllerFocus();
    }
    const std::shared_ptr<Item>& head = equipItems[0];
    if (characterSelector && head && characterSelector->y < head->y) {
        switch (action) {
        case UIAction::Right:
            return equipmentTab && focusElement(currentTabBox());
        case UIAction::Down:
        case UIAction::Cancel:
            leaveControllerFocus();
            return resetControllerFocus();
        default:
            return false;
        }
    }
    if (action == UIAction::Up || action == UIAction::Cancel) {
        leaveControllerFocus();
        return focusElement(equipItems[static_cast<std::size_t>(kFootPart)]);
    }
    return false;
}

// Actions without a meaning on the portrait row are reported as handled, so they do not move the
// focus off it.
bool EquipMenu::handlePortraitAction(UIAction action)
{
    switch (action) {
    case UIAction::Confirm:
        return selectCharacterByPortrait(focusedNameButton);
    case UIAction::Down:
    case UIAction::Cancel:
        return resetControllerFocus();
    case UIAction::Left:
    case UIAction::Right: {
        const auto count = static_cast<std::int64_t>(nameButtons.size());
        const std::int64_t step = action == UIAction::Left ? -1 : 1;
        // With three portraits and the first focused, Left at k = 1 gives ((0 - 1) % 3 + 3) % 3 =
        // 2, the last one. The added count is needed because % keeps the minus sign. An empty list
        // skips the loop, so there is no division by zero.
        for (std::int64_t k = 1; k <= count; ++k) {
            const std::int64_t at = ((focusedNameButton + step * k) % count + count) % count;
            const std::shared_ptr<Button>& button = nameButtons[static_cast<std::size_t>(at)];
            // Back on the focused one itself: it takes the focus again.
            if (button && button->inputEnabled)
                return focusElement(button);
        }
        return true;
    }
    default:
        return true;
    }
}

// The order of the tests is the rule here: selector, portraits, tabs, then the router. The earlier
// ones override the router's neighbours, so moving a test changes where Up or Down leads.
bool EquipMenu::handlePaneAction(UIAction action)
{
    const bool slotsFocused = equipmentSlots.hasFocus();
    const bool vertical = action == UIAction::Up || action == UIAction::Down;
    // The selector is reached when it lies further along in the pressed direction and no slot
    // does. From a slot at y 300, Down goes to a selector at y 360, unless another slot sits at y
    // 340.
    if (vertical && slotsFocused && isShownAndInteractive(characterSelector)) {
        if (const std::shared_ptr<Element> from = equipmentSlots.focusedElement()) {
            const bool down = action == UIAction::Down;
            // The comparison is strict, so slots level with the focused one do not stand in the
            // way.
            const auto beyond = [down, &from](const Element& other) {
                return down ? other.y > from->y : other.y < from->y;
            };
            const bool slotBeyond = std::any_of(equipItems.begin(), equipItems.end(),
                                                [&beyond](const std::shared_ptr<Item>& item) {
                                                    return item && beyond(*item);
                                                });
            if (!slotBeyond && beyond(*characterSelector))
                return focusElement(characterSelector);
        }
    }
    // Stays -1 when the slots lack the focus, which keeps upperSlot false for the magic list and
    // the tabs.
    const std::int32_t position = slotsFocused ? equipmentSlots.focusedSlotIndex() : -1;
    const bool upperSlot = position >= kFirstUpperPart && position <= kLastUpperPart;
    // A portrait wins over a slot link: Up from the back slot goes to the portraits although
    // kArrangementA links it to the head.
    if (action == UIAction::Up && upperSlot)
        for (const std::shared_ptr<Button>& button : nameButtons)
            if (isShownAndInteractive(button))
                return focusElement(button);
    if (!equipmentTab || !attributesTab)
        return paneRouter.handleUIAction(action);

    // Cancel leads from the attributes to the equipment tab and thereby selects it. On a focused
    // equipment tab it is reported as not handled.
    if (action == UIAction::Cancel) {
        if (currentTab == kAttributesTab)
            return focusElement(equipmentTab);
        if (tabFocused)
            return false;
        return paneRouter.handleUIAction(action);
    }
    if (tabFocused) {
        switch (action) {
        case UIAction::Left:
        case UIAction::Right:
            return moveFromTab(action);
        // Confirm and Down enter the tab's content. If the attributes offer no visible button, the
        // tab keeps the focus and the action still counts as handled.
        case UIAction::Confirm:
        case UIAction::Down:
            if (currentTab == kEquipmentTab) {
                leaveControllerFocus();
                return resetControllerFocus();
            }
            if (attributeButton && attributeButton->visible)
                return focusElement(attributeButton);
            return true;
        default:
            return false;
        }
    }
    if (action == UIAction::Up && upperSlot)
        return focusElement(equipmentTab);
    return paneRouter.handleUIAction(action);
}

// Moves sideways between the selector and the tabs by their place on screen, not in a fixed order,
// and returns false when nothing lies on that side.
bool EquipMenu::moveFromTab(UIAction action)
{
    const std::shared_ptr<CheckBox> from = currentTabBox();
    if (!from)
        return false;
    const std::int64_t direction = action == UIAction::Right ? 1 : -1;
    // Widened to 64 bits so that the sum and the later differences do not overflow.
    const auto centre = [](const Element& element) { return std::int64_t{element.x} + element.w / 2; };
    std::shared_ptr<Element> best;
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (const std::shared_ptr<Element>& candidate : std::array<std::shared_ptr<Element>, 3>{
             characterSelector, equipmentTab, attributesTab}) {
        if (!candidate || candidate == from || !isShownAndInteractive(candidate))
            continue;
        // The direction's sign makes the wanted side positive. From centre 100 with candidates at
        // 180 and 40, Right gives 80 and -60 and picks 180; Left gives -80 and 60 and picks 40.
        const std::int64_t distance = (centre(*candidate) - centre(*from)) * direction;
        if (distance > 0 && distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best && focusElement(best);
}
