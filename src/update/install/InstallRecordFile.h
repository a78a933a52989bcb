#pragma once

// "install.ini" in the staging folder of the update workspace: the one file
// through which an install transaction survives a crash. It is only ever
// replaced whole: a crash or a power cut leaves the old record or the new
// one, never an empty or half-written file that would block recovery.

#include "resources/manager/ResourceInstallReport.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace OnlineUpdate {

// The record of the staging folder of `collectionRoot`. `path` is always
// "install.ini"; `status` 0 with the state, requested game id and packages;
// 1 when there is no record; 3 when it cannot be looked at or read (a link,
// not a regular file, empty, over 1 MiB); 4 when its content is refused.
ResourceInstallReport readInstallTransaction(const std::filesystem::path& collectionRoot);

// Replaces the record with this one: "install.ini.tmp" is created without
// following a link, written, flushed to storage and renamed over
// "install.ini", and the staging folder is flushed. True when "install.ini"
// now holds exactly this record. On false the old record is unchanged (a
// failed rename removes the temporary file; an earlier failure may leave
// it).
bool writeInstallTransaction(const std::filesystem::path& collectionRoot, int32_t state,
                             std::string_view requestedGameId, const std::vector<ResourceInstallPackage>& packages);

}  // namespace OnlineUpdate
