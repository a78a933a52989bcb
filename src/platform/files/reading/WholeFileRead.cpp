/*
 * Loads whole files into a zero-terminated buffer, choosing the places to look by route. The
 * public readers validate path and limit, build one or more candidates in priority order and pass
 * them to readCandidate. That function walks descriptors for an anchored candidate and looks up a
 * path for the others; both ways retry with the spelling found on disk when the exact one gives
 * nothing. A failed read leaves the buffer empty, and the size zero where one is passed.
 * Editor-run layouts and routing state are taken as snapshots when candidates are built.
 */
#include "WholeFileRead.h"

#include "platform/editorrun/EditorRunLayout.h"
#include "platform/files/descriptors/AnchoredFile.h"
#include "platform/files/paths/CaseInsensitiveLookup.h"
#include "platform/files/paths/PathResolution.h"
#include "platform/log/Log.h"
#include "platform/routing/ReadCandidates.h"
#include "platform/routing/ResourceKey.h"
#include "platform/routing/ResourcePath.h"
#include "platform/routing/RoutingState.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void emptyBuffer(FileBuffer& buffer, int32_t& size)
{
    buffer.reset();
    size = 0;
}

// Resetting to -1 makes a second call on the same slot harmless, so error paths can close without
// tracking what was opened.
void closeSlot(int& slot)
{
    if (slot >= 0)
        ::close(slot);
    slot = -1;
}

bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Non-blocking until the file is known to be a regular one: opening a pipe
// would wait for a writer.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// Keeps an opened descriptor only when it is a regular file; `info` gets its
// status. -1, the descriptor closed, otherwise.
int keepRegularFile(int descriptor, struct stat& info)
{
    // The type is asked of the open descriptor, so the answer holds for the file that will be read
    // even if its name is reused. A failed open passes through as a negative number.
    if (descriptor >= 0 && (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Reads up to the size `info` reported when the file was opened; a file that
// shrank meanwhile gives what it still holds. The descriptor is still
// non-blocking, which reads of a regular file ignore; one that answers
// "try again" all the same is made blocking (non-blocking is the only status
// flag it was opened with) and read on.
bool readOpenedFile(int descriptor, const struct stat& info, FileBuffer& buffer, int32_t& size, uint64_t limit)
{
    if (info.st_size < 0)
        return false;
    // The caller's limit can lower the general maximum but not raise it.
    const uint64_t cap = std::min(limit, kLargestWholeFileRead);
    const auto reported = static_cast<uint64_t>(info.st_size);
    if (reported > cap)
        return false;
    const auto length = static_cast<size_t>(reported);
    // The extra byte holds the closing zero and is not counted in size: a 5-byte file gets 6 bytes
    // and reports 5. An empty file therefore still yields a real buffer.
    FileBuffer data = makeFileBuffer(length + 1);
    if (!data)
        return false;
    size_t done = 0;
    bool blocking = false;
    while (done < length) {
        const ssize_t count = ::read(descriptor, data.get() + done, length - done);
        if (count < 0 && errno == EINTR)
            continue;
        // The switch to blocking happens once; a second "try again" falls through to the failure
        // below, so the loop cannot spin.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !blocking) {
            if (::fcntl(descriptor, F_SETFL, 0) != 0)
                return false;
            blocking = true;
            continue;
        }
        if (count < 0)
            return false;
        if (count == 0)
            break;
        done += static_cast<size_t>(count);
    }
    // Placed after the bytes actually read: if 100 were reported and 60 arrived, the zero goes to
    // index 60 and size becomes 60.
    data[done] = '\0';
    buffer = std::move(data);
    size = static_cast<int32_t>(done);
    return true;
}

// Reads the file opened as `descriptor` (or nothing for -1) when it is a
// regular file, and closes it.
bool readDescriptor(int descriptor, FileBuffer& buffer, int32_t& size, uint64_t limit)
{
    emptyBuffer(buffer, size);
    struct stat info {};
    descriptor = keepRegularFile(descriptor, info);
    if (descriptor < 0)
        return false;
    const bool ok = readOpenedFile(descriptor, info, buffer, size, limit);
    ::close(descriptor);
    if (!ok)
        emptyBuffer(buffer, size);
    return ok;
}

bool readByPath(const RoutedResourcePath& candidate, FileBuffer& buffer, int32_t& size, uint64_t limit)
{
    if (candidate.root.empty())
        return false;
    const std::string fullPath = joinUnderRoot(candidate.root, candidate.relative);
    // The lookup that confirms the path lies inside the root opens the
    // file too; what it leaves undecided is checked in full and opened by path.
    int descriptor = -1;
    switch (openInsideRoot(candidate.root, fullPath, kReadFlags, descriptor)) {
    // The descriptor passes to readDescriptor here. If the read fails, for example on a folder or
    // an oversized file, the search for another spelling below still runs.
    case LinkFreeOpen::Opened:
        if (readDescriptor(descriptor, buffer, size, limit))
            return true;
        break;
    case LinkFreeOpen::Missing:
        break;
    case LinkFreeOpen::Undecided:
        // A path outside the root ends the attempt at once, without the search for another
        // spelling.
        if (fullPath.empty() || !isInsideRoot(candidate.root, fullPath))
            return false;
        if (readWholeFile(fullPath, buffer, size, limit))
            return true;
        break;
    }
    // The exact spelling has been tried, so an equal result is not read twice. A different
    // spelling names another entry, possibly a link leading elsewhere, and must pass the
    // containment check itself.
    const std::string resolved = resolveCaseInsensitivePath(fullPath);
    return !resolved.empty() && resolved != fullPath && candidateContainsPath(candidate, resolved) &&
           readWholeFile(resolved, buffer, size, limit);
}

bool readAnchored(const RoutedResourcePath& candidate, FileBuffer& buffer, int32_t& size, uint64_t limit)
{
    int file = -1;
    bool ok = openRouteFileForReading(candidate, candidate.relative, file) &&
              readAllFromDescriptor(file, buffer, size, limit);
    closeSlot(file);
    // Data read from a layout that was reset meanwhile is not handed out.
    ok = ok && candidate.rootIdentity.valid && isRouteLayoutCurrent(candidate);
    if (!ok)
        emptyBuffer(buffer, size);
    return ok;
}

// A validated path and limit, or nothing is tried.
bool acceptsRequest(std::string_view path, int32_t limit)
{
    return limit >= 0 && File::isValidResourcePath(path);
}

// A candidate that is too large or unreadable counts like a missing one: the next is tried, and a
// lower-priority file can be returned instead.
bool readFirstCandidate(const std::vector<RoutedResourcePath>& candidates, FileBuffer& buffer, int32_t& size,
                        int32_t limit)
{
    for (const RoutedResourcePath& candidate : candidates) {
        if (readCandidate(candidate, buffer, size, limit))
            return true;
    }
    return false;
}

// One candidate per root in order, empty roots and repeats left out.
std::vector<RoutedResourcePath> distinctRootCandidates(std::vector<std::string> roots, std::string_view path)
{
    std::vector<RoutedResourcePath> candidates;
    std::vector<std::string> seen;
    for (std::string& root : roots) {
        if (root.empty() || std::find(seen.begin(), seen.end(), root) != seen.end())
            continue;
        // The copy must be stored before the next line moves the string away, or later repeats
        // would be compared with a moved-from value.
        seen.push_back(root);
        candidates.push_back(singleRootCandidate(std::move(root), path));
    }
    return candidates;
}

std::vector<RoutedResourcePath> uiCandidates(std::string_view path)
{
    EditorRunFileLayout layout;
    // An installed editor-run layout replaces the normal routing as a whole; roots of the two are
    // not mixed.
    const bool captured = snapshotEditorRunLayout(layout) == File::EditorRunFileLayoutState::Installed;
    const RoutingState routing = captured ? layout.routing : File::snapshotRoutingState();
    std::vector<std::string> roots = {routing.uiRoot};
    roots.insert(roots.end(), routing.uiFallbackRoots.begin(), routing.uiFallbackRoots.end());
    return distinctRootCandidates(std::move(roots), path);
}

// The common resource roots: the further common roots, then the common root.
std::vector<RoutedResourcePath> commonCandidates(std::string_view path)
{
    const RoutingState routing = File::snapshotRoutingState();
    // With further roots A and B and common root C, the order tried is A, B, C, so the common root
    // is the last resort.
    std::vector<std::string> roots = routing.furtherCommonRoots;
    roots.push_back(routing.commonRoot);
    return distinctRootCandidates(std::move(roots), path);
}

}  // namespace

RoutedResourcePath singleRootCandidate(std::string root, std::string_view path)
{
    RoutedResourcePath candidate;
    candidate.root = std::move(root);
    candidate.relative = normalizeResourceKey(path);
    candidate.lexicalRoute = true;
    return candidate;
}

bool readWholeFile(const std::string& path, FileBuffer& buffer, int32_t& size, uint64_t limit)
{
    // open() stops at the first zero byte, so a string with one inside would open a shorter path
    // than the one given.
    if (path.empty() || path.find('\0') != std::string::npos) {
        emptyBuffer(buffer, size);
        return false;
    }
    return readDescriptor(::open(path.c_str(), kReadFlags), buffer, size, limit);
}

// Opens the root, then the folders above the leaf, then the leaf. The slot is closed first, so it
// must hold -1 or a descriptor the caller gives up; on failure it is -1.
bool openRouteFileForReading(const RoutedResourcePath& candidate, std::string_view relative, int& slot)
{
    closeSlot(slot);
    const std::vector<std::string> segments = splitRouteSegments(relative);
    if (segments.empty())
        return false;
    int root = -1;
    if (!openRouteRoot(candidate, root))
        return false;
    int parent = -1;
    // The count leaves out the leaf: "gfx/ui/a.png" has three segments, so two folders are opened.
    if (!openDirectoryChain(root, segments, segments.size() - 1, false, true, parent)) {
        closeSlot(root);
        return false;
    }
    const std::string& leaf = segments.back();
    // The exact name is tried first, and the folder is searched for another spelling only if that
    // fails. Both tries need the parent, so it is closed after them.
    if (!openChildFile(parent, leaf, FileAccess::ReadOnly, false, false, slot)) {
        const std::string onDisk = findEntryNameIgnoringCase(parent, leaf);
        if (!onDisk.empty())
            openChildFile(parent, onDisk, FileAccess::ReadOnly, false, false, slot);
    }
    closeSlot(parent);
    // The layout may have been reset during the walk; a descriptor from the old one is closed
    // instead of returned.
    if (slot >= 0 && candidate.anchored && (!candidate.rootIdentity.valid || !isRouteLayoutCurrent(candidate)))
        closeSlot(slot);
    return slot >= 0;
}

bool readCandidate(const RoutedResourcePath& candidate, FileBuffer& buffer, int32_t& size, int32_t limit)
{
    emptyBuffer(buffer, size);
    // Zero is a valid limit and lets only an empty file through; a negative one would become a
    // huge value in the cast below.
    if (limit < 0)
        return false;
    const auto cap = static_cast<uint64_t>(limit);
    return candidate.anchored ? readAnchored(candidate, buffer, size, cap) : readByPath(candidate, buffer, size, cap);
}

bool candidateExistsAsFile(const RoutedResourcePath& candidate)
{
    if (candidate.anchored) {
        int file = -1;
        // Existence is tested by opening the file along the same walk a read uses, followed by the
        // same identity and layout checks, so both agree on which entry is meant.
        const bool opened = openRouteFileForReading(candidate, candidate.relative, file);
        closeSlot(file);
        return opened && candidate.rootIdentity.valid && isRouteLayoutCurrent(candidate);
    }
    const std::string fullPath = candidateFullPath(candidate);
    if (fullPath.empty())
        return false;
    if (isRegularFile(fullPath))
        return true;
    const std::string resolved = resolveCaseInsensitivePath(fullPath);
    return !resolved.empty() && candidateContainsPath(candidate, resolved) && isRegularFile(resolved);
}

bool File::readFileWithLimit(std::string_view path, FileBuffer& buffer, int32_t& size, int32_t limit)
{
    emptyBuffer(buffer, size);
    if (!acceptsRequest(path, limit))
        return false;
    std::string firstFullPath;
    for (const RoutedResourcePath& candidate : resolveReadCandidates(path)) {
        // Keeps the first full path that could be formed, so the log line names the
        // highest-priority such place rather than the last one tried.
        if (firstFullPath.empty())
            firstFullPath = candidateFullPath(candidate);
        if (readCandidate(candidate, buffer, size, limit))
            return true;
    }
    // A string_view need not end in a zero, so the path is copied for the format; the temporary
    // lives until the call has returned.
    logMessage("Can not open file(rb) %s\n", firstFullPath.empty() ? std::string(path).c_str() : firstFullPath.c_str());
    return false;
}

bool File::readFile(std::string_view path, FileBuffer& buffer, int32_t& size)
{
    return readFileWithLimit(path, buffer, size, kNoReadLimit);
}

// Returns the size, so 0 stands for a failure as well as for an empty file; the buffer is set only
// in the second case.
int File::readResourceFile(std::string_view path, FileBuffer& buffer)
{
    buffer.reset();
    if (!isValidResourcePath(path))
        return 0;
    // Drops one leading separator, so "/gfx/a.png" is read as "gfx/a.png". The length test keeps a
    // lone separator from becoming an empty path.
    if (path.size() > 1 && (path.front() == '/' || path.front() == '\\'))
        path.remove_prefix(1);
    int32_t size = 0;
    return readFileWithLimit(path, buffer, size, kNoReadLimit) ? size : 0;
}

bool File::readActivePackFileWithLimit(std::string_view path, FileBuffer& buffer, int32_t& size, int32_t limit)
{
    emptyBuffer(buffer, size);
    RoutedResourcePath route;
    if (!acceptsRequest(path, limit) || !activePackReadRoute(route))
        return false;
    // The route supplies the pack's place; its relative part is replaced by the requested file's
    // key.
    route.relative = normalizeResourceKey(path);
    return readCandidate(route, buffer, size, limit);
}

bool File::readActivePackFile(std::string_view path, FileBuffer& buffer, int32_t& size)
{
    return readActivePackFileWithLimit(path, buffer, size, kNoReadLimit);
}

bool File::readUiFileWithLimit(std::string_view path, FileBuffer& buffer, int32_t& size, int32_t limit)
{
    emptyBuffer(buffer, size);
    return acceptsRequest(path, limit) && readFirstCandidate(uiCandidates(path), buffer, size, limit);
}

bool File::readUiFile(std::string_view path, FileBuffer& buffer, int32_t& size)
{
    return readUiFileWithLimit(path, buffer, size, kNoReadLimit);
}

bool File::readCommonFileWithLimit(std::string_view path, FileBuffer& buffer, int32_t& size, int32_t limit)
{
    emptyBuffer(buffer, size);
    return acceptsRequest(path, limit) && readFirstCandidate(commonCandidates(path), buffer, size, limit);
}

bool File::readCollectionFileWithLimit(std::string_view path, FileBuffer& buffer, int32_t& size, int32_t limit)
{
    emptyBuffer(buffer, size);
    if (!acceptsRequest(path, limit))
        return false;
    RoutedResourcePath candidate = singleRootCandidate(currentCollectionRoot(), path);
    // Must be cleared after singleRootCandidate, which sets it; the collection is thus read with a
    // different route kind from the UI and common roots.
    candidate.lexicalRoute = false;
    return readCandidate(candidate, buffer, size, limit);
}

bool File::readCollectionFile(std::string_view path, FileBuffer& buffer, int32_t& size)
{
    return readCollectionFileWithLimit(path, buffer, size, kNoReadLimit);
}

bool File::readSharedApplicationFileWithLimit(std::string_view path, FileBuffer& buffer, int32_t& size,
                                              int32_t limit)
{
    emptyBuffer(buffer, size);
    return acceptsRequest(path, limit) &&
           readFirstCandidate(resolveSharedApplicationReadCandidates(path), buffer, size, limit);
}

bool File::readSharedApplicationFile(std::string_view path, FileBuffer& buffer, int32_t& size)
{
    return readSharedApplicationFileWithLimit(path, buffer, size, kNoReadLimit);
}
