#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace ProgramUpdater {

// What the caller asks for: the release root as given (it may be relative)
// and the program release target.
struct UpdateRequest {
    std::filesystem::path releaseRoot;
    std::string target;
};

// The outcome of one updater run; the numbers are the updater's exit-3
// message and must stay as they are.
enum class UpdateStatus : std::int32_t {
    Succeeded = 0,
    InvalidRequest = 1,
    InvalidReleaseLayout = 2,
    StagedReleaseIncomplete = 3,
    LiveReleaseIncomplete = 4,
    SwapFailedRestored = 6,
    StartFailedRestored = 7,
    RollbackFailed = 8,
    CleanupFailed = 9,
    InterruptedUpdateRestored = 10,
};

struct UpdateResult {
    UpdateStatus status = UpdateStatus::Succeeded;
    // What failed, or the live program folder; empty where nothing names it.
    std::filesystem::path path;
};

// One folder that is swapped as a whole. Its required file (relative to the
// folder) must be a regular file for the folder to count as complete.
struct ReleaseEntry {
    std::filesystem::path live;
    std::filesystem::path staged;
    std::filesystem::path backup;
    std::filesystem::path requiredFile;
};

// Starts the program at the first path with the second as its working
// folder; true when it has started.
using ProgramStarter = std::function<bool(const std::filesystem::path& program,
                                          const std::filesystem::path& workingDirectory)>;

}  // namespace ProgramUpdater
