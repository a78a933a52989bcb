/*
 * Creates a preparation's working directory and removes it again, and reports success only when
 * the path is in the expected state.
 */
#include "update/download/PreparationWorkDirectory.h"

#include "update/download/PreparedDownloads.h"

#include "platform/files/directories/FolderTreeRemoval.h"

#include <system_error>

namespace OnlineUpdate {

std::uint32_t createPreparationWorkDirectory(const std::filesystem::path& directory, bool withInnerFolders)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Links are not followed, so a dangling link also counts as existing and is left alone.
    const fs::file_status status = fs::symlink_status(directory, error);
    if (fs::exists(status))
        return PreparationStatus::WorkDirectoryExists;
    if (error && error != std::errc::no_such_file_or_directory)
        return PreparationStatus::WorkDirectoryUnavailable;
    // Only a directory made here may be removed again.
    if (!fs::create_directory(directory, error) || error)
        return PreparationStatus::WorkDirectoryUnavailable;
    if (!withInnerFolders)
        return PreparationStatus::Prepared;
    // If the second folder fails, the first goes too, because the whole directory is discarded.
    for (const char* inner : {"archives", "prepared"}) {
        if (!fs::create_directory(directory / inner, error) || error) {
            return discardPreparationWorkDirectory(directory) ? PreparationStatus::WorkDirectoryUnavailable
                                                              : PreparationStatus::RemovalFailed;
        }
    }
    return PreparationStatus::Prepared;
}

bool discardPreparationWorkDirectory(const std::filesystem::path& directory)
{
    removeFolderTree(directory.string());
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(directory, error);
    // The path's state decides, not the removal call. If the path cannot be examined, its type is
    // not not_found, and the answer is false.
    return status.type() == std::filesystem::file_type::not_found;
}

}  // namespace OnlineUpdate
