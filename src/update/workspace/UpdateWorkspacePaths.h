#pragma once

// The layout of the update workspace inside a writable resource collection:
//
//   <root>/.vesk-update                     the workspace
//   <root>/.vesk-update/downloads           the scene's download cache
//   <root>/.vesk-update/current             the staging folder of the one install in progress
//   .../current/archives                    downloaded archives
//   .../current/prepared/package-<i>        package i, ready to move into place
//   .../current/previous/package-<i>        the pack package i replaced (backup)
//   .../current/discard/package-<i>         a live pack a rollback took away, deleted with the staging folder
//   .../current/install.ini                 the transaction record
//   .../current/install.ini.tmp             the record while it is written
//
// <i> is the package's position in the transaction, in decimal without
// leading zeros. These only append segments; nothing here touches the disk.

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace OnlineUpdate {

inline constexpr std::string_view kInstallRecordName = "install.ini";
inline constexpr std::string_view kInstallRecordTemporaryName = "install.ini.tmp";
inline constexpr std::string_view kPreparedFolderName = "prepared";
inline constexpr std::string_view kPreviousFolderName = "previous";
inline constexpr std::string_view kDiscardFolderName = "discard";

std::filesystem::path updateWorkspacePath(const std::filesystem::path& collectionRoot);
std::filesystem::path stagingPath(const std::filesystem::path& collectionRoot);
// "install.ini" of the staging folder.
std::filesystem::path installTransactionPath(const std::filesystem::path& collectionRoot);
std::filesystem::path preparedPackagePath(const std::filesystem::path& stagingDirectory, std::size_t index);
std::filesystem::path previousPackagePath(const std::filesystem::path& stagingDirectory, std::size_t index);
std::filesystem::path discardedPackagePath(const std::filesystem::path& stagingDirectory, std::size_t index);

}  // namespace OnlineUpdate
