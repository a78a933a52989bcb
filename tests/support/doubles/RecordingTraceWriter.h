#pragma once

#include "platform/editorrun/RuntimeTraceWriter.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

// A trace writer that keeps every event handed to it, in order, and the
// variable changes among them in a form for expectations. Its execution
// ids follow the writer's rule from `nextId`: 1, 2, 3, ..., and 0 once the
// next would pass 2^53 - 1.
class RecordingTraceWriter : public EditorRun::RuntimeTraceWriter {
public:
    struct Change {
        std::string name;
        int kind = -1;
        std::string before;
        std::string after;
        bool hasExecutionId = false;
        std::uint64_t executionId = 0;

        bool operator==(const Change&) const = default;
    };

    // An event the writer stamps itself (session start and finish, dropped
    // lines) or one already stamped is refused, as the real writer would.
    EditorRun::RuntimeTraceEnqueueStatus enqueue(EditorRun::RuntimeTraceEvent& event) override
    {
        const EditorRun::RuntimeTraceEventType type = event.type();
        if (event.elapsedSet || type == EditorRun::RuntimeTraceEventType::SessionStart
            || type == EditorRun::RuntimeTraceEventType::SessionFinish
            || type == EditorRun::RuntimeTraceEventType::TraceDropped)
            return EditorRun::RuntimeTraceEnqueueStatus::Refused;
        if (const auto* change = std::get_if<EditorRun::VariableChangeEvent>(&event.payload))
            changes.push_back({change->variableName, static_cast<int>(change->valueType), change->beforeValue,
                               change->afterValue, change->executionId.present, change->executionId.value});
        events.push_back(event);
        return EditorRun::RuntimeTraceEnqueueStatus::Queued;
    }

    std::uint64_t nextExecutionId() override
    {
        constexpr std::uint64_t kLastId = 9007199254740991ull;
        return nextId > kLastId ? 0 : nextId++;
    }

    // The payloads of one kind, in order.
    template <typename Payload>
    std::vector<Payload> eventsOf() const
    {
        std::vector<Payload> found;
        for (const EditorRun::RuntimeTraceEvent& event : events)
            if (const auto* payload = std::get_if<Payload>(&event.payload))
                found.push_back(*payload);
        return found;
    }

    std::vector<EditorRun::RuntimeTraceEvent> events;
    std::vector<Change> changes;
    std::uint64_t nextId = 1;
};

// A change without an execution id, for expectations.
inline RecordingTraceWriter::Change traced(std::string name, int kind, std::string before, std::string after)
{
    return {std::move(name), kind, std::move(before), std::move(after), false, 0};
}

inline void PrintTo(const RecordingTraceWriter::Change& c, std::ostream* out)
{
    *out << "{" << c.name << ", kind " << c.kind << ", '" << c.before << "' -> '" << c.after << "'";
    if (c.hasExecutionId)
        *out << ", execution " << c.executionId;
    *out << "}";
}
