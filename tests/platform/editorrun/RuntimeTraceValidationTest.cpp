/*
 * Checks which trace records the validator lets through, one rule at a time. Helpers build a
 * record that is valid in every other respect, and a table changes a single value and states the
 * verdict. Many entries come in pairs around a limit, so a bound moved by one shows up. The last
 * test encodes the largest allowed numbers and compares the complete line.
 */
#include "platform/editorrun/RuntimeTraceRecord.h"

#include "RuntimeTraceGoldens.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace EditorRun;

// One past the limit: the largest allowed number is 9007199254740991, so this is 9007199254740992,
// or 2^53.
constexpr std::uint64_t kTooLarge = kMaxTraceNumber + 1;

// The baseline for the script.start cases. It must stay valid, because each of them changes one
// field and blames the refusal on that field.
RuntimeTraceRecord validScriptStart()
{
    ScriptStartEvent start;
    start.executionId = 1;
    start.virtualPath = "script/a.lua";
    start.contentSha256 = std::string(64, 'f');
    return TraceGoldens::record(1, start);
}

// Fixes the name and leaves the leading member empty, so the verdict depends on the type and the
// two value texts.
RuntimeTraceRecord variableRecord(TraceValueType type, std::string before, std::string after)
{
    return TraceGoldens::record(1, VariableChangeEvent{{}, "v", type, std::move(before), std::move(after)});
}

// std::get throws when the record holds another payload type, so a mistaken edit fails the test
// loudly. The returned reference lets edits reach the record itself.
template <typename Payload>
Payload& payload(RuntimeTraceRecord& record)
{
    return std::get<Payload>(record.event.payload);
}

