/*
 * Turns descriptor bytes into a record by passing them through size, encoding, JSON and member
 * checks, each of which relies on the one before. The member readers go down from the root to the
 * target and its variables, sharing one result that receives the failure, and they stop at the
 * first false. The order of the reads therefore decides which of several problems is reported. The
 * schema version has to be read before the target, because the permitted target kinds depend on
 * it. The file loader only adds a bounded read in front of the same path.
 */
#include "Descriptor.h"
#include "DescriptorFields.h"

#include "platform/routing/ResourcePath.h"
#include "player/json/JsonDocument.h"
#include "player/json/JsonReader.h"

#include <fstream>
#include <string>
#include <vector>

namespace EditorRun {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kIntegerVariables = "target.integerVariables";

// For failures that belong to no member: the field path stays empty and the descriptor keeps its
// defaults.
DescriptorParseResult descriptorFailure(DescriptorStatus status, std::string_view message)
{
    DescriptorParseResult result;
    result.status = status;
    result.message = message;
    return result;
}

DescriptorStatus statusOfJsonError(JsonError error)
{
    switch (error) {
    case JsonError::Depth:
        return DescriptorStatus::JsonTooDeep;
    case JsonError::StringSize:
        return DescriptorStatus::JsonStringTooLong;
    case JsonError::DuplicateKey:
        return DescriptorStatus::JsonDuplicateKey;
    default:
        // Syntax; the text cap of the reader lies far above the descriptor's.
        return DescriptorStatus::JsonSyntax;
    }
}

// The names are compared exactly, so "Scene" is refused.
bool readTargetKind(DescriptorFields& fields, std::int32_t schemaVersion, TargetKind& kind)
{
    std::string text;
    if (!fields.string("kind", text))
        return false;
    if (text == "scene") {
        kind = TargetKind::Scene;
        return true;
    }
    // Placed after the scene test, so in version 1 every other text, known kind or not, gets this
    // one message.
    if (schemaVersion == 1)
        return fields.fail(DescriptorStatus::InvalidValue, "target.kind", "Descriptor v1 only supports target kind 'scene'");
    if (text == "map") {
        kind = TargetKind::Map;
        return true;
    }
    if (text == "script") {
        kind = TargetKind::Script;
        return true;
    }
    return fields.fail(DescriptorStatus::InvalidValue, "target.kind",
                       "Descriptor target kind must be 'scene', 'map', or 'script'");
}

bool readPlayerPosition(DescriptorFields& fields, DescriptorTarget& target)
{
    const std::optional<JsonValue> position = fields.required("playerPosition");
    if (!position)
        return false;
    // The length is settled before any element is taken. [1, 2, 3] is reported as WrongType for
    // the whole array, not for one index.
    if (position->kind() != JsonKind::Array || position->size() != 2)
        return fields.fail(DescriptorStatus::WrongType, "target.playerPosition",
                           "Player position must be an array containing two int32 values");
    // The first element is stored before the second is checked. [5, 2.5] fails with WrongType at
    // "target.playerPosition[1]" when the 5 is already in the target.
    return fields.int32Value(position->element(0), "target.playerPosition[0]", target.playerPosition[0]) &&
           fields.int32Value(position->element(1), "target.playerPosition[1]", target.playerPosition[1]);
}

bool readIntegerVariables(DescriptorFields& fields, DescriptorTarget& target)
{
    const std::optional<JsonValue> variables = fields.object("integerVariables");
    if (!variables)
        return false;
    // Checked before the loop, so an oversized object is refused without reading its entries: 4096
    // variables pass, 4097 do not.
    if (variables->size() > kMaxDescriptorVariables)
        return fields.fail(DescriptorStatus::TooManyVariables, kIntegerVariables,
                           "Integer variable count exceeds the supported limit");
    for (const JsonMember member : variables->members()) {
        std::string path(kIntegerVariables);
        path += '.';
        path += member.key;
        std::int32_t value = 0;
        // The name is judged before its value. A blank name with a string value gives InvalidValue
        // for the name, not WrongType for the value.
        if (!fields.textValue(member.key, path) || !fields.int32Value(member.value, path, value))
            return false;
        // Members arrive in bytewise key order, which is also the map's order, so each new entry
        // belongs at the end and the hint spares a search. The JSON reader has already refused
        // duplicate keys.
        target.integerVariables.emplace_hint(target.integerVariables.end(), member.key, value);
    }
    return true;
}

// npc, object and entryScript may be empty strings but must be present, since resourcePath() looks
// them up as required members.
bool readTarget(JsonValue object, std::int32_t schemaVersion, DescriptorTarget& target, DescriptorParseResult& result)
{
    DescriptorFields fields(object, "target", result);
    // Unknown members are looked for first, so a misspelled "sceneID" is reported as UnknownField
    // and not as a missing "sceneId".
    if (!fields.onlyKnownMembers({"kind", "sceneId", "sceneName", "map", "npc", "object", "entryScript",
                                  "playerPosition", "integerVariables"}) ||
        !readTargetKind(fields, schemaVersion, target.kind) || !fields.text("sceneId", target.sceneId) ||
        !fields.text("sceneName", target.sceneName) || !fields.resourcePath("map", target.map, false) ||
        !fields.resourcePath("npc", target.npc, true) || !fields.resourcePath("object", target.object, true) ||
        !fields.resourcePath("entryScript", target.entryScript, true) || !readPlayerPosition(fields, target) ||
        !readIntegerVariables(fields, target))
        return false;
    // These two rules join the kind and the entry script, so they wait until both are read. A
    // scene target may have an entry script or leave it empty.
    if (target.kind == TargetKind::Map && !target.entryScript.empty())
        return fields.fail(DescriptorStatus::InvalidValue, "target.entryScript",
                           "Map targets cannot specify an entry script");
    if (target.kind == TargetKind::Script && target.entryScript.empty())
        return fields.fail(DescriptorStatus::InvalidValue, "target.entryScript", "Script targets require an entry script");
    return true;
}

// The mode is checked but not kept, as the record has no field for it. The object itself is
// required, even though "manual" is the only value accepted.
bool readAutoExit(DescriptorFields& rootFields, DescriptorParseResult& result)
{
    const std::optional<JsonValue> autoExit = rootFields.object("autoExit");
    if (!autoExit)
        return false;
    DescriptorFields fields(*autoExit, "autoExit", result);
    std::string mode;
    if (!fields.onlyKnownMembers({"mode"}) || !fields.string("mode", mode))
        return false;
    return mode == "manual" || fields.fail(DescriptorStatus::InvalidValue, "autoExit.mode",
                                           "Editor-run descriptors only support auto-exit mode 'manual'");
}

// Unknown members are refused before the version is looked at, so a version 3 descriptor with a
// new root member gets UnknownField, not UnsupportedSchemaVersion.
bool readRoot(JsonValue root, Descriptor& descriptor, DescriptorParseResult& result)
{
    DescriptorFields fields(root, "", result);
    if (!fields.onlyKnownMembers({"schemaVersion", "sessionId", "assetsCollectionRoot", "activeResourcePackId",
                                  "activeResourcePackEntryKey", "target", "overlayRoot", "isolatedSaveRoot",
                                  "applicationStateRoot", "diagnosticsPath", "logPath", "autoExit"}) ||
        !fields.int32("schemaVersion", descriptor.schemaVersion))
        return false;
    if (descriptor.schemaVersion != 1 && descriptor.schemaVersion != 2)
        return fields.fail(DescriptorStatus::UnsupportedSchemaVersion, "schemaVersion",
                           "Unsupported editor-run descriptor schema version");
    // The entry key is the only member of the format that may be absent; when it is, it stays
    // empty.
    if (!fields.text("sessionId", descriptor.sessionId) ||
        !fields.hostPath("assetsCollectionRoot", descriptor.assetsCollectionRoot) ||
        !fields.text("activeResourcePackId", descriptor.activeResourcePackId) ||
        !fields.optionalText("activeResourcePackEntryKey", descriptor.activeResourcePackEntryKey))
        return false;
    const std::optional<JsonValue> target = fields.object("target");
    return target && readTarget(*target, descriptor.schemaVersion, descriptor.target, result) &&
           fields.hostPath("overlayRoot", descriptor.overlayRoot) &&
           fields.hostPath("isolatedSaveRoot", descriptor.isolatedSaveRoot) &&
           fields.hostPath("applicationStateRoot", descriptor.applicationStateRoot) &&
           fields.hostPath("diagnosticsPath", descriptor.diagnosticsPath) &&
           fields.hostPath("logPath", descriptor.logPath) && readAutoExit(fields, result);
}

}  // namespace

