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

// Reads a manifest's bytes: false for an empty text, one holding a NUL byte
// or a bad line, or a section "Package" whose Format is not exactly
// "VESK-SAVE" or whose Version is not exactly "1" (section and key names in
// any letter case). Otherwise GameId, GameName and SaveNamespace (empty
// when absent) go into `target`, unchecked.
bool parseManifest(const std::string& bytes, SavePackageTarget& target);

}  // namespace SavePackage
