/*
 * Decides whether an element may take focus by walking its parent chain and comparing its
 * rectangle with the screen, and whether it belongs to the modal child currently on top. Nothing
 * is cached, so each answer reflects the elements' state at the time of the call.
 */
#include "menus/control/focus/Focusability.h"

#include "engine/Engine.h"
#include "ui/element/Element.h"

#include <cstdint>

namespace {

bool isShownAndEnabled(const Element& element)
{
    return element.visible && element.inputEnabled && element.drawable && element.enabled;
}

// Sums in 64 bits: a rectangle near the 32-bit limits must not wrap onto the screen.
bool overlapsScreen(const Element& element, int screenWidth, int screenHeight)
{
    const std::int64_t right = std::int64_t{element.x} + element.w;
    const std::int64_t bottom = std::int64_t{element.y} + element.h;
    // The comparisons are strict, so touching an edge is not overlap: x -10 with width 10 gives
    // right 0 and fails.
    return right > 0 && bottom > 0 && element.y < screenHeight && element.x < screenWidth;
}

}  // namespace

bool isElementFocusableOnScreen(const std::shared_ptr<Element>& element, int screenWidth, int screenHeight)
{
    if (!element || !element->drawable)
        return false;
    if (element->w <= 0 || element->h <= 0)
        return false;
    for (const Element* node = element.get(); node; node = node->parent)
        if (!isShownAndEnabled(*node))
            return false;
    if (screenWidth <= 0 || screenHeight <= 0)
        return true;
    return overlapsScreen(*element, screenWidth, screenHeight);
}

bool isElementFocusable(const std::shared_ptr<Element>& element)
{
    int width = 0;
    int height = 0;
    Engine::getInstance().getLogicalSize(width, height);
    return isElementFocusableOnScreen(element, width, height);
}

bool isUnderTopModal(const std::shared_ptr<Element>& element)
{
    if (!Element::isModalChildOnTop())
        return true;
    // The walk starts at the element itself, so the modal child passes as well as its descendants.
    for (const Element* node = element.get(); node; node = node->parent)
        if (Element::isTopOfRunStack(node))
            return true;
    return false;
}
