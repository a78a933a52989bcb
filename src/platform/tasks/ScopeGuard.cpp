#include "platform/tasks/ScopeGuard.h"

ScopeGuard::~ScopeGuard()
{
    if (!action_)
        return;
    try {
        action_();
    } catch (...) {
        // Restoring state must not end the program from a destructor.
    }
    action_ = nullptr;
}
