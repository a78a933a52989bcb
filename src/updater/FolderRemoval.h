#pragma once

#include <filesystem>

namespace ProgramUpdater {

// Removes a folder and everything below it. Nothing missing is fine (true);
// an entry that is not a real directory (a file, a link) is not removed and
// gives false. The walk goes through descriptors, opening each folder
// without following links, so a link found inside is removed as a link and
// nothing outside the folder is touched.
bool removeDirectoryIfPresent(const std::filesystem::path& path);

// Removes `folder` only when it is empty.
bool removeEmptyFolder(const std::filesystem::path& folder);

}  // namespace ProgramUpdater
