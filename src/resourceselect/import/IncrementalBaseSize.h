#pragma once

#include <cstdint>
#include <filesystem>

// The bytes an incremental import copies from its base pack: the sizes of
// every regular file below `base`, links followed for the test. False when
// the base is no folder, holds anything but folders and regular files (a
// pipe, a device, a broken link), or a size cannot be read or the sum
// would overflow; entries the program may not read are passed over.
bool measureIncrementalBase(const std::filesystem::path& base, std::uint64_t& bytes);
