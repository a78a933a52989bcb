// The save and load list's input: the buttons read once per frame, pointer
// presses that move the focus, keys and UI actions through the focus
// scope, the controller focus over the three buttons and the hint bar.
#include "menus/system/saveload/SaveLoad.h"

#include "engine/Engine.h"
#include "menus/control/focus/KeyActions.h"
#include "menus/control/hints/ControllerHintBar.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/lists/ListBox.h"
#include "ui/element/ElementFlags.h"

#include <SDL3/SDL_mouse.h>

#include <array>
#include <map>

namespace {

constexpr const char* kActionGroup = "save-load-actions";

// The button when it can take the focus: shown, interactive and at least
// 2 x 2 pixels.
std::shared_ptr<Element> focusableButton(const std::shared_ptr<Button>& button)
{
    if (button && button->visible && button->inputEnabled && button->w >= 2 && button->h >= 2)
        return button;
    return nullptr;
}

bool takeClick(const std::shared_ptr<Button>& button)
{
    return button && button->testAndClearFlags(ElementFlags::kClicked);
}

}  // namespace

void SaveLoad::configureFocus(const std::string& keepFocused)
{
    focusScope.clear();
    // Up and down change the slot while the focus stays on its button.
    const UIFocusScope::DirectionHook slotHook = [this](UIFocusDirection direction) {
        if (direction == UIFocusDirection::Up)
            return moveSelection(-1);
        if (direction == UIFocusDirection::Down)
            return moveSelection(1);
        return false;
    };
    const std::vector<std::string> registered = focusScope.addList(
        kActionGroup, false,
        {{"load", loadEnabled ? focusableButton(loadButton) : nullptr, [this] { requestLoad(); }, {}, {}, slotHook},
         {"save", saveEnabled ? focusableButton(saveButton) : nullptr, [this] { requestSave(); }, {}, {}, slotHook},
         {"exit", focusableButton(exitButton), [this] { exitLoop(kClosed); }, {}, {}, slotHook}},
        false);
    focusScope.applyPanelNeighbours(*this, {{"loadBtn", "load"}, {"saveBtn", "save"}, {"exitBtn", "exit"}});
    if (!registered.empty())
        focusScope.setPreferredFocus(registered.front());
    focusScope.setOnCancel([this] { exitLoop(kClosed); });
    if (keepFocused.empty() || !focusScope.focusByName(keepFocused))
        focusScope.restoreFocus();
}

void SaveLoad::onEventsDone()
{
    if (!listBox) {
        exitLoop(kNoList);
        return;
    }
    if (listBox->selected != selectedIndex) {
        if (listBox->selected < 0) {
            selectedIndex = -1;
            refreshSelectedSlotPreview();
        } else {
            selectSlot(listBox->selected);
        }
    }
    if (takeClick(exitButton)) {
        exitLoop(kClosed);
        return;
    }
    if (saveEnabled && takeClick(saveButton)) {
        requestSave();
        return;
    }
    if (loadEnabled && takeClick(loadButton))
        requestLoad();
}

bool SaveLoad::onEvent(AEvent& event)
{
    if (event.type == AEventType::MouseButtonDown && event.id == SDL_BUTTON_LEFT)
        focusPressedElement(kMousePointer);
    else if (event.type == AEventType::FingerDown)
        focusPressedElement(static_cast<std::int64_t>(event.id));
    return dispatchKeyAsUIAction(event, *this, false);
}

bool SaveLoad::onHandleUIAction(UIAction action)
{
    return focusScope.handleUIAction(action);
}

void SaveLoad::enter()
{
    if (listBox && listBox->selected < 0 && !listBox->items.empty())
        selectSlot(0);
    focusScope.restoreFocus();
}

void SaveLoad::drawOverlay()
{
    if (!visible || !engine || !isTopOfRunStack(this) || !focusScope.isHighlightVisible())
        return;
    // The pad's up, its south and its east face button.
    static const std::array<ControllerHintEntry, 3> kHints{{
        {20, "选择存档/操作", {}},
        {24, "执行", {}},
        {25, "返回", {}},
    }};
    drawControllerHints(engine, engine->getControllerInput(), kHints, controllerHintBarLayout(engine), hintCache);
}
