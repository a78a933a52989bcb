/*
 * Checks how trace records become JSON lines. The checked encoder and the unchecked writer must
 * both reproduce the golden lines, and differ on an invalid record: one refuses it, the other
 * writes it anyway. String escaping and the size estimate for events are tested on their own.
 */
#include "platform/editorrun/RuntimeTraceRecord.h"

#include "RuntimeTraceGoldens.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace EditorRun;

TEST(RuntimeTraceLine, EveryTypeWritesItsGoldenLine)
{
    for (const auto& golden : TraceGoldens::goldens()) {
        // Starting with old content shows that both functions replace the string and do not append
        // to it.
        std::string line = "left over";
        ASSERT_TRUE(encodeRuntimeTraceRecord(golden.record, line)) << golden.line;
        EXPECT_EQ(line, golden.line);
        std::string unchecked = "left over";
        writeRuntimeTraceLine(golden.record, unchecked);
        EXPECT_EQ(unchecked, golden.line);
    }
}

TEST(RuntimeTraceLine, AnInvalidRecordEncodesNothingButIsWrittenWhenUnchecked)
{
    // The capital T makes the API name invalid; the rest of the record is fine.
    auto record = TraceGoldens::record(1, ApiCallEvent{3, "Talk"});
    std::string line = "left over";
    EXPECT_FALSE(encodeRuntimeTraceRecord(record, line));
    EXPECT_TRUE(line.empty());
    writeRuntimeTraceLine(record, line);
    EXPECT_NE(line.find("\"apiName\":\"Talk\"}\n"), std::string::npos) << line;
}

TEST(RuntimeTraceLine, StringsEscapeControlBytesAndKeepTheRest)
{
    // Texts with a NUL inside need an explicit length, since a plain literal would end at it.
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {std::string("\x01", 1), "\"\\u0001\""},
        {"\x1f", "\"\\u001f\""},
        {std::string("a\0b", 3), "\"a\\u0000b\""},
        {"\x0b\x0e", "\"\\u000b\\u000e\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {"a/b\x7f中文", "\"a/b\x7f中文\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) {
        // Unlike the line writers, this function appends, so the x must survive.
        std::string out = "x";
        appendJsonString(out, c.text);
        EXPECT_EQ(out, "x" + c.json) << c.json;
    }
}

// The pack name counts when marked present: 176 + 3 + 64 is 243 without it and 247 with it.
TEST(RuntimeTraceLine, SizeEstimateIsTheBasePlusTheListedTexts)
{
    ScriptStartEvent start;
    start.virtualPath = "abc";
    start.contentSha256 = std::string(64, '0');
    start.resourcePackId = {"pack", false};
    ScriptStartEvent withPack = start;
    withPack.resourcePackId.present = true;
    VariableChangeEvent change{{}, "name", TraceValueType::String, "12", "12345"};
    const struct {
        RuntimeTracePayload payload;
        std::size_t size;
    } cases[] = {
        {SessionStartEvent{}, 176},
        {SessionFinishEvent{}, 176},
        {start, 176 + 3 + 64},
        {withPack, 176 + 3 + 64 + 4},
        {ScriptFinishEvent{}, 176},
        {SourceLineEvent{1, 2}, 176},
        {ApiCallEvent{1, "talk"}, 180},
        {MapChangeEvent{{}, "m.map"}, 181},
        {change, 176 + 4 + 2 + 5},
        {TraceDroppedEvent{3}, 176},
    };
    for (const auto& c : cases) {
        RuntimeTraceEvent event;
        event.payload = c.payload;
        EXPECT_EQ(runtimeTraceEventSize(event), c.size) << runtimeTraceEventTypeName(event.type());
        EXPECT_EQ(isSourceLineEvent(event), event.type() == RuntimeTraceEventType::SourceLine);
    }
}

}  // namespace
