#pragma once

#include "ui/components/buttons/Button.h"

// A button that the pointer drags around: it follows the pointer (keeping
// the point where it was grabbed under it) and reports the end of the drag
// with ElementFlags::kDragEnded, to its parent when its own clickReport is
// set. Scroll bars use one as their slider.
class DragButton : public Button {
public:
    DragButton();
    ~DragButton() override;

    static void registerType(ComponentRegistry& registry);

    // Moves the button alone; its children stay where they are.
    void onDragMove(int px, int py) override;
    void onDragEnd(std::shared_ptr<Element> target, int px, int py) override;
};
