// The gamble menu's input while a game is shown: the buttons polled once a
// frame, child clicks, raw events and the UI actions of the keyboard and
// the gamepad.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "game/GameManager.h"
#include "menus/control/focus/KeyActions.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/element/ElementFlags.h"

#include <SDL3/SDL_mouse.h>

void GambleMenu::onEventsDone()
{
    if (!visible)
        return;
    updateBigSmall();
    updateFishState();
    updateDiceDuel();
    // The first click taken ends the frame's polling.
    for (const auto& button :
         {lowerBetButton, raiseBetButton, betSmallButton, betBigButton, mainButton, leaveButton}) {
        if (pollButton(button))
            return;
    }
}

bool GambleMenu::pollButton(const std::shared_ptr<TextButton>& button)
{
    if (!button || !button->testAndClearFlags(ElementFlags::kClicked))
        return false;
    return handleButton(button);
}

void GambleMenu::onChildClick(std::shared_ptr<Element> sender)
{
    if (!visible || !sender || !sender->testAndClearFlags(ElementFlags::kClicked))
        return;
    handleButton(sender);
}

bool GambleMenu::handleButton(const std::shared_ptr<Element>& child)
{
    if (!child)
        return false;
    const bool betting = mode == kBigSmallMode && !finished;
    if (child == raiseBetButton && mode == kDiceDuelMode) {
        raiseDuelStake();
        return true;
    }
    if (child == lowerBetButton || child == raiseBetButton || child == betSmallButton || child == betBigButton) {
        if (!betting)
            return false;
        if (child == lowerBetButton) {
            lowerBet();
        } else if (child == raiseBetButton) {
            raiseBet();
        } else {
            betOnBig = child == betBigButton;
            refreshCaptions();
        }
        return true;
    }
    if (child == mainButton) {
        if (finished)
            requestLeave();
        else
            doMainAction();
        return true;
    }
    if (child == leaveButton) {
        requestLeave();
        return true;
    }
    return false;
}

bool GambleMenu::onHandleUIAction(UIAction action)
{
    if (!visible)
        return false;
    if (action == UIAction::Cancel) {
        requestLeave();
        return true;
    }
    switch (mode) {
    case kBigSmallMode:
        return focusScope.handleUIAction(action);
    case kDiceDuelMode:
        return handleDiceUIAction(action);
    case kFishingMode:
        return handleFishingUIAction(action);
    default:
        return false;
    }
}

bool GambleMenu::onEvent(AEvent& event)
{
    if (!visible)
        return false;
    switch (event.type) {
    case AEventType::Quit:
        // The pump turns the platform's quit into a quit request; a quit
        // event handed here directly ends the game and the world.
        finishIfRunning();
        exitLoop(ElementFlags::kQuit);
        if (GameManager* game = GameManager::getInstance())
            game->quit();
        return true;
    case AEventType::MouseButtonDown:
        if (event.id == SDL_BUTTON_LEFT)
            focusPressedElement(kMousePointer);
        break;
    case AEventType::FingerDown:
        focusPressedElement(static_cast<std::int64_t>(event.id));
        break;
    default:
        break;
    }
    return dispatchKeyAsUIAction(event, *this, false);
}

bool GambleMenu::hitTest(int, int)
{
    return true;
}
