/*
 * Feeds descriptor texts to parseDescriptor and checks the status, field path, message, position
 * and values that come back. The helpers build a text by changing parts of the valid kValid, so
 * that a row carries one fault, or two when the order of the checks is tested. One large table
 * covers the errors; the later tests cover defaults, stored values, normalised paths, the size
 * limit and the number of variables. The reader stops at its first problem, so moving a check in
 * the reader can change which row fails.
 */
#include "DescriptorTexts.h"
#include "editorrun/Descriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using DescriptorTexts::edit;
using DescriptorTexts::edited;
using DescriptorTexts::kValid;
using DescriptorTexts::without;
using EditorRun::Descriptor;
using EditorRun::DescriptorParseResult;
using EditorRun::DescriptorStatus;
using EditorRun::parseDescriptor;
using Status = EditorRun::DescriptorStatus;

// The messages are compared as whole strings and are spelled out here, so a changed wording in the
// reader shows up as a failing row.
constexpr const char* kRootType = "Editor-run descriptor root must be a JSON object";
constexpr const char* kUnknown = "Unknown descriptor field";
constexpr const char* kMissing = "Required descriptor field is missing";
// The spelling decides, not the value: 1.0, 1e0 and 1E0 all equal 1 and are still refused as the
// wrong type.
constexpr const char* kNotInt = "Descriptor field must be an int32 JSON integer";
constexpr const char* kNotString = "Descriptor field must be a string";
constexpr const char* kNotObject = "Descriptor field must be an object";
// Used when the value is not an array or does not have two elements. A bad element is reported
// under its own index instead, as in target.playerPosition[1].
constexpr const char* kPosition = "Player position must be an array containing two int32 values";
// For well-formed integers that do not fit, with status InvalidValue instead of WrongType.
// 2147483648 and -2147483649 are the first values outside on either side, and a number too long
// for 64 bits must end here too. -2147483648 fits, so as a version it gets further and fails as
// unsupported.
constexpr const char* kRange = "Descriptor integer is outside the int32 range";
// Text made only of spaces counts as empty. Control characters include DEL and the two-byte C2 85,
// but C2 A0, the no-break space, is accepted.
constexpr const char* kText = "Descriptor text must be non-empty and contain no control characters";
constexpr const char* kThreeKinds = "Descriptor target kind must be 'scene', 'map', or 'script'";
// Version 1 has its own message, since it knows a single kind: "map" is refused there and accepted
// in version 2. Kinds are case-sensitive, so "Scene" fails in both.
constexpr const char* kV1Kind = "Descriptor v1 only supports target kind 'scene'";
// Covers empty, rooted and ".." paths, colons, empty segments and device names such as "con". The
// map must not be empty, whereas npc and object may be, as they are in kValid.
constexpr const char* kResource = "Descriptor resource path is not a strict relative virtual path";
// Two spaces are not empty for a host path: they pass this rule and then fail as not absolute,
// unlike the ids and names, where spaces alone are refused as text.
constexpr const char* kHostText = "Descriptor host path must be non-empty and contain no control characters";
constexpr const char* kHostRelative = "Descriptor host path must be absolute";
constexpr const char* kUtf8 = "Editor-run descriptor is not valid UTF-8";
constexpr const char* kAfterRoot = "Unexpected content after the root JSON value";

// Puts the UTF-8 byte order mark in front. The reader leaves it out of its columns, so "{} {}"
// reports column 4 with or without it, but it does count towards the size limit.
std::string withMark(std::string_view text)
{
    return "\xEF\xBB\xBF" + std::string(text);
}

// Places the bytes unescaped inside the quotes of the scene name. The JSON around them stays well
// formed, so a failure can only come from the bytes themselves.
std::string sceneNamed(std::string_view bytes)
{
    return edited("\"Scene One\"", "\"" + std::string(bytes) + "\"");
}

