#pragma once

#include <filesystem>
#include <functional>

namespace ProgramUpdater {

enum class FileOperation { CreateFolder, Rename, Remove };

// Asked before each folder creation, rename (with the source path) and
// removal (with the path of the entry about to go) that the updater makes;
// false makes that one step fail as a refusal of the system would.
using FileOperationHook = std::function<bool(FileOperation operation, const std::filesystem::path& path)>;

// Tests make chosen steps fail through this; an empty hook lets every step
// through, as the program runs.
void setFileOperationHookForTesting(FileOperationHook hook);

// False (with errno set to EIO) when a test hook refuses the step.
bool fileOperationAllowed(FileOperation operation, const std::filesystem::path& path);

}  // namespace ProgramUpdater
