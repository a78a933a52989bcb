/*
 * Turns a layout request into a filled layout or refuses it. The four roots are made canonical
 * first, then compared as paths and as objects on disk; after that the routing state is copied and
 * held against them, and the sink files come last because they are judged against the canonical
 * output root. The first failed check ends the build, and the layout may by then be partly filled,
 * so its contents count only after a true result.
 */
#include "EditorRunLayoutValidation.h"

#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/paths/PathResolution.h"
#include "platform/routing/ResourceKey.h"
#include "platform/routing/ResourcePath.h"

#include <exception>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t kRootCount = 4;
constexpr size_t kSinkCount = 3;

// A path such as "/a/b/" has an empty filename, and its parent is "/a/b". The root itself also has
// an empty filename and is its own parent, so without the root test the loop would not end.
fs::path withoutTrailingSeparators(fs::path path)
{
    while (path != path.root_path() && path.filename().empty())
        path = path.parent_path();
    return path;
}

bool isNestedOrSame(const fs::path& a, const fs::path& b)
{
    return isPathWithin(a, b) || isPathWithin(b, a);
}

// Stricter than the identity alone: the same folder is refused when its link count differs from
// the recorded one.
bool sameObjectAndLinks(const FileIdentity& actual, const FileIdentity& expected)
{
    return identitiesMatch(actual, expected) && actual.linkCount == expected.linkCount;
}

// Every routing root must be absolute and must neither contain nor lie in a
// session folder: a pack inside the overlay would be read and overwritten
// through both routes. Accepted roots are stored back in root form.
bool checkRoutingRoot(std::string& root, const std::vector<fs::path>& sessionRoots)
{
    if (root.empty())
        return true;
    // A zero byte would end the path early in any call that takes a C string.
    if (root.find('\0') != std::string::npos || !isValidUtf8(root))
        return false;
    const fs::path normal = fs::path(root).lexically_normal();
    if (!normal.is_absolute())
        return false;
    root = normalizeRootPath(normal.generic_string());
    const fs::path folder = withoutTrailingSeparators(normal);
    for (const fs::path& sessionRoot : sessionRoots) {
        if (isNestedOrSame(folder, sessionRoot))
            return false;
    }
    return true;
}

bool checkRoutingRoots(RoutingState& routing, const std::vector<fs::path>& sessionRoots)
{
    // The pointers reach into the routing vectors, so those must not grow or shrink until the loop
    // below has rewritten the strings.
    std::vector<std::string*> roots = {&routing.collectionRoot, &routing.activePackRoot, &routing.uiRoot,
                                       &routing.commonRoot};
    for (std::string& root : routing.dependencyRoots)
        roots.push_back(&root);
    for (std::string& root : routing.uiFallbackRoots)
        roots.push_back(&root);
    for (std::string& root : routing.furtherCommonRoots)
        roots.push_back(&root);
    for (std::string* root : roots) {
        if (!checkRoutingRoot(*root, sessionRoots))
            return false;
    }
    return true;
}

}  // namespace

bool validateSinkPath(const std::string& path, const fs::path& canonicalOutputRoot, fs::path& canonicalFile,
                      std::string& fileFolder)
{
    canonicalFile.clear();
    fileFolder.clear();
    if (path.empty() || path.find('\0') != std::string::npos || !isValidUtf8(path))
        return false;
    const fs::path given(path);
    if (!given.is_absolute())
        return false;
    // A path ending in a separator has no file name, and ".." would step back out of the folder
    // resolved next.
    const fs::path name = given.filename();
    if (name.empty() || name == "." || name == "..")
        return false;
    std::string folderText;
    fs::path folder;
    // Only the parent is resolved, so the file itself need not exist yet.
    if (!resolveCanonicalDirectory(given.parent_path().string(), folderText, folder))
        return false;
    const fs::path file = folder / name;
    // With output root /run/out, the path /run/out/../a.log has the canonical folder /run, so the
    // file becomes /run/a.log and is refused.
    if (!isPathWithin(canonicalOutputRoot, file) || isSamePath(canonicalOutputRoot, file))
        return false;
    canonicalFile = file;
    fileFolder = normalizeRootPath(folder.generic_string());
    return !canonicalFile.empty() && !fileFolder.empty();
}

