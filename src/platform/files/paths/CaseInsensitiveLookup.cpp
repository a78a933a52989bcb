/*
 * Finds entries on disk whose names differ from the requested ones only in ASCII case. One route
 * works on path text through std::filesystem and answers with a path; the other works on open
 * directory descriptors and answers with a name or a new descriptor. The path walk and the
 * descriptor walk try the exact spelling first and list a folder only when that fails. Inside a
 * cache scope both routes take listings from the per-thread cache, and outside one they read the
 * folder anew for each lookup. An ambiguous name and an unreadable folder both come out as an
 * empty result, the same as no match.
 */
#include "CaseInsensitiveLookup.h"

#include "DirectoryCache.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/directories/DirectoryListing.h"
#include "platform/routing/ResourcePath.h"
#include "platform/text/StringUtils.h"

#include <exception>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Closes the descriptor if one is held and leaves -1, so a second call closes nothing.
void emptySlot(int& slot)
{
    if (slot >= 0)
        ::close(slot);
    slot = -1;
}

// Any entry at all, following links (a dangling link is no entry).
bool entryExists(const fs::path& path)
{
    const std::string text = filesystemPathText(path);
    struct stat info {};
    // The NUL test comes first because stat() reads only up to the first NUL and would otherwise
    // answer for a shorter path.
    return !text.empty() && text.find('\0') == std::string::npos && ::stat(text.c_str(), &info) == 0;
}

bool isDirectoryFollowingLinks(const fs::path& path)
{
    std::error_code error;
    return fs::is_directory(path, error) && !error;
}

// One uncached pass over the folder: the path of the single entry matching
// `lowerName`, or an empty path.
fs::path findMatchingEntryUncached(const fs::path& directory, const std::string& lowerName)
{
    std::error_code error;
    fs::directory_iterator iterator(directory, error);
    if (error)
        return {};
    fs::path match;
    for (const fs::directory_iterator end; iterator != end; iterator.increment(error)) {
        if (error)
            return {};
        const fs::path& entry = iterator->path();
        if (toLowerCopy(filesystemPathText(entry.filename())) != lowerName)
            continue;
        // The scan goes on after the first match only to find a second one: with "Town.dat" and
        // "TOWN.dat" in the folder, both become "town.dat" and neither is returned.
        if (!match.empty())
            return {};  // ambiguous
        match = entry;
    }
    // A failed increment turns the iterator into the end iterator, so the loop can end on an
    // error. Testing it here keeps a half-read folder from giving a match whose rival was never
    // seen.
    return error ? fs::path() : match;
}

// The cached listing of `directory`, read in full the first time it is
// needed inside the scope. A listing that failed stays incomplete, so every
// lookup in that folder fails until the cache is emptied.
const DirectoryListing& cachedPathListing(const fs::path& directory)
{
    std::error_code error;
    // The absolute, normalised text makes "data/./maps" and "data/maps" share one listing.
    const std::string key = filesystemPathText(fs::absolute(directory, error).lexically_normal());
    if (DirectoryListing* cached = findCachedDirectoryListing(key))
        return *cached;
    // Inserted before reading, so that a folder that cannot be read is remembered as such and not
    // tried again for each name.
    DirectoryListing& listing = insertCachedDirectoryListing(key);
    fs::directory_iterator iterator(directory, error);
    if (error)
        return listing;
    for (const fs::directory_iterator end; iterator != end; iterator.increment(error)) {
        if (error)
            return listing;
        const fs::path& entry = iterator->path();
        // The stored path keeps the spelling of `directory` from this first read; a later lookup
        // that reaches the same key by another spelling gets paths in this one.
        addDirectoryListingEntry(listing, toLowerCopy(filesystemPathText(entry.filename())),
                                 filesystemPathText(entry));
    }
    // Set only after the last entry, since an error in the final increment also ends the loop.
    listing.complete = !error;
    return listing;
}

fs::path findMatchingEntry(const fs::path& directory, const std::string& name)
{
    const std::string lowerName = toLowerCopy(name);
    if (!isDirectoryCacheScopeOpen())
        return findMatchingEntryUncached(directory, lowerName);
    const DirectoryListing& listing = cachedPathListing(directory);
    if (!listing.complete)
        return {};
    // An ambiguous name is present with an empty value, so it turns into an empty path just like a
    // name that is absent.
    const auto found = listing.entries.find(lowerName);
    return found == listing.entries.end() ? fs::path() : fs::path(found->second);
}

// Builds the path one component at a time, keeping each requested spelling that exists and
// replacing the others by the single match in the folder reached so far.
std::string resolveComponents(const fs::path& path)
{
    // A relative path starts at "."; the final normalising removes that prefix again, so "Data/x"
    // does not come back as "./Data/x".
    fs::path current = path.has_root_path() ? path.root_path() : fs::path(".");
    for (const fs::path& component : path.relative_path()) {
        const std::string name = filesystemPathText(component);
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            current /= component;
            continue;
        }
        if (entryExists(current / component)) {
            current /= component;
            continue;
        }
        // Tested before listing, so a name below a regular file or a missing folder fails here
        // without leaving a failed listing in the cache.
        if (!isDirectoryFollowingLinks(current))
            return {};
        const fs::path match = findMatchingEntry(current, name);
        if (match.empty())
            return {};
        current = match;
    }
    // Normalising drops pairs such as "x/..", which can change where the path leads when x is a
    // link, so the final text is tested for existence once more.
    const fs::path result = current.lexically_normal();
    return entryExists(result) ? filesystemPathText(result) : std::string();
}

