#pragma once

#include "engine/core/Rect.h"
#include "ui/element/Element.h"

// Showing, hiding and placing the scene's controls. Taking away a control's
// visible or interactive flag first cancels its pointer state, so a press
// held on it cannot click it once it is gone.
namespace ResourceSelectControls {

inline void setShown(Element& control, bool visible, bool interactive)
{
    if ((control.visible && !visible) || (control.inputEnabled && !interactive))
        control.cancelPointers();
    control.visible = visible ? 1 : 0;
    control.inputEnabled = interactive ? 1 : 0;
}

inline void place(Element& control, const Rect& rect)
{
    control.x = rect.x;
    control.y = rect.y;
    control.w = rect.w;
    control.h = rect.h;
}

}  // namespace ResourceSelectControls
