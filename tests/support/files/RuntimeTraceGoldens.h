/*
 * Builds a table that pairs trace records with the JSON text each must turn into. goldens() fills
 * in the event payloads, record() wraps each one in the shared session id, a sequence number and
 * timing, and the expected text stands beside it as literals. Only the session id, the common
 * prefix and the digest string feed both sides; every other value is spelled out twice, so a
 * changed payload needs its literal changed too. Each call builds a new vector and keeps no state.
 */
#pragma once

#include "platform/editorrun/RuntimeTraceRecord.h"

#include <string>
#include <vector>

// One record of every event type with the exact line it must give; shared
// by the line tests and the read-back through the JSON reader.
namespace TraceGoldens {

// Goes into the expected lines as it stands, with no JSON escaping, so it must not contain quotes,
// backslashes or control characters.
inline constexpr const char* kSessionId = "0f8e2c1a-3b4d-4e5f-8a9b-0c1d2e3f4a5b";

struct Golden {
    EditorRun::RuntimeTraceRecord record;
    // Includes the closing newline, so a comparison must not strip it.
    std::string line;
};

// `elapsed` decides whether the line has an elapsedMicroseconds key, not the value of `micros`:
// the source.line record carries 250 but prints no key, while session.start with 0 prints `0`.
inline EditorRun::RuntimeTraceRecord record(std::uint64_t sequence, EditorRun::RuntimeTracePayload payload,
                                            bool elapsed = true, std::uint64_t micros = 250)
{
    EditorRun::RuntimeTraceRecord r;
    r.sessionId = kSessionId;
    r.sequence = sequence;
    r.event.elapsedSet = elapsed;
    r.event.elapsedMicroseconds = micros;
    r.event.payload = std::move(payload);
    return r;
}

inline std::vector<Golden> goldens()
{
    using namespace EditorRun;
    // Ends in a comma, so each literal joined to it starts straight at "sequence".
    const std::string common = std::string("{\"schemaVersion\":1,\"sessionId\":\"") + kSessionId + "\",";
    // Parentheses matter here: braces would make a two-character string instead of 64 repeated
    // letters.
    const std::string sha(64, 'a');

    // Sets neither optional field, so the parentExecutionId and resourcePackId keys are absent
    // from its line, whereas a rootOrdinal of 0 is still written.
    ScriptStartEvent bare;
    bare.executionId = 3;
    bare.virtualPath = "script/map1/door.lua";
    bare.contentSha256 = sha;
    bare.rootKind = RootKind::DependencyId;
    bare.rootOrdinal = 0;
    bare.sourceLayer = SourceLayer::Overlay;
    ScriptStartEvent full = bare;
    // Optional fields take the value first, then the flag that says it is present.
    full.parentExecutionId = {2, true};
    full.resourcePackId = {"pack.one", true};
    full.rootKind = RootKind::Common;
    // Prints as 9007199254740991, which is 2^53 - 1, to cover the upper end of the number range.
    full.rootOrdinal = kMaxTraceNumber;
    full.sourceLayer = SourceLayer::Formal;

    VariableChangeEvent variable;
    variable.variableName = "金钱";
    variable.valueType = TraceValueType::Integer;
    variable.beforeValue = "-7";
    variable.afterValue = "12";
    // The before and after values keep their defaults, and their keys still appear, with empty
    // strings.
    VariableChangeEvent nilInScript;
    nilInScript.executionId = {5, true};
    nilInScript.variableName = "gone";
    nilInScript.valueType = TraceValueType::Nil;

    // The literals pin key order and spacing as well as values. Entries are not sorted by
    // sequence: number 9 stands second, so look records up by their sequence, not by position.
    return {
        {record(1, SessionStartEvent{}, true, 0),
         common + "\"sequence\":1,\"eventType\":\"session.start\",\"elapsedMicroseconds\":0}\n"},
        {record(9, SessionFinishEvent{SessionOutcome::SceneFailure}),
         common + "\"sequence\":9,\"eventType\":\"session.finish\",\"elapsedMicroseconds\":250,"
                  "\"status\":\"scene-failure\"}\n"},
        {record(2, bare),
         common + "\"sequence\":2,\"eventType\":\"script.start\",\"elapsedMicroseconds\":250,\"executionId\":3,"
                  "\"virtualPath\":\"script/map1/door.lua\",\"contentSha256\":\"" + sha +
             "\",\"rootKind\":\"dependency-id\",\"rootOrdinal\":0,\"sourceLayer\":\"overlay\"}\n"},
        {record(3, full),
         common + "\"sequence\":3,\"eventType\":\"script.start\",\"elapsedMicroseconds\":250,\"executionId\":3,"
                  "\"parentExecutionId\":2,\"virtualPath\":\"script/map1/door.lua\",\"contentSha256\":\"" + sha +
             "\",\"rootKind\":\"common\",\"rootOrdinal\":9007199254740991,\"resourcePackId\":\"pack.one\","
             "\"sourceLayer\":\"formal\"}\n"},
        {record(4, ScriptFinishEvent{3, ScriptExecutionStatus::RuntimeError}),
         common + "\"sequence\":4,\"eventType\":\"script.finish\",\"elapsedMicroseconds\":250,\"executionId\":3,"
                  "\"status\":\"runtime-error\"}\n"},
        {record(5, SourceLineEvent{kMaxTraceNumber, 12}, false),
         common + "\"sequence\":5,\"eventType\":\"source.line\",\"executionId\":9007199254740991,\"line\":12}\n"},
        {record(6, ApiCallEvent{3, "talk"}),
         common + "\"sequence\":6,\"eventType\":\"api.call\",\"elapsedMicroseconds\":250,\"executionId\":3,"
                  "\"apiName\":\"talk\"}\n"},
        {record(7, MapChangeEvent{{}, "map002.map"}),
         common + "\"sequence\":7,\"eventType\":\"map.change\",\"elapsedMicroseconds\":250,"
                  "\"target\":\"map002.map\"}\n"},
        {record(8, MapChangeEvent{{4, true}, "town/map002.map"}),
         common + "\"sequence\":8,\"eventType\":\"map.change\",\"elapsedMicroseconds\":250,\"executionId\":4,"
                  "\"target\":\"town/map002.map\"}\n"},
        {record(10, variable),
         common + "\"sequence\":10,\"eventType\":\"variable.change\",\"elapsedMicroseconds\":250,"
                  "\"variableName\":\"金钱\",\"valueType\":\"integer\",\"beforeValue\":\"-7\",\"afterValue\":\"12\"}\n"},
        {record(11, nilInScript),
         common + "\"sequence\":11,\"eventType\":\"variable.change\",\"elapsedMicroseconds\":250,\"executionId\":5,"
                  "\"variableName\":\"gone\",\"valueType\":\"nil\",\"beforeValue\":\"\",\"afterValue\":\"\"}\n"},
        {record(12, TraceDroppedEvent{40}),
         common + "\"sequence\":12,\"eventType\":\"trace.dropped\",\"elapsedMicroseconds\":250,"
                  "\"droppedSourceLineCount\":40}\n"},
    };
}

}  // namespace TraceGoldens
