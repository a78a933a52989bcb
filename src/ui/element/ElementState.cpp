/*
 * Keeps the element module's shared state in function-local statics, created on first use: one set
 * of globals per process, and two depths per thread.
 */
#include "ui/element/ElementState.h"

namespace ElementState {

Globals& globals()
{
    static Globals state;
    return state;
}

int& frameDepth()
{
    thread_local int depth = 0;
    return depth;
}

int& relayoutDepth()
{
    thread_local int depth = 0;
    return depth;
}

void removeFromRunStack(const Element* element)
{
    auto& stack = globals().runStack;
    for (auto entry = stack.rbegin(); entry != stack.rend(); ++entry) {
        if (entry->get() == element) {
            // Keep the element alive until the stack is consistent again.
            std::shared_ptr<Element> keep = std::move(*entry);
            // `base()` of a reverse iterator points one past its element, hence the `std::next`.
            stack.erase(std::next(entry).base());
            return;
        }
    }
}

}  // namespace ElementState
