#pragma once

// Which names an install may create or replace directly under the writable
// collection root. The name comes from a catalog or a package, so it must be
// one plain path segment that cannot reach outside the collection, and it
// must not take the place of the collection's own folders (the update
// workspace, the saves, version-control and editor folders, and the common
// resources unless the package is the common resources).

#include <string_view>

namespace OnlineUpdate {

// 1 to 255 bytes; neither "." nor ".."; no "/" or "\"; a valid relative
// resource path; and, ASCII case ignored, none of ".vesk-update", "save",
// ".git", ".vesk_editor", nor "common" unless `allowCommon`. "engine" is an
// ordinary name here.
bool isValidTargetDirectoryName(std::string_view name, bool allowCommon);

}  // namespace OnlineUpdate
