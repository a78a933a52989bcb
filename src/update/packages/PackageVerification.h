#pragma once

// Turning one zip package into one new folder, refused unless every check
// passes. The package is opened once (no link followed) and everything
// after reads that descriptor: its size and CRC-32, the archive, every
// entry. Before the target folder exists the package's names, kinds, sizes
// and layout are checked and the free space is measured; after it exists a
// failure removes it again. Entries are written below the target's own
// descriptor: no link is ever followed, no file is written twice, and
// nothing outside the new folder changes. Installed-artifact records go
// into the pack's "game_profile.ini" or the common "version.ini".

#include "update/packages/PackageRequest.h"
#include "update/packages/PackageResult.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace OnlineUpdate {

PackageInstallResult verifyAndExtractPackage(const PackageRequest& request);

// Test seam for the free-space check: answers the bytes available to the
// user on the file system of `folder`, or false with `error` set. An empty
// function restores the system's answer.
using FreeSpaceQuery =
    std::function<bool(const std::filesystem::path& folder, std::uint64_t& available, std::error_code& error)>;
void setFreeSpaceQueryForTesting(FreeSpaceQuery query);

}  // namespace OnlineUpdate
