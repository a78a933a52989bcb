/*
 * Turns the descriptor's target texts into typed file entries open to any search root, and checks
 * a text against such an entry later.
 */
#include "SceneTarget.h"

namespace EditorRun {
namespace {

std::optional<ResolvedTargetFile> fileUnlessEmpty(TargetFileKind kind, const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    return ResolvedTargetFile{kind, text, kAnySearchRoot};
}

}  // namespace

PreparedSceneTarget prepareTargetFiles(const DescriptorTarget& target)
{
    PreparedSceneTarget prepared;
    // The map gets an entry even when its text is empty, unlike the three optional files below.
    prepared.map = ResolvedTargetFile{TargetFileKind::MapFile, target.map, kAnySearchRoot};
    prepared.npc = fileUnlessEmpty(TargetFileKind::NpcFile, target.npc);
    prepared.object = fileUnlessEmpty(TargetFileKind::ObjectFile, target.object);
    prepared.entryScript = fileUnlessEmpty(TargetFileKind::EntryScriptFile, target.entryScript);
    return prepared;
}

bool matchesPreparedFile(std::string_view text, TargetFileKind expected,
                         const std::optional<ResolvedTargetFile>& prepared)
{
    // Empty text matches only an absent entry, mirroring fileUnlessEmpty; otherwise kind and exact
    // text must both agree.
    if (text.empty())
        return !prepared;
    return prepared && prepared->kind == expected && prepared->relativePath == text;
}

}  // namespace EditorRun
