/*
 * Turns gamepad presses into UI actions, switching the shared input mode to Gamepad on the way,
 * and offers a helper that retries an action after an advance step. Polling snapshots the mapped
 * presses, then dispatches them in table order until one is taken.
 */
#include "menus/control/focus/GamepadActions.h"

#include "engine/Engine.h"
#include "menus/control/focus/FocusState.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "ui/element/Element.h"

namespace {

// Any slot a gamepad produced this frame, gameplay slots included, means the
// user is on the pad.
bool anyGamepadSlotPressed(const ControllerInput& input)
{
    for (int slot = 0; slot < ControllerInput::kActionCount; ++slot) {
        const ControllerAction& action = input.getAction(static_cast<std::uint8_t>(slot));
        if (action.pressed && action.device > 0)
            return true;
    }
    return false;
}

}  // namespace

bool pollGamepadUIActions(Engine* engine)
{
    const bool modalChildOnTop = Element::isModalChildOnTop();
    // Runs before the early return below, so it is also reached when no pad is connected.
    dropGamepadModeWithoutPad(engine);
    // With a modal child on top the result is true even if nothing was dispatched.
    if (!engine || !engine->getControllerInput().hasGamepad())
        return modalChildOnTop;
    const ControllerInput& input = engine->getControllerInput();
    if (anyGamepadSlotPressed(input))
        FocusState::globals().inputMode = InputMode::Gamepad;

    // Read before dispatching: a handler may consume or reset the slots.
    std::array<bool, gamepadUIActionTable.size()> pressed{};
    for (std::size_t row = 0; row < gamepadUIActionTable.size(); ++row)
        pressed[row] = input.wasActionPressed(gamepadUIActionTable[row].inputCode);

    for (std::size_t row = 0; row < gamepadUIActionTable.size(); ++row) {
        if (!pressed[row])
            continue;
        FocusState::globals().inputMode = InputMode::Gamepad;
        bool taken = false;
        {
            // The inner block ends the source's lifetime right after the dispatch, before the
            // press is consumed.
            const FocusState::ScopedActionSource source(InputMode::Gamepad);
            taken = Element::dispatchUIAction(gamepadUIActionTable[row].action);
        }
        // Only a taken press is consumed, and it ends the poll: later pressed rows are not
        // dispatched in this call, so table order sets priority.
        if (taken) {
            engine->consumeActionPressed(gamepadUIActionTable[row].inputCode);
            return true;
        }
    }
    return modalChildOnTop;
}

bool runWithEdgeFallback(UIAction action, const std::function<bool(UIAction)>& handle,
                         const std::function<bool()>& stop, const std::function<bool()>& advance)
{
    if (!handle)
        return false;
    if (handle(action))
        return true;
    // A missing stop counts as a stop, so the second handle call needs both callbacks, and a
    // failed retry is not repeated.
    if (!stop || stop())
        return false;
    if (!advance || !advance())
        return false;
    return handle(action);
}
