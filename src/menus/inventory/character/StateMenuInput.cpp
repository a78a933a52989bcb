// The state page's input: clicks on the selector and the attribute point
// button, Confirm from the controller, and the two focus targets the menu
// controller moves the focus between. The page keeps no focus scope: the
// selector and the button are its only targets.
#include "menus/inventory/character/StateMenu.h"

#include "menus/control/MenuController.h"
#include "menus/inventory/equip/EquipMenu.h"
#include "ui/components/buttons/FlatTextButton.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"

namespace {

// Returned by value, so the caller's copy keeps the controller alive during the call it makes.
// Null without a live world.
std::shared_ptr<MenuController> stateMenus()
{
    LiveWorld* game = LiveWorld::current();
    return game ? game->menuController() : nullptr;
}

bool isShownTarget(const std::shared_ptr<Element>& element)
{
    return element && element->visible && element->inputEnabled;
}

}  // namespace

// The attribute button is handled first, and its click ends the pass, so one pass does not both
// open the point window and step the character.
void StateMenu::onEventsDone()
{
    ConfigDrivenPanel::onEventsDone();
    if (attributeButton && attributeButton->visible && attributeButton->testAndClearFlags(ElementFlags::kClicked)) {
        if (const std::shared_ptr<MenuController> menus = stateMenus())
            menus->openAttributePointMenu(sharedFromThis(), attributeButton);
        return;
    }
    if (!visible || !characterSelector || !characterSelector->testAndClearFlags(ElementFlags::kClicked))
        return;
    // Stepping the selection refreshes this page; it is kept alive meanwhile.
    const std::shared_ptr<Element> keep = sharedFromThis();
    if (const std::shared_ptr<MenuController> menus = stateMenus(); menus && menus->equipMenu)
        menus->equipMenu->cycleCharacter(false);
    // Runs even when there was no equipment window to step, so the page is brought up to date
    // after each handled selector click.
    refresh();
}

// Goes by the focus flags, not by what is under the pointer. The attribute button must be tested
// first, because hasControllerFocus is true for it as well and would step the character instead.
bool StateMenu::onHandleUIAction(UIAction action)
{
    if (action != UIAction::Confirm)
        return false;
    const std::shared_ptr<Element> keep = sharedFromThis();
    const std::shared_ptr<MenuController> menus = stateMenus();
    if (attributeButtonFocused && menus)
        return menus->openAttributePointMenu(sharedFromThis(), attributeButton);
    if (hasControllerFocus() && menus && menus->equipMenu)
        return menus->equipMenu->cycleCharacter(false);
    return false;
}

bool StateMenu::enterControllerFocus(std::int32_t section)
{
    // Comes before the target is chosen, since refreshing can create, show or hide the attribute
    // button. It happens for other sections too, which are then refused.
    refresh();
    if (section != 0)
        return false;
    const std::shared_ptr<Element> target =
        attributeButton && attributeButton->visible ? std::static_pointer_cast<Element>(attributeButton)
                                                    : std::static_pointer_cast<Element>(characterSelector);
    return target && focusElement(target);
}

// A focus flag alone is not enough: its element must still be visible, and the selector must also
// take input. A target hidden after it got the focus therefore no longer counts.
bool StateMenu::hasControllerFocus()
{
    if (attributeButtonFocused && attributeButton && attributeButton->visible)
        return true;
    if (selectorFocused && characterSelector && characterSelector->visible)
        return characterSelector->inputEnabled != 0;
    return false;
}

// Clears both targets whichever had the focus. focusElement relies on this to keep at most one
// flag and one highlight set.
void StateMenu::leaveControllerFocus()
{
    attributeButtonFocused = false;
    selectorFocused = false;
    if (attributeButton)
        attributeButton->focusHighlight = 0;
    if (characterSelector)
        characterSelector->focusHighlight = 0;
}

std::shared_ptr<Element> StateMenu::focusedElement()
{
    if (attributeButtonFocused)
        return attributeButton;
    if (hasControllerFocus())
        return characterSelector;
    return nullptr;
}

// The selector is listed before the attribute button, although enterControllerFocus prefers the
// button. The list is empty when neither is shown.
std::vector<std::shared_ptr<Element>> StateMenu::focusableElements()
{
    std::vector<std::shared_ptr<Element>> elements;
    if (isShownTarget(characterSelector))
        elements.push_back(characterSelector);
    if (attributeButton && attributeButton->visible)
        elements.push_back(attributeButton);
    return elements;
}

// The old focus is dropped only once the new element is accepted, so a refused call (null, hidden,
// without input or foreign to the page) leaves the focus where it was.
bool StateMenu::focusElement(const std::shared_ptr<Element>& element)
{
    if (!element || !isShownTarget(element))
        return false;
    if (element == attributeButton) {
        leaveControllerFocus();
        attributeButtonFocused = true;
        attributeButton->focusHighlight = 1;
        return true;
    }
    if (element == characterSelector) {
        leaveControllerFocus();
        selectorFocused = true;
        characterSelector->focusHighlight = 1;
        return true;
    }
    return false;
}
