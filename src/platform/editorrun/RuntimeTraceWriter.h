#pragma once

#include "RuntimeTraceEvent.h"

#include <cstdint>

// The runtime trace writer of an editor run, as the game's producers see
// it: they build an event and hand it over, never waiting for the file.
//
// This is the writer's producer side only. Until the queue, the writer
// thread and the trace file exist, it takes every event and drops it, as a
// writer that is not running does; tests record the events through a
// subclass.

namespace EditorRun {

enum class RuntimeTraceEnqueueStatus : std::uint8_t {
    Queued = 0,
    Dropped = 1,
    Refused = 2,
    Closed = 3,
    Failed = 4,
};

class RuntimeTraceWriter {
public:
    RuntimeTraceWriter() = default;
    virtual ~RuntimeTraceWriter() = default;
    RuntimeTraceWriter(const RuntimeTraceWriter&) = delete;
    RuntimeTraceWriter& operator=(const RuntimeTraceWriter&) = delete;

    // Takes the event (moved out when accepted). Producers ignore the status.
    virtual RuntimeTraceEnqueueStatus enqueue(RuntimeTraceEvent& event);
};

}  // namespace EditorRun
