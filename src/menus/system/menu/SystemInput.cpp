// The system menu's input: the buttons read once per frame, pointer
// presses that move the focus, keys and UI actions through the focus
// scope, the column of four focus entries and the hint bar.
#include "menus/system/menu/System.h"

#include "engine/Engine.h"
#include "menus/control/focus/KeyActions.h"
#include "menus/control/hints/ControllerHintBar.h"
#include "menus/control/hints/ControllerHintEntry.h"
#include "ui/components/buttons/Button.h"
#include "ui/element/ElementFlags.h"

#include <SDL3/SDL_mouse.h>

#include <array>

namespace system_menu_input {

constexpr const char* kActionGroup = "system-actions";

bool takeClick(const std::shared_ptr<Button>& button)
{
    return button && button->testAndClearFlags(ElementFlags::kClicked);
}

}  // namespace system_menu_input

void System::onEventsDone()
{
    // Not the panel's default: the menu has no bound values to refresh.
    // Each button is read every frame; a later one may still end the loop.
    if (system_menu_input::takeClick(saveLoadButton))
        openSaveLoad();
    if (system_menu_input::takeClick(optionButton))
        openOptions();
    if (system_menu_input::takeClick(returnButton))
        exitLoop(kBackToGame);
    if (system_menu_input::takeClick(quitButton))
        exitLoop(kBackToTitle);
}

void System::configureFocus(const std::string& keepFocused)
{
    focusScope.clear();
    const std::vector<std::string> registered =
        focusScope.addSortedList(system_menu_input::kActionGroup, true,
                                 {{"return", returnButton, [this] { exitLoop(kBackToGame); }, {}, {}, {}},
                                  {"save-load", saveLoadButton, [this] { openSaveLoad(); }, {}, {}, {}},
                                  {"options", optionButton, [this] { openOptions(); }, {}, {}, {}},
                                  {"return-to-title", quitButton, [this] { exitLoop(kBackToTitle); }, {}, {}, {}}},
                                 false);
    focusScope.applyPanelNeighbours(*this, {{"returnBtn", "return"},
                                            {"saveloadBtn", "save-load"},
                                            {"optionBtn", "options"},
                                            {"quitBtn", "return-to-title"}});
    if (optionsFirst != 0 && optionButton)
        focusScope.setPreferredFocus("options");
    else if (returnButton)
        focusScope.setPreferredFocus("return");
    else if (!registered.empty())
        focusScope.setPreferredFocus(registered.front());
    focusScope.setOnCancel([this] { exitLoop(kBackToGame); });
    if (keepFocused.empty() || !focusScope.focusByName(keepFocused))
        focusScope.restoreFocus();
}

void System::enter()
{
    focusScope.restoreFocus();
}

bool System::onEvent(AEvent& event)
{
    if (event.type == AEventType::MouseButtonDown && event.id == SDL_BUTTON_LEFT)
        focusPressedElement(kMousePointer);
    else if (event.type == AEventType::FingerDown)
        focusPressedElement(static_cast<std::int64_t>(event.id));
    return dispatchKeyAsUIAction(event, *this, false);
}

bool System::onHandleUIAction(UIAction action)
{
    return focusScope.handleUIAction(action);
}

void System::drawOverlay()
{
    if (!visible || !engine || !isTopOfRunStack(this) || !focusScope.isHighlightVisible())
        return;
    // The pad's up, its south and its east face button.
    static const std::array<ControllerHintEntry, 3> kHints{{
        {20, "选择", {}},
        {24, "确认", {}},
        {25, "返回游戏", {}},
    }};
    drawControllerHints(engine, engine->getControllerInput(), kHints, controllerHintBarLayout(engine), hintCache);
}
