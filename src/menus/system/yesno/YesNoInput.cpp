// The yes/no box's input: the buttons read once per frame, pointer presses
// that move the focus, keys and UI actions through the focus scope, the
// two focus entries and the hint bar.
#include "menus/system/yesno/YesNo.h"

#include "engine/Engine.h"
#include "menus/control/focus/KeyActions.h"
#include "menus/control/hints/ControllerHintBar.h"
#include "menus/control/hints/ControllerHintEntry.h"
#include "ui/components/buttons/Button.h"
#include "ui/element/ElementFlags.h"

#include <SDL3/SDL_mouse.h>

#include <array>

void YesNo::onEventsDone()
{
    // Not the panel's default: the box has no bound values to refresh.
    if (yesButton && yesButton->testAndClearFlags(ElementFlags::kClicked)) {
        exitLoop(kYes);
        return;
    }
    if (noButton && noButton->testAndClearFlags(ElementFlags::kClicked))
        exitLoop(kNo);
}

void YesNo::configureFocus(const std::string& keepFocused)
{
    focusScope.clear();
    std::vector<UIFocusEntrySpec> specs;
    if (yesButton)
        specs.push_back({"yes", yesButton, [this] { exitLoop(kYes); }, {}, {}, {}});
    if (noButton)
        specs.push_back({"no", noButton, [this] { exitLoop(kNo); }, {}, {}, {}});
    focusScope.addGrid("yes-no-actions", specs);
    focusScope.applyPanelNeighbours(*this, {{"yes", "yes"}, {"no", "no"}});
    focusScope.setPreferredFocus(noButton ? "no" : "yes");
    focusScope.setOnCancel([this] { exitLoop(kNo); });
    if (keepFocused.empty() || !focusScope.focusByName(keepFocused))
        focusScope.restoreFocus();
}

void YesNo::enter()
{
    focusScope.restoreFocus();
}

bool YesNo::onEvent(AEvent& event)
{
    if (event.type == AEventType::MouseButtonDown && event.id == SDL_BUTTON_LEFT)
        focusPressedElement(kMousePointer);
    else if (event.type == AEventType::FingerDown)
        focusPressedElement(static_cast<std::int64_t>(event.id));
    return dispatchKeyAsUIAction(event, *this, false);
}

bool YesNo::onHandleUIAction(UIAction action)
{
    return focusScope.handleUIAction(action);
}

void YesNo::drawOverlay()
{
    if (!visible || !engine || !isTopOfRunStack(this) || !focusScope.isHighlightVisible())
        return;
    // The pad's up, its south and its east face button.
    static const std::array<ControllerHintEntry, 3> kHints{{
        {20, "选择", {}},
        {24, "确认", {}},
        {25, "否/返回", {}},
    }};
    drawControllerHints(engine, engine->getControllerInput(), kHints, controllerHintBarLayout(engine), hintCache);
}
