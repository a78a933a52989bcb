/*
 * Checks the JSON lines a StructuredDiagnosticWriter hands to its line sink: which members appear,
 * how sequence numbers are given out, how broken text is repaired and what happens with several
 * threads. A recorder stands behind the sink and keeps each accepted line, and the expected lines
 * are built from a common head plus the part that differs.
 */
#include "platform/editorrun/StructuredDiagnosticWriter.h"

#include "platform/routing/ResourcePath.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace EditorRun;

constexpr const char* kSession = "0f8e2c1a-3b4d-4e5f-8a9b-0c1d2e3f4a5b";

struct LineRecorder {
    std::vector<std::string> lines;
    bool accept = true;
    // The returned function holds a pointer to this recorder, so the recorder must outlive the
    // writer. The tests declare it first for that reason.
    StructuredDiagnosticWriter::LineSink sink()
    {
        return [this](std::string_view line) {
            if (accept)
                lines.emplace_back(line);
            return accept;
        };
    }
};

std::string head(std::uint64_t sequence, const char* severity)
{
    return std::string("{\"schemaVersion\":1,\"sessionId\":\"") + kSession + "\",\"sequence\":" +
           std::to_string(sequence) + ",\"severity\":\"" + severity + "\"";
}

TEST(StructuredDiagnosticWriter, WritesTheMembersThatAreSet)
{
    LineRecorder recorder;
    StructuredDiagnosticWriter writer(kSession, recorder.sink());
    // Code and message are always written, even an empty message, while file, line, column and
    // target appear only when set. Zero means unset for line and column, and without a file both
    // are left out, as the second case shows with 12 and 4. A severity outside the enum is written
    // as error.
    const struct {
        StructuredDiagnostic diagnostic;
        std::string rest;  // after the common head
        const char* severity;
    } cases[] = {
        {{DiagnosticSeverity::Info, "a.b", "", "", 0, 0, ""}, ",\"code\":\"a.b\",\"message\":\"\"}\n", "info"},
        {{DiagnosticSeverity::Warning, "c", "m", "", 12, 4, ""}, ",\"code\":\"c\",\"message\":\"m\"}\n", "warning"},
        {{DiagnosticSeverity::Error, "c", "m", "script/a.lua", 0, 3, "map1"},
         ",\"code\":\"c\",\"message\":\"m\",\"file\":\"script/a.lua\",\"column\":3,\"target\":\"map1\"}\n", "error"},
        {{static_cast<DiagnosticSeverity>(9), "c", "m", "f", 4294967295u, 0, ""},
         ",\"code\":\"c\",\"message\":\"m\",\"file\":\"f\",\"line\":4294967295}\n", "error"},
    };
    std::uint64_t sequence = 1;
    for (const auto& c : cases) {
        ASSERT_TRUE(writer.emit(c.diagnostic));
        EXPECT_EQ(recorder.lines.back(), head(sequence++, c.severity) + c.rest);
    }
    EXPECT_EQ(writer.emittedCount(), 4u);
}

TEST(StructuredDiagnosticWriter, RefusedLinesKeepTheirNumberAndEmptyOnesUseNone)
{
    LineRecorder recorder;
    StructuredDiagnosticWriter writer(kSession, recorder.sink());
    // A diagnostic without a code is turned down before it gets a number or reaches the sink.
    EXPECT_FALSE(writer.emit({DiagnosticSeverity::Info, "", "no code", "", 0, 0, ""}));
    recorder.accept = false;
    EXPECT_FALSE(writer.emit({DiagnosticSeverity::Info, "refused", "", "", 0, 0, ""}));
    recorder.accept = true;
    EXPECT_TRUE(writer.emit({DiagnosticSeverity::Info, "taken", "", "", 0, 0, ""}));
    ASSERT_EQ(recorder.lines.size(), 1u);
    // The accepted line carries number 1, so the refused one before it did not use the number up
    // and the recorded sequence has no gap.
    EXPECT_EQ(recorder.lines[0].rfind(head(1, "info"), 0), 0u) << recorder.lines[0];

    StructuredDiagnosticWriter noSession("", recorder.sink());
    EXPECT_FALSE(noSession.isEnabled());
    EXPECT_FALSE(noSession.emit({DiagnosticSeverity::Info, "c", "", "", 0, 0, ""}));
    StructuredDiagnosticWriter noSink(kSession, {});
    EXPECT_FALSE(noSink.emit({DiagnosticSeverity::Info, "c", "", "", 0, 0, ""}));
    EXPECT_EQ(recorder.lines.size(), 1u);
}

TEST(StructuredDiagnosticWriter, EveryLineIsValidUtf8WithoutRawControlBytes)
{
    const struct {
        std::string text;
        std::string json;
    } cases[] = {
        {"\t\x01\x7f", "\"\\t\\u0001\x7f\""},
        {"\xC3\xA9", "\"\xC3\xA9\""},
        {"a\xFF" "b", "\"a\\ufffdb\""},
        {"\xE2\x82", "\"\\ufffd\\ufffd\""},
        {"\xC0\xAF", "\"\\ufffd\\ufffd\""},
        {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
        {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
        {"\xF0\x9F\x98", "\"\\ufffd\\ufffd\\ufffd\""},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
    };
    for (const auto& c : cases) {
        std::string out;
        appendRepairedJsonString(out, c.text);
        EXPECT_EQ(out, c.json);
    }

    LineRecorder recorder;
    StructuredDiagnosticWriter writer(kSession, recorder.sink());
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    ASSERT_TRUE(writer.emit({DiagnosticSeverity::Error, "c", everyByte, everyByte, 1, 1, everyByte}));
    const std::string& line = recorder.lines.back();
    EXPECT_TRUE(isValidUtf8(line));
    // The loop stops before the last byte, which is the newline that ends the line and the only
    // control byte allowed.
    for (std::size_t i = 0; i + 1 < line.size(); ++i)
        EXPECT_GE(static_cast<unsigned char>(line[i]), 0x20u) << i;
    EXPECT_EQ(line.back(), '\n');
}

TEST(StructuredDiagnosticWriter, ThreadsGetUniqueSequencesInLineOrder)
{
    LineRecorder recorder;
    // The recorder has no lock of its own, so the writer must call the sink from one thread at a
    // time.
    StructuredDiagnosticWriter writer(kSession, recorder.sink());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&writer] {
            for (int i = 0; i < 250; ++i)
                writer.emit({DiagnosticSeverity::Info, "c", "", "", 0, 0, ""});
        });
    for (auto& thread : threads)
        thread.join();
    ASSERT_EQ(recorder.lines.size(), 1000u);
    // Line i must carry number i + 1, which holds only if taking a number and handing over its
    // line happen as one step. Otherwise two threads could deliver their lines in swapped order.
    for (std::size_t i = 0; i < recorder.lines.size(); ++i)
        EXPECT_EQ(recorder.lines[i].rfind(head(i + 1, "info"), 0), 0u) << i;
}

}  // namespace
