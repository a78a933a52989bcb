/*
 * Translates key-downs into UI actions by searching one scancode table, and hands them to an
 * element. dispatchWindowKey deals with the page keys itself and passes other keys to
 * dispatchKeyAsUIAction, which gets its action through keyDownToUIAction and keyToUIAction. A key
 * the table accepts switches the shared input mode before the element's handler runs.
 */
#include "menus/control/focus/KeyActions.h"

#include "menus/control/focus/FocusState.h"
#include "menus/control/focus/GlobalInputMode.h"
#include "ui/element/Element.h"

#include <SDL3/SDL_scancode.h>

#include <array>
#include <cstdint>

namespace {

struct KeyRow {
    SDL_Scancode scancode;
    UIAction action;
    bool repeats;  // produced again on key-repeat events
    bool letter;   // silenced while the letters are switched off
};

constexpr std::array<KeyRow, 11> kKeyTable{{
    {SDL_SCANCODE_W, UIAction::Up, true, true},
    {SDL_SCANCODE_UP, UIAction::Up, true, false},
    {SDL_SCANCODE_S, UIAction::Down, true, true},
    {SDL_SCANCODE_DOWN, UIAction::Down, true, false},
    {SDL_SCANCODE_A, UIAction::Left, true, true},
    {SDL_SCANCODE_LEFT, UIAction::Left, true, false},
    {SDL_SCANCODE_D, UIAction::Right, true, true},
    {SDL_SCANCODE_RIGHT, UIAction::Right, true, false},
    {SDL_SCANCODE_RETURN, UIAction::Confirm, false, false},
    {SDL_SCANCODE_SPACE, UIAction::Confirm, false, false},
    {SDL_SCANCODE_ESCAPE, UIAction::Cancel, false, false},
}};

}  // namespace

bool keyToUIAction(const AEvent& event, UIAction& action, bool lettersDisabled)
{
    for (const KeyRow& row : kKeyTable) {
        if (event.id != static_cast<std::uint64_t>(row.scancode))
            continue;
        // Each scancode has one row, so a refused row ends the search with `action` unwritten. W
        // with the letters off fails here, and so does a held Return, whose repeats must not
        // confirm again.
        if ((row.letter && lettersDisabled) || (!row.repeats && event.repeat))
            return false;
        action = row.action;
        return true;
    }
    return false;
}

bool keyDownToUIAction(const AEvent& event, UIAction& action, bool lettersDisabled)
{
    return event.type == AEventType::KeyDown && keyToUIAction(event, action, lettersDisabled);
}

bool dispatchKeyAsUIAction(const AEvent& event, Element& target, bool lettersDisabled)
{
    // Only a starting value: the handler is reached only after keyDownToUIAction has overwritten
    // it.
    UIAction action = UIAction::Up;
    if (!keyDownToUIAction(event, action, lettersDisabled))
        return false;
    setGlobalInputMode(InputMode::Keyboard);
    const FocusState::ScopedActionSource source(InputMode::Keyboard);
    return target.onHandleUIAction(action);
}

bool dispatchWindowKey(const AEvent& event, Element& target)
{
    if (event.type != AEventType::KeyDown)
        return false;
    if (event.id == SDL_SCANCODE_PAGEUP)
        return target.onHandleUIAction(UIAction::PageUp);
    if (event.id == SDL_SCANCODE_PAGEDOWN)
        return target.onHandleUIAction(UIAction::PageDown);
    // Read before dispatching, because the handler may hide the target. An Escape that closes the
    // window must still count as taken.
    const bool shown = target.visible;
    return dispatchKeyAsUIAction(event, target, false) || shown;
}
