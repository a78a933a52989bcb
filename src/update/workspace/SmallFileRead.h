#pragma once

// Reading a small file the update workspace holds ("install.ini", a pack's
// "game_profile.ini") whole, without following a link and without waiting
// on a pipe. The file may have been planted or damaged, so its size is
// checked before it is opened and against the bytes actually read.

#include <cstdint>
#include <filesystem>
#include <string>

namespace OnlineUpdate {

// `out` = the bytes of the regular file (no link) at `path`, 1 to `limit`
// bytes long. An empty file, a larger one, a link, a pipe or any other
// entry is refused without being opened. True only when exactly the size
// taken before opening was read; `out` is empty on false.
bool readSmallRegularFile(const std::filesystem::path& path, std::uint64_t limit, std::string& out);

}  // namespace OnlineUpdate
