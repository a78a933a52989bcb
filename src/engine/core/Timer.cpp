#include "Timer.h"

#include "TickSource.h"
#include "platform/log/Log.h"

#include <algorithm>

Timer::Timer() : start_(platformTicks()), pausedAt_(start_) {}

Timer::Timer(Timer* parent)
{
    setParent(parent);
    start_ = pausedAt_ = baseTime();
}

Timer::~Timer()
{
    if (parent_)
        parent_->removeChild(this);
    for (Timer* child : children_)
        child->parent_ = nullptr;
    children_.clear();
}

std::uint64_t Timer::baseTime() const
{
    return parent_ ? parent_->getTime() : platformTicks();
}

std::uint64_t Timer::getTime() const
{
    return (paused_ ? pausedAt_ : baseTime()) - start_;
}

void Timer::setPaused(bool paused)
{
    if (paused == paused_)
        return;
    if (paused) {
        pausedAt_ = baseTime();
        paused_ = true;
    } else {
        paused_ = false;
        start_ += baseTime() - pausedAt_;
    }
}

std::uint64_t Timer::reset()
{
    const std::uint64_t base = baseTime();
    start_ = pausedAt_ = base;
    return base;
}

std::uint64_t Timer::setTime(std::uint64_t time)
{
    start_ = (paused_ ? pausedAt_ : baseTime()) - time;
    return start_;
}

bool Timer::isSelfOrAncestorOf(const Timer* timer) const
{
    for (; timer; timer = timer->parent_)
        if (timer == this)
            return true;
    return false;
}

void Timer::setParent(Timer* parent)
{
    // A loop in the tree would make every reading recurse forever.
    if (parent && isSelfOrAncestorOf(parent)) {
        logMessage("Timer: refused a parent that is the timer itself or one of its descendants\n");
        return;
    }
    const std::uint64_t oldBase = baseTime();
    const std::uint64_t oldStart = start_;
    if (parent_)
        parent_->removeChild(this);
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    start_ = oldStart + baseTime() - oldBase;
}

void Timer::leaveParentKeepingReading()
{
    const std::uint64_t oldBase = baseTime();
    parent_ = nullptr;
    start_ += baseTime() - oldBase;
}

void Timer::detachChildren(const std::vector<Timer*>& leaving)
{
    bool detached = false;
    for (Timer* child : leaving) {
        if (child && child->parent_ == this) {
            child->leaveParentKeepingReading();
            detached = true;
        }
    }
    // Every timer in the list names this one as its parent, so those that
    // no longer do are the ones that left.
    if (detached)
        std::erase_if(children_, [this](const Timer* child) { return child->parent_ != this; });
}

void Timer::removeChild(Timer* child)
{
    if (!child)
        return;
    child->parent_ = nullptr;
    std::erase(children_, child);
}

void Timer::detachChild(Timer* child)
{
    if (child && child->parent_ == this)
        removeChild(child);
}

void Timer::addChild(Timer* child)
{
    if (!child)
        return;
    if (child->isSelfOrAncestorOf(this)) {
        logMessage("Timer: refused a child that is the timer itself or one of its ancestors\n");
        return;
    }
    // A previous, different parent must forget the child: otherwise it would
    // keep a pointer that dangles once the child is destroyed.
    if (child->parent_ && child->parent_ != this)
        child->parent_->removeChild(child);
    child->parent_ = this;
    children_.push_back(child);
}

Timer& rootTimer()
{
    // Built on first use rather than during static initialisation: SDL takes
    // its snapshot of the environment on its first call, which must not come
    // before main has set the driver variables. Start-up restarts it anyway.
    static Timer root;
    return root;
}
