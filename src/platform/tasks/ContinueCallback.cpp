#include "platform/tasks/ContinueCallback.h"

#include <exception>

namespace GameLoading {

namespace {

// The callback's own answer, or `onThrow` for a std::exception it throws.
bool answerOrOnThrow(const std::function<bool()>& callback, bool onThrow)
{
    try {
        return callback();
    } catch (const std::exception&) {
        return onThrow;
    }
}

}  // namespace

bool askToContinue(const std::function<bool()>& shouldContinue, bool whenEmpty)
{
    if (!shouldContinue)
        return whenEmpty;
    return answerOrOnThrow(shouldContinue, false);
}

bool askIfCancelled(const std::function<bool()>& cancellation)
{
    if (!cancellation)
        return false;
    return answerOrOnThrow(cancellation, true);
}

}  // namespace GameLoading
