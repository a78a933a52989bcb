// The top bar under the controller: one grid of seven entries placed by the
// boxes' positions, the neighbours of the menu file, the focus kept by name
// across a rebuild, and the participant operations the menu controller
// moves the focus with.
#include "menus/hud/bars/TopMenu.h"

#include "menus/control/focus/UIFocusEntrySpec.h"
#include "ui/components/buttons/CheckBox.h"

#include <map>

void TopMenu::configureControllerFocus()
{
    focusScope.clear();
    focusScope.setFollowsInputMode(true);
    std::vector<UIFocusEntrySpec> specs;
    std::map<std::string, std::string> entryOfComponent;
    for (const ButtonSpec& spec : buttonSpecs()) {
        const ButtonId id = spec.id;
        specs.push_back({spec.entryName, button(id), [id] { runAction(id); }, {}, {}, {}});
        entryOfComponent[spec.componentName] = spec.entryName;
    }
    // The grid leaves out the buttons the layout lacks.
    const std::vector<std::string> added = focusScope.addGrid(kFocusGroup, specs);
    if (!added.empty())
        focusScope.setPreferredFocus(added.front());
    focusScope.applyPanelNeighbours(*this, entryOfComponent);
}

void TopMenu::restoreFocus(const std::string& savedName, bool hadFocus)
{
    if (savedName.empty())
        return;
    if (!hadFocus) {
        // The entry is current again, without the highlight of a focus
        // that is elsewhere.
        if (focusScope.focusByName(savedName))
            focusScope.deactivate();
        else
            pendingFocusName = savedName;
        return;
    }
    controllerFocusActive = true;
    if (focusScope.focusByName(savedName))
        return;
    controllerFocusActive = focusScope.ensureFocus();
    if (!controllerFocusActive)
        pendingFocusName = savedName;
}

bool TopMenu::enterControllerFocus(std::int32_t section)
{
    if (section != 0)
        return false;
    controllerFocusActive = true;
    if (!pendingFocusName.empty()) {
        const std::string pending = std::move(pendingFocusName);
        pendingFocusName.clear();
        if (focusScope.focusByName(pending))
            return true;
    }
    controllerFocusActive = focusScope.ensureFocus();
    return controllerFocusActive;
}

bool TopMenu::hasControllerFocus()
{
    return controllerFocusActive && focusScope.focusedElement() != nullptr;
}

void TopMenu::leaveControllerFocus()
{
    controllerFocusActive = false;
    focusScope.deactivate();
}

std::shared_ptr<Element> TopMenu::focusedElement()
{
    return controllerFocusActive ? focusScope.focusedElement() : nullptr;
}

std::vector<std::shared_ptr<Element>> TopMenu::focusableElements()
{
    return focusScope.focusableElements();
}

bool TopMenu::focusElement(const std::shared_ptr<Element>& element)
{
    controllerFocusActive = true;
    if (focusScope.focusElement(element)) {
        pendingFocusName.clear();
        return true;
    }
    controllerFocusActive = false;
    return false;
}
