#pragma once

#include "engine/core/EngineLock.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

// The talk drawing session: a bracket in which one thread draws several
// text runs into one offscreen image. There is one per process; it runs
// idle, beginning, drawing, ending, idle, and only the thread that began it
// may draw into it or end it. The state sits under its own mutex so that
// any thread can see a session is open.
//
// In multithread mode the session holds the engine lock from its begin to
// its end, so no other thread uses the engine meanwhile; the owner thread's
// own locked engine calls go through, since the lock is the owner's.
class TalkDrawingSession {
public:
    enum class State : std::int32_t { Idle = 0, Beginning = 1, Drawing = 2, Ending = 3 };

    // Idle -> beginning, owned by this thread; false when any session is open.
    bool claimBegin();
    // Takes the engine lock (multithread mode only) until reset().
    void holdEngineLock();
    // Beginning -> drawing.
    void markDrawing();
    // Drawing and owned by this thread.
    bool isDrawingOnThisThread();
    // Drawing on this thread -> ending; false (nothing changes) otherwise.
    bool claimEnd();
    // Releases the engine lock if the session holds it; back to idle, no owner.
    void reset();

    State state();
    bool holdsEngineLock() const { return engineLock_ && engineLock_->ownsMutex(); }

private:
    std::mutex mutex_;
    State state_ = State::Idle;
    std::thread::id owner_;                 // none while idle
    std::optional<EngineLock> engineLock_;  // only the owner touches it
};

// Returns the session to idle when a begin or end leaves early (a failure
// or an exception), unless dismissed.
class TalkSessionReset {
public:
    explicit TalkSessionReset(TalkDrawingSession& session) : session_(&session) {}
    ~TalkSessionReset()
    {
        if (session_)
            session_->reset();
    }
    TalkSessionReset(const TalkSessionReset&) = delete;
    TalkSessionReset& operator=(const TalkSessionReset&) = delete;
    void dismiss() { session_ = nullptr; }

private:
    TalkDrawingSession* session_;
};
