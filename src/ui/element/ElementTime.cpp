#include "ui/element/Element.h"

#include <algorithm>

std::uint64_t Element::now()
{
    return timer.getTime();
}

void Element::updateTime()
{
    std::uint64_t delta = 0;
    if (parent) {
        delta = timer.isPaused() ? 0 : parent->childDelta;
        elementTime += delta;
    } else {
        const std::uint64_t current = now();
        if (elementTime > current) {
            timer.setTime(elementTime);
        } else {
            delta = std::min(current - elementTime, kMaxFrameDelta);
            elementTime += delta;
            // A slow frame slows the game down instead of making it jump:
            // the time beyond the cap is dropped, not caught up later.
            if (elementTime != current)
                timer.setTime(elementTime);
        }
    }
    frameDeltaMs = delta;
    childDelta = delta;
}

void Element::resetTimeTree()
{
    resetTime();
    for (const auto& child : children)
        child->resetTimeTree();
}

void Element::resetTime()
{
    timer.reset();
    elementTime = now();
    frameDeltaMs = 0;
    childDelta = 0;
}

void Element::setTime(std::uint64_t newTime)
{
    // Unsigned arithmetic wraps, so moving the clock back works the same way.
    timer.setTime(timer.getTime() + (newTime - elementTime));
    elementTime = newTime;
}

std::uint64_t Element::time()
{
    return elementTime;
}

std::uint64_t Element::frameDelta()
{
    return frameDeltaMs;
}

void Element::pauseTime(bool paused)
{
    timer.setPaused(paused);
}
