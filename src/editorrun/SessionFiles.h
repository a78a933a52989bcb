#pragma once

#include "platform/files/descriptors/FileIdentity.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The file checks of an editor-run session load. Files the editor hands
// over are opened relative to the already opened session folder, read-only,
// without following a symbolic link or waiting on a special file, and
// close-on-exec; they must be regular files with exactly one link, are read
// whole within a byte limit and are taken only when their state is the same
// before and after the read. Nothing here logs.

namespace EditorRun {

enum class SessionEntryKind : std::int32_t { Directory = 0, RegularFile = 1, Other = 2 };

// The state of an open file or folder, compared before and after a read.
struct SessionFileIdentity {
    SessionEntryKind kind = SessionEntryKind::Other;
    std::uint64_t device = 0;
    std::uint64_t reserved = 0;  // always 0 on POSIX
    std::uint64_t inode = 0;
    std::uint64_t linkCount = 0;
    std::uint64_t size = 0;  // a negative size counts as 0
    // The modification time's seconds shifted left by 32, exclusive-or its
    // nanoseconds.
    std::uint64_t modificationStamp = 0;

    bool operator==(const SessionFileIdentity&) const = default;
};

// False when the descriptor is negative or its status cannot be read.
bool readFileIdentity(int descriptor, SessionFileIdentity& identity);

// Opens a folder by path (not through a final link) into `slot`, closing
// what the slot held; false, with the slot at -1, unless it is a folder.
bool openDirectoryChecked(const std::filesystem::path& path, int& slot);

// Opens the folder `relative` below the open folder `root`, one element at a
// time and never through a symbolic link, into `slot`; `identity` is the
// opened folder's. Empty elements (a trailing separator) are skipped; "."
// and ".." are refused.
bool openDirectoryBelow(int root, const std::filesystem::path& relative, int& slot, FileIdentity& identity);

enum class OpenFileResult : std::int32_t {
    Opened = 0,         // a regular file with exactly one link
    Missing = 1,
    NotSingleFile = 2,  // a folder, pipe, device or hard-linked file; nothing left open
    Failed = 3,         // any other failure, a symbolic link in the file's place included
};

OpenFileResult openRegularFileAt(int directory, std::string_view name, int& slot, SessionFileIdentity& identity);

enum class ReadFileResult : std::int32_t {
    Read = 0,
    TooLarge = 1,
    NotTheOpenedFile = 2,  // no longer the regular single-link file that was opened
    ReadFailed = 3,        // a read error or a file that ended early
    Changed = 4,           // the file changed while it was read
};

inline constexpr std::uint64_t kMaxSessionFileBytes = 1048576;

// Reads the whole file of `descriptor` into `bytes`, which is empty on
// every result but Read.
ReadFileResult readRegularFileChecked(int descriptor, const SessionFileIdentity& opened, std::string& bytes);

// Test seam: runs on the calling thread between a session file's read and
// its second identity, so a test can change the file right there. An empty
// function removes it.
void setSessionReadHookForTesting(std::function<void(int fileDescriptor)> hook);

}  // namespace EditorRun
