/*
 * Removes a folder tree and confirms that it is gone; a path that does not exist counts as
 * success.
 */
#include "resourceselect/install/DirectoryRemoval.h"

#include "platform/files/directories/FolderTreeRemoval.h"

#include <system_error>

namespace fs = std::filesystem;

bool removeDirectoryIfPresent(const fs::path& path)
{
    std::error_code error;
    // The link itself is examined, so a link to a folder is refused rather than followed.
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found)
        return true;
    if (error || status.type() != fs::file_type::directory)
        return false;
    if (!removeFolderTree(path.generic_string()))
        return false;
    return fs::symlink_status(path, error).type() == fs::file_type::not_found;
}
