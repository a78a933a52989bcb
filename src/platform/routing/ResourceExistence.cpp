/*
 * Finds out whether a resource is present, and under which file name, by walking its read
 * candidates in order until one settles the answer. The public functions refuse an invalid path
 * before any route is computed. Anchored candidates are looked at through open descriptors,
 * starting from the route's root. Ordinary ones are tried by exact full path first and by a
 * case-insensitive lookup second. What is found through descriptors counts only while the layout
 * the route was computed under is still current.
 */
#include "ResourceExistence.h"

#include "ReadCandidates.h"
#include "ResourceKey.h"
#include "ResourcePath.h"
#include "platform/editorrun/EditorRunLayout.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/directories/DirectoryListing.h"
#include "platform/files/paths/CaseInsensitiveLookup.h"
#include "platform/files/reading/WholeFileRead.h"
#include "platform/text/StringUtils.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void closeSlot(int& slot)
{
    if (slot >= 0)
        ::close(slot);
    // The reset makes a second call on the same slot harmless.
    slot = -1;
}

bool anyEntryAt(const std::string& path)
{
    // stat follows symbolic links, so a link whose target is gone counts as no entry.
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// An anchored route names the root itself or a folder below it.
bool anchoredFolderExists(const RoutedResourcePath& candidate)
{
    const std::vector<std::string> segments = splitRouteSegments(candidate.relative);
    // A non-empty path that splits into nothing is refused here, since an empty segment list would
    // otherwise stand for the root itself.
    if (!candidate.relative.empty() && segments.empty())
        return false;
    int root = -1;
    if (!openRouteRoot(candidate, root))
        return false;
    int folder = -1;
    const bool opened = openDirectoryChain(root, segments, segments.size(), false, true, folder);
    closeSlot(root);
    closeSlot(folder);
    // The layout is checked last, so a folder opened while the layout was being replaced does not
    // count.
    return opened && candidate.rootIdentity.valid && isRouteLayoutCurrent(candidate);
}

bool existsInCandidate(const RoutedResourcePath& candidate)
{
    if (candidate.anchored)
        return candidateExistsAsFile(candidate) || anchoredFolderExists(candidate);
    const std::string fullPath = candidateFullPath(candidate);
    if (anyEntryAt(fullPath))
        return true;
    // The lookup may return another spelling than the one candidateFullPath resolved, so
    // containment is tested again on its result.
    const std::string resolved = resolveCaseInsensitivePath(fullPath);
    return !resolved.empty() && candidateContainsPath(candidate, resolved);
}

// Only Absent lets resolveFileSystemPath move on to the next candidate; Present and Unknown both
// end its search.
enum class AnchoredPresence { Present, Absent, Unknown };

// Entries of the folder matching `name` ignoring case, or -1 when the
// folder cannot be listed.
int countMatches(int folder, const std::string& name, std::string& match)
{
    // The flag tells an empty folder (0 matches) from one that could not be read (-1).
    bool listed = false;
    const std::vector<std::string> names = listDirectoryEntries(folder, &listed);
    if (!listed)
        return -1;
    const std::string lower = toLowerCopy(name);
    int count = 0;
    for (const std::string& entry : names) {
        if (toLowerCopy(entry) == lower) {
            // With several matches the last one stays here, so the caller may use it only when the
            // count is 1.
            match = entry;
            ++count;
        }
    }
    return count;
}

// Whether the file of an anchored route is there, walking the folders by
// descriptor. Anything unclear (a listing that fails, an ambiguous name, a
// file where a folder belongs, a changed layout) is Unknown.
AnchoredPresence presenceUnderAnchoredRoute(const RoutedResourcePath& candidate)
{
    const std::vector<std::string> segments = splitRouteSegments(candidate.relative);
    int current = -1;
    if (segments.empty() || !openRouteRoot(candidate, current))
        return AnchoredPresence::Unknown;
    AnchoredPresence presence = AnchoredPresence::Unknown;
    for (size_t index = 0; index < segments.size(); ++index) {
        const std::string& segment = segments[index];
        const bool last = index + 1 == segments.size();
        std::string name = segment;
        // The exact spelling wins without a listing. If "map" is missing but "Map" and "MAP"
        // exist, the count is 2 and the result stays Unknown; with "Map" alone the walk goes on
        // under that name.
        if (queryStatusAt(current, segment).kind == PathKind::Missing) {
            const int matches = countMatches(current, segment, name);
            if (matches == 0)
                presence = AnchoredPresence::Absent;
            if (matches != 1)
                break;
        }
        if (last) {
            presence = AnchoredPresence::Present;
            break;
        }
        int child = -1;
        if (!openChildDirectory(current, name, false, child))
            break;
        // The child is opened relative to its parent, so the parent is closed only afterwards; one
        // descriptor is held between steps.
        closeSlot(current);
        current = child;
    }
    closeSlot(current);
    if (presence == AnchoredPresence::Absent && !isRouteLayoutCurrent(candidate))
        return AnchoredPresence::Unknown;
    return presence;
}

}  // namespace

bool File::exists(std::string_view path)
{
    if (!isValidResourcePath(path))
        return false;
    for (const RoutedResourcePath& candidate : resolveReadCandidates(path)) {
        if (existsInCandidate(candidate))
            return true;
    }
    return false;
}

bool File::existsInActivePack(std::string_view path)
{
    RoutedResourcePath route;
    if (!isValidResourcePath(path) || !activePackReadRoute(route))
        return false;
    // Only the root of the route is kept; the relative part is the key of the path asked for.
    route.relative = normalizeResourceKey(path);
    return candidateExistsAsFile(route);
}

std::string File::resolveFileSystemPath(std::string_view path)
{
    if (!isValidResourcePath(path))
        return {};
    std::string expected;
    for (const RoutedResourcePath& candidate : resolveReadCandidates(path)) {
        if (candidate.anchored) {
            // Going on here could name a copy from a later root although an earlier one holds the
            // file.
            if (presenceUnderAnchoredRoute(candidate) != AnchoredPresence::Absent)
                return {};
            continue;
        }
        const std::string fullPath = candidateFullPath(candidate);
        // A candidate whose path would leave its root gives an empty text and so does not take
        // this place.
        if (expected.empty())
            expected = fullPath;
        if (isRegularFile(fullPath))
            return fullPath;
        const std::string resolved = resolveCaseInsensitivePath(fullPath);
        if (!resolved.empty() && candidateContainsPath(candidate, resolved) && isRegularFile(resolved))
            return resolved;
    }
    return expected;
}
