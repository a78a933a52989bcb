// The choice menu's input while a question is open: button clicks once per
// frame, keys, the wheel, pointer presses that move the focus, and the UI
// actions its focus scope answers.
#include "menus/dialogs/choose/ChooseMenu.h"

#include "menus/control/focus/GlobalInputMode.h"
#include "menus/control/focus/KeyActions.h"
#include "ui/components/buttons/ChooseTextButton.h"
#include "ui/element/ElementFlags.h"

#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_scancode.h>

namespace {

// A visible button clicked since the last look; its flags word is cleared.
bool takeChooseClick(const std::shared_ptr<ChooseTextButton>& button)
{
    return button && button->visible && button->testAndClearFlags(ElementFlags::kClicked);
}

// The keys that become UI actions in the menu.
bool isChooseNavigationKey(std::uint64_t scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_SPACE:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_UP:
        return true;
    default:
        return false;
    }
}

// Digits 1 to 9 are the first to ninth button of the page, 0 the tenth; -1 for other keys.
int chooseDigitPosition(std::uint64_t scancode)
{
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
        return static_cast<int>(scancode - SDL_SCANCODE_1);
    return -1;
}

}  // namespace

void ChooseMenu::onEventsDone()
{
    if (!visible || !question_.isOpen)
        return;
    if (takeChooseClick(previousPageButton)) {
        changePage(-1);
        return;
    }
    if (takeChooseClick(nextPageButton)) {
        changePage(1);
        return;
    }
    for (const auto& button : optionButtons) {
        if (takeChooseClick(button)) {
            // Picking may lay the buttons out anew: the index is read first.
            selectOption(button->tag);
            return;
        }
    }
    if (!question_.multiSelect)
        return;
    if (takeChooseClick(confirmButton)) {
        confirmSelection();
        return;
    }
    if (takeChooseClick(clearButton))
        clearSelection();
}

bool ChooseMenu::onEvent(AEvent& event)
{
    if (!visible || !question_.isOpen)
        return false;
    if (isPointerEvent(event))
        setKeyboardHighlight(false);
    switch (event.type) {
    case AEventType::MouseButtonDown:
        if (event.id == SDL_BUTTON_LEFT)
            focusPressedElement(kMousePointer);
        return false;
    case AEventType::FingerDown:
        focusPressedElement(static_cast<std::int64_t>(event.id));
        return false;
    case AEventType::MouseWheel: {
        // Positive steps: the wheel turned toward the user, to the next page.
        const auto steps = static_cast<std::int64_t>(event.id);
        if (pageCount_ <= 1 || steps == 0)
            return false;
        changePage(steps > 0 ? 1 : -1);
        return true;
    }
    case AEventType::KeyDown:
        return onKeyDown(event);
    default:
        return false;
    }
}

bool ChooseMenu::onKeyDown(const AEvent& event)
{
    if (event.id == SDL_SCANCODE_ESCAPE)
        return true;  // a question cannot be dismissed
    if (isChooseNavigationKey(event.id)) {
        dispatchKeyAsUIAction(event, *this, false);
        setKeyboardHighlight(visible && question_.isOpen);
        return true;
    }
    const std::shared_ptr<ChooseTextButton> button = buttonForDigit(event.id);
    if (!button)
        return false;
    // A digit held down must not answer the next question as it opens.
    if (event.repeat)
        return true;
    setKeyboardHighlight(false);
    selectOption(button->tag);
    return true;
}

std::shared_ptr<ChooseTextButton> ChooseMenu::buttonForDigit(std::uint64_t scancode) const
{
    const int position = chooseDigitPosition(scancode);
    if (position < 0 || static_cast<std::size_t>(position) >= optionButtons.size())
        return nullptr;
    return optionButtons[static_cast<std::size_t>(position)];
}

bool ChooseMenu::onHandleUIAction(UIAction action)
{
    setKeyboardHighlight(false);
    return focusScope.handleUIAction(action);
}
