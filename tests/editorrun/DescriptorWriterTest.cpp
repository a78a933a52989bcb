/*
 * Checks that a written descriptor reads back as the same record, and that the writer gives no
 * text for a record the reader refuses. Records start from goldenRecord() or from the shared
 * accepted text and go through serializeDescriptor; the result is compared with goldenText() or
 * parsed again. Writing raises the schema version to 2, so a reread record is compared with a copy
 * of its source whose schemaVersion was set to 2 first.
 */
#include "DescriptorTexts.h"
#include "editorrun/Descriptor.h"
#include "editorrun/DescriptorJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using EditorRun::Descriptor;
using EditorRun::DescriptorStatus;
using EditorRun::DescriptorText;
using EditorRun::parseDescriptor;
using EditorRun::serializeDescriptor;

// Every member filled, in a version 1 record, with texts the reader accepts
// that still need escaping and ordering.
Descriptor goldenRecord()
{
    Descriptor d;
    d.schemaVersion = 1;
    // Holds a quote, a backslash and a two-byte UTF-8 character: the first two must be escaped in
    // JSON, the third is expected to pass through as raw bytes.
    d.sessionId = "s \"q\" \\ \xC3\xA9";
    d.assetsCollectionRoot = "/assets/";
    d.activeResourcePackId = "pack";
    d.target.kind = EditorRun::TargetKind::Script;
    d.target.sceneId = "id";
    d.target.sceneName = "Name";
    d.target.map = "maps/a.map";
    d.target.npc = "n.npc";
    d.target.entryScript = "s/start.lua";
    d.target.playerPosition = {-5, 2147483647};
    // Given out of order on purpose: the text must list the names by byte value, "A" (0x41), "b"
    // (0x62), then the name starting with 0xC3. The sum spells the smallest 32-bit integer, since
    // 2147483648 alone does not fit an int.
    d.target.integerVariables = {{"b", -1}, {"\xC3\xA9", 0}, {"A", -2147483647 - 1}};
    d.overlayRoot = "/o";
    d.isolatedSaveRoot = "/s";
    d.applicationStateRoot = "/st";
    d.diagnosticsPath = "/d/";
    d.logPath = "/l";
    return d;
}

// The session id of goldenRecord() as a JSON string, outer quotes included.
constexpr std::string_view kGoldenSessionId = "\"s \\\"q\\\" \\\\ \xC3\xA9\"";

// `sessionId` is pasted in unchanged, so the caller passes a finished JSON string with its quotes
// and escapes. Members that goldenRecord() leaves unset still appear, as empty strings or as the
// manual autoExit.
std::string goldenText(std::string_view sessionId)
{
    return R"({"schemaVersion":2,"sessionId":)" + std::string(sessionId) +
           R"(,"assetsCollectionRoot":"/assets/","activeResourcePackId":"pack","activeResourcePackEntryKey":"",)"
           R"("target":{"kind":"script","sceneId":"id","sceneName":"Name","map":"maps/a.map","npc":"n.npc",)"
           R"("object":"","entryScript":"s/start.lua","playerPosition":[-5,2147483647],)"
           R"("integerVariables":{"A":-2147483648,"b":-1,")"
           "\xC3\xA9"
           R"(":0}},"overlayRoot":"/o","isolatedSaveRoot":"/s","applicationStateRoot":"/st",)"
           R"("diagnosticsPath":"/d/","logPath":"/l","autoExit":{"mode":"manual"}})";
}

TEST(DescriptorWriter, WritesTheCanonicalText)
{
    const DescriptorText written = serializeDescriptor(goldenRecord());
    ASSERT_EQ(written.status, DescriptorStatus::Ok) << written.fieldPath << ": " << written.message;
    EXPECT_EQ(written.text, goldenText(kGoldenSessionId));
    EXPECT_EQ(written.fieldPath, "");
    EXPECT_EQ(written.message, "");

    // The version is the one difference allowed between the source record and the reread one.
    Descriptor expected = goldenRecord();
    expected.schemaVersion = 2;
    const auto reread = parseDescriptor(written.text);
    ASSERT_EQ(reread.status, DescriptorStatus::Ok);
    EXPECT_EQ(reread.descriptor, expected);
}

