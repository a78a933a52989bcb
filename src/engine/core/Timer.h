#pragma once

#include <cstdint>
#include <vector>

// The pausable millisecond clock of the whole system. Timers form a tree: a
// timer without a parent counts the platform tick count, a timer with one
// counts its parent's reading, so pausing one timer stops the clocks of its
// whole subtree. The tree owns nothing: each timer belongs to whatever embeds
// it (an element, the engine, a local variable).
//
// All arithmetic is unsigned 64-bit and wraps, so a reading set ahead of the
// base with setTime stays exact modulo 2^64. Not synchronised: main thread only.
class Timer {
public:
    // A top timer reading 0 and running.
    Timer();
    // A timer under `parent` (or a top timer for nullptr), reading 0 and running.
    explicit Timer(Timer* parent);
    // Leaves the parent; the children lose their parent and count the platform ticks.
    virtual ~Timer();

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // The parent's reading, or the platform ticks for a top timer.
    std::uint64_t baseTime() const;
    // Elapsed milliseconds; frozen while paused.
    std::uint64_t getTime() const;
    bool isPaused() const { return paused_; }
    // Pausing freezes the reading; resuming continues it where it stopped.
    void setPaused(bool paused);
    // The reading becomes 0 (paused or not); returns the base time used.
    std::uint64_t reset();
    // The reading becomes `time`; returns the new start.
    std::uint64_t setTime(std::uint64_t time);

    // Moves the timer under `parent` (nullptr detaches it) so that a running
    // timer's reading does not jump. A parent that is this timer or one of
    // its descendants is refused (the tree would loop).
    void setParent(Timer* parent);
    Timer* getParent() const { return parent_; }
    // Clears the child's parent and removes every occurrence of it from the children.
    void removeChild(Timer* child);
    // removeChild, but only when `child` is a child of this timer.
    void detachChild(Timer* child);
    // Moves each of `leaving` that is a child of this timer to the top, as
    // setParent(nullptr) does, in one pass over the children: detaching a
    // large family one at a time would cost a pass each.
    void detachChildren(const std::vector<Timer*>& leaving);
    // Appends `child` without adjusting its start (its reading may jump).
    void addChild(Timer* child);

private:
    bool isSelfOrAncestorOf(const Timer* timer) const;
    // Becomes a top timer without a jump in a running reading; the old
    // parent's list is left to the caller.
    void leaveParentKeepingReading();

    std::uint64_t start_ = 0;     // base time at which the reading was 0
    bool paused_ = false;
    std::uint64_t pausedAt_ = 0;  // base time when the pause began
    Timer* parent_ = nullptr;
    std::vector<Timer*> children_;  // insertion order; may hold a child twice
};

// The engine's root timer: engine time, paused while the event pump drains
// platform events. Lives until exit.
Timer& rootTimer();
