#pragma once

// The save package transfer that runs on the selection scene's install
// runner: reading a package, exporting a game's saves or installing a read
// package. The task works on its own copies and fills only `result`.

#include "platform/tasks/LoadingCancellationToken.h"
#include "platform/tasks/LoadingTaskResult.h"
#include "resourceselect/install/InstallRecords.h"
#include "save/package/SavePackage.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace ResourceSelect {

enum class SaveTransferMode : std::int32_t { Read = 0, Export = 1, Import = 2 };

struct SaveTransferJob {
    SaveTransferMode mode = SaveTransferMode::Read;
    std::int32_t slot = 0;  // export: 0 every saved slot; import: 0 the package's own numbers
    SavePackageTarget identity;
    std::filesystem::path saveFolder;
    std::shared_ptr<const SavePackage::Package> package;  // import only
    std::shared_ptr<ResourceInstallWorkerResult> result;   // a read fills its savePackage
    std::string path;
};

// Export and import hold SaveFileManager::saveMutex for the whole call; a
// read takes no lock. A cancellation is looked at once, before anything is
// touched.
GameLoading::LoadingTaskResult runSaveTransfer(const SaveTransferJob& job,
                                               const GameLoading::LoadingCancellationToken& token);

}  // namespace ResourceSelect
