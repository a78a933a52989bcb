#pragma once

#include <filesystem>

// Removes a folder the scene's downloads, imports and program updates own
// (a staging area, a download folder), with everything below it. The path is
// looked at without following a final link: a missing path counts as
// removed; a file, a link (even to a folder), a pipe or a failed look is
// refused and left as it is. Inside the folder links are removed as links,
// never followed. True when nothing is left at the path.
bool removeDirectoryIfPresent(const std::filesystem::path& path);