// No field the reader accepts holds a control byte, so the escapes show only
// in the text before it is read back; that text is then refused.
TEST(DescriptorWriter, EscapesControlBytesAndCopiesTheRest)
{
    Descriptor record = goldenRecord();
    // The explicit length of 11 keeps the null byte and the "z" after it; without it the string
    // would end at the null.
    record.sessionId = std::string("\b\t\n\f\r\x01\x0b\x1f\x7f\0z", 11);
    const std::string escapes = "\"\\b\\t\\n\\f\\r\\u0001\\u000b\\u001f\x7f\\u0000z\"";
    // descriptorJson formats without validating, so the escapes can be seen here although
    // serializeDescriptor refuses the same record below.
    EXPECT_EQ(EditorRun::descriptorJson(record), goldenText(escapes));

    const DescriptorText written = serializeDescriptor(record);
    EXPECT_EQ(written.status, DescriptorStatus::InvalidValue);
    EXPECT_EQ(written.fieldPath, "sessionId");
    EXPECT_EQ(written.message, "Descriptor text must be non-empty and contain no control characters");
    EXPECT_EQ(written.text, "");
}

TEST(DescriptorWriter, RewritesAVersion1RecordAsVersion2)
{
    const auto v1 = parseDescriptor(DescriptorTexts::edited("\"schemaVersion\":2", "\"schemaVersion\":1"));
    ASSERT_EQ(v1.status, DescriptorStatus::Ok);
    // The reader keeps version 1 in the record, so the 2 checked below comes from the writer.
    ASSERT_EQ(v1.descriptor.schemaVersion, 1);
    const DescriptorText written = serializeDescriptor(v1.descriptor);
    ASSERT_EQ(written.status, DescriptorStatus::Ok);
    EXPECT_TRUE(written.text.starts_with(R"({"schemaVersion":2,)")) << written.text;

    const auto reread = parseDescriptor(written.text);
    ASSERT_EQ(reread.status, DescriptorStatus::Ok);
    Descriptor expected = v1.descriptor;
    expected.schemaVersion = 2;
    EXPECT_EQ(reread.descriptor, expected);
}

// Apart from the default record, each case changes one member of goldenRecord(), so the reported
// field can be traced to that change.
TEST(DescriptorWriter, GivesNoTextForARecordTheReaderRefuses)
{
    const struct {
        const char* what;
        Descriptor record;
        DescriptorStatus status;
        const char* fieldPath;
        const char* message;
    } cases[] = {
        {"a default record", Descriptor{}, DescriptorStatus::InvalidValue, "sessionId",
         "Descriptor text must be non-empty and contain no control characters"},
        {"an empty session id",
         [] {
             Descriptor d = goldenRecord();
             d.sessionId.clear();
             return d;
         }(),
         DescriptorStatus::InvalidValue, "sessionId", "Descriptor text must be non-empty and contain no control characters"},
        {"a map target with an entry script",
         [] {
             Descriptor d = goldenRecord();
             // The entry script "s/start.lua" stays set from goldenRecord(), and that is what a
             // map target may not have.
             d.target.kind = EditorRun::TargetKind::Map;
             return d;
         }(),
         DescriptorStatus::InvalidValue, "target.entryScript", "Map targets cannot specify an entry script"},
        {"a relative host path",
         [] {
             Descriptor d = goldenRecord();
             d.logPath = "log";
             return d;
         }(),
         DescriptorStatus::InvalidHostPath, "logPath", "Descriptor host path must be absolute"},
        {"a map that is not normalised",
         [] {
             Descriptor d = goldenRecord();
             d.target.map = "a/../b";
             return d;
         }(),
         DescriptorStatus::InvalidResourcePath, "target.map",
         "Descriptor resource path is not a strict relative virtual path"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        const DescriptorText written = serializeDescriptor(row.record);
        EXPECT_EQ(written.status, row.status);
        EXPECT_EQ(written.fieldPath, row.fieldPath);
        EXPECT_EQ(written.message, row.message);
        // A refused record must leave no partial text that a caller could write out.
        EXPECT_EQ(written.text, "");
    }
}

}  // namespace
