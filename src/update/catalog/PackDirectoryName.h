#pragma once

#include <string_view>

namespace OnlineUpdate {

// Whether a name may be a pack's folder directly under a collection: 1 to
// 200 bytes, a single safe path segment (not "." or "..", no separator, no
// reserved device name) and none of the collection's own folders
// (".vesk-update", "common", "engine", "save", ".git", ".vesk_editor", in
// any letter case). Used for catalog install folders and release names,
// downloads and package imports.
bool isValidPackDirectoryName(std::string_view name);

}  // namespace OnlineUpdate
