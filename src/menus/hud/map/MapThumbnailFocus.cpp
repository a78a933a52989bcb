// The map window under the controller: the container is its only focus
// target, and holding the focus needs a cursor with a place on it.
#include "menus/hud/map/MapThumbnailMenu.h"

#include "menus/control/focus/Focusability.h"
#include "ui/components/containers/ImageContainer.h"

bool MapThumbnailMenu::enterControllerFocus(std::int32_t section)
{
    if (section != 0)
        return false;
    return focusElement(thumbnailContainer);
}

bool MapThumbnailMenu::focusElement(const std::shared_ptr<Element>& element)
{
    if (!thumbnailContainer || element != thumbnailContainer || !isElementFocusable(element))
        return false;
    if (!cursorPlaced)
        placeCursorAtPlayer();
    controllerFocused = cursorPlaced;
    return controllerFocused;
}

bool MapThumbnailMenu::hasControllerFocus()
{
    return controllerFocused && isElementFocusable(thumbnailContainer);
}

void MapThumbnailMenu::leaveControllerFocus()
{
    controllerFocused = false;
}

std::shared_ptr<Element> MapThumbnailMenu::focusedElement()
{
    return hasControllerFocus() ? thumbnailContainer : nullptr;
}

std::vector<std::shared_ptr<Element>> MapThumbnailMenu::focusableElements()
{
    if (isElementFocusable(thumbnailContainer))
        return {thumbnailContainer};
    return {};
}