// The rules cover ranges, exact spellings and text lengths, and a field marked absent is not
// checked.
TEST(RuntimeTraceValidation, RecordsPassOrFailByTheFormatsRules)
{
    using Edit = std::function<void(RuntimeTraceRecord&)>;
    // Builds a fresh baseline for each case, lets the edit change it in place and returns it, so
    // edits never add up.
    const auto start = [](Edit edit) {
        auto r = validScriptStart();
        edit(r);
        return r;
    };
    // For payloads that are tested as given, inside a record with sequence 1.
    const auto plain = [](RuntimeTracePayload p) { return TraceGoldens::record(1, std::move(p)); };
    // Replaces the session id and nothing else, since the payload has no fields of its own to get
    // wrong here.
    const auto withSession = [](std::string id) {
        auto r = TraceGoldens::record(1, SessionStartEvent{});
        r.sessionId = std::move(id);
        return r;
    };
    // A std::string copy, so that the cases can cut and extend it: dropping the first of its 36
    // bytes gives 35, adding a 0 gives 37.
    const std::string uuid = TraceGoldens::kSessionId;

    // An optional value counts only when its flag is set: an elapsed time past the limit or a
    // parent id of 0 fails when present and passes when absent. Enum cases cast a number beyond
    // the known values, which a plain enum type would not keep out.
    const struct {
        const char* what;
        // Value texts must have the one accepted spelling for their type. Integers take no plus
        // sign, leading zero or -0. Reals take a lower-case e with no plus and no leading zero in
        // the exponent, so 1e5 passes while 1E5, 1e+5 and 1e05 fail; -0.0 passes although -0 does
        // not.
        RuntimeTraceRecord record;
        // String values are limited in bytes, up to 65536: 65535 letters and a NUL just fit, and
        // the NUL itself is allowed. The bytes must be valid UTF-8, so the overlong pair C0 80 is
        // no substitute for it.
        bool valid;
    } cases[] = {
        {"lower-case uuid", withSession(uuid), true},
        {"upper-case digit", withSession("0F8E2C1A-3b4d-4e5f-8a9b-0c1d2e3f4a5b"), false},
        {"35 bytes", withSession(uuid.substr(1)), false},
        {"37 bytes", withSession(uuid + "0"), false},
        {"misplaced dash", withSession("0f8e2c1a3-b4d-4e5f-8a9b-0c1d2e3f4a5b"), false},
        {"sequence 0", TraceGoldens::record(0, SessionStartEvent{}), false},
        {"sequence max", TraceGoldens::record(kMaxTraceNumber, SessionStartEvent{}), true},
        {"sequence too large", TraceGoldens::record(kTooLarge, SessionStartEvent{}), false},
        {"elapsed max", TraceGoldens::record(1, SessionStartEvent{}, true, kMaxTraceNumber), true},
        {"elapsed too large", TraceGoldens::record(1, SessionStartEvent{}, true, kTooLarge), false},
        {"elapsed too large but unset", TraceGoldens::record(1, SessionStartEvent{}, false, kTooLarge), true},
        {"outcome out of range", plain(SessionFinishEvent{static_cast<SessionOutcome>(5)}), false},
        {"script.start", validScriptStart(), true},
        {"execution id 0", start([](auto& r) { payload<ScriptStartEvent>(r).executionId = 0; }), false},
        {"execution id too large", start([](auto& r) { payload<ScriptStartEvent>(r).executionId = kTooLarge; }), false},
        {"parent 0", start([](auto& r) { payload<ScriptStartEvent>(r).parentExecutionId = {0, true}; }), false},
        {"parent 0 absent", start([](auto& r) { payload<ScriptStartEvent>(r).parentExecutionId = {0, false}; }), true},
        {"sha upper case", start([](auto& r) { payload<ScriptStartEvent>(r).contentSha256 = std::string(64, 'F'); }), false},
        {"sha 63 bytes", start([](auto& r) { payload<ScriptStartEvent>(r).contentSha256.pop_back(); }), false},
        {"root kind 3", start([](auto& r) { payload<ScriptStartEvent>(r).rootKind = static_cast<RootKind>(3); }), false},
        {"root ordinal max", start([](auto& r) { payload<ScriptStartEvent>(r).rootOrdinal = kMaxTraceNumber; }), true},
        {"root ordinal too large", start([](auto& r) { payload<ScriptStartEvent>(r).rootOrdinal = kTooLarge; }), false},
        {"pack id empty", start([](auto& r) { payload<ScriptStartEvent>(r).resourcePackId = {"", true}; }), false},
        {"pack id 1025", start([](auto& r) { payload<ScriptStartEvent>(r).resourcePackId = {std::string(1025, 'p'), true}; }), false},
        {"layer 2", start([](auto& r) { payload<ScriptStartEvent>(r).sourceLayer = static_cast<SourceLayer>(2); }), false},
        {"path with .", start([](auto& r) { payload<ScriptStartEvent>(r).virtualPath = "script/./a.lua"; }), false},
        {"path with ..", start([](auto& r) { payload<ScriptStartEvent>(r).virtualPath = "script/../a.lua"; }), false},
        {"path with //", start([](auto& r) { payload<ScriptStartEvent>(r).virtualPath = "script//a.lua"; }), false},
        {"leading /", start([](auto& r) { payload<ScriptStartEvent>(r).virtualPath = "/script/a.lua"; }), false},
        {"trailing /", start([](auto& r) { payload<ScriptStartEvent>(r).virtualPath = "script/"; }), false},
        {"backslash", start([](auto& r) { payload<ScriptStartEvent>(r).virtualPath = "script\\a.lua"; }), false},
        {"finish status 4", plain(ScriptFinishEvent{1, static_cast<ScriptExecutionStatus>(4)}), false},
        {"line max", plain(SourceLineEvent{kMaxTraceNumber, kMaxTraceNumber}), true},
        {"line 0", plain(SourceLineEvent{1, 0}), false},
        {"line too large", plain(SourceLineEvent{1, kTooLarge}), false},
        {"api name 1024", plain(ApiCallEvent{1, std::string(1024, 'a')}), true},
        {"api name 1025", plain(ApiCallEvent{1, std::string(1025, 'a')}), false},
        {"api name upper case", plain(ApiCallEvent{1, "talK"}), false},
        {"api name empty", plain(ApiCallEvent{1, ""}), false},
        {"map target", plain(MapChangeEvent{{}, "town/map002.map"}), true},
        {"map target ..", plain(MapChangeEvent{{}, "../map002.map"}), false},
        {"map id 0", plain(MapChangeEvent{{0, true}, "m.map"}), false},
        {"dropped 0", plain(TraceDroppedEvent{0}), false},
        {"dropped max", plain(TraceDroppedEvent{kMaxTraceNumber}), true},
        {"dropped too large", plain(TraceDroppedEvent{kTooLarge}), false},
        {"integers -7 and 0", variableRecord(TraceValueType::Integer, "-7", "0"), true},
        {"integer 007", variableRecord(TraceValueType::Integer, "0", "007"), false},
        {"integer +7", variableRecord(TraceValueType::Integer, "+7", "0"), false},
        {"integer -0", variableRecord(TraceValueType::Integer, "-0", "0"), false},
        {"reals 1e5 and -0.5e-3", variableRecord(TraceValueType::Real, "1e5", "-0.5e-3"), true},
        {"reals -0.0 and -0e1", variableRecord(TraceValueType::Real, "-0.0", "-0e1"), true},
        {"real 1E5", variableRecord(TraceValueType::Real, "0", "1E5"), false},
        {"real 1e+5", variableRecord(TraceValueType::Real, "0", "1e+5"), false},
        {"real 1e05", variableRecord(TraceValueType::Real, "0", "1e05"), false},
        {"real .5", variableRecord(TraceValueType::Real, "0", ".5"), false},
        {"real 5.", variableRecord(TraceValueType::Real, "0", "5."), false},
        {"real -0", variableRecord(TraceValueType::Real, "0", "-0"), false},
        {"real nan", variableRecord(TraceValueType::Real, "0", "nan"), false},
        {"real inf", variableRecord(TraceValueType::Real, "0", "inf"), false},
        {"booleans", variableRecord(TraceValueType::Boolean, "true", "false"), true},
        {"boolean True", variableRecord(TraceValueType::Boolean, "True", "false"), false},
        {"nil empty", variableRecord(TraceValueType::Nil, "", ""), true},
        {"nil with a value", variableRecord(TraceValueType::Nil, "", "0"), false},
        {"value type 5", variableRecord(static_cast<TraceValueType>(5), "", ""), false},
        {"string with NUL, 65536 bytes", variableRecord(TraceValueType::String, std::string(65535, 's') + '\0', ""), true},
        {"string 65537 bytes", variableRecord(TraceValueType::String, "", std::string(65537, 's')), false},
        {"string invalid UTF-8", variableRecord(TraceValueType::String, "\xc0\x80", ""), false},
    };
    // A failure prints the case's name, and the loop goes on to the rest.
    for (const auto& c : cases)
        EXPECT_EQ(validateRuntimeTraceRecord(c.record), c.valid) << c.what;

    auto longName = variableRecord(TraceValueType::String, "", "");
    // Names have a smaller limit than values: 4096 bytes pass, and the single letter added below
    // makes 4097 and fails.
    payload<VariableChangeEvent>(longName).variableName = std::string(4096, 'n');
    EXPECT_TRUE(validateRuntimeTraceRecord(longName));
    payload<VariableChangeEvent>(longName).variableName += 'n';
    EXPECT_FALSE(validateRuntimeTraceRecord(longName));
    // The length of 3 keeps the NUL and the b. The name is short again, so the NUL is the sole
    // reason for refusal.
    payload<VariableChangeEvent>(longName).variableName = std::string("a\0b", 3);
    EXPECT_FALSE(validateRuntimeTraceRecord(longName)) << "a name is text: no NUL";
}

// The limit is the largest integer up to which a double holds every whole number exactly. All
// three number fields must show its 16 digits, with no rounding and no exponent.
TEST(RuntimeTraceValidation, NumbersAtTheLimitArePrintedInFull)
{
    // Puts the limit into the sequence, the elapsed time and the dropped count at once, with the
    // elapsed time marked present so that it is written.
    auto record = TraceGoldens::record(kMaxTraceNumber, TraceDroppedEvent{kMaxTraceNumber}, true, kMaxTraceNumber);
    std::string line;
    ASSERT_TRUE(encodeRuntimeTraceRecord(record, line));
    EXPECT_EQ(line, std::string("{\"schemaVersion\":1,\"sessionId\":\"") + TraceGoldens::kSessionId +
                        "\",\"sequence\":9007199254740991,\"eventType\":\"trace.dropped\","
                        "\"elapsedMicroseconds\":9007199254740991,\"droppedSourceLineCount\":9007199254740991}\n");
}

}  // namespace
