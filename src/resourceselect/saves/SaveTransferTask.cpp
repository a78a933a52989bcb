/*
 * Runs one save package job to completion and reports it as a loading result. The job's mode picks
 * a read, an export or an install. Each leaves a success flag and an error text, from which the
 * result is built at the end.
 */
#include "resourceselect/saves/SaveTransferTask.h"

#include "save/folders/SaveRoot.h"
#include "save/package/SavePackageExport.h"
#include "save/package/SavePackageRead.h"

#include <mutex>

namespace ResourceSelect {

GameLoading::LoadingTaskResult runSaveTransfer(const SaveTransferJob& job,
                                               const GameLoading::LoadingCancellationToken& token)
{
    using GameLoading::LoadingTaskResult;
    if (token.isCancellationRequested())
        return LoadingTaskResult::cancelled();
    std::string error;
    bool succeeded = false;
    switch (job.mode) {
    case SaveTransferMode::Read:
        // The read fills the caller's shared record; without one the job fails and the error text
        // stays empty.
        succeeded = job.result && SavePackage::readPackage(job.path, job.result->savePackage, error);
        break;
    case SaveTransferMode::Export: {
        // The case has its own block so that the lock is released as soon as the export ends.
        const std::lock_guard<std::recursive_mutex> guard(SaveFileManager::saveMutex());
        succeeded = SavePackage::exportPackage(job.saveFolder, job.identity, static_cast<std::uint32_t>(job.slot),
                                               job.path, error);
        break;
    }
    case SaveTransferMode::Import: {
        const std::lock_guard<std::recursive_mutex> guard(SaveFileManager::saveMutex());
        succeeded = job.package &&
                    job.package->install(job.identity, job.saveFolder, static_cast<std::uint32_t>(job.slot), error);
        break;
    }
    }
    return succeeded ? LoadingTaskResult::success() : LoadingTaskResult::failure(error);
}

}  // namespace ResourceSelect
