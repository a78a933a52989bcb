/*
 * Checks that what the trace writer produces can be read back by JsonReader with nothing lost. The
 * golden lines are parsed and their members compared with the records they stand for, and strings
 * written by appendJsonString are parsed as root values and compared byte for byte.
 */
#include "platform/editorrun/RuntimeTraceRecord.h"
#include "player/json/JsonReader.h"

#include "RuntimeTraceGoldens.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every trace line is one JSON document the program's own strict reader
// accepts, and its string members decode back to the texts that went in.
TEST(RuntimeTraceLineJson, GoldenLinesReadBackToTheirValues)
{
    for (const auto& golden : TraceGoldens::goldens()) {
        ASSERT_EQ(golden.line.back(), '\n');
        // Leaves out the final line feed, which ends the line and is not part of the document.
        const std::string_view text(golden.line.data(), golden.line.size() - 1);
        JsonDocument document;
        JsonReader reader(text);
        ASSERT_TRUE(reader.parseDocument(document)) << reader.errorMessage() << ": " << golden.line;
        const JsonValue root = document.root();
        ASSERT_EQ(root.kind(), JsonKind::Object);
        EXPECT_EQ(root.findMember("sessionId")->text(), golden.record.sessionId);
        // The reader keeps numbers as text, so the comparison is made on decimal digits.
        EXPECT_EQ(root.findMember("sequence")->number(), std::to_string(golden.record.sequence));
        EXPECT_EQ(root.findMember("eventType")->text(),
                  EditorRun::runtimeTraceEventTypeName(golden.record.event.type()));
        // get_if gives null for other event types, whose lines are checked only for the three
        // members above.
        if (const auto* change = std::get_if<EditorRun::VariableChangeEvent>(&golden.record.event.payload)) {
            EXPECT_EQ(root.findMember("variableName")->text(), change->variableName);
            EXPECT_EQ(root.findMember("beforeValue")->text(), change->beforeValue);
            EXPECT_EQ(root.findMember("afterValue")->text(), change->afterValue);
        }
    }
}

TEST(RuntimeTraceLineJson, EscapedTextsDecodeToTheirBytes)
{
    // Explicit lengths keep the zero byte: "nul\0byte" is 8 bytes, but would stop after 3 as a C
    // string.
    const std::string texts[] = {std::string("\x01\x1f\b\t\n\f\r", 7), std::string("nul\0byte", 8),
                                 "quote \" and \\ and /", "\x7f中文"};
    for (const auto& text : texts) {
        std::string value;
        EditorRun::appendJsonString(value, text);
        JsonDocument document;
        JsonReader reader(value);
        ASSERT_TRUE(reader.parseDocument(document)) << reader.errorMessage();
        EXPECT_EQ(document.root().text(), text);
    }
}

}  // namespace
