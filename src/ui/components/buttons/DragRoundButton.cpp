/*
 * Turns a drag into recorded data instead of movement. The start stores the time, each move and
 * the end overwrite the last position and pointer, and the end may then call the parent. `x` and
 * `y` are not touched on the way.
 */
#include "ui/components/buttons/DragRoundButton.h"

#include "platform/ini/INIReader.h"
#include "ui/components/core/ComponentIni.h"
#include "ui/components/core/ComponentRegistry.h"
#include "ui/element/ElementFlags.h"

DragRoundButton::DragRoundButton()
{
    draggable = 1;
    clickReport = true;
    dragThreshold = kDragThreshold;
}

DragRoundButton::~DragRoundButton()
{
    DragRoundButton::freeResource();
}

void DragRoundButton::registerType(ComponentRegistry& registry)
{
    registry.registerClass<DragRoundButton>("DragRoundButton");
}

void DragRoundButton::freeResource()
{
    indicateImage.reset();
    RoundButton::freeResource();
}

void DragRoundButton::onDragStart(int&, int&)
{
    dragStartTime = time();
}

void DragRoundButton::recordDrag(int px, int py)
{
    dragPosition = {px, py};
    // The capture supplies the pointer's own coordinates, kept apart from the drag position passed
    // in.
    const DragCaptureView capture = dragCapture();
    dragPointer = {capture.pointerX, capture.pointerY};
}

void DragRoundButton::onDragMove(int px, int py)
{
    recordDrag(px, py);
}

void DragRoundButton::onDragEnd(std::shared_ptr<Element>, int px, int py)
{
    recordDrag(px, py);
    // If either side has reports off, the bit is not set at all, though the final position is
    // already recorded.
    if (!parent || !clickReport || !parent->clickReport)
        return;
    flags |= ElementFlags::kDragEnded;
    // The flags word is not cleared here, so the parent can still read the bit during and after
    // the call.
    parent->onChildClick(sharedFromThis());
}

void DragRoundButton::drawDragged(int, int) {}

void DragRoundButton::initFromIni(const INIReader& ini)
{
    DragRoundButton::freeResource();
    RoundButton::initFromIni(ini);
    indicateType = ComponentIni::getInitInt32(ini, "IndicateType", 0);
    setIndicateImage(ini.getString(ComponentIni::kInitSection, "IndicateImage", ""));
}

void DragRoundButton::setIndicateImage(const std::string& resourcePath)
{
    indicateImage = loadImage(resourcePath);
}

void DragRoundButton::clearIndicateImage()
{
    indicateImage.reset();
}
