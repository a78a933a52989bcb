// The panel's picture and the controller hint bar, which moves above the
// panel when it would cover the panel's buttons.
#include "menus/system/options/Option.h"

#include "engine/Engine.h"
#include "engine/input/ControllerInput.h"
#include "menus/control/hints/ControllerHintBar.h"
#include "menus/control/hints/ControllerHintEntry.h"
#include "menus/control/hints/ControllerHintLabels.h"
#include "menus/system/options/OptionHintBar.h"
#include "ui/components/buttons/Button.h"

#include <array>
#include <vector>

namespace OptionHints {

// The pad's up, its south and its east face button.
const std::array<ControllerHintEntry, 3>& mainPageHints()
{
    // Built on the first call and shared afterwards, so the reference returned stays valid.
    // hintBarLayout measures the same texts that drawOverlay draws on the main page.
    static const std::array<ControllerHintEntry, 3> hints{{
        {20, "选择/调整", {}},
        {24, "切换/默认", {}},
        {25, "返回", {}},
    }};
    return hints;
}

const std::array<ControllerHintEntry, 3>& cheatPanelHints()
{
    // The same three buttons as on the main page, worded for the cheat page, where confirming runs
    // or switches a cheat and cancelling leads back to the options.
    static const std::array<ControllerHintEntry, 3> hints{{
        {20, "选择", {}},
        {24, "执行/切换", {}},
        {25, "返回选项", {}},
    }};
    return hints;
}

}  // namespace OptionHints

// The backdrop must follow the panel's picture, or that picture would cover it.
void Option::draw()
{
    ImageContainer::draw();
    if (cheatPanelOpen_ && engine)
        drawCheatPanelBackdrop();
}

// Computes where the hint bar goes in this frame. On the main page it may be moved off the
// buttons; on the cheat page, or without an engine, the standard place is used as it is.
ControllerHintBarLayout Option::hintBarLayout()
{
    ControllerHintBarLayout bar = controllerHintBarLayout(engine);
    if (cheatPanelOpen_ || !engine)
        return bar;
    ControllerFaceLabels faceLabels{};
    const ControllerInput& input = engine->getControllerInput();
    for (std::size_t button = 0; button < faceLabels.size(); ++button)
        faceLabels[button] = static_cast<std::int32_t>(input.getButtonLabel(static_cast<int>(button)));
    // The labels are formatted with the pad's current face labels because their text decides how
    // many rows the bar needs, and so whether it reaches a button.
    const std::vector<std::string> items = formatControllerHintLabels(OptionHints::mainPageHints(), faceLabels);
    const std::array<const Element*, 7> candidates{rtnBtn.get(),
                                                   moreSettingsButton.get(),
                                                   touchControlsButton.get(),
                                                   cheatSettingsButton.get(),
                                                   experienceMultiplierButton.get(),
                                                   themeButton.get(),
                                                   automaticSaveButton.get()};
    std::vector<Rect> buttons;
    // Buttons that are missing or hidden cover nothing and must not push the bar away. Only the
    // visible ones count.
    for (const Element* button : candidates)
        if (button && button->visible)
            buttons.push_back({button->x, button->y, button->w, button->h});
    return placeOptionHintBar(bar, items, y, buttons);
}

void Option::drawOverlay()
{
    // Hints appear only while this panel is on top of the run stack and the focus highlight is
    // visible, so a menu opened above it does not get the options' hints drawn over it.
    if (!visible || !engine || !isTopOfRunStack(this) || !focusScope.isHighlightVisible())
        return;
    const auto& hints = cheatPanelOpen_ ? OptionHints::cheatPanelHints() : OptionHints::mainPageHints();
    drawControllerHints(engine, engine->getControllerInput(), hints, hintBarLayout(), hintCache);
}