DescriptorParseResult parseDescriptor(std::string_view bytes)
{
    if (bytes.size() > kMaxDescriptorBytes)
        return descriptorFailure(DescriptorStatus::TooLarge, "Editor-run descriptor exceeds the supported byte limit");
    // Two bytes of a mark are not a mark: they stay and fail the UTF-8 check.
    if (bytes.starts_with(kByteOrderMark))
        bytes.remove_prefix(kByteOrderMark.size());
    // The JSON reader copies bytes from 0x80 up unchecked.
    if (!isValidUtf8(bytes))
        return descriptorFailure(DescriptorStatus::InvalidUtf8, "Editor-run descriptor is not valid UTF-8");

    JsonDocument document;
    // The reader gets the bytes without their mark, so its line and column do not count the mark.
    JsonReader reader(bytes);
    if (!reader.parseDocument(document)) {
        DescriptorParseResult result = descriptorFailure(statusOfJsonError(reader.errorCode()), reader.errorMessage());
        result.line = reader.errorLine();
        result.column = reader.errorColumn();
        return result;
    }
    const JsonValue root = document.root();
    if (root.kind() != JsonKind::Object)
        return descriptorFailure(DescriptorStatus::WrongType, "Editor-run descriptor root must be a JSON object");

    DescriptorParseResult result;
    Descriptor descriptor;
    // The members are read into a local record that is moved over only on success. After a failure
    // the half-filled record is dropped and the result keeps a default descriptor beside the
    // error.
    if (readRoot(root, descriptor, result))
        result.descriptor = std::move(descriptor);
    return result;
}

DescriptorParseResult loadDescriptorFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream.is_open())
        return descriptorFailure(DescriptorStatus::OpenFailed, "Unable to open editor-run descriptor");
    // One byte past the limit tells a file at the limit from a larger one.
    std::string bytes(kMaxDescriptorBytes + 1, '\0');
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer ends the read with the eof and fail bits set, which is the
    // normal case here. Only the bad bit means a real read error, so testing fail() would refuse
    // every file within the limit.
    if (stream.bad())
        return descriptorFailure(DescriptorStatus::ReadFailed, "Unable to read the complete editor-run descriptor");
    // Cuts the buffer to what was read: a 300 byte file leaves 300 bytes. Without this the zero
    // padding would reach the JSON reader as part of the text.
    bytes.resize(static_cast<std::size_t>(stream.gcount()));
    if (bytes.size() > kMaxDescriptorBytes)
        return descriptorFailure(DescriptorStatus::TooLarge, "Editor-run descriptor exceeds the supported byte limit");
    return parseDescriptor(bytes);
}

}  // namespace EditorRun
