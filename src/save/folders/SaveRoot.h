#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The current save root: the one folder that every save-file reader and
// writer puts in front of its file name. The live world is written into
// "save\game\" and read back from there; a save commit pins that folder
// and a load may point the root at the folder it reads, for one scope, with
// a ScopedSaveRoot. Nothing else changes the root.
//
// Two recursive mutexes keep saves consistent. saveMutex serialises whole
// save operations (commits, slot copies, recovery, loads, package export
// and install); saveRootMutex guards the root itself and is held only while
// the root is copied or for the life of a ScopedSaveRoot. Where both are
// needed, saveMutex is taken first.

namespace SaveFileManager {

std::recursive_mutex& saveMutex();
std::recursive_mutex& saveRootMutex();

// A copy of the current save root, taken under saveRootMutex. It always
// ends in "\"; "save\game\" unless a ScopedSaveRoot redirects it.
std::string currentSaveRoot();

// The folder a ScopedSaveRoot may point the root at: a valid resource path
// whose first segment is "save" and which has at least one more, with "/"
// turned into "\", ASCII capitals lower-cased, trailing separators dropped
// and one "\" appended ("Save/RPG3/" gives "save\rpg3\"). Empty segments,
// "." and ".." are refused, so the root cannot leave the save tree.
std::optional<std::string> normalizeSaveRoot(std::string_view folder);

// Redirects the current save root for one scope. It holds saveRootMutex
// from construction to destruction, so every reader and writer that this
// thread runs meanwhile uses the redirected root and other threads wait.
// A folder that does not normalise leaves the root alone, releases the
// mutex at once and leaves the guard inactive: the caller must then write
// nothing.
class ScopedSaveRoot {
public:
    explicit ScopedSaveRoot(std::string_view folder);
    ~ScopedSaveRoot();
    ScopedSaveRoot(const ScopedSaveRoot&) = delete;
    ScopedSaveRoot& operator=(const ScopedSaveRoot&) = delete;

    bool isActive() const { return active_; }

private:
    std::string previousRoot_;
    bool locked_ = false;
    bool active_ = false;
};

}  // namespace SaveFileManager
