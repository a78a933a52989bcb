/*
 * Turns a resource path into one write route and then works in one of two ways, chosen by the
 * layout state that the route lookup fills in. With an installed editor-run layout, the parent
 * folder is opened by descriptor walk and the layout's state and generation are passed along, so
 * that a layout change makes the operation fail. Otherwise the target is an ordinary path: writes
 * create its folders first, then replace or append. The state and generation must come from the
 * same lookup as the route, or the later layout checks would compare against the wrong layout.
 */
#include "CheckedWrite.h"

#include "AtomicReplace.h"
#include "platform/editorrun/EditorRunLayout.h"
#include "platform/files/directories/DeleteVerification.h"
#include "platform/files/directories/DirectoryCreation.h"
#include "platform/files/paths/CaseInsensitiveLookup.h"
#include "platform/files/paths/PathResolution.h"
#include "platform/log/Log.h"
#include "platform/routing/ReadCandidates.h"
#include "platform/routing/ResourcePath.h"
#include "platform/text/PathParts.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Resets the slot to -1 after closing, so calling it again on the same slot does nothing and
// cannot close a descriptor number that has since been reused.
void closeSlot(int& slot)
{
    if (slot >= 0)
        ::close(slot);
    slot = -1;
}

bool acceptsBytes(const void* data, int32_t size)
{
    return size >= 0 && (data || size == 0);
}

// An empty result stands for "no usable target", whether the route has no root or resolveUnderRoot
// gave nothing; callers test for it before touching the disk.
std::string targetOf(const RoutedResourcePath& route)
{
    return route.root.empty() ? std::string() : resolveUnderRoot(route.root, route.relative);
}

std::string parentFolderOf(const std::string& target)
{
    return fs::path(target).parent_path().string();
}

// Folder creation for the log path: it must not log (a failing log file
// would log again) and, like every folder creation, it removes nothing.
bool createFoldersSilently(const std::string& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    // This test decides the outcome and overwrites any error from the creation, so a folder that
    // already exists counts as success.
    return fs::is_directory(folder, error) && !error;
}

bool appendBytes(const std::string& target, const void* data, int32_t size)
{
    // O_APPEND places each write at the current end of the file, even when another writer has
    // extended it meanwhile; O_NOCTTY keeps a terminal at this path from becoming the controlling
    // one.
    const int file = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (file < 0)
        return false;
    const auto* bytes = static_cast<const char*>(data);
    size_t written = 0;
    bool ok = true;
    // A write may take fewer bytes than asked: of 10 bytes, a first call that takes 4 leaves 6 to
    // be written from offset 4. An interrupted call is repeated, while a count of 0 ends the loop
    // as a failure instead of spinning. With size 0 the loop is skipped and the file is merely
    // created if absent.
    while (ok && written < static_cast<size_t>(size)) {
        const ssize_t count = ::write(file, bytes + written, static_cast<size_t>(size) - written);
        if (count < 0 && errno == EINTR)
            continue;
        ok = count > 0;
        if (ok)
            written += static_cast<size_t>(count);
    }
    return ::close(file) == 0 && ok;
}

// The ordinary-route whole-file write: folders first, then the atomic
// replacement. Only a target that cannot be created gets a log line here.
bool replaceOnOrdinaryRoute(const std::string& target, const void* data, int32_t size, const char* openFailure,
                            const std::string& named)
{
    const AtomicReplaceResult result = replaceFileAtomically(target, static_cast<const char*>(data), size);
    if (result == AtomicReplaceResult::NotCreated)
        logMessage(openFailure, named.c_str());
    return result == AtomicReplaceResult::Replaced;
}

