/*
 * Takes queued records from the front, or drops them all at once.
 */
#include "EventQueue.h"

bool EventQueue::pop(AEvent& event)
{
    if (events_.empty())
        return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void EventQueue::clear()
{
    // The old storage ends up in this local and is freed on return.
    std::deque<AEvent> empty;
    events_.swap(empty);
}
