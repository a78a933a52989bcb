/*
 * Decides whether a folder is a direct child of another, removes such a folder, and measures a
 * tree. The removal runs the child test first and hands the canonical path it produced to the tree
 * removal, then looks at the original path again to confirm the result. File system failures come
 * back as false or -1, through error codes or through exceptions caught where paths are resolved
 * and trees walked.
 */
#include "ResourceFolders.h"

#include "platform/files/directories/FolderTreeRemoval.h"

#include <exception>
#include <limits>
#include <string>

namespace fs = std::filesystem;

bool isRealDirectory(const fs::path& path)
{
    // A trailing separator (every directory key has one) makes the system
    // resolve a final link, so it is dropped before the query.
    std::string text = path.native();
    // The size check keeps a lone "/" from being cut down to an empty path.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    std::error_code error;
    const fs::file_status status = fs::symlink_status(text, error);
    return !error && fs::is_directory(status);
}

bool isDirectChildDirectory(const fs::path& parent, const fs::path& child, fs::path& canonicalChild)
{
    canonicalChild.clear();
    try {
        if (!isRealDirectory(parent) || !isRealDirectory(child))
            return false;
        std::error_code error;
        const fs::path canonicalParent = fs::canonical(parent, error);
        if (error)
            return false;
        fs::path resolved = fs::canonical(child, error);
        if (error)
            return false;
        // Both sides are canonical, so ".." steps and links higher up are already settled. With
        // the parent /data/packs, a child given as /data/packs/a/../b resolves to /data/packs/b
        // and passes, while /data/packs/a/b and /data/packs itself fail.
        const bool direct = resolved.parent_path() == canonicalParent;
        if (direct)
            canonicalChild = std::move(resolved);
        return direct;
    } catch (const std::exception&) {
        canonicalChild.clear();
        return false;
    }
}

bool pathExists(const fs::path& path, std::error_code& error)
{
    error.clear();
    return fs::exists(path, error) && !error;
}

bool removeDirectChildFolder(const fs::path& parent, const fs::path& folder)
{
    fs::path canonical;
    if (!isDirectChildDirectory(parent, folder, canonical) || !removeFolderTree(canonical.string()))
        return false;
    std::error_code error;
    return !pathExists(folder, error) && !error;
}

int64_t directoryContentBytes(const fs::path& path)
{
    try {
        std::error_code error;
        fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, error);
        if (error)
            return -1;
        // The result is signed: the caller reads -1 as "not available".
        constexpr uint64_t kLargest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        uint64_t total = 0;
        uint64_t visited = 0;
        for (const fs::recursive_directory_iterator end; it != end;) {
            // Folders and links count as visits too: the 50,000th entry is still accepted, the
            // next one gives -1.
            if (++visited > kDirectoryContentEntryLimit)
                return -1;
            const fs::file_status status = it->symlink_status(error);
            if (error)
                return -1;
            if (fs::is_regular_file(status)) {
                const uintmax_t size = it->file_size(error);
                // total stays at or below kLargest, so this subtraction cannot wrap, whereas
                // testing total + size could.
                if (error || size > kLargest - total)
                    return -1;
                total += size;
            }
            it.increment(error);
            if (error)
                return -1;
        }
        return static_cast<int64_t>(total);
    } catch (const std::exception&) {
        return -1;
    }
}