// The key follows the directory itself, not the path it was opened by. The "native:" prefix keeps
// these listings, whose values are bare names, apart from path listings, whose values are full
// paths.
std::string descriptorListingKey(const FileIdentity& identity)
{
    return "native:" + std::to_string(identity.device) + ":" + std::to_string(identity.inode) + ":" +
           std::to_string(identity.fileIdHigh);
}

// Null when the directory's identity cannot be read. A listing that is returned may still be
// incomplete, so callers have to test both.
const DirectoryListing* cachedDescriptorListing(int directorySlot)
{
    FileIdentity identity;
    if (!identityOfDescriptor(directorySlot, true, identity))
        return nullptr;
    const std::string key = descriptorListingKey(identity);
    if (DirectoryListing* cached = findCachedDirectoryListing(key))
        return cached;
    DirectoryListing& listing = insertCachedDirectoryListing(key);
    bool listed = false;
    const std::vector<std::string> names = listDirectoryEntries(directorySlot, &listed);
    for (const std::string& entryName : names)
        addDirectoryListingEntry(listing, toLowerCopy(entryName), entryName);
    listing.complete = listed;
    return &listing;
}

}  // namespace

std::string resolveCaseInsensitivePath(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos || !isValidUtf8(path))
        return {};
    try {
        if (entryExists(fs::path(path)))
            return path;
        return resolveComponents(fs::path(path));
    } catch (const std::exception&) {
        return {};
    }
}

// An exact match gets no preference here: with "a" and "A" in the folder, looking up "a" is
// ambiguous. Callers that want the exact name try it before calling, as openDirectoryChain does.
std::string findEntryNameIgnoringCase(int directorySlot, std::string_view name)
{
    const std::string lowerName = toLowerCopy(name);
    if (isDirectoryCacheScopeOpen()) {
        const DirectoryListing* listing = cachedDescriptorListing(directorySlot);
        if (!listing || !listing->complete)
            return {};
        const auto found = listing->entries.find(lowerName);
        return found == listing->entries.end() ? std::string() : found->second;
    }
    bool listed = false;
    const std::vector<std::string> names = listDirectoryEntries(directorySlot, &listed);
    std::string match;
    for (const std::string& entryName : names) {
        if (toLowerCopy(entryName) != lowerName)
            continue;
        if (!match.empty())
            return {};  // ambiguous
        match = entryName;
    }
    return listed ? match : std::string();
}

// Holds one directory at a time: each parent is closed as soon as the attempt to open its child is
// over, so on failure no descriptor is left behind. `startSlot` and `outSlot` must be different
// variables, because `outSlot` is closed first.
bool openDirectoryChain(int& startSlot, const std::vector<std::string>& segments, size_t count, bool create,
                        bool caseInsensitive, int& outSlot, std::vector<std::string>* openedNames)
{
    emptySlot(outSlot);
    if (startSlot < 0 || count > segments.size())
        return false;
    if (openedNames)
        openedNames->clear();
    int current = startSlot;
    startSlot = -1;
    for (size_t index = 0; index < count; ++index) {
        const std::string& segment = segments[index];
        int child = -1;
        std::string opened = segment;
        // Any failure to open the exact name leads to the lookup, not just a missing one. With
        // `create` there is no lookup, so a folder differing only in case is not used in place of
        // the requested one.
        if (!openChildDirectory(current, segment, create, child) && caseInsensitive && !create) {
            const std::string onDisk = findEntryNameIgnoringCase(current, segment);
            if (!onDisk.empty() && openChildDirectory(current, onDisk, false, child))
                opened = onDisk;
        }
        ::close(current);
        // Covers both attempts. `outSlot` is still -1 here, while `openedNames` keeps the names
        // opened before the failure.
        if (child < 0)
            return false;
        if (openedNames)
            openedNames->push_back(opened);
        current = child;
    }
    outSlot = current;
    return true;
}

// "maps/town/" gives "maps" and "town"; "/maps", "maps//town", "/" and an empty text all contain
// an empty segment and give an empty list, which therefore always means refusal.
std::vector<std::string> splitRouteSegments(std::string_view path)
{
    if (path.ends_with('/'))
        path.remove_suffix(1);
    std::vector<std::string> segments;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..")
            return {};
        segments.emplace_back(segment);
        if (slash == std::string_view::npos)
            return segments;
        start = slash + 1;
    }
}

// "Maps\Town.DAT" becomes "maps/town.dat". The key is for comparing only, as the spelling on disk
// is lost.
std::string nameCompareKey(std::string_view name)
{
    std::string key = toLowerCopy(name);
    for (char& c : key) {
        if (c == '\\')
            c = '/';
    }
    return key;
}

bool containsNameIgnoringCase(std::string_view name, const std::vector<std::string>& names)
{
    const std::string key = nameCompareKey(name);
    for (const std::string& entry : names) {
        if (nameCompareKey(entry) == key)
            return true;
    }
    return false;
}

std::string filesystemPathText(const fs::path& path)
{
    try {
        return path.string();
    } catch (const std::exception&) {
        return {};
    }
}
