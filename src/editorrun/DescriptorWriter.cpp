/*
 * Turns a Descriptor into JSON text and releases that text only once the parser has accepted it.
 * The append helpers build one string from front to back, and each text member brings its own
 * trailing comma, so an object has to end with something that brings none. descriptorJson just
 * writes; serializeDescriptor wraps it, turns exceptions into a status and feeds the result to
 * parseDescriptor. Calling descriptorJson directly skips both steps.
 */
#include "DescriptorJson.h"

#include "platform/editorrun/RuntimeTraceRecord.h"

#include <exception>
#include <string>

namespace EditorRun {
namespace {

void appendDescriptorKey(std::string& out, std::string_view key)
{
    appendJsonString(out, key);
    out += ':';
}

void appendDescriptorText(std::string& out, std::string_view key, std::string_view value)
{
    appendDescriptorKey(out, key);
    appendJsonString(out, value);
    out += ',';
}

// generic_string separates with forward slashes on every platform. Its conversion to narrow text
// can throw on some of them, which serializeDescriptor catches and reports as InvalidHostPath.
void appendDescriptorHostPath(std::string& out, std::string_view key, const std::filesystem::path& value)
{
    appendDescriptorText(out, key, value.generic_string());
}

std::string_view targetKindName(TargetKind kind)
{
    switch (kind) {
    case TargetKind::Map:
        return "map";
    case TargetKind::Script:
        return "script";
    // A kind without a case of its own is written as a scene, so a new enumerator left out here
    // would change the target without any error.
    default:
        return "scene";
    }
}

void appendDescriptorTarget(std::string& out, const DescriptorTarget& target)
{
    appendDescriptorKey(out, "target");
    out += '{';
    appendDescriptorText(out, "kind", targetKindName(target.kind));
    appendDescriptorText(out, "sceneId", target.sceneId);
    appendDescriptorText(out, "sceneName", target.sceneName);
    appendDescriptorText(out, "map", target.map);
    appendDescriptorText(out, "npc", target.npc);
    appendDescriptorText(out, "object", target.object);
    appendDescriptorText(out, "entryScript", target.entryScript);
    appendDescriptorKey(out, "playerPosition");
    out += '[';
    out += std::to_string(target.playerPosition[0]);
    out += ',';
    out += std::to_string(target.playerPosition[1]);
    out += "],";
    appendDescriptorKey(out, "integerVariables");
    out += '{';
    bool first = true;
    for (const auto& [name, value] : target.integerVariables) {
        // The comma goes before each entry except the first: a=1 and b=2 give {"a":1,"b":2}, and
        // no variables give {}.
        if (!first)
            out += ',';
        first = false;
        appendDescriptorKey(out, name);
        out += std::to_string(value);
    }
    // The first brace closes integerVariables, the second closes target.
    out += "}},";
}

}  // namespace

std::string descriptorJson(const Descriptor& descriptor)
{
    std::string out;
    out.reserve(1024);
    out += '{';
    // Whatever version the record was read from, the text is written in the
    // current one, which holds everything the older one could.
    appendDescriptorKey(out, "schemaVersion");
    out += "2,";
    appendDescriptorText(out, "sessionId", descriptor.sessionId);
    appendDescriptorHostPath(out, "assetsCollectionRoot", descriptor.assetsCollectionRoot);
    appendDescriptorText(out, "activeResourcePackId", descriptor.activeResourcePackId);
    appendDescriptorText(out, "activeResourcePackEntryKey", descriptor.activeResourcePackEntryKey);
    appendDescriptorTarget(out, descriptor.target);
    appendDescriptorHostPath(out, "overlayRoot", descriptor.overlayRoot);
    appendDescriptorHostPath(out, "isolatedSaveRoot", descriptor.isolatedSaveRoot);
    appendDescriptorHostPath(out, "applicationStateRoot", descriptor.applicationStateRoot);
    appendDescriptorHostPath(out, "diagnosticsPath", descriptor.diagnosticsPath);
    appendDescriptorHostPath(out, "logPath", descriptor.logPath);
    // This literal must stay last, because it carries no trailing comma while the members before
    // it end with one.
    out += "\"autoExit\":{\"mode\":\"manual\"}}";
    return out;
}

DescriptorText serializeDescriptor(const Descriptor& descriptor)
{
    DescriptorText result;
    std::string text;
    try {
        text = descriptorJson(descriptor);
    } catch (const std::exception&) {
        result.status = DescriptorStatus::InvalidHostPath;
        result.message = "Editor-run descriptor cannot be represented on this platform";
        return result;
    }
    // Only text the reader accepts leaves the writer.
    DescriptorParseResult reread = parseDescriptor(text);
    // On a refusal the result's text is never assigned; the caller gets the parser's status, field
    // and message instead.
    if (reread.status != DescriptorStatus::Ok) {
        result.status = reread.status;
        result.fieldPath = std::move(reread.fieldPath);
        result.message = std::move(reread.message);
        return result;
    }
    result.text = std::move(text);
    return result;
}

}  // namespace EditorRun
