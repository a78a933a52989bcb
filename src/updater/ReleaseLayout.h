#pragma once

#include "updater/UpdateTypes.h"

#include <array>
#include <filesystem>
#include <string_view>

namespace ProgramUpdater {

// Every path one run works on, built from the resolved release root and the
// target. The three entries are always handled in this order: program,
// engine, common.
struct ReleaseLayout {
    std::filesystem::path root;
    std::filesystem::path binFolder;
    std::filesystem::path assetsFolder;
    std::filesystem::path workFolder;
    std::filesystem::path stagingFolder;
    std::filesystem::path downloadFolder;
    std::filesystem::path backupFolder;
    // Where a committed run moves the backup folder in one rename before
    // removing it, so that a half-removed backup is never taken for one to
    // restore.
    std::filesystem::path discardFolder;
    std::filesystem::path programFile;
    std::array<ReleaseEntry, 3> entries;

    const ReleaseEntry& program() const { return entries[0]; }
    // The program the restart runs: the live program folder / program file.
    std::filesystem::path programPath() const { return program().live / programFile; }
};

bool isKnownTarget(std::string_view target);

// The weakly canonical absolute form of `releaseRoot` (the longest existing
// leading part resolved through the system, the rest appended, the whole
// lexically normalised; a relative root taken against the working folder).
// False when the resolution fails or gives no absolute path.
bool resolveReleaseRoot(const std::filesystem::path& releaseRoot, std::filesystem::path& resolved);

// `target` must be one that isKnownTarget accepts.
ReleaseLayout makeReleaseLayout(const std::filesystem::path& root, std::string_view target);

}  // namespace ProgramUpdater
