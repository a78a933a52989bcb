#pragma once

#include "engine/core/Rect.h"
#include "ui/element/Element.h"

// Placing and showing the selection scene's components.

inline void placeElement(Element& element, const Rect& rect)
{
    element.x = rect.x;
    element.y = rect.y;
    element.w = rect.w;
    element.h = rect.h;
}

// Visible and interactive, or neither. Hiding a component that could be
// pressed first cancels its pointer state, so no press outlives it.
inline void setElementShown(Element& element, bool shown)
{
    if (!shown && (element.visible || element.inputEnabled))
        element.cancelPointers();
    element.visible = shown ? 1 : 0;
    element.inputEnabled = shown ? 1 : 0;
}

// The visible and the interactive flag apart (a disabled button shows but
// takes no press); taking either away first cancels the pointer state.
inline void setElementState(Element& element, bool visible, bool interactive)
{
    if ((element.visible && !visible) || (element.inputEnabled && !interactive))
        element.cancelPointers();
    element.visible = visible ? 1 : 0;
    element.inputEnabled = interactive ? 1 : 0;
}
