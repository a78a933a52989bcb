/*
 * Answers input queries from two places: the queue, which hands out its records one at a time, and
 * the table of what is held now.
 */
#include "engine/core/EngineBase.h"

#include <algorithm>
#include <climits>

int EngineBase::getQueuedEventCount() const
{
    return static_cast<int>(std::min<std::size_t>(events_.size(), INT_MAX));
}

int EngineBase::pollEvent(AEvent& event)
{
    // Counted before the pop, so the result includes the record handed out: with three queued it
    // returns 3.
    const int queuedBefore = getQueuedEventCount();
    if (!events_.pop(event))
        return 0;
    return queuedBefore;
}

void EngineBase::pushEvent(const AEvent& event)
{
    events_.push(event);
}

bool EngineBase::isKeyPressed(int scancode) const
{
    return heldInput_.isKeyHeld(scancode);
}

bool EngineBase::isMouseButtonPressed(int button) const
{
    return heldInput_.isMouseButtonHeld(button);
}

void EngineBase::getMousePosition(int& x, int& y) const
{
    x = pointerX_;
    y = pointerY_;
}

std::vector<AEvent> EngineBase::getTouchFingers() const
{
    return heldInput_.fingers();
}
