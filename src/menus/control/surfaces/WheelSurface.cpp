/*
 * Hit-tests an element tree by depth-first recursion, stopping at the first shown element that
 * contains the point.
 */
#include "WheelSurface.h"

#include "ui/element/Element.h"

#include <cstdint>

bool wheelSurfaceContains(const Element* element, int px, int py, const Element* ignored)
{
    // Returning here skips the whole subtree, so children of a hidden or ignored element are not
    // tested.
    if (!element || element == ignored || !element->visible || !element->drawable)
        return false;
    // Children go before the element's own size test, so a zero-sized container still counts
    // through them.
    for (const auto& child : element->children)
        if (wheelSurfaceContains(child.get(), px, py, ignored))
            return true;
    if (element->w <= 0 || element->h <= 0)
        return false;
    // In 64 bits: a rectangle may reach past the 32-bit range.
    const std::int64_t right = std::int64_t{element->x} + element->w;
    const std::int64_t bottom = std::int64_t{element->y} + element->h;
    return px >= element->x && px < right && py >= element->y && py < bottom;
}
