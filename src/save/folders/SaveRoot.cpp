/*
 * Keeps the save root as one string and hands out copies of it under saveRootMutex. ScopedSaveRoot
 * swaps in a normalised folder, keeps the old string and the lock, and gives both back when its
 * scope ends. The mutex is recursive, so currentSaveRoot still works on the thread that holds the
 * guard.
 */
#include "SaveRoot.h"

#include "platform/routing/ResourcePath.h"
#include "platform/text/PathParts.h"
#include "platform/text/StringUtils.h"

#include <algorithm>

namespace SaveFileManager {

namespace {

// Function-local, so that the root exists before any static initialiser of
// another file could ask for it.
std::string& rootStorage()
{
    static std::string root(saveGameFolder);
    return root;
}

}  // namespace

std::recursive_mutex& saveMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::recursive_mutex& saveRootMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::string currentSaveRoot()
{
    std::lock_guard lock(saveRootMutex());
    return rootStorage();
}

std::optional<std::string> normalizeSaveRoot(std::string_view folder)
{
    if (!File::isValidResourcePath(folder))
        return std::nullopt;
    std::string text = toLowerCopy(folder);
    std::replace(text.begin(), text.end(), '/', '\\');
    while (!text.empty() && text.back() == '\\')
        text.pop_back();
    if (text.empty())
        return std::nullopt;

    // "save\\rpg3" has an empty middle segment and is refused in the loop; a plain "save" has one
    // segment and fails the size test after it.
    const std::vector<std::string> segments = splitString(text, "\\");
    for (const std::string& segment : segments) {
        if (segment.empty() || segment == "." || segment == "..")
            return std::nullopt;
    }
    if (segments.size() < 2 || segments.front() != "save")
        return std::nullopt;
    return text + '\\';
}

ScopedSaveRoot::ScopedSaveRoot(std::string_view folder)
{
    saveRootMutex().lock();
    locked_ = true;
    std::optional<std::string> normalized = normalizeSaveRoot(folder);
    if (!normalized) {
        saveRootMutex().unlock();
        locked_ = false;
        return;
    }
    previousRoot_ = std::move(rootStorage());
    rootStorage() = std::move(*normalized);
    active_ = true;
}

ScopedSaveRoot::~ScopedSaveRoot()
{
    // Restored before the unlock, so that a waiting thread cannot read the redirected root. Nested
    // guards unwind in reverse order, each putting back the root it found.
    if (active_)
        rootStorage() = std::move(previousRoot_);
    if (locked_)
        saveRootMutex().unlock();
}

}  // namespace SaveFileManager
