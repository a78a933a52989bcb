/*
 * Reads a script for an editor run from search roots and starts it with a record of where its
 * bytes came from. The path is normalised, one root or the first answering root is read, the bytes
 * move into a ScriptTraceOrigin, and the world's script host runs that. Overlay roots and the
 * remaining, formal ones differ in how they are read and in where their origin data is found.
 */
#include "platform/editorrun/SearchRootRecords.h"
#include "platform/log/Log.h"
#include "platform/routing/ResourcePath.h"
#include "script/api/ScriptLookup.h"
#include "world/LiveWorld.h"

#include <utility>

namespace {

// Status 1 plus a message marks a run that was refused before any script code started.
ScriptRunResult failedEntryScript(const char* message)
{
    ScriptRunResult result;
    result.status = 1;
    result.message = message;
    return result;
}

// The entry script once its root answered: a read that failed or a path
// that names no source is reported, never run.
ScriptRunResult runReadEntryScript(LiveWorld* world, const EditorRun::SearchRoot& root, const std::string& path,
                               ScriptLookup::ExactRootRead& read)
{
    Script* host = world ? world->script() : nullptr;
    // A null world ends here as well, which is what allows the dereference of world further down.
    if (!host)
        return failedEntryScript("Editor-run script runtime is unavailable");
    // NotFound fails here too; only the variant over several roots treats a missing script
    // differently, before it gets this far.
    if (read.status != ReaderStatus::Ok)
        return failedEntryScript("Editor-run entry script could not be read");
    ScriptLookup::clearPointerHover(*world);
    ScriptTraceOrigin source;
    // Moves the bytes out of read, so read cannot be used for a second run.
    if (!ScriptLookup::prepareTracedSource(root, path, read, source))
        return failedEntryScript("Editor-run entry script source is unavailable");
    return host->runTracedSource(source, 0, false);
}

}  // namespace

std::optional<std::string> ScriptLookup::normalizeEditorRunScriptPath(std::string_view path)
{
    NormalizedRelativePath normalized = normalizeRelativeResourcePath(path);
    if (normalized.status != RelativePathStatus::Ok)
        return std::nullopt;
    return std::move(normalized.path);
}

ScriptLookup::ExactRootRead ScriptLookup::readExactRootFile(const EditorRun::SearchRoot& root,
                                                            const std::string& normalizedPath, const char* kind)
{
    // The overlay is read only through the directory it was anchored to, so
    // a folder swapped in behind the run is never read.
    const bool formal = root.kind != EditorRun::SearchRootKind::Overlay;
    RootedResourceReader::ReadResult result =
        formal ? RootedResourceReader::readFileAtPath(root.rootPath, normalizedPath, kMaxScriptFileBytes)
               : root.anchor.readFile(normalizedPath, kMaxScriptFileBytes);
    // A miss is not logged, since the walk over several roots expects misses on its way.
    if (result.status != ReaderStatus::Ok && result.status != ReaderStatus::NotFound)
        logMessage("ScriptAPI: exact-root %s read failed status=%d path=%s\n", kind, static_cast<int>(result.status),
                   normalizedPath.c_str());
    ExactRootRead read;
    read.status = result.status;
    read.bytes = std::move(result.data);
    return read;
}

// The order of the roots is their priority, and the first status other than NotFound ends the
// walk, even a failure. With NotFound, an error and Ok in turn, the second root's error is
// returned and the third root is not tried.
ScriptLookup::ExactRootRead ScriptLookup::readFromEditorRunRoots(const std::vector<EditorRun::SearchRoot>& roots,
                                                                 const std::string& normalizedPath, const char* kind)
{
    for (const EditorRun::SearchRoot& root : roots) {
        ExactRootRead read = readExactRootFile(root, normalizedPath, kind);
        if (read.status != ReaderStatus::NotFound) {
            // Points into the caller's vector, which must stay unchanged while the result is in
            // use.
            read.root = &root;
            return read;
        }
    }
    // No root answered: root stays null, and the caller tests exactly that.
    return {};
}

bool ScriptLookup::prepareTracedSource(const EditorRun::SearchRoot& root, std::string_view path, ExactRootRead& read,
                                       ScriptTraceOrigin& source)
{
    // Both checks come before the first write, so a refusal leaves source and read as they were.
    std::optional<std::string> normalized = normalizeEditorRunScriptPath(path);
    if (!normalized || read.status != ReaderStatus::Ok)
        return false;
    source.bytes = std::move(read.bytes);
    source.virtualPath = std::move(*normalized);
    source.contentSha256.clear();  // the traced run writes it

    const bool formal = root.kind != EditorRun::SearchRootKind::Overlay;
    // Defaults first: they remain when a formal root carries no origin or no overlay entry matches
    // the path, and nothing of an earlier use of source survives.
    source.rootKind = 0;
    source.rootOrdinal = EditorRun::kUnresolvedRootOrdinal;
    source.resourcePackId.reset();
    const auto takeOrigin = [&source](EditorRun::RootKind kind, std::uint64_t ordinal,
                                      const std::optional<std::string>& packId) {
        source.rootKind = static_cast<std::uint32_t>(kind);
        source.rootOrdinal = ordinal;
        source.resourcePackId = packId;
    };
    if (formal && root.formalOrigin) {
        takeOrigin(root.formalOrigin->rootKind, root.formalOrigin->rootOrdinal, root.formalOrigin->resourcePackId);
    } else if (!formal) {
        // Byte for byte: the overlay lists its files as the editor wrote them.
        for (const EditorRun::OverlayFileOrigin& origin : root.overlayOrigins) {
            if (origin.virtualPath == source.virtualPath) {
                takeOrigin(origin.rootKind, origin.rootOrdinal, origin.resourcePackId);
                break;
            }
        }
    }
    // Layer 0 is a formal root, layer 1 the overlay.
    source.sourceLayer = formal ? 0 : 1;
    return true;
}

ScriptRunResult ScriptLookup::runEditorRunEntryScript(LiveWorld* world, const EditorRun::SearchRoot& root,
                                                      const std::string& path)
{
    ExactRootRead read = readExactRootFile(root, path, "script");
    return runReadEntryScript(world, root, path, read);
}

ScriptRunResult ScriptLookup::runEditorRunEntryScriptFromRoots(LiveWorld* world,
                                                               const std::vector<EditorRun::SearchRoot>& roots,
                                                               const std::string& path)
{
    ExactRootRead read = readFromEditorRunRoots(roots, path, "script");
    // Returns a default result, not a failure, and does so before the world is looked at.
    if (!read.root) {
        logMessage("ScriptAPI: editor-run entry script is missing; using an empty script %s\n", path.c_str());
        return {};
    }
    return runReadEntryScript(world, *read.root, path, read);
}
