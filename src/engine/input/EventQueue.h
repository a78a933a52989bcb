#pragma once

#include "AEvent.h"

#include <cstddef>
#include <deque>

// The engine's queue of input events, oldest first. The event pump empties
// it at the start of every poll, so a record lives at most one frame.
// Not synchronised: the facade's engine lock guards it.
class EventQueue {
public:
    void push(const AEvent& event) { events_.push_back(event); }
    // Moves the oldest record into `event`; false (event untouched) when empty.
    bool pop(AEvent& event);
    std::size_t size() const { return events_.size(); }
    bool empty() const { return events_.empty(); }
    // Drops every record and releases the storage (a burst of events must
    // not keep its memory for the rest of the run).
    void clear();
    // The records in order, for whole-queue checks.
    const std::deque<AEvent>& records() const { return events_; }

private:
    std::deque<AEvent> events_;
};