bool buildEditorRunLayout(const File::EditorRunLayoutRequest& request, const File::EditorRunRootIdentities* expected,
                          EditorRunFileLayout& layout)
{
    try {
        layout = {};
        // The tables run in parallel: index i means the same root in each, in the order of
        // EditorRunRootIdentities, and index 3 is the output root used for the sinks below.
        std::string* rootTexts[kRootCount] = {&layout.overlayRoot, &layout.saveRoot, &layout.applicationStateRoot,
                                              &layout.outputRoot};
        FileIdentity* rootIdentities[kRootCount] = {&layout.overlayIdentity, &layout.saveIdentity,
                                                    &layout.applicationStateIdentity, &layout.outputIdentity};
        const std::string* requested[kRootCount] = {&request.overlayRoot, &request.saveRoot,
                                                    &request.applicationStateRoot, &request.outputRoot};
        std::vector<fs::path> roots(kRootCount);
        for (size_t i = 0; i < kRootCount; ++i) {
            if (!resolveCanonicalDirectory(*requested[i], *rootTexts[i], roots[i]))
                return false;
        }
        for (size_t i = 0; i < kRootCount; ++i) {
            for (size_t j = i + 1; j < kRootCount; ++j) {
                if (isNestedOrSame(roots[i], roots[j]))
                    return false;
            }
        }
        for (size_t i = 0; i < kRootCount; ++i) {
            if (!directoryIdentityOfPath(roots[i].string(), *rootIdentities[i]))
                return false;
            if (expected && !sameObjectAndLinks(*rootIdentities[i], (*expected)[i]))
                return false;
        }
        // The same folder under two names (a bind mount) is caught by identity.
        for (size_t i = 0; i < kRootCount; ++i) {
            for (size_t j = i + 1; j < kRootCount; ++j) {
                if (identitiesMatch(*rootIdentities[i], *rootIdentities[j]))
                    return false;
            }
        }

        layout.routing = File::snapshotRoutingState();
        if (!checkRoutingRoots(layout.routing, roots))
            return false;

        const std::string* sinkPaths[kSinkCount] = {&request.diagnosticsPath, &request.logPath, &request.tracePath};
        std::string* sinkTexts[kSinkCount] = {&layout.diagnosticsPath, &layout.logPath, &layout.tracePath};
        std::string* sinkFolders[kSinkCount] = {&layout.diagnosticsFolder, &layout.logFolder, &layout.traceFolder};
        FileIdentity* folderIdentities[kSinkCount] = {&layout.diagnosticsFolderIdentity,
                                                      &layout.logFolderIdentity, &layout.traceFolderIdentity};
        fs::path files[kSinkCount];
        for (size_t i = 0; i < kSinkCount; ++i) {
            if (!validateSinkPath(*sinkPaths[i], roots[3], files[i], *sinkFolders[i]))
                return false;
            *sinkTexts[i] = files[i].string();
        }
        // Canonical paths are compared, so two spellings of one file count as the same file.
        if (isSamePath(files[0], files[1]) || isSamePath(files[0], files[2]) || isSamePath(files[1], files[2]))
            return false;
        for (size_t i = 0; i < kSinkCount; ++i) {
            // The stored folder ends in a separator, which is taken off for opening. Sinks may
            // share a folder, so equal identities are no reason to refuse.
            if (!directoryIdentityOfPath(normalizedDirectoryPath(*sinkFolders[i]), *folderIdentities[i]))
                return false;
        }
        return true;
    } catch (const std::exception&) {
        // Path operations and allocations can throw; here that is one more refusal.
        return false;
    }
}
