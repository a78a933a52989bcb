/*
 * Runs a package through two stages, checks that write nothing and then the filling of a new
 * folder. One PackageRun carries the descriptors, the measured size and CRC-32, the entry plan and
 * the result from step to step. A step that returns false has already set the result, and the
 * steps after it are skipped. Once the target folder has been created, each failure goes through
 * the cleanup that removes it.
 */
#include "update/packages/PackageVerification.h"

#include "update/artifacts/Crc32.h"
#include "update/artifacts/Crc32Text.h"
#include "update/packages/PackageRun.h"
#include "update/packages/TemporaryCleanup.h"
#include "update/workspace/WorkspaceEntries.h"

#include "platform/files/descriptors/SlotCloser.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

// The package, opened once without following a link and without waiting
// on a pipe, and only if it is a regular file.
bool openPackage(PackageRun& run)
{
    const fs::path& path = run.request.packagePath;
    run.package = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (run.package < 0)
        return run.failWithErrno(PackageStatus::PackageUnreadable, errno, path);
    // Asked of the open descriptor and not of the path, so the file examined is the file read
    // later, even if the path is replaced meanwhile.
    struct stat info {};
    if (::fstat(run.package, &info) != 0)
        return run.failWithErrno(PackageStatus::PackageUnreadable, errno, path);
    if (!S_ISREG(info.st_mode))
        return run.fail(PackageStatus::PackageUnreadable, path);
    return true;
}

// The target must not exist yet; its parent must be a real folder.
bool checkTarget(PackageRun& run)
{
    const fs::path& target = run.request.targetPath;
    struct stat info {};
    // lstat does not follow links, so even a dangling link at the target counts as existing.
    if (::lstat(target.c_str(), &info) == 0)
        return run.fail(PackageStatus::TargetExists, target);
    // ENOENT is the one good answer, but a missing parent gives it too, which is why the parent is
    // examined next.
    if (errno != ENOENT)
        return run.failWithErrno(PackageStatus::TargetInaccessible, errno, target);
    const fs::path parent = target.parent_path();
    // A bare relative name such as "pack" has an empty parent and is refused.
    if (parent.empty() || !isDirectoryNoFollow(parent))
        return run.fail(PackageStatus::TargetInaccessible, parent);
    return true;
}

bool checkPackageFile(PackageRun& run)
{
    const fs::path& path = run.request.packagePath;
    // An errno of 0 would make an error code that means success, so EIO stands in for it.
    if (!computeDescriptorCrc32(run.package, run.packageCrc32, run.packageSize))
        return run.failWithErrno(PackageStatus::PackageUnreadable, errno != 0 ? errno : EIO, path);
    // The CRC-32 is compared as text, so the expected value must be in the exact form
    // formatCrc32Hex gives. An import has nothing to compare with.
    if (!run.isLocalImport() && (run.packageSize != run.request.expectedSize ||
                                 formatCrc32Hex(run.packageCrc32) != run.request.expectedCrc32))
        return run.fail(PackageStatus::PackageMismatch, path);
    return true;
}

bool openArchive(PackageRun& run)
{
    // The reader gets the same descriptor and the size counted while hashing, so the archive read
    // is the one just checked.
    switch (run.reader.open(run.package, run.packageSize, run.request.limits.maxEntries)) {
    case Zip::ZipArchiveReader::OpenResult::Opened:
        return true;
    case Zip::ZipArchiveReader::OpenResult::TooManyEntries:
        return run.fail(PackageStatus::TooManyEntries, run.request.packagePath);
    case Zip::ZipArchiveReader::OpenResult::NotZip:
        break;
    }
    run.result.archiveError = run.reader.lastError();
    return run.fail(PackageStatus::ArchiveUnreadable, run.request.packagePath);
}

// Everything up to the creation of the target: nothing is written.
bool checkBeforeWriting(PackageRun& run)
{
    // The order matters: the package must be open before it is hashed, and hashed before the
    // archive reader gets its size. Looking at the target first spares hashing a large package
    // that has nowhere to go.
    return checkPackageArguments(run) && openPackage(run) && checkTarget(run) && checkPackageFile(run) &&
           openArchive(run) && runEntryPass(run) && checkPackageLayout(run) && checkFolderConflicts(run) &&
           checkFreeSpace(run);
}

bool finish(PackageRun& run)
{
    switch (run.request.kind) {
    case PackageKind::Resource:
        return run.isLocalImport() ? finishResourceImport(run) : finishResourceDownload(run);
    case PackageKind::Common:
        return finishCommonPackage(run);
    case PackageKind::Program:
        return finishProgramPackage(run);
    }
    // Reached only by a kind value outside the enumerators.
    return run.fail(PackageStatus::InvalidArguments);
}

// From the target's creation on: a failure removes the target again.
PackageInstallResult writeTarget(PackageRun& run, bool& created)
{
    const fs::path& target = run.request.targetPath;
    run.result.phase = 1;
    // Creation can fail before or after the folder is made. `created` tells which, so a folder
    // this run did not make is left alone.
    if (!createTargetFolder(run, created))
        return finishWithTemporaryCleanup(run.result, target, created);
    if (!extractEntries(run))
        return finishWithTemporaryCleanup(run.result, target, true);
    // Set before finishing, so a refusal by the manifest checks or a failed record write also
    // reports phase 4.
    run.result.phase = 4;
    if (!finish(run)) {
        if (run.request.preview)
            *run.request.preview = PackageImportPreview{};
        return finishWithTemporaryCleanup(run.result, target, true);
    }
    // The status starts as InvalidArguments, so success has to be set explicitly.
    run.result.status = PackageStatus::Completed;
    run.result.subjectPath = target;
    return run.result;
}

}  // namespace

std::string programEntryName(const PackageRequest& request)
{
    return request.programFolder.empty() ? std::string() : request.programFolder + "/" + request.programFile;
}

PackageInstallResult verifyAndExtractPackage(const PackageRequest& request)
{
    if (request.preview)
        *request.preview = PackageImportPreview{};
    PackageRun run(request);
    // Both slots still hold -1 here and are filled later by the steps; the closers then act on
    // every way out, exceptions included.
    SlotCloser closePackage(run.package);
    SlotCloser closeTarget(run.target);
    if (!checkBeforeWriting(run))
        return run.result;
    // Declared outside the try block so that the handler can tell whether there is a folder to
    // remove.
    bool created = false;
    try {
        return writeTarget(run, created);
    } catch (const std::exception&) {
        // Out of memory part way: the half-made folder still goes.
        if (created)
            (void)finishWithTemporaryCleanup(run.result, request.targetPath, true);
        throw;
    }
}

}  // namespace OnlineUpdate
