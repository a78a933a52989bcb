// The title's input: the quit and close events, the display and cursor
// keys, UI actions through the focus scope, the controller focus over the
// five actions and the hint bar.
#include "menus/system/title/Title.h"

#include "engine/Engine.h"
#include "engine/display/DisplaySettings.h"
#include "menus/control/focus/KeyActions.h"
#include "menus/control/hints/ControllerHintBar.h"
#include "menus/system/title/TitleResourceListButton.h"
#include "platform/config/Config.h"
#include "ui/components/buttons/Button.h"

#include <SDL3/SDL_scancode.h>

#include <array>

namespace title_input_detail {

// Shared by the focus scope for the five actions registered in configureFocus().
constexpr const char* kActionGroup = "title-actions";

bool ctrlHeld(Engine* engine)
{
    return engine->isKeyPressed(SDL_SCANCODE_LCTRL) || engine->isKeyPressed(SDL_SCANCODE_RCTRL);
}

}  // namespace title_input_detail

// Quit and close requests come first, then the two Ctrl shortcuts, and what is left goes through
// the key-to-action mapping. F or M without Ctrl falls through to that mapping like other keys.
bool Title::onEvent(AEvent& event)
{
    if (event.type == AEventType::Quit || event.type == AEventType::CloseRequested) {
        quit();
        return true;
    }
    if (event.type != AEventType::KeyDown)
        return false;
    if (event.id == SDL_SCANCODE_F && title_input_detail::ctrlHeld(engine)) {
        const auto current = static_cast<std::int32_t>(engine->getFullScreenMode());
        // Steps through modes 0, 1, 2 and back to 0; a value outside that range also lands on 0.
        // The choice is written to the settings and saved at once, unlike the cursor toggle below.
        const std::int32_t next = current == 0 ? 1 : current == 1 ? 2 : 0;
        engine->setFullScreenMode(static_cast<FullScreenMode>(next));
        Config::settings().fullScreenMode = next;
        Config::save();
        return true;
    }
    if (event.id == SDL_SCANCODE_M && title_input_detail::ctrlHeld(engine)) {
        engine->setCursorEnabled(!engine->isCursorEnabled());
        return true;
    }
    return dispatchKeyAsUIAction(event, *this, false);
}

bool Title::onHandleUIAction(UIAction action)
{
    return focusScope.handleUIAction(action);
}

// Takes the buttons as they are now, so they must exist before this runs. Clearing first keeps a
// second call from piling up entries.
void Title::configureFocus()
{
    focusScope.clear();
    const std::vector<std::string> registered = focusScope.addList(
        title_input_detail::kActionGroup, true,
        {{"new-game", initBtn, [this] { startNewGame(); }, {}, {}, {}},
         {"load-game", loadBtn, [this] { openLoadMenu(); }, {}, {}, {}},
         {"team", teamBtn, [this] { openTeamPage(); }, {}, {}, {}},
         {"exit", exitBtn,
          [this] {
              engine->stopMusic();
              quit();
          },
          {}, {}, {}},
         {"resource-list", resourceListButton, [this] { backToPackList(); }, {}, {}, {}}},
        true);
    // The second name of each pair must match an id given to addList above, or the link has no
    // target.
    focusScope.applyPanelNeighbours(*this, {{"initBtn", "new-game"},
                                            {"loadBtn", "load-game"},
                                            {"teamBtn", "team"},
                                            {"exitBtn", "exit"},
                                            {"resourceListButton", "resource-list"}});
    // With nothing registered, front() would be undefined, so focus is left alone.
    if (!registered.empty()) {
        focusScope.setPreferredFocus(registered.front());
        focusScope.restoreFocus();
    }
}

void Title::drawOverlay()
{
    // While a nested loop runs on top, the title is not the top of the run stack and draws no
    // hints.
    if (!visible || !engine || !isTopOfRunStack(this) || !focusScope.isHighlightVisible())
        return;
    static const std::array<ControllerHintEntry, 2> kHints{{
        {20, "选择", {}},
        {24, "确认", {}},
    }};
    drawControllerHints(engine, engine->getControllerInput(), kHints, controllerHintBarLayout(engine), hintCache);
}
