#pragma once

// Making the folders of a relative path below a folder an install owns,
// without ever following a symbolic link: a link or a file planted in the
// path stops the chain instead of leading the install out of its folder.
// Each level is opened by descriptor relative to the one above it, so what
// was checked is what is used.

#include <filesystem>
#include <string_view>
#include <system_error>

namespace OnlineUpdate {

// Every component of `relative` below `base` is now a real directory: a
// missing one is made (mode 0777 before the umask), an existing real
// directory is kept. `base` itself is not examined. A component that exists
// as anything else (a file, a link, a device) gives false with `error`
// cleared, and nothing is made below it; one that appears between the look
// and the creation does too. Any other failure gives false with its errno
// (generic category). An empty `relative` gives true at once; an absolute
// one, or one with a ".." component, is refused with EINVAL.
bool createDirectoryChain(const std::filesystem::path& base, const std::filesystem::path& relative,
                          std::error_code& error);

// The same below the open folder `baseSlot`; on true `slot` holds the last
// folder of the chain (a duplicate of `baseSlot` for an empty `relative`),
// on false it is -1. The caller closes it.
bool openDirectoryChainAt(int baseSlot, const std::filesystem::path& relative, std::error_code& error, int& slot);

// Opens the real directory at `path` (no link as its last component).
// False with errno otherwise; the caller closes `slot`.
bool openRealDirectory(const std::filesystem::path& path, std::error_code& error, int& slot);

}  // namespace OnlineUpdate
