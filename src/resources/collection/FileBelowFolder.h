#pragma once

// Reading one small file below a folder by its relative name, with a size
// cap, for checks that must look at a pack's files directly (not through
// the resource routing), such as the manifest check before a pack folder is
// deleted.

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

enum class FileBelowFolderStatus : int32_t {
    Read = 0,
    Missing = 1,
    InvalidName = 2,  // an empty, absolute or escaping name, or a NUL byte
    Unreadable = 3,   // present but not a readable regular file, a short read, or no memory
    TooLarge = 4,     // more than kFileBelowFolderLimit bytes
};

inline constexpr uint64_t kFileBelowFolderLimit = 16u * 1024u * 1024u;

struct FileBelowFolder {
    FileBelowFolderStatus status = FileBelowFolderStatus::Unreadable;
    std::vector<char> bytes;  // empty unless Read
};

// Reads `folder` joined with `name` ("\\" taken as "/"). Only regular files
// are opened, so a pipe or device in the file's place never blocks the read.
FileBelowFolder readFileBelowFolder(const std::filesystem::path& folder, std::string_view name);
