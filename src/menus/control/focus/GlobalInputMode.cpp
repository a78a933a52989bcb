/*
 * Keeps one process-wide input mode in FocusState::globals() and carries its changes to the focus
 * scopes. Polled events enter through observeInputEvent, which writes the mode through
 * setGlobalInputMode and, unless the event was a pointer one, lets dropGamepadModeWithoutPad
 * correct it. Both of those walk a snapshot of liveScopes, while the query functions only read the
 * shared state.
 */
#include "menus/control/focus/GlobalInputMode.h"

#include "engine/Engine.h"
#include "menus/control/focus/FocusState.h"
#include "menus/control/focus/UIFocusScope.h"

#include <vector>

namespace {

bool isMouseOrFingerType(std::uint32_t type)
{
    return (type >= AEventType::MouseMotion && type <= AEventType::MouseWheel) ||
           (type >= AEventType::FingerDown && type <= AEventType::FingerCanceled);
}

bool hasOpenGamepad(Engine* engine)
{
    // A null engine counts as having no gamepad, so dropGamepadModeWithoutPad(nullptr) does end
    // Gamepad mode.
    return engine && engine->getControllerInput().hasGamepad();
}

}  // namespace

InputMode globalInputMode()
{
    return FocusState::globals().inputMode;
}

InputMode uiActionSource()
{
    return FocusState::globals().actionSource;
}

void setGlobalInputMode(InputMode mode)
{
    auto& state = FocusState::globals();
    state.inputMode = mode;
    if (mode == InputMode::Gamepad)
        return;
    // Hiding a highlight runs no callback, but a copy keeps the walk safe
    // whatever the scopes do.
    const std::vector<UIFocusScope*> live = state.liveScopes;
    for (UIFocusScope* scope : live) {
        // The copied list can still hold a scope that has since been destroyed, so isLive must
        // come before the first dereference.
        if (!FocusState::isLive(scope) || !scope->followsInputMode_)
            continue;
        scope->shown_ = false;
        scope->clearHighlight();
        scope->inputState_ = mode;
    }
}

void dropGamepadModeWithoutPad(Engine* engine)
{
    if (hasOpenGamepad(engine))
        return;
    auto& state = FocusState::globals();
    // Written directly, not through setGlobalInputMode, which would also overwrite scopes in
    // Keyboard or Pointer state; the loop below resets only those in Gamepad state.
    if (state.inputMode == InputMode::Gamepad)
        state.inputMode = InputMode::None;
    const std::vector<UIFocusScope*> live = state.liveScopes;
    for (UIFocusScope* scope : live) {
        if (!FocusState::isLive(scope) || !scope->followsInputMode_ || scope->inputState_ != InputMode::Gamepad)
            continue;
        scope->shown_ = false;
        scope->clearHighlight();
        scope->inputState_ = InputMode::None;
    }
}

void resetControllerInput()
{
    auto& state = FocusState::globals();
    state.actionSource = InputMode::None;
    setGlobalInputMode(InputMode::None);
    state.activeStack.clear();
}

bool isGamepadNavigationActive(Engine* engine)
{
    return hasOpenGamepad(engine) && FocusState::globals().inputMode == InputMode::Gamepad;
}

bool isGamepadNavigationActiveNow()
{
    return isGamepadNavigationActive(&Engine::getInstance());
}

bool isPointerEvent(const AEvent& event)
{
    return !event.synthetic && isMouseOrFingerType(event.type);
}

void observeInputEvent(const AEvent& event, Engine* engine)
{
    if (isPointerEvent(event)) {
        setGlobalInputMode(InputMode::Pointer);
        // No gamepad check is needed here: the mode and every live following scope have just
        // become Pointer.
        return;
    }
    if (!event.synthetic && event.type == AEventType::KeyDown)
        setGlobalInputMode(InputMode::Keyboard);
    dropGamepadModeWithoutPad(engine);
}