bool writeRoutedCatching(const RoutedResourcePath& route, File::EditorRunFileLayoutState state, uint64_t generation,
                         const void* data, int32_t size, CheckedWriteMode mode)
{
    // Standard exceptions raised along the routed write, such as a failed allocation, become a
    // plain false, so callers have one failure result to handle.
    try {
        return writeRoutedFileChecked(route, state, generation, data, size, mode);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool openRouteParent(const RoutedResourcePath& route, bool create, int& slot, std::string& leaf)
{
    // Closes whatever the slot held, so callers must pass -1 or a descriptor they are ready to
    // give up, not an uninitialised value.
    closeSlot(slot);
    leaf.clear();
    if (!route.anchored)
        return false;
    const std::vector<std::string> segments = splitRouteSegments(route.relative);
    if (segments.empty())
        return false;
    int root = -1;
    if (!openRouteRoot(route, root))
        return false;
    // The last segment is the file name and stays out of the walk: "a/b/c.txt" opens "a" and then
    // "b", leaving "c.txt" as the leaf. A single segment walks no folders.
    if (!openDirectoryChain(root, segments, segments.size() - 1, create, false, slot)) {
        closeSlot(root);
        return false;
    }
    leaf = segments.back();
    // Slot and leaf are already filled when this check fails, which is why callers close the slot
    // on a false result too.
    return route.rootIdentity.valid && isRouteLayoutCurrent(route);
}

bool writeRoutedFileChecked(const RoutedResourcePath& route, File::EditorRunFileLayoutState state,
                            uint64_t generation, const void* data, int32_t size, CheckedWriteMode mode)
{
    // The resolved target serves here only as a test that the relative path stays usable under the
    // root; the write itself goes through the descriptor.
    if (!acceptsBytes(data, size) || targetOf(route).empty() || !route.anchored)
        return false;
    int parent = -1;
    std::string leaf;
    if (!openRouteParent(route, true, parent, leaf)) {
        closeSlot(parent);
        return false;
    }
    // State and generation are captured by value because a staging batch may run the check after
    // this function has returned.
    const AnchorCheck layoutUnchanged = [state, generation] { return isEditorRunLayoutCurrent(state, generation); };
    const auto* bytes = static_cast<const char*>(data);
    bool written = false;
    if (mode == CheckedWriteMode::Append) {
        written = writeChildFileChecked(parent, leaf, layoutUnchanged, bytes, size, true);
    } else {
        // The layout is checked once more after the replacement, so false can also mean that the
        // file was replaced but the layout changed around it. New files get mode 0600 here,
        // against 0666 before the umask on ordinary routes.
        written = replaceChildFileAtomically(parent, leaf, bytes, size, 0600, layoutUnchanged) ==
                      AtomicReplaceResult::Replaced &&
                  layoutUnchanged();
    }
    closeSlot(parent);
    return written;
}

bool File::writeFileChecked(std::string_view path, const void* data, int32_t size)
{
    if (!acceptsBytes(data, size) || !isValidResourcePath(path))
        return false;
    EditorRunFileLayoutState state = EditorRunFileLayoutState::NotInstalled;
    uint64_t generation = 0;
    const RoutedResourcePath route = resolveWriteRoute(path, &state, &generation);
    const std::string target = targetOf(route);
    if (target.empty())
        return false;
    // An installed layout settles the result here: a failed routed write does not fall back to the
    // ordinary path.
    if (state == EditorRunFileLayoutState::Installed)
        return writeRoutedCatching(route, state, generation, data, size, CheckedWriteMode::Replace);
    if (!ensureDirectory(parentFolderOf(target)))
        return false;
    return replaceOnOrdinaryRoute(target, data, size, "Can not open file(wb) %s\n", target);
}

bool File::writeBuffer(std::string_view path, const FileBuffer& buffer, int32_t size)
{
    // The size is the caller's and must not exceed the buffer; the count from a whole-file read
    // leaves out its trailing 0 byte.
    return writeFileChecked(path, buffer.get(), size);
}

bool File::writeSharedApplicationFile(std::string_view path, const void* data, int32_t size)
{
    if (!acceptsBytes(data, size) || !isValidResourcePath(path))
        return false;
    // A string_view need not end in a NUL, which the %s of the log calls requires, hence the copy.
    const std::string named(path);
    EditorRunFileLayoutState state = EditorRunFileLayoutState::NotInstalled;
    uint64_t generation = 0;
    const RoutedResourcePath route = resolveSharedApplicationWriteRoute(path, state, generation);
    // targetOf would also give an empty string for a missing root; testing the root first lets the
    // log tell the two failures apart.
    if (route.root.empty()) {
        logMessage("Can not resolve shared application write root for %s\n", named.c_str());
        return false;
    }
    const std::string target = targetOf(route);
    if (target.empty()) {
        logMessage("Can not resolve shared application write path for %s root=%s relative=%s\n", named.c_str(),
                   route.root.c_str(), route.relative.c_str());
        return false;
    }
    if (state == EditorRunFileLayoutState::Installed)
        return writeRoutedCatching(route, state, generation, data, size, CheckedWriteMode::Replace);
    if (!ensureDirectory(directoryOfPath(target))) {
        logMessage("Can not create shared application directory for %s\n", named.c_str());
        return false;
    }
    return replaceOnOrdinaryRoute(target, data, size, "Can not open shared application file(wb) %s\n", named);
}

void File::appendToFile(std::string_view path, const void* data, int32_t size)
{
    // Unlike the whole-file writes, null data is refused here even with size 0, so such a call
    // does not create the file.
    if (!data || size < 0 || !isValidResourcePath(path))
        return;
    EditorRunFileLayoutState state = EditorRunFileLayoutState::NotInstalled;
    uint64_t generation = 0;
    const RoutedResourcePath route = resolveSharedApplicationWriteRoute(path, state, generation);
    const std::string target = targetOf(route);
    if (target.empty())
        return;
    if (state == EditorRunFileLayoutState::Installed) {
        writeRoutedCatching(route, state, generation, data, size, CheckedWriteMode::Append);
        return;
    }
    if (createFoldersSilently(directoryOfPath(target)))
        appendBytes(target, data, size);
}

bool File::removeFile(std::string_view path)
{
    if (!isValidResourcePath(path))
        return false;
    EditorRunFileLayoutState state = EditorRunFileLayoutState::NotInstalled;
    uint64_t generation = 0;
    const RoutedResourcePath route = resolveWriteRoute(path, &state, &generation);
    const std::string target = targetOf(route);
    if (target.empty())
        return false;
    if (state == EditorRunFileLayoutState::Installed) {
        try {
            int parent = -1;
            std::string leaf;
            // Passing false for `create` keeps a removal from making the folders it looks through.
            const bool opened = openRouteParent(route, false, parent, leaf);
            const bool removed =
                opened && removeChildFileVerified(parent, leaf, [state, generation] {
                    return isEditorRunLayoutCurrent(state, generation);
                });
            closeSlot(parent);
            return removed;
        } catch (const std::exception&) {
            return false;
        }
    }
    struct stat info {};
    // Both errors mean nothing exists at the path: ENOENT when a part is missing, ENOTDIR when a
    // parent such as "a" in "a/b.txt" is itself a file. Other errors leave the question open and
    // give false.
    if (::stat(target.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    if (!S_ISREG(info.st_mode)) {
        logMessage("Can not remove non-file path %s\n", target.c_str());
        return false;
    }
    if (::unlink(target.c_str()) != 0) {
        logMessage("Can not remove file %s\n", target.c_str());
        return false;
    }
    return true;
}

void File::copyFile(std::string_view source, std::string_view destination)
{
    FileBuffer buffer;
    int32_t size = 0;
    // The source is held in memory as a whole before the destination is touched, so a failed read
    // leaves the destination as it was. An empty source still has a one-byte buffer, passes the
    // test and is written as an empty file.
    if (readFile(source, buffer, size) && buffer && size >= 0)
        writeFileChecked(destination, buffer.get(), size);
}
