// The gamble menu's input while a game is shown: the buttons polled once a
// frame, child clicks, raw events and the UI actions of the keyboard and
// the gamepad.
#include "menus/dialogs/gamble/GambleMenu.h"

#include "menus/control/focus/KeyActions.h"
#include "ui/components/buttons/Button.h"
#include "ui/components/buttons/TextButton.h"
#include "ui/element/ElementFlags.h"
#include "world/LiveWorld.h"

#include <SDL3/SDL_mouse.h>

// The games are updated before the buttons are polled, so a click is judged against this frame's
// state and not the previous one's.
void GambleMenu::onEventsDone()
{
    if (!visible)
        return;
    updateBigSmall();
    updateFishState();
    updateDiceDuel();
    // The first click taken ends the frame's polling. A game on its own
    // screen polls only that screen's buttons.
    if (mode == kFishingMode && fishProfileLoaded) {
        for (const auto& button : fishingButtons())
            if (pollButton(button))
                return;
        return;
    }
    if (mode == kDiceDuelMode && diceProfileLoaded) {
        for (const auto& button : diceButtons())
            if (pollButton(button))
                return;
        return;
    }
    // With the image layout loaded the built-in buttons are still polled afterwards; pollButton
    // skips those that are null.
    if (littleGameLayoutLoaded) {
        const GambleImageLayout& parts = imageLayout;
        for (const auto& button :
             {parts.arrowDown, parts.arrowUp, parts.betSmall, parts.betBig, parts.chipin, parts.quit})
            if (pollButton(button))
                return;
    }
    for (const auto& button :
         {lowerBetButton, raiseBetButton, betSmallButton, betBigButton, mainButton, leaveButton}) {
        if (pollButton(button))
            return;
    }
}

// Testing also clears the flag, so one click acts once. The result is handleButton's: a click
// refused in the current state is used up, yet the remaining buttons are still polled.
bool GambleMenu::pollButton(const std::shared_ptr<Element>& button)
{
    if (!button || !button->testAndClearFlags(ElementFlags::kClicked))
        return false;
    return handleButton(button);
}

// Shares the click flag with pollButton: whichever sees it first takes the click, and the other
// finds it cleared.
void GambleMenu::onChildClick(std::shared_ptr<Element> sender)
{
    if (!visible || !sender || !sender->testAndClearFlags(ElementFlags::kClicked))
        return;
    handleButton(sender);
}

// The focus entries call this on Confirm with no click flag involved, so the flag is tested by the
// click paths and not here. True means that the control was recognised and its action called.
bool GambleMenu::handleButton(const std::shared_ptr<Element>& child)
{
    if (!child)
        return false;
    if (mode == kFishingMode && fishProfileLoaded)
        return handleFishingButton(child);
    if (mode == kDiceDuelMode && diceProfileLoaded)
        return handleDiceButton(child);

    // A text button and the image button of the same role do the same.
    const GambleImageLayout& parts = imageLayout;
    const auto isEither = [&child](const std::shared_ptr<TextButton>& text, const std::shared_ptr<Button>& picture) {
        return (text && child == text) || (picture && child == picture);
    };
    const bool betting = mode == kBigSmallMode && !finished;
    // In a duel without its own screen this button raises the stake. It must be caught before the
    // bet controls below, which are refused outside big-or-small.
    if (child == raiseBetButton && mode == kDiceDuelMode) {
        raiseDuelStake();
        return true;
    }
    const bool lower = isEither(lowerBetButton, parts.arrowDown);
    const bool raise = isEither(raiseBetButton, parts.arrowUp);
    const bool small = isEither(betSmallButton, parts.betSmall);
    const bool big = isEither(betBigButton, parts.betBig);
    if (lower || raise || small || big) {
        // A finished game or another mode refuses the bet controls, so the amounts and the side
        // cannot change after the end.
        if (!betting)
            return false;
        if (lower) {
            lowerBet();
        } else if (raise) {
            raiseBet();
        } else {
            // Lower and raise are already handled, so if big is false here the small side was
            // chosen.
            betOnBig = big;
            refreshCaptions();
        }
        return true;
    }
    if (isEither(mainButton, parts.chipin)) {
        // After the end the main button leaves, because doMainAction does nothing once the game is
        // finished.
        if (finished)
            requestLeave();
        else
            doMainAction();
        return true;
    }
    if (isEither(leaveButton, parts.quit)) {
        requestLeave();
        return true;
    }
    return false;
}

// Casting goes through doMainAction, which ignores it once the game is finished; the other actions
// are called directly. An unknown child returns false, so that polling goes on.
bool GambleMenu::handleFishingButton(const std::shared_ptr<Element>& child)
{
    if (child == fishCastButton)
        doMainAction();
    else if (child == fishPullButton)
        pullFishLine();
    else if (child == fishStruggleButton)
        pullDuringStruggle();
    else if (child == fishLiftButton)
        liftRod();
    else if (child == fishLeaveButton)
        requestLeave();
    else
        return false;
    return true;
}

// Starting and opening share doMainAction, which picks the step from the duel's state and not from
// the button pressed.
bool GambleMenu::handleDiceButton(const std::shared_ptr<Element>& child)
{
    if (child == diceBetButton)
        raiseDuelStake();
    else if (child == diceStartButton || child == diceOpenButton)
        doMainAction();
    else if (child == diceCloseButton)
        requestLeave();
    else
        return false;
    refreshCaptions();
    return true;
}

bool GambleMenu::onHandleUIAction(UIAction action)
{
    if (!visible)
        return false;
    // Cancel is taken before the mode is looked at, so the games need no leave handling of their
    // own for it; requestLeave may still refuse.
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
        if (LiveWorld* game = LiveWorld::current())
            game->quit();
        return true;
    case AEventType::MouseButtonDown:
        // Only the left mouse button moves the focus. A finger passes its own id, so that touches
        // are told apart. Both cases break rather than return, so the event still reaches the
        // dispatch below.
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

// Each point counts as a hit, inside the panel or not, so a press beside the window still belongs
// to the menu.
bool GambleMenu::hitTest(int, int)
{
    return true;
}
