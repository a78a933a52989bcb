/*
 * Empties one folder, named by a resource path, of its files. The write route is resolved together
 * with the layout state and generation, and that state picks the method: through open descriptors
 * with repeated layout checks when a layout is installed, by plain paths otherwise. Neither method
 * undoes anything, so after a false result some files may already be gone.
 */
#include "DirectoryCopy.h"
#include "platform/editorrun/EditorRunLayout.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/directories/DeleteVerification.h"
#include "platform/files/directories/DirectoryFileListing.h"
#include "platform/files/directories/DirectoryListing.h"
#include "platform/files/paths/CaseInsensitiveLookup.h"
#include "platform/files/paths/PathResolution.h"
#include "platform/log/Log.h"
#include "platform/routing/ReadCandidates.h"
#include "platform/routing/ResourceKey.h"
#include "platform/routing/ResourcePath.h"

#include <cstdio>
#include <unistd.h>

// Deleting a save slot: its regular files go, subfolders stay.

namespace {

// Resetting the slot to -1 makes a second call on it harmless.
void closeSlot(int& slot)
{
    if (slot >= 0)
        ::close(slot);
    slot = -1;
}

// Under an editor-run layout: by descriptor from the layout's open root,
// creating the folder when missing (it is then found empty).
bool clearAnchored(const RoutedResourcePath& route, File::EditorRunFileLayoutState state, uint64_t generation)
{
    const AnchorCheck layoutUnchanged = [state, generation] { return isEditorRunLayoutCurrent(state, generation); };
    if (!route.anchored)
        return false;
    int root = -1;
    if (!openRouteRoot(route, root))
        return false;
    const std::vector<std::string> segments = splitRouteSegments(route.relative);
    int folder = -1;
    // A relative path that is not empty but yields no segments is refused, since an empty chain
    // would stand for the root itself.
    if ((!route.relative.empty() && segments.empty()) ||
        !openDirectoryChain(root, segments, segments.size(), true, false, folder)) {
        closeSlot(root);
        return false;
    }
    bool listed = false;
    // With an outdated layout nothing is listed and `listed` stays false, so the skipped listing
    // is not mistaken for an empty folder.
    const std::vector<std::string> entries = layoutUnchanged() ? listDirectoryEntries(folder, &listed)
                                                               : std::vector<std::string>{};
    bool cleared = listed;
    for (size_t index = 0; cleared && index < entries.size(); ++index) {
        const PathStatus status = queryStatusAt(folder, entries[index]);
        if (status.kind == PathKind::Directory)
            continue;
        // Any entry that is neither a directory nor a regular file with a single link ends the
        // clearing, and the entries after it stay.
        cleared = status.kind == PathKind::RegularFile && status.linkCount == 1 &&
                  removeChildFileVerified(folder, entries[index], layoutUnchanged);
    }
    closeSlot(folder);
    // The layout can change during the removals, so success also needs it to be current at the
    // end.
    return cleared && layoutUnchanged();
}

bool clearByPath(const RoutedResourcePath& route)
{
    std::string folder = resolveUnderRoot(route.root, route.relative);
    // Trailing slashes go, but a lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty())
        return false;
    const PathKind kind = queryPathStatus(folder).kind;
    // A missing folder counts as cleared and is not created, unlike in clearAnchored.
    if (kind == PathKind::Missing)
        return true;
    if (kind != PathKind::Directory)
        return false;
    bool cleared = true;
    for (const std::string& name : listFilesAtPath(folder, 0)) {
        const std::string file = joinRootPath(folder, name);
        // One failed removal does not stop the loop: the remaining files are still tried and the
        // result is false.
        if (std::remove(file.c_str()) != 0) {
            logMessage("Can not remove file %s\n", file.c_str());
            cleared = false;
        }
    }
    return cleared;
}

}  // namespace

bool File::clearDirectoryFiles(std::string_view folder)
{
    if (!isValidResourcePath(folder) || namesSlotZeroFolder(folder))
        return false;
    EditorRunFileLayoutState state = EditorRunFileLayoutState::NotInstalled;
    uint64_t generation = 0;
    const RoutedResourcePath route = resolveWriteRoute(folder, &state, &generation);
    // Without a root or a joined path there is no folder to act on, so this stops before either
    // method runs.
    if (route.root.empty() || joinRootPath(route.root, route.relative).empty())
        return false;
    if (state == EditorRunFileLayoutState::Installed)
        return clearAnchored(route, state, generation);
    return clearByPath(route);
}
