/*
 * Completes a common or program package once its files are in the target folder. A common package
 * gets its version file settled and the archive's CRC-32 recorded in it, and an import also gets
 * its preview filled. A program package has its required files looked up on disk and, on Linux,
 * its two programs made executable. Both need the extraction to be done and run.target open, and
 * the common path also relies on the layout flag from the entry pass.
 */
#include "update/packages/PackageRun.h"

#include "update/artifacts/CommonVersionFile.h"
#include "update/artifacts/Crc32Text.h"
#include "update/records/InstalledRecordFile.h"
#include "update/workspace/WorkspaceEntries.h"

#include "platform/files/descriptors/SlotCloser.h"
#include "platform/files/writing/DescriptorWrite.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

constexpr const char* kVersionFileName = "version.ini";
constexpr mode_t kExecutableMode = 0755;

// A common download without a "version.ini" gets one naming its release.
bool writeReleaseVersionFile(PackageRun& run, const fs::path& versionFile)
{
    // Needs commonRelease to be set, which the caller ensures by coming here for downloads only.
    // Version "1.2.0" gives a [Common] section with the line "Version=1.2.0".
    const std::string text = "[Common]\nVersion=" + run.request.commonRelease->version + "\n";
    int file = ::openat(run.target, kVersionFileName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    SlotCloser closeFile(file);
    // EIO stands in when the write failed without setting errno, so the result does not carry an
    // error of 0.
    if (file < 0 || !writeAllBytes(file, text.data(), static_cast<std::int32_t>(text.size())))
        return run.failWithErrno(writeFailureStatus(errno), errno != 0 ? errno : EIO, versionFile);
    const int written = file;
    file = -1;
    if (::close(written) != 0)
        return run.failWithErrno(writeFailureStatus(errno), errno, versionFile);
    return true;
}

// Exactly rwxr-xr-x on the program or the updater, set on the opened file.
bool makeExecutable(PackageRun& run, const std::string& entry)
{
    const fs::path path = run.request.targetPath / entry;
    // O_NONBLOCK keeps the open from waiting on a pipe; the type check below then refuses anything
    // but a regular file.
    int file = ::openat(run.target, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    SlotCloser closeFile(file);
    struct stat info {};
    if (file < 0 || ::fstat(file, &info) != 0)
        return run.failWithErrno(PackageStatus::WriteFailure, errno, path);
    if (!S_ISREG(info.st_mode))
        return run.fail(PackageStatus::WriteFailure, path);
    // fchmod ignores the process's umask, unlike the mode given when a file is created, so the
    // bits come out exactly as named.
    if (::fchmod(file, kExecutableMode) != 0)
        return run.failWithErrno(PackageStatus::WriteFailure, errno, path);
    return true;
}

}  // namespace

bool finishCommonPackage(PackageRun& run)
{
    const PackageRequest& request = run.request;
    const bool download = request.commonRelease.has_value();
    const fs::path versionFile = request.targetPath / kVersionFileName;
    if (download && !run.layout.commonVersion && !writeReleaseVersionFile(run, versionFile))
        return false;

    InstalledRecordFile file(versionFile, kMaxCommonVersionFileBytes);
    std::string version;
    // A download must name the release's version whether the file came from the package or was
    // just written. An import accepts whatever version can be read.
    if (!file.read() || !readCommonVersion(file.text(), version) ||
        (download && version != request.commonRelease->version))
        return run.fail(PackageStatus::InvalidCommonVersion, versionFile);
    // An import has no expected CRC-32, so the one computed from the package itself is recorded.
    const std::string crc32 = download ? request.expectedCrc32 : formatCrc32Hex(run.packageCrc32);
    CommonVersionFile written;
    // The edited text is parsed again, and success needs the old version unchanged next to the new
    // CRC-32, so an edit that disturbed the file is caught here.
    if (!file.setOrRemove(kCommonSection, kInstalledArtifactKey, crc32) ||
        !parseCommonVersionFile(file.text(), written) || written.version != version ||
        written.installedArtifactCrc32 != crc32)
        return run.fail(PackageStatus::WriteFailure, versionFile);

    if (!download) {
        // Every import must come with a preview to fill; importAs provides it.
        PackageImportPreview& preview = *request.preview;
        preview.id = "common";
        preview.name = "common";
        preview.version = version;
        preview.packageSize = run.packageSize;
        preview.packageCrc32 = crc32;
        preview.isCommon = true;
    }
    return true;
}

bool finishProgramPackage(PackageRun& run)
{
    const PackageRequest& request = run.request;
    const std::string program = programEntryName(request);
    // The order decides which status is reported when several files are missing: the program comes
    // first, the common version file last.
    const struct {
        std::string entry;
        PackageStatus missing;
    } required[] = {
        {program, PackageStatus::MissingProgram},
        {request.updaterEntry, PackageStatus::MissingUpdater},
        {"assets/engine/font/font.ttf", PackageStatus::MissingEngineFiles},
        {"assets/common/version.ini", PackageStatus::MissingCommonVersion},
    };
    for (const auto& file : required) {
        // checkPackageLayout looked at names in the archive; this looks at the files on disk, and
        // a link in place of one does not count.
        const fs::path path = request.targetPath / file.entry;
        if (!isRegularFileNoFollow(path))
            return run.fail(file.missing, path);
    }
    // Only the Linux program needs its execute bits; the Windows one has none.
    if (request.programFile == "veskara")
        return makeExecutable(run, program) && makeExecutable(run, request.updaterEntry);
    return true;
}

}  // namespace OnlineUpdate
