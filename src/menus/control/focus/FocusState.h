#pragma once

#include "menus/control/focus/InputMode.h"

#include <vector>

class UIFocusScope;

// The process-wide state that the input-mode functions and the focus scopes
// share. Main thread only, no lock. Internal to the focus module: other code
// reads the mode through globalInputMode() and changes it through the
// functions of GlobalInputMode.h.
namespace FocusState {

struct Globals {
    InputMode inputMode = InputMode::None;
    // Where the UIAction being delivered right now comes from: Keyboard or
    // Gamepad during a dispatch, None at every other time.
    InputMode actionSource = InputMode::None;
    // Every constructed scope, in construction order. A scope adds itself
    // when constructed and removes itself when destroyed.
    std::vector<UIFocusScope*> liveScopes;
    // The scopes that showed their highlight in gamepad mode, the top last;
    // only the top one shows it. A scope is on it at most once.
    std::vector<UIFocusScope*> activeStack;
};

Globals& globals();

// Whether the scope still exists; asked before anything of a remembered
// scope is read.
bool isLive(const UIFocusScope* scope);

// Removes every occurrence of the scope from the active-scope stack.
void removeFromActiveStack(const UIFocusScope* scope);

// Sets the action source for one dispatch and puts None back afterwards,
// also when the handler throws (a script error unwinds through it).
class ScopedActionSource {
public:
    explicit ScopedActionSource(InputMode source) { globals().actionSource = source; }
    ~ScopedActionSource() { globals().actionSource = InputMode::None; }
    ScopedActionSource(const ScopedActionSource&) = delete;
    ScopedActionSource& operator=(const ScopedActionSource&) = delete;
};

}  // namespace FocusState
