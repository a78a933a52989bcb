/*
 * Keeps one shared state object, created on the first globals() call, and searches its lists by
 * pointer value, so isLive can take a destroyed scope's address.
 */
#include "menus/control/focus/FocusState.h"

#include <algorithm>

namespace FocusState {

Globals& globals()
{
    static Globals state;
    return state;
}

bool isLive(const UIFocusScope* scope)
{
    const auto& live = globals().liveScopes;
    return scope && std::find(live.begin(), live.end(), scope) != live.end();
}

void removeFromActiveStack(const UIFocusScope* scope)
{
    auto& stack = globals().activeStack;
    stack.erase(std::remove(stack.begin(), stack.end(), scope), stack.end());
}

}  // namespace FocusState
