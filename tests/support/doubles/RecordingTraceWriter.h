#pragma once

#include "platform/editorrun/RuntimeTraceWriter.h"

#include <ostream>
#include <string>
#include <variant>
#include <vector>

// A trace writer that keeps the variable changes handed to it.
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

    EditorRun::RuntimeTraceEnqueueStatus enqueue(EditorRun::RuntimeTraceEvent& event) override
    {
        const auto* change = std::get_if<EditorRun::VariableChangeEvent>(&event.payload);
        if (!change || event.elapsedSet || event.type() != EditorRun::RuntimeTraceEventType::VariableChange)
            return EditorRun::RuntimeTraceEnqueueStatus::Refused;
        changes.push_back({change->variableName, static_cast<int>(change->valueType), change->beforeValue,
                           change->afterValue, change->executionId.present, change->executionId.value});
        return EditorRun::RuntimeTraceEnqueueStatus::Queued;
    }

    std::vector<Change> changes;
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
