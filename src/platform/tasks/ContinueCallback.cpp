#include "platform/tasks/ContinueCallback.h"

#include <exception>

namespace GameLoading {

namespace {

// The callback's own answer, or `onThrow` for a throw `stopOn` covers.
bool answerOrOnThrow(const std::function<bool()>& callback, StopOnThrow stopOn, bool onThrow)
{
    if (stopOn == StopOnThrow::Standard) {
        try {
            return callback();
        } catch (const std::exception&) {
            return onThrow;
        }
    }
    try {
        return callback();
    } catch (...) {
        return onThrow;
    }
}

}  // namespace

bool askToContinue(const std::function<bool()>& shouldContinue, StopOnThrow stopOn, bool whenEmpty)
{
    if (!shouldContinue)
        return whenEmpty;
    return answerOrOnThrow(shouldContinue, stopOn, false);
}

bool askIfCancelled(const std::function<bool()>& cancellation, StopOnThrow stopOn)
{
    if (!cancellation)
        return false;
    return answerOrOnThrow(cancellation, stopOn, true);
}

}  // namespace GameLoading
