#pragma once

// The common resources' "version.ini": which common version is installed
// and from which archive.
//
//   [Common]
//   Version=2024.1
//   InstalledArtifactCrc32=0123abcd

#include <cstddef>
#include <string>
#include <string_view>

namespace OnlineUpdate {

// The largest "version.ini" read, written or edited.
inline constexpr std::size_t kMaxCommonVersionFileBytes = 4096;

struct CommonVersionFile {
    std::string version;                 // 1 to 128 bytes without control bytes
    std::string installedArtifactCrc32;  // 8 lower-case hexadecimal digits, or empty
};

// True for 1 to 4096 bytes of UTF-8 without NUL and with good INI lines
// whose [Common] Version is a usable version text. An unusable
// InstalledArtifactCrc32 is stored empty (nothing known to be installed from
// a catalog) without failing the file. On false both fields are empty.
bool parseCommonVersionFile(std::string_view text, CommonVersionFile& file);

// The same, giving only the version (empty on false).
bool readCommonVersion(std::string_view text, std::string& version);

}  // namespace OnlineUpdate
