// The editor-run descriptor reader on any bytes, as the editor-run start
// hands it a file. A refusal keeps every default of the record and carries a
// line and column exactly for the JSON statuses; an accepted record keeps
// every rule of the format, and the writer gives a text that reads back as
// the same record, written in version 2.
//
// Input: the descriptor file's bytes.
// fuzz-links: veskara_game
#include "FuzzSupport.h"
#include "editorrun/Descriptor.h"
#include "editorrun/DescriptorFields.h"
#include "platform/routing/ResourcePath.h"

#include <string>

namespace {

using EditorRun::DescriptorStatus;

bool isNormalResourcePath(const std::string& path, bool emptyAllowed)
{
    if (path.empty())
        return emptyAllowed;
    const NormalizedRelativePath normalized = normalizeRelativeResourcePath(path);
    return normalized.status == RelativePathStatus::Ok && normalized.path == path;
}

bool isNormalHostPath(const std::filesystem::path& path)
{
    return path.has_root_directory() && path == path.lexically_normal();
}

void checkAccepted(const EditorRun::Descriptor& d)
{
    FUZZ_REQUIRE(d.schemaVersion == 1 || d.schemaVersion == 2);
    FUZZ_REQUIRE(EditorRun::isDescriptorText(d.sessionId) && EditorRun::isDescriptorText(d.activeResourcePackId));
    FUZZ_REQUIRE(d.activeResourcePackEntryKey.empty() || EditorRun::isDescriptorText(d.activeResourcePackEntryKey));
    for (const auto* path : {&d.assetsCollectionRoot, &d.overlayRoot, &d.isolatedSaveRoot, &d.applicationStateRoot,
                             &d.diagnosticsPath, &d.logPath})
        FUZZ_REQUIRE(isNormalHostPath(*path));
    const EditorRun::DescriptorTarget& t = d.target;
    FUZZ_REQUIRE(d.schemaVersion == 2 || t.kind == EditorRun::TargetKind::Scene);
    FUZZ_REQUIRE(EditorRun::isDescriptorText(t.sceneId) && EditorRun::isDescriptorText(t.sceneName));
    FUZZ_REQUIRE(isNormalResourcePath(t.map, false) && isNormalResourcePath(t.npc, true) &&
                 isNormalResourcePath(t.object, true) && isNormalResourcePath(t.entryScript, true));
    FUZZ_REQUIRE(t.kind != EditorRun::TargetKind::Map || t.entryScript.empty());
    FUZZ_REQUIRE(t.kind != EditorRun::TargetKind::Script || !t.entryScript.empty());
    FUZZ_REQUIRE(t.integerVariables.size() <= EditorRun::kMaxDescriptorVariables);
    for (const auto& [name, value] : t.integerVariables)
        FUZZ_REQUIRE(EditorRun::isDescriptorText(name));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const EditorRun::DescriptorParseResult result = EditorRun::parseDescriptor(Fuzz::asText(data, size));
    const auto status = static_cast<std::int32_t>(result.status);
    if (result.status != DescriptorStatus::Ok) {
        // The file statuses belong to the file loader alone.
        FUZZ_REQUIRE(status >= 3 && status <= 16);
        FUZZ_REQUIRE(result.descriptor == EditorRun::Descriptor{});
        FUZZ_REQUIRE(!result.message.empty());
        const bool json = status >= 5 && status <= 8;
        FUZZ_REQUIRE(json == (result.line != 0) && json == (result.column != 0));
        FUZZ_REQUIRE(!json || result.fieldPath.empty());
        return 0;
    }
    FUZZ_REQUIRE(result.fieldPath.empty() && result.message.empty() && result.line == 0 && result.column == 0);
    checkAccepted(result.descriptor);

    const EditorRun::DescriptorText written = EditorRun::serializeDescriptor(result.descriptor);
    FUZZ_REQUIRE(written.status == DescriptorStatus::Ok && !written.text.empty());
    const EditorRun::DescriptorParseResult reread = EditorRun::parseDescriptor(written.text);
    FUZZ_REQUIRE(reread.status == DescriptorStatus::Ok);
    EditorRun::Descriptor expected = result.descriptor;
    expected.schemaVersion = 2;
    FUZZ_REQUIRE(reread.descriptor == expected);
    return 0;
}