// Sets kind, entry script and schema version together, because the rules for a target depend on
// all three. The version is passed as text and is inserted without quotes.
std::string target(std::string_view kind, std::string_view entryScript, std::string_view version = "2")
{
    std::string text = edited("\"kind\":\"scene\"", "\"kind\":\"" + std::string(kind) + "\"");
    const std::size_t script = text.find("\"entryScript\":\"\"");
    // 16 is the length of "entryScript":"" with all its quotes, and 17 below that of
    // "schemaVersion":2. Both must match the spelling in kValid; if the search finds nothing,
    // replace throws std::out_of_range.
    text.replace(script, 16, "\"entryScript\":\"" + std::string(entryScript) + "\"");
    text.replace(text.find("\"schemaVersion\":2"), 17, "\"schemaVersion\":" + std::string(version));
    return text;
}

// `kValid` with its "target" member replaced by `member` (with its comma).
std::string withTarget(std::string_view member)
{
    std::string text(kValid);
    const std::size_t start = text.find("\"target\"");
    // The first "}}," after the start closes the integer variables, then the target, and takes the
    // comma along, hence the + 3. This holds only while the target ends with an object and another
    // root member follows it. As the comma is removed, a non-empty replacement has to bring its
    // own.
    const std::size_t end = text.find("}},", start) + 3;
    text.replace(start, end - start, member);
    return text;
}

