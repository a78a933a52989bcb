#include "InstallRecordFile.h"

#include "InstallCheckpoints.h"
#include "InstallRecordText.h"
#include "platform/files/descriptors/SlotCloser.h"
#include "platform/files/writing/DescriptorWrite.h"
#include "platform/files/writing/DurableSteps.h"
#include "update/workspace/SmallFileRead.h"
#include "update/workspace/UpdateWorkspacePaths.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace OnlineUpdate {

namespace {

// The temporary record, opened without following a link and without
// waiting on a pipe. It must be a regular file with a single link before
// it is emptied, so a planted entry of that name never has someone else's
// bytes truncated.
bool writeTemporaryRecord(int stagingFolder, const std::string& text)
{
    const std::string temporary(kInstallRecordTemporaryName);
    int file = ::openat(stagingFolder, temporary.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                        0666);
    SlotCloser closer(file);
    struct stat info {};
    if (file < 0 || ::fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1)
        return false;
    return ::ftruncate(file, 0) == 0 && writeAllBytes(file, text.data(), static_cast<int32_t>(text.size())) &&
           flushToStorage(file);
}

bool publishTemporaryRecord(int stagingFolder, const fs::path& staging)
{
    const std::string temporary(kInstallRecordTemporaryName);
    const std::string record(kInstallRecordName);
    const fs::path temporaryPath = staging / kInstallRecordTemporaryName;
    if (!passInstallCheckpoint(InstallStepKind::Rename, InstallStepMoment::Before, temporaryPath) ||
        !renameEntryAt(stagingFolder, temporary.c_str(), stagingFolder, record.c_str())) {
        ::unlinkat(stagingFolder, temporary.c_str(), 0);
        return false;
    }
    passInstallCheckpoint(InstallStepKind::Rename, InstallStepMoment::After, temporaryPath);
    return true;
}

}  // namespace

ResourceInstallReport readInstallTransaction(const fs::path& collectionRoot)
{
    ResourceInstallReport report;
    report.path = installTransactionPath(collectionRoot);
    // Whether it exists is asked through links; a link itself is then
    // refused by the read below.
    struct stat info {};
    if (::stat(report.path.c_str(), &info) != 0) {
        report.status = errno == ENOENT ? ResourceInstallStatus::NoTransaction : ResourceInstallStatus::RecordUnavailable;
        return report;
    }
    std::string text;
    if (!readSmallRegularFile(report.path, kInstallRecordLimit, text)) {
        report.status = ResourceInstallStatus::RecordUnavailable;
        return report;
    }
    parseInstallTransaction(text, report);
    return report;
}

bool writeInstallTransaction(const fs::path& collectionRoot, int32_t state, std::string_view requestedGameId,
                             const std::vector<ResourceInstallPackage>& packages)
{
    const std::string text = formatInstallTransaction(state, requestedGameId, packages);
    if (text.empty() || text.size() > kInstallRecordLimit)
        return false;
    const fs::path staging = stagingPath(collectionRoot);
    const fs::path record = staging / kInstallRecordName;
    if (!passInstallCheckpoint(InstallStepKind::RecordWrite, InstallStepMoment::Before, record))
        return false;
    int folder = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    SlotCloser closer(folder);
    if (folder < 0 || !writeTemporaryRecord(folder, text) || !publishTemporaryRecord(folder, staging))
        return false;
    // The rename lasts only once the folder is on storage. Should this flush
    // fail the record has still been replaced, and false would tell the
    // caller the opposite.
    flushToStorage(folder);
    passInstallCheckpoint(InstallStepKind::RecordWrite, InstallStepMoment::After, record);
    return true;
}

}  // namespace OnlineUpdate
