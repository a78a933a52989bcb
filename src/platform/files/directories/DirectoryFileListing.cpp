/*
 * Turns a resource folder into the names of its regular files by asking each read candidate in
 * turn and merging the answers by compare key. Editor-run candidates are walked by descriptor,
 * others through an ordinary path that is first matched ignoring case. The two merging functions
 * differ in strictness: listDirectoryFiles quietly keeps the first spelling of a key, while
 * collectDirectoryFileNames fails on a second spelling or on too many names and then hands back no
 * names.
 */
#include "DirectoryFileListing.h"

#include "DirectoryListing.h"
#include "platform/editorrun/EditorRunLayout.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/paths/CaseInsensitiveLookup.h"
#include "platform/log/Log.h"
#include "platform/routing/ReadCandidates.h"
#include "platform/routing/ResourcePath.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unordered_map>
#include <unordered_set>
#include <unistd.h>

namespace {

void closeSlot(int& slot)
{
    if (slot >= 0)
        ::close(slot);
    slot = -1;
}

void setFlag(bool* flag, bool value)
{
    if (flag)
        *flag = value;
}

// Editor-run candidates: walked by descriptor from the layout's open root,
// matching names ignoring case where the exact one is missing.
std::vector<std::string> listAnchoredCandidate(const RoutedResourcePath& candidate, uint64_t limit,
                                               bool* limitReached)
{
    int root = -1;
    if (!openRouteRoot(candidate, root))
        return {};
    const std::vector<std::string> segments = splitRouteSegments(candidate.relative);
    int folder = -1;
    // A relative path that is not empty yet splits into no segments is refused; passed on, it
    // would look the same as the empty path, which means the root itself.
    if ((!candidate.relative.empty() && segments.empty()) ||
        !openDirectoryChain(root, segments, segments.size(), false, true, folder)) {
        closeSlot(root);
        return {};
    }
    bool listed = false;
    bool overflow = false;
    const std::vector<std::string> entries = listDirectoryEntries(folder, &listed, limit, &overflow);
    // The limit counts every entry of the folder, subdirectories included, because it applies
    // before the loop below picks out the files. An overflow drops the partial list and is
    // reported; a failed listing just gives an empty one.
    if (!listed || overflow) {
        closeSlot(folder);
        setFlag(limitReached, overflow);
        return {};
    }
    std::vector<std::string> names;
    for (const std::string& entry : entries) {
        int file = -1;
        // Opening is the test for a regular file with a single link, so directories, links and
        // special files fall out here.
        if (openChildFile(folder, entry, FileAccess::ReadOnly, false, false, file))
            names.push_back(entry);
        closeSlot(file);
    }
    closeSlot(folder);
    std::sort(names.begin(), names.end());
    // The layout is checked after the walk, so names gathered while it changed are thrown away.
    return isRouteLayoutCurrent(candidate) ? names : std::vector<std::string>{};
}

}  // namespace

std::vector<std::string> listFilesAtPath(const std::string& path, uint64_t limit, bool* limitReached)
{
    setFlag(limitReached, false);
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    DIR* stream = ::opendir(path.c_str());
    if (!stream) {
        logMessage("Can not enumerate directory %s\n", path.c_str());
        return {};
    }
    DirectoryFileCollector collector;
    collector.limit = limit;
    bool readError = false;
    while (true) {
        // readdir returns null both at the end and on an error, and only errno tells which. It is
        // cleared in every round because the stat made for the previous entry may have left a
        // value behind.
        errno = 0;
        const dirent* entry = ::readdir(stream);
        if (!entry) {
            readError = errno != 0;
            break;
        }
        if (collectDirectoryFileEntry(&collector, path.c_str(), entry->d_name) == DirectoryEnumeration::Stop)
            break;
    }
    ::closedir(stream);
    if (readError) {
        logMessage("Can not enumerate directory %s\n", path.c_str());
        return {};
    }
    // The names collected before the limit was hit are dropped, so a caller never takes a partial
    // list for a whole one.
    if (collector.overflow) {
        setFlag(limitReached, true);
        return {};
    }
    std::sort(collector.names.begin(), collector.names.end());
    return collector.names;
}

std::vector<std::string> listCandidateFiles(const RoutedResourcePath& candidate, uint64_t limit, bool* limitReached)
{
    setFlag(limitReached, false);
    if (candidate.anchored)
        return listAnchoredCandidate(candidate, limit, limitReached);
    std::string folder = candidateFullPath(candidate);
    if (folder.empty())
        return {};
    // The spelling found on disk replaces the folder only if it still lies inside the candidate;
    // otherwise the original path is listed.
    const std::string spelled = resolveCaseInsensitivePath(folder);
    if (!spelled.empty() && candidateContainsPath(candidate, spelled))
        folder = spelled;
    return listFilesAtPath(folder, limit, limitReached);
}

bool collectDirectoryFileNames(std::string_view folder, std::vector<std::string>& names, std::string* collidingName,
                               uint64_t limit, bool* limitReached)
{
    names.clear();
    if (collidingName)
        collidingName->clear();
    setFlag(limitReached, false);
    if (!File::isValidResourcePath(folder))
        return false;
    std::unordered_map<std::string, std::string> spellingByKey;
    // The reservation is capped at 4096 entries, so a huge limit does not claim memory up front.
    if (limit > 0)
        spellingByKey.reserve(static_cast<size_t>(std::min<uint64_t>(limit, 4096)));
    for (const RoutedResourcePath& candidate : resolveReadCandidates(folder)) {
        bool reached = false;
        const std::vector<std::string> listed = listCandidateFiles(candidate, limit, &reached);
        if (reached) {
            setFlag(limitReached, true);
            names.clear();
            return false;
        }
        for (const std::string& name : listed) {
            const std::string key = nameCompareKey(name);
            const auto seen = spellingByKey.find(key);
            if (seen != spellingByKey.end()) {
                // With "Map.txt" already taken, another "Map.txt" is skipped, but "map.txt" has
                // the same key in a different spelling and fails the call, with collidingName set
                // to "map.txt".
                if (seen->second == name)
                    continue;  // the earlier candidate's file wins
                if (collidingName)
                    *collidingName = name;
                names.clear();
                return false;
            }
            // This limit covers the merged names, on top of the one each candidate's listing has.
            // With limit 3, a first candidate holding a and b and a second holding b, c and d, b
            // is skipped, c becomes the third name and d fails the call.
            if (limit > 0 && names.size() >= limit) {
                setFlag(limitReached, true);
                names.clear();
                return false;
            }
            spellingByKey.emplace(key, name);
            names.push_back(name);
        }
    }
    return true;
}

std::vector<std::string> File::listDirectoryFiles(std::string_view folder)
{
    if (!isValidResourcePath(folder))
        return {};
    std::vector<std::string> names;
    std::unordered_set<std::string> keys;
    for (const RoutedResourcePath& candidate : resolveReadCandidates(folder)) {
        for (const std::string& name : listCandidateFiles(candidate, 0)) {
            // insert reports false for a key already present, so the earlier candidate's spelling
            // stays and the order of candidates is kept.
            if (keys.insert(nameCompareKey(name)).second)
                names.push_back(name);
        }
    }
    return names;
}