// A depth of 3 gives [[[]]]. Sixteen levels are parsed and fail only because the root is an array;
// with 17 the reader stops at the 17th opening bracket, column 17.
std::string nested(int depth)
{
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

struct ReaderCase {
    const char* what;
    std::string text;
    Status status;
    std::string fieldPath;
    std::string message;
    // Line and column count from 1, and 0 means that the problem has no position. Rows that fail
    // in the JSON syntax, depth, string length or duplicate key checks set them; encoding and
    // field errors leave them at 0.
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// A row per case: the text, then the one problem the reader must report
// (or Ok), with its path, message, line and column.
TEST(DescriptorReader, ReportsTheFirstProblemOfEachText)
{
    const ReaderCase cases[] = {
        {"the valid text", std::string(kValid), Status::Ok, "", ""},
        {"with a byte order mark", withMark(kValid), Status::Ok, "", ""},
        {"version 1 scene", edited("\"schemaVersion\":2", "\"schemaVersion\":1"), Status::Ok, "", ""},
        {"whitespace around", " \r\n\t" + std::string(kValid) + "\n\t \r", Status::Ok, "", ""},

        // Encoding.
        {"a mark alone", "\xEF\xBB\xBF", Status::JsonSyntax, "", "Unexpected end of JSON input", 1, 1},
        {"two bytes of a mark", "\xEF\xBB", Status::InvalidUtf8, "", kUtf8},
        {"overlong two bytes", sceneNamed("\xC0\x80"), Status::InvalidUtf8, "", kUtf8},
        {"overlong three bytes", sceneNamed("\xE0\x80\x80"), Status::InvalidUtf8, "", kUtf8},
        {"an encoded surrogate", sceneNamed("\xED\xA0\x80"), Status::InvalidUtf8, "", kUtf8},
        {"above U+10FFFF", sceneNamed("\xF4\x90\x80\x80"), Status::InvalidUtf8, "", kUtf8},
        {"a truncated sequence", sceneNamed("\xE2\x82"), Status::InvalidUtf8, "", kUtf8},
        {"a raw NUL passes the encoding check", std::string("{\"a\":\"\0\"}", 9), Status::JsonSyntax, "",
         "Unescaped control character in JSON string", 1, 7},
        {"an escaped NUL is refused by the text rule", edited("session-1", "\\u0000"), Status::InvalidValue,
         "sessionId", kText},

        // JSON level.
        {"two objects", "{} {}", Status::JsonSyntax, "", kAfterRoot, 1, 4},
        {"two objects after a mark", withMark("{} {}"), Status::JsonSyntax, "", kAfterRoot, 1, 4},
        {"content on line 3", std::string(kValid) + "\n \n  x", Status::JsonSyntax, "", kAfterRoot, 3, 3},
        {"a syntax error on line 2", "{\n  \"a\" 1}", Status::JsonSyntax, "", "Expected ':' after an object key", 2, 7},
        {"nesting 16", nested(16), Status::WrongType, "", kRootType},
        {"nesting 17", nested(17), Status::JsonTooDeep, "", "JSON nesting exceeds the supported depth", 1, 17},
        {"a string of 65,536 bytes", "[\"" + std::string(65536, 'a') + "\"]", Status::WrongType, "", kRootType},
        {"a string of 65,537 bytes", "[\"" + std::string(65537, 'a') + "\"]", Status::JsonStringTooLong, "",
         "JSON string exceeds the supported byte limit", 1, 65540},
        {"a repeated key", "{\"a\":1,\n\"sessionId\":2,\"sessionId\":3}", Status::JsonDuplicateKey, "",
         "Duplicate JSON object key: sessionId", 2, 26},

        // Root and unknown members.
        {"an array root", "[]", Status::WrongType, "", kRootType},
        {"a string root", "\"x\"", Status::WrongType, "", kRootType},
        {"an unknown key", edited("{\"schemaVersion\"", "{\"alpha\":1,\"schemaVersion\""), Status::UnknownField,
         "alpha", kUnknown},
        {"of two unknown keys the smaller", edited("\"logPath\"", "\"Zed\":1,\"logPath\"").insert(1, "\"alpha\":1,"),
         Status::UnknownField, "Zed", kUnknown},
        {"bytes compare unsigned", edited("\"logPath\"", "\"z\":1,\"logPath\"").insert(1, "\"\xC3\xA9\":1,"),
         Status::UnknownField, "z", kUnknown},
        {"an unknown key before a bad version", edited("\"schemaVersion\":2", "\"schemaVersion\":\"2\",\"x\":1"),
         Status::UnknownField, "x", kUnknown},
        {"an unknown target key", edited("\"kind\"", "\"extra\":0,\"kind\""), Status::UnknownField, "target.extra",
         kUnknown},
        {"an unknown auto-exit key", edited("{\"mode\"", "{\"delay\":1,\"mode\""), Status::UnknownField,
         "autoExit.delay", kUnknown},

        // Schema version.
        {"no version", without("\"schemaVersion\":2"), Status::MissingField, "schemaVersion", kMissing},
        {"version 1.0", edited("\"schemaVersion\":2", "\"schemaVersion\":1.0"), Status::WrongType, "schemaVersion",
         kNotInt},
        {"version 1e0", edited("\"schemaVersion\":2", "\"schemaVersion\":1e0"), Status::WrongType, "schemaVersion",
         kNotInt},
        {"version 1E0", edited("\"schemaVersion\":2", "\"schemaVersion\":1E0"), Status::WrongType, "schemaVersion",
         kNotInt},
        {"version as a string", edited("\"schemaVersion\":2", "\"schemaVersion\":\"1\""), Status::WrongType,
         "schemaVersion", kNotInt},
        {"version 2147483648", edited("\"schemaVersion\":2", "\"schemaVersion\":2147483648"), Status::InvalidValue,
         "schemaVersion", kRange},
        {"version -2147483649", edited("\"schemaVersion\":2", "\"schemaVersion\":-2147483649"),
         Status::InvalidValue, "schemaVersion", kRange},
        {"version past 64 bits", edited("\"schemaVersion\":2", "\"schemaVersion\":184467440737095516160"),
         Status::InvalidValue, "schemaVersion", kRange},
        {"version 3", edited("\"schemaVersion\":2", "\"schemaVersion\":3"), Status::UnsupportedSchemaVersion,
         "schemaVersion", "Unsupported editor-run descriptor schema version"},
        {"version -2147483648", edited("\"schemaVersion\":2", "\"schemaVersion\":-2147483648"),
         Status::UnsupportedSchemaVersion, "schemaVersion", "Unsupported editor-run descriptor schema version"},
        {"version -0", edited("\"schemaVersion\":2", "\"schemaVersion\":-0"), Status::UnsupportedSchemaVersion,
         "schemaVersion", "Unsupported editor-run descriptor schema version"},

        // Texts.
        {"no session id", without("\"sessionId\":\"session-1\""), Status::MissingField, "sessionId", kMissing},
        {"a numeric session id", edited("\"session-1\"", "5"), Status::WrongType, "sessionId", kNotString},
        {"an empty session id", edited("\"session-1\"", "\"\""), Status::InvalidValue, "sessionId", kText},
        {"a session id of spaces", edited("session-1", "   "), Status::InvalidValue, "sessionId", kText},
        {"a session id with a tab", edited("session-1", "a\\tb"), Status::InvalidValue, "sessionId", kText},
        {"a session id with DEL", edited("session-1", "a\x7F"), Status::InvalidValue, "sessionId", kText},
        {"a session id with C2 85", edited("session-1", "a\xC2\x85"), Status::InvalidValue, "sessionId", kText},
        {"a session id with C2 A0", edited("session-1", "a\xC2\xA0"), Status::Ok, "", ""},
        {"a pack id of a line feed", edited("\"pack\"", "\"\\n\""), Status::InvalidValue, "activeResourcePackId",
         kText},
        {"an entry key of null", edited("\"pack\",", "\"pack\",\"activeResourcePackEntryKey\":null,"),
         Status::WrongType, "activeResourcePackEntryKey", kNotString},
        {"an entry key of spaces", edited("\"pack\",", "\"pack\",\"activeResourcePackEntryKey\":\"  \","),
         Status::InvalidValue, "activeResourcePackEntryKey", kText},
        {"an empty entry key", edited("\"pack\",", "\"pack\",\"activeResourcePackEntryKey\":\"\","), Status::Ok, "",
         ""},
        {"no scene name", without("\"sceneName\":\"Scene One\""), Status::MissingField, "target.sceneName", kMissing},
        {"an empty scene id", edited("scene-1", ""), Status::InvalidValue, "target.sceneId", kText},

        // Target kind.
        {"no target", withTarget(""), Status::MissingField, "target", kMissing},
        {"target as a string", withTarget("\"target\":\"x\","), Status::WrongType, "target", kNotObject},
        {"no kind", without("\"kind\":\"scene\""), Status::MissingField, "target.kind", kMissing},
        {"kind as a number", edited("\"kind\":\"scene\"", "\"kind\":0"), Status::WrongType, "target.kind",
         kNotString},
        {"v1 map", target("map", "", "1"), Status::InvalidValue, "target.kind", kV1Kind},
        {"v1 Scene", target("Scene", "", "1"), Status::InvalidValue, "target.kind", kV1Kind},
        {"v2 Scene", target("Scene", ""), Status::InvalidValue, "target.kind", kThreeKinds},
        {"v2 level", target("level", ""), Status::InvalidValue, "target.kind", kThreeKinds},
        {"map target without entry script", target("map", ""), Status::Ok, "", ""},
        {"map target with entry script", target("map", "s/start.lua"), Status::InvalidValue, "target.entryScript",
         "Map targets cannot specify an entry script"},
        {"script target with entry script", target("script", "s/start.lua"), Status::Ok, "", ""},
        {"script target without entry script", target("script", ""), Status::InvalidValue, "target.entryScript",
         "Script targets require an entry script"},
        {"scene target with entry script", target("scene", "s/start.lua"), Status::Ok, "", ""},

        // Resource paths.
        {"an empty map", edited("maps/a.map", ""), Status::InvalidResourcePath, "target.map", kResource},
        {"a rooted map", edited("maps/a.map", "/x"), Status::InvalidResourcePath, "target.map", kResource},
        {"a map with ..", edited("maps/a.map", "a/../b"), Status::InvalidResourcePath, "target.map", kResource},
        {"a map with a colon", edited("maps/a.map", "c:a"), Status::InvalidResourcePath, "target.map", kResource},
        {"a numeric npc", edited("\"npc\":\"\"", "\"npc\":1"), Status::WrongType, "target.npc", kNotString},
        {"an object with an empty segment", edited("\"object\":\"\"", "\"object\":\"a//b\""),
         Status::InvalidResourcePath, "target.object", kResource},
        {"an entry script of a device name", target("script", "con"), Status::InvalidResourcePath,
         "target.entryScript", kResource},

        // Player position.
        {"no position", without("\"playerPosition\":[3,4]"), Status::MissingField, "target.playerPosition",
         kMissing},
        {"a position of one", edited("[3,4]", "[3]"), Status::WrongType, "target.playerPosition", kPosition},
        {"a position of three", edited("[3,4]", "[3,4,5]"), Status::WrongType, "target.playerPosition", kPosition},
        {"a position object", edited("[3,4]", "{\"x\":3,\"y\":4}"), Status::WrongType, "target.playerPosition",
         kPosition},
        {"a fraction at index 1", edited("[3,4]", "[3,1.5]"), Status::WrongType, "target.playerPosition[1]",
         kNotInt},
        {"a string at index 0", edited("[3,4]", "[\"3\",1.5]"), Status::WrongType, "target.playerPosition[0]",
         kNotInt},
        {"a large index 0", edited("[3,4]", "[2147483648,4]"), Status::InvalidValue, "target.playerPosition[0]",
         kRange},

        // Integer variables.
        {"no variables", without("\"integerVariables\":{\"b\":2,\"a\":1}"), Status::MissingField,
         "target.integerVariables", kMissing},
        {"variables as an array", edited("{\"b\":2,\"a\":1}", "[]"), Status::WrongType, "target.integerVariables",
         kNotObject},
        {"a variable named \"\"", edited("\"a\":1", "\"\":1"), Status::InvalidValue, "target.integerVariables.",
         kText},
        {"a variable name with a line feed", edited("\"a\":1", "\"a\\nb\":1"), Status::InvalidValue,
         "target.integerVariables.a\nb", kText},
        {"a variable of text", edited("\"a\":1", "\"a\":\"1\""), Status::WrongType, "target.integerVariables.a",
         kNotInt},
        {"the smaller name is checked first", edited("\"b\":2,\"a\":1", "\"b\":true,\"a\":1e3"), Status::WrongType,
         "target.integerVariables.a", kNotInt},
        {"a variable past int32", edited("\"b\":2", "\"b\":2147483648"), Status::InvalidValue,
         "target.integerVariables.b", kRange},

        // Host paths.
        {"no assets root", without("\"assetsCollectionRoot\":\"/assets\""), Status::MissingField,
         "assetsCollectionRoot", kMissing},
        {"a numeric assets root", edited("\"/assets\"", "7"), Status::WrongType, "assetsCollectionRoot",
         kNotString},
        {"a relative assets root", edited("\"/assets\"", "\"assets/dir\""), Status::InvalidHostPath,
         "assetsCollectionRoot", kHostRelative},
        {"an empty overlay root", edited("\"/overlay\"", "\"\""), Status::InvalidHostPath, "overlayRoot", kHostText},
        {"a save root with a control byte", edited("\"/save\"", "\"/save\\u0001\""), Status::InvalidHostPath,
         "isolatedSaveRoot", kHostText},
        {"a state root of spaces", edited("\"/state\"", "\"  \""), Status::InvalidHostPath, "applicationStateRoot",
         kHostRelative},
        {"a relative diagnostics path", edited("\"/diag\"", "\"diag\""), Status::InvalidHostPath, "diagnosticsPath",
         kHostRelative},
        {"a relative log path", edited("\"/log\"", "\"./log\""), Status::InvalidHostPath, "logPath", kHostRelative},

        // Auto-exit.
        {"no auto-exit", without("\"autoExit\":{\"mode\":\"manual\"}"), Status::MissingField, "autoExit", kMissing},
        {"auto-exit as text", edited("{\"mode\":\"manual\"}", "\"manual\""), Status::WrongType, "autoExit",
         kNotObject},
        {"no mode", edited("{\"mode\":\"manual\"}", "{}"), Status::MissingField, "autoExit.mode", kMissing},
        {"a numeric mode", edited("\"manual\"", "1"), Status::WrongType, "autoExit.mode", kNotString},
        {"mode auto", edited("\"manual\"", "\"auto\""), Status::InvalidValue, "autoExit.mode",
         "Editor-run descriptors only support auto-exit mode 'manual'"},

        // Order of the steps: the first problem in reading order wins.
        {"the session id before the target", edit(edited("session-1", ""), "\"scene\"", "\"x\""),
         Status::InvalidValue, "sessionId", kText},
        {"the target before the host paths", edit(edited("\"/log\"", "\"log\""), "maps/a.map", "/x"),
         Status::InvalidResourcePath, "target.map", kResource},
        {"the host paths before the auto-exit", edit(edited("\"/log\"", "\"log\""), "manual", "auto"),
         Status::InvalidHostPath, "logPath", kHostRelative},
        {"the version before everything", edit(edited("session-1", ""), "\"schemaVersion\":2", "\"schemaVersion\":3"),
         Status::UnsupportedSchemaVersion, "schemaVersion", "Unsupported editor-run descriptor schema version"},
    };
    // Keys are checked in byte order, not in the order of the text. "Zed" is reported although
    // "alpha" stands before it, and the variable "a" is checked before "b". Bytes compare as
    // unsigned, so a key starting with C3 sorts after "z"; a signed comparison would put it first.
    for (const ReaderCase& row : cases) {
        // Adds the name of the row to a failure message, since all rows share the same checks.
        SCOPED_TRACE(row.what);
        const DescriptorParseResult result = parseDescriptor(row.text);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.fieldPath, row.fieldPath);
        EXPECT_EQ(result.message, row.message);
        // Checked for all rows, so a field error that suddenly carried a position would fail as
        // well.
        EXPECT_EQ(result.line, row.line);
        EXPECT_EQ(result.column, row.column);
        // Successful rows are left out because their descriptor holds the values read.
        if (row.status != Status::Ok) {
            EXPECT_EQ(result.descriptor, Descriptor{}) << "a failed read keeps the defaults";
        }
    }
}

// Failed reads are compared with Descriptor{} throughout, which says nothing about what the
// defaults are. The values are therefore pinned here one by one.
TEST(DescriptorReader, FailedReadsKeepTheDefaults)
{
    const Descriptor defaults;
    EXPECT_EQ(defaults.schemaVersion, 2);
    EXPECT_EQ(defaults.target.kind, EditorRun::TargetKind::Scene);
    EXPECT_EQ(defaults.target.playerPosition, (std::array<std::int32_t, 2>{0, 0}));
    EXPECT_TRUE(defaults.target.integerVariables.empty());
    EXPECT_TRUE(defaults.sessionId.empty() && defaults.logPath.empty());
    // A failure late in the read, after most members were taken.
    const DescriptorParseResult result = parseDescriptor(edited("\"manual\"", "\"auto\""));
    // The auto-exit mode is checked after the host paths, so most values have been read by then.
    // None of them may appear in the result of the failed read.
    ASSERT_EQ(result.status, Status::InvalidValue);
    EXPECT_EQ(result.descriptor, defaults);
}

TEST(DescriptorReader, StoresTheValuesRead)
{
    const DescriptorParseResult result = parseDescriptor(std::string(kValid));
    ASSERT_EQ(result.status, Status::Ok);
    // The reference points into result, which lives until the end of the test.
    const Descriptor& d = result.descriptor;
    EXPECT_EQ(d.schemaVersion, 2);
    EXPECT_EQ(d.sessionId, "session-1");
    EXPECT_EQ(d.assetsCollectionRoot, "/assets");
    EXPECT_EQ(d.activeResourcePackId, "pack");
    EXPECT_EQ(d.activeResourcePackEntryKey, "");
    EXPECT_EQ(d.target.kind, EditorRun::TargetKind::Scene);
    EXPECT_EQ(d.target.sceneId, "scene-1");
    EXPECT_EQ(d.target.sceneName, "Scene One");
    EXPECT_EQ(d.target.map, "maps/a.map");
    EXPECT_EQ(d.target.npc, "");
    EXPECT_EQ(d.target.playerPosition, (std::array<std::int32_t, 2>{3, 4}));
    // The text lists "b" before "a"; the map compares by key, so that order does not matter.
    EXPECT_EQ(d.target.integerVariables, (std::map<std::string, std::int32_t>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(d.overlayRoot, "/overlay");
    EXPECT_EQ(d.isolatedSaveRoot, "/save");
    EXPECT_EQ(d.applicationStateRoot, "/state");
    EXPECT_EQ(d.diagnosticsPath, "/diag");
    EXPECT_EQ(d.logPath, "/log");

    // Version 1 is kept as 1 and not raised to the default of 2.
    EXPECT_EQ(parseDescriptor(edited("\"schemaVersion\":2", "\"schemaVersion\":1")).descriptor.schemaVersion, 1);
    EXPECT_EQ(parseDescriptor(target("map", "")).descriptor.target.kind, EditorRun::TargetKind::Map);
    // The four backslashes are two in the JSON text and one after its escape is resolved. The
    // reader turns that one into a slash, giving s/a.lua.
    EXPECT_EQ(parseDescriptor(target("script", "s\\\\a.lua")).descriptor.target.entryScript, "s/a.lua");
}

TEST(DescriptorReader, NormalisesPathsAndKeepsTextsAsWritten)
{
    // An EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
    // lambda that returns one. The descriptor is returned by value, since result ends with the
    // call.
    const auto read = [](const std::string& text) {
        const DescriptorParseResult result = parseDescriptor(text);
        EXPECT_EQ(result.status, Status::Ok) << result.fieldPath << ": " << result.message;
        return result.descriptor;
    };
    // Outer spaces are kept: a text of nothing but spaces is refused, but no text is trimmed.
    EXPECT_EQ(read(edited("session-1", " session 1 ")).sessionId, " session 1 ");
    // An empty entry key reads the same as an absent one, which kValid shows in the test above.
    EXPECT_EQ(read(edited("\"pack\",", "\"pack\",\"activeResourcePackEntryKey\":\"\",")).activeResourcePackEntryKey,
              "");
    EXPECT_EQ(read(edited("\"pack\",", "\"pack\",\"activeResourcePackEntryKey\":\" key \",")).activeResourcePackEntryKey,
              " key ");
    EXPECT_EQ(read(edited("maps/a.map", "a\\\\b.map")).target.map, "a/b.map");
    EXPECT_EQ(read(edited("\"npc\":\"\"", "\"npc\":\"n\\\\c.npc\"")).target.npc, "n/c.npc");
    // "." and the doubled slash vanish, "c/.." cancels out and the trailing slash stays. The
    // native string is compared because path equality works by element and would not notice a
    // doubled slash.
    EXPECT_EQ(read(edited("\"/assets\"", "\"/a/./b//c/../d/\"")).assetsCollectionRoot.native(), "/a/b/d/");
    // Going up from the root stays at the root, and "x/.." cancels, so only "/" is left.
    EXPECT_EQ(read(edited("\"/log\"", "\"/../x/..\"")).logPath.native(), "/");
    // Both ends of a special case: -0 is read as plain 0, and the smallest int32 is accepted. The
    // latter is written as -2147483647 - 1 because 2147483648 does not fit a 32-bit int.
    EXPECT_EQ(read(edited("[3,4]", "[-0,-2147483648]")).target.playerPosition,
              (std::array<std::int32_t, 2>{0, -2147483647 - 1}));
    // Variable names may hold characters beyond ASCII, and 2147483647 is the largest value that is
    // taken. Only "a" is replaced, so "b" keeps its 2.
    EXPECT_EQ(read(edited("\"a\":1", "\"\xC3\xA9\":2147483647,\"Z\":-1")).target.integerVariables,
              (std::map<std::string, std::int32_t>{{"Z", -1}, {"b", 2}, {"\xC3\xA9", 2147483647}}));
}

TEST(DescriptorReader, CountsTheByteOrderMarkInTheSizeLimit)
{
    const std::size_t limit = EditorRun::kMaxDescriptorBytes;
    // Pins the limit at 1024 * 1024 bytes, so that changing the constant has to be deliberate.
    ASSERT_EQ(limit, 1048576U);
    // Trailing spaces are legal JSON whitespace, so only the length can decide the outcome. The
    // size must not be below that of the text, or the unsigned subtraction wraps.
    const auto padded = [](std::string text, std::size_t size) {
        text.append(size - text.size(), ' ');
        return text;
    };
    EXPECT_EQ(parseDescriptor(padded(std::string(kValid), limit)).status, Status::Ok);
    // The padding fills up to the total size, so the marked text gets three spaces fewer. If the
    // mark were not counted, the marked text of limit + 1 bytes below would measure limit - 2 and
    // be accepted.
    EXPECT_EQ(parseDescriptor(padded(withMark(kValid), limit)).status, Status::Ok);
    for (const std::string& text : {padded(std::string(kValid), limit + 1), padded(withMark(kValid), limit + 1)}) {
        const DescriptorParseResult result = parseDescriptor(text);
        EXPECT_EQ(result.status, Status::TooLarge);
        EXPECT_EQ(result.message, "Editor-run descriptor exceeds the supported byte limit");
        EXPECT_EQ(result.fieldPath, "");
        // The size is refused as a whole, without a line or a field to point at.
        EXPECT_EQ(result.line, 0U);
    }
}

// A count of 2 gives {"v0":0,"v1":1}. The names are all different, so the check for repeated keys
// cannot answer before the count does.
std::string withVariables(std::size_t count)
{
    std::string members;
    for (std::size_t i = 0; i < count; ++i) {
        // The comma goes before every member but the first, because JSON allows none at the end.
        members += i ? "," : "";
        members += "\"v" + std::to_string(i) + "\":" + std::to_string(i);
    }
    return edited("{\"b\":2,\"a\":1}", "{" + members + "}");
}

TEST(DescriptorReader, TakesAtMost4096Variables)
{
    const DescriptorParseResult most = parseDescriptor(withVariables(4096));
    ASSERT_EQ(most.status, Status::Ok);
    EXPECT_EQ(most.descriptor.target.integerVariables.size(), 4096U);
    // The last variable written is looked up to show that the values at the limit are really
    // stored.
    EXPECT_EQ(most.descriptor.target.integerVariables.at("v4095"), 4095);

    // One variable more fails the whole read; the list is not cut down to the first 4096. The text
    // stays far below the byte limit, so the count alone is the cause.
    const DescriptorParseResult tooMany = parseDescriptor(withVariables(4097));
    EXPECT_EQ(tooMany.status, Status::TooManyVariables);
    EXPECT_EQ(tooMany.fieldPath, "target.integerVariables");
    EXPECT_EQ(tooMany.message, "Integer variable count exceeds the supported limit");
    EXPECT_EQ(tooMany.descriptor, Descriptor{});
}

}  // namespace
