/*
 * Runs the session's state machine: each change happens under mutex_, and the two claims test and
 * change the state in one locked step, so two threads cannot both win.
 */
#include "engine/text/TalkDrawingSession.h"

bool TalkDrawingSession::claimBegin()
{
    std::lock_guard lock(mutex_);
    if (state_ != State::Idle)
        return false;
    state_ = State::Beginning;
    owner_ = std::this_thread::get_id();
    return true;
}

void TalkDrawingSession::holdEngineLock()
{
    engineLock_.emplace();
}

void TalkDrawingSession::markDrawing()
{
    std::lock_guard lock(mutex_);
    state_ = State::Drawing;
}

bool TalkDrawingSession::isDrawingOnThisThread()
{
    std::lock_guard lock(mutex_);
    return state_ == State::Drawing && owner_ == std::this_thread::get_id();
}

bool TalkDrawingSession::claimEnd()
{
    std::lock_guard lock(mutex_);
    if (state_ != State::Drawing || owner_ != std::this_thread::get_id())
        return false;
    state_ = State::Ending;
    return true;
}

void TalkDrawingSession::reset()
{
    // Released while the state still refuses other threads: engineLock_ is not guarded by mutex_,
    // and once the state is idle another thread may claim the session and fill it.
    engineLock_.reset();
    std::lock_guard lock(mutex_);
    state_ = State::Idle;
    owner_ = {};
}

TalkDrawingSession::State TalkDrawingSession::state()
{
    std::lock_guard lock(mutex_);
    return state_;
}
