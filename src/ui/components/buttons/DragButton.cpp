/*
 * Writes each drag position straight into the button's rectangle and marks the end in the flags
 * word.
 */
#include "ui/components/buttons/DragButton.h"

#include "ui/components/core/ComponentRegistry.h"
#include "ui/element/ElementFlags.h"

DragButton::DragButton()
{
    name = "DragButton";
    draggable = 1;
}

DragButton::~DragButton() = default;

void DragButton::registerType(ComponentRegistry& registry)
{
    registry.registerClass<DragButton>("DragButton");
}

void DragButton::onDragMove(int px, int py)
{
    x = px;
    y = py;
}

void DragButton::onDragEnd(std::shared_ptr<Element>, int px, int py)
{
    x = px;
    y = py;
    // Set before the report, because `reportToParent` clears the flags word afterwards.
    flags |= ElementFlags::kDragEnded;
    if (clickReport && parent)
        reportToParent();
}
