#pragma once

#include "save/versions/SavePackageTarget.h"

#include <string>

// The manifest "save_package.ini" that opens every save package: section
// [Package] with the format name, its version and the game's identity.

namespace SavePackage {

inline constexpr const char* kPackageFormat = "VESK-SAVE";
inline constexpr const char* kPackageVersion = "1";

// The six lines, each ended by a single line feed. Nothing is escaped: the
// identity texts are checked first (no control byte can split a line).
std::string buildManifest(const SavePackageTarget& target);

}  // namespace SavePackage
