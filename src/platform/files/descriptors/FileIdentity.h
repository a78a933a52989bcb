#pragma once

#include <cstdint>

// Which file-system object a path or descriptor refers to. Safe file
// operations record an identity when they first look at an entry and compare
// it again before they act, so an entry swapped by another process in the
// meantime is left alone.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t fileIdHigh = 0;  // always 0 on POSIX; upper half of wider file ids
    uint64_t inode = 0;
    uint64_t linkCount = 0;   // when the identity was taken; no part of matching
    bool valid = false;
};

// Both valid and the same object (device, file-id high word and inode).
inline bool identitiesMatch(const FileIdentity& a, const FileIdentity& b)
{
    return a.valid && b.valid && a.device == b.device && a.fileIdHigh == b.fileIdHigh && a.inode == b.inode;
}

// The kind of an entry, queried without following a final symbolic link.
enum class PathKind : int32_t {
    Missing = 0,      // ENOENT or ENOTDIR
    Directory = 1,
    RegularFile = 2,
    Other = 3,        // a link, device, pipe or socket, or a failed query
};

struct PathStatus {
    PathKind kind = PathKind::Other;
    FileIdentity identity;  // valid only for Directory and RegularFile
    uint64_t linkCount = 0;
};
