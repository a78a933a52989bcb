/*
 * Sets up the help page and decides what ends it. The constructor gathers the pad's labels and the
 * layout texts once; a later relayout recomputes the geometry from those kept texts without
 * reading the file again. Input does no more than clear the running flag through close, and
 * drawing works from the stored layout.
 */
#include "menus/control/help/ControllerHelpOverlay.h"

#include "engine/Engine.h"
#include "engine/input/AEvent.h"
#include "engine/input/ControllerInput.h"

#include <cstddef>

ControllerHelpOverlay::ControllerHelpOverlay()
{
    name = "ControllerHelpOverlay";
    setPriority(0);
    coversScreen = 1;
    eventBarrier = 1;
    hitTestable = 1;
    enabled = 1;
    int width = 0;
    int height = 0;
    // Without an engine the labels stay 0 and the size 0 x 0, which the layout computation raises
    // to 1 x 1.
    if (engine) {
        const ControllerInput& input = engine->getControllerInput();
        for (std::size_t button = 0; button < faceLabels.size(); ++button)
            faceLabels[button] = static_cast<std::int32_t>(input.getButtonLabel(static_cast<int>(button)));
        engine->getLogicalSize(width, height);
    }
    // Must come before applyLayout, which computes the page from these values.
    layoutValues = readControllerHelpLayoutFile();
    applyLayout(width, height);
}

ControllerHelpOverlay::~ControllerHelpOverlay() = default;

void ControllerHelpOverlay::close()
{
    running = 0;
}

void ControllerHelpOverlay::applyLayout(int width, int height)
{
    helpLayout = computeControllerHelpLayout(layoutValues, width, height);
    x = 0;
    y = 0;
    w = helpLayout.screenWidth;
    h = helpLayout.screenHeight;
    laidOutWidth = helpLayout.screenWidth;
    laidOutHeight = helpLayout.screenHeight;
}

bool ControllerHelpOverlay::hitTest(int, int)
{
    return true;
}

bool ControllerHelpOverlay::onEvent(AEvent& event)
{
    if (event.type != AEventType::KeyDown && event.type != AEventType::FingerDown)
        return false;
    close();
    return true;
}

bool ControllerHelpOverlay::onHandleUIAction(UIAction)
{
    close();
    return true;
}

void ControllerHelpOverlay::relayout(int width, int height)
{
    applyLayout(width, height);
}
