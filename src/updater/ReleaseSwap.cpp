#include "updater/ReleaseSwap.h"

#include "updater/FileChecks.h"
#include "updater/FolderRemoval.h"
#include "updater/ReleaseLayout.h"
#include "updater/Rollback.h"

namespace fs = std::filesystem;

namespace ProgramUpdater {

namespace {
UpdateResult rolledBack(const ReleaseLayout& layout, UpdateResult restored)
{
    fs::path failedPath;
    if (!rollbackRelease(layout.entries, layout.backupFolder, failedPath))
        return {UpdateStatus::RollbackFailed, failedPath};
    return restored;
}

// A backup folder at the start means a run ended while the release on disk
// could be mixed: put the previous release back and stop there.
UpdateResult recoverInterruptedUpdate(const ReleaseLayout& layout)
{
    if (!isRealDirectory(layout.backupFolder))
        return {UpdateStatus::RollbackFailed, {}};
    fs::path failedPath;
    if (!rollbackRelease(layout.entries, layout.backupFolder, failedPath))
        return {UpdateStatus::RollbackFailed, failedPath};
    if (!removeDirectoryIfPresent(layout.downloadFolder))
        return {UpdateStatus::CleanupFailed, layout.downloadFolder};
    return {UpdateStatus::InterruptedUpdateRestored, layout.program().live};
}

UpdateResult stagedReleaseIncomplete(const ReleaseLayout& layout, const fs::path& missing)
{
    if (!removeDirectoryIfPresent(layout.downloadFolder))
        return {UpdateStatus::CleanupFailed, layout.downloadFolder};
    return {UpdateStatus::StagedReleaseIncomplete, missing};
}

// Checks both releases and makes the backup folders. Nothing has moved yet
// when these fail, so nothing is rolled back.
UpdateResult prepareSwap(const ReleaseLayout& layout)
{
    for (const ReleaseEntry& entry : layout.entries) {
        if (!hasRequiredFile(entry, entry.live))
            return {UpdateStatus::LiveReleaseIncomplete, entry.live / entry.requiredFile};
    }
    if (!isRealDirectory(layout.stagingFolder))
        return stagedReleaseIncomplete(layout, layout.stagingFolder);
    for (const ReleaseEntry& entry : layout.entries) {
        if (!hasRequiredFile(entry, entry.staged))
            return stagedReleaseIncomplete(layout, entry.staged / entry.requiredFile);
    }
    if (!removeDirectoryIfPresent(layout.downloadFolder))
        return {UpdateStatus::CleanupFailed, layout.downloadFolder};
    for (const fs::path& folder : {layout.backupFolder / "bin", layout.backupFolder / "assets"}) {
        if (!createFolderChain(folder) || !isRealDirectory(folder))
            return {UpdateStatus::SwapFailedRestored, folder};
    }
    return {UpdateStatus::Succeeded, {}};
}

// The new program runs: the update is committed. The backup folder leaves
// its name in one rename before it is removed, so a removal that stops
// half-way leaves a "discard" folder (cleared by the next run) and never a
// partial backup that the next run would restore over the new release.
UpdateResult commitRelease(const ReleaseLayout& layout)
{
    if (!renamePath(layout.backupFolder, layout.discardFolder))
        return {UpdateStatus::CleanupFailed, layout.backupFolder};
    if (!removeDirectoryIfPresent(layout.discardFolder))
        return {UpdateStatus::CleanupFailed, layout.discardFolder};
    if (!removeDirectoryIfPresent(layout.stagingFolder))
        return {UpdateStatus::CleanupFailed, layout.stagingFolder};
    if (!removeEmptyFolder(layout.workFolder))
        return {UpdateStatus::CleanupFailed, layout.workFolder};
    return {UpdateStatus::Succeeded, layout.program().live};
}

UpdateResult swapAndStart(const ReleaseLayout& layout, const ProgramStarter& starter)
{
    for (const ReleaseEntry& entry : layout.entries) {
        if (!renamePath(entry.live, entry.backup))
            return rolledBack(layout, {UpdateStatus::SwapFailedRestored, entry.live});
    }
    for (const ReleaseEntry& entry : layout.entries) {
        if (!renamePath(entry.staged, entry.live))
            return rolledBack(layout, {UpdateStatus::SwapFailedRestored, entry.staged});
    }
    if (!starter(layout.programPath(), layout.program().live))
        return rolledBack(layout, {UpdateStatus::StartFailedRestored, layout.programPath()});
    return commitRelease(layout);
}
}  // namespace

UpdateResult applyStagedRelease(const UpdateRequest& request, const ProgramStarter& starter)
{
    if (request.releaseRoot.empty() || !isKnownTarget(request.target) || !starter)
        return {UpdateStatus::InvalidRequest, {}};
    fs::path root;
    if (!resolveReleaseRoot(request.releaseRoot, root) || !isRealDirectory(root))
        return {UpdateStatus::InvalidReleaseLayout, request.releaseRoot};
    const ReleaseLayout layout = makeReleaseLayout(root, request.target);
    for (const fs::path& folder : {layout.binFolder, layout.assetsFolder, layout.workFolder}) {
        if (!isRealDirectory(folder))
            return {UpdateStatus::InvalidReleaseLayout, folder};
    }
    // What a committed run could not finish removing goes before anything else.
    if (!removeDirectoryIfPresent(layout.discardFolder))
        return {UpdateStatus::CleanupFailed, layout.discardFolder};

    bool failed = false;
    const bool backupFound = probePathExists(layout.backupFolder, failed);
    if (failed)
        return {UpdateStatus::InvalidReleaseLayout, layout.backupFolder};
    if (backupFound)
        return recoverInterruptedUpdate(layout);

    const UpdateResult checked = prepareSwap(layout);
    if (checked.status != UpdateStatus::Succeeded)
        return checked;
    return swapAndStart(layout, starter);
}

}  // namespace ProgramUpdater
