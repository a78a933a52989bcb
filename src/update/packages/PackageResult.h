#pragma once

// The outcome and the limits of every package operation: extracting a
// downloaded or imported zip package into a new folder, and assembling a
// pack from an installed one and incremental packages. A package comes from
// a server or from the user's disk, so each refusal has a status of its own
// that the resource selection scene can explain.

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace OnlineUpdate {

enum class PackageStatus : std::int32_t {
    Completed = 0,
    InvalidArguments = 1,       // an argument or a catalog value is unusable
    PackageUnreadable = 2,      // missing, not a regular file, or unreadable
    PackageMismatch = 3,        // size or CRC-32 differs from the catalog; a base's record differs
    TargetExists = 4,
    TargetInaccessible = 5,     // cannot be examined, or its parent is missing or no real folder
    ArchiveUnreadable = 6,      // no zip archive that can be read
    TooManyEntries = 7,
    UncompressedTooLarge = 8,   // one entry or all of them together
    InsufficientSpace = 9,      // too little free space, or a write ran out of space or quota
    InvalidEntryPath = 10,      // empty, malformed or not in normal form
    ConflictingEntryPaths = 11, // equal ignoring ASCII case, or a file also used as a folder
    UnsupportedEntry = 12,      // encrypted, another method, a link or special file, a folder with data
    MissingGameProfile = 13,
    UnexpectedGameProfile = 14,
    MissingCommonVersion = 15,
    MissingEngineFiles = 16,
    InvalidCommonVersion = 17,
    MissingProgram = 18,
    MissingUpdater = 19,
    DirectoryFailure = 20,      // a folder could not be created or examined
    WriteFailure = 21,          // extracting, copying or writing failed, or a record did not read back
    GameProfileUnreadable = 22, // too large or unreadable
    GameProfileInvalid = 23,    // does not parse, no id, bad fields or wrong incremental records
    GameIdMismatch = 24,
    GameVersionMismatch = 25,
    EngineVersionIncompatible = 26,
    DependencyMismatch = 27,
    ResourceKindMismatch = 28,
    CleanupIncomplete = 29,     // never produced here: callers whose own cleanup failed
};

// Four caps, none of which may be 0 but the reserve.
struct PackageLimits {
    std::uint64_t maxEntries = 0;
    std::uint64_t maxUncompressedBytes = 0;
    std::uint64_t maxProfileBytes = 0;   // a "game_profile.ini", read or edited
    std::uint64_t freeSpaceReserve = 0;  // free bytes that must remain after extraction
};

// What every caller passes: 500,000 entries, 256 GiB uncompressed, 16 MiB
// manifests and 64 MiB of free space left over.
inline constexpr PackageLimits kPackageLimits{500000, 274877906944ull, 16777216, 67108864};

struct PackageInstallResult {
    PackageStatus status = PackageStatus::InvalidArguments;
    std::string entryName;             // the zip entry a failure concerns, or a missing required one
    std::filesystem::path subjectPath; // the file or folder a failure concerns; the new folder on success
    std::uint64_t fileEntryCount = 0;  // file entries the entry pass accepted
    std::uint64_t uncompressedBytes = 0;
    std::uint64_t availableBytes = 0;  // set by the free-space check only
    bool spaceReported = false;        // availableBytes was set
    std::uint32_t archiveError = 0;    // the zip library's error number after a reader failure
    // 0 checking; 1 the target is being created and filled; 2 and 3 an
    // assembly copying its base and its packages; 4 all written.
    std::uint32_t phase = 0;
    std::error_code error;             // the failing file operation's errno, generic category
    bool cleanupIncomplete = false;    // the new folder could not be removed after a failure
};

// The status of a failed write: 9 when it ran out of space (ENOSPC) or quota
// (EDQUOT), which the user can mend, else 21.
inline PackageStatus writeFailureStatus(int errnoValue)
{
    return errnoValue == ENOSPC || errnoValue == EDQUOT ? PackageStatus::InsufficientSpace
                                                        : PackageStatus::WriteFailure;
}

}  // namespace OnlineUpdate
