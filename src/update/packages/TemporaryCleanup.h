#pragma once

#include "update/packages/PackageResult.h"

#include <filesystem>

namespace OnlineUpdate {

// Ends a failed package operation that already made its new folder: with
// `remove` set the folder goes with everything below it (links removed as
// links), and `cleanupIncomplete` is set when that failed, when the folder
// still stands afterwards or when that cannot be told. Nothing else of
// `result` changes; with `remove` clear it passes through untouched.
PackageInstallResult finishWithTemporaryCleanup(PackageInstallResult result,
                                                const std::filesystem::path& temporaryPath, bool remove);

}  // namespace OnlineUpdate
