/*
 * Builds ready-made trace events and reads single values back out of written lines. Each builder
 * fills one payload and hands it to event(), which wraps it and leaves the other event fields at
 * their defaults. Where an execution id is optional, 0 stands for none and is stored with a false
 * flag. member() is the reading half: it scans the text of a line and does not parse it.
 */
#pragma once

#include "platform/editorrun/RuntimeTraceEvent.h"

#include <string>
#include <string_view>

// Events and line readers for the trace writer's tests.
namespace TraceWriterTest {

inline constexpr const char* kSessionId = "0f8e2c1a-3b4d-4e5f-8a9b-0c1d2e3f4a5b";

inline EditorRun::RuntimeTraceEvent event(EditorRun::RuntimeTracePayload payload)
{
    EditorRun::RuntimeTraceEvent e;
    e.payload = std::move(payload);
    return e;
}

inline EditorRun::RuntimeTraceEvent scriptStart(std::uint64_t id, std::uint64_t parent = 0)
{
    EditorRun::ScriptStartEvent start;
    start.executionId = id;
    // The flag beside the id tells whether there is a parent: 0 gives {0, false}, 7 gives {7,
    // true}.
    start.parentExecutionId = {parent, parent != 0};
    start.virtualPath = "script/a.lua";
    // 64 characters is the length of a SHA-256 digest in hex.
    start.contentSha256 = std::string(64, '0');
    return event(start);
}

inline EditorRun::RuntimeTraceEvent scriptFinish(std::uint64_t id)
{
    return event(EditorRun::ScriptFinishEvent{id, EditorRun::ScriptExecutionStatus::Completed});
}

inline EditorRun::RuntimeTraceEvent sourceLine(std::uint64_t id, std::uint64_t line)
{
    return event(EditorRun::SourceLineEvent{id, line});
}

inline EditorRun::RuntimeTraceEvent apiCall(std::uint64_t id)
{
    return event(EditorRun::ApiCallEvent{id, "talk"});
}

inline EditorRun::RuntimeTraceEvent mapChange(std::uint64_t id = 0)
{
    return event(EditorRun::MapChangeEvent{{id, id != 0}, "map002.map"});
}

inline EditorRun::RuntimeTraceEvent variableChange(std::string after, std::uint64_t id = 0)
{
    return event(EditorRun::VariableChangeEvent{{id, id != 0}, "v", EditorRun::TraceValueType::String, "", std::move(after)});
}

// The text of a member whose value is a string, or the digits of a number;
// empty when the line lacks it.
inline std::string member(std::string_view line, std::string_view key)
{
    // The leading quote keeps the key "id" from matching inside "parentId"; the colon must follow
    // the key directly.
    const std::string quoted = "\"" + std::string(key) + "\":";
    const std::size_t at = line.find(quoted);
    if (at == std::string_view::npos)
        return {};
    std::size_t begin = at + quoted.size();
    if (line[begin] == '"') {
        ++begin;
        return std::string(line.substr(begin, line.find('"', begin) - begin));
    }
    std::size_t end = begin;
    // Stops at the first non-digit, so 42, gives "42" and a value such as true gives an empty
    // string.
    while (end < line.size() && line[end] >= '0' && line[end] <= '9')
        ++end;
    return std::string(line.substr(begin, end - begin));
}

}  // namespace TraceWriterTest
