#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

// The runtime trace events that the game hands to the editor-run trace
// writer. The index of the payload alternative is the event type, so the
// payloads stand in the order of RuntimeTraceEventType.

namespace EditorRun {

enum class RuntimeTraceEventType : std::uint8_t {
    SessionStart = 0,
    SessionFinish = 1,
    ScriptStart = 2,
    ScriptFinish = 3,
    SourceLine = 4,
    ApiCall = 5,
    MapChange = 6,
    VariableChange = 7,
    TraceDropped = 8,
};

enum class SessionOutcome : std::uint8_t {
    Completed = 0,
    ResourceFailure = 1,
    EngineFailure = 2,
    SceneFailure = 3,
    OrchestrationFailure = 4,
};

enum class ScriptExecutionStatus : std::uint8_t { Completed = 0, LoadError = 1, RuntimeError = 2, Aborted = 3 };

// The kind of a game variable's value; the variable store's kind codes are
// these values.
enum class TraceValueType : std::uint8_t { Integer = 0, Real = 1, String = 2, Boolean = 3, Nil = 4 };

enum class RootKind : std::uint8_t { Active = 0, DependencyId = 1, Common = 2 };

enum class SourceLayer : std::uint8_t { Formal = 0, Overlay = 1 };

// A 64-bit value with a presence flag.
struct OptionalId {
    std::uint64_t value = 0;
    bool present = false;
};

struct OptionalText {
    std::string value;
    bool present = false;
};

struct SessionStartEvent {};

struct SessionFinishEvent {
    SessionOutcome status = SessionOutcome::OrchestrationFailure;
};

struct ScriptStartEvent {
    std::uint64_t executionId = 0;
    OptionalId parentExecutionId;
    std::string virtualPath;
    std::string contentSha256;
    RootKind rootKind = RootKind::Active;
    std::uint64_t rootOrdinal = 0;
    OptionalText resourcePackId;
    SourceLayer sourceLayer = SourceLayer::Formal;
};

struct ScriptFinishEvent {
    std::uint64_t executionId = 0;
    ScriptExecutionStatus status = ScriptExecutionStatus::Completed;
};

struct SourceLineEvent {
    std::uint64_t executionId = 0;
    std::uint64_t line = 0;
};

struct ApiCallEvent {
    std::uint64_t executionId = 0;
    std::string apiName;
};

struct MapChangeEvent {
    OptionalId executionId;
    std::string target;
};

// "variable.change": one game variable changed. The execution id is
// present only while a script runs.
struct VariableChangeEvent {
    OptionalId executionId;
    std::string variableName;
    TraceValueType valueType = TraceValueType::Integer;
    std::string beforeValue;
    std::string afterValue;
};

struct TraceDroppedEvent {
    std::uint64_t droppedSourceLineCount = 0;
};

using RuntimeTracePayload =
    std::variant<SessionStartEvent, SessionFinishEvent, ScriptStartEvent, ScriptFinishEvent, SourceLineEvent,
                 ApiCallEvent, MapChangeEvent, VariableChangeEvent, TraceDroppedEvent>;

static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(RuntimeTraceEventType::VariableChange),
                                                        RuntimeTracePayload>,
                             VariableChangeEvent>);
static_assert(std::variant_size_v<RuntimeTracePayload> == 9);

// Producers leave the elapsed time unset; the writer stamps it when the
// event is handed over.
struct RuntimeTraceEvent {
    std::uint64_t elapsedMicroseconds = 0;
    bool elapsedSet = false;
    RuntimeTracePayload payload;

    RuntimeTraceEventType type() const { return static_cast<RuntimeTraceEventType>(payload.index()); }
};

}  // namespace EditorRun
