#pragma once

#include "PackageLimits.h"
#include "SavePackage.h"

#include <string>

// The private copy a save package is read and installed from: a folder of
// its own in the platform's temporary directory (mode 0700, a new name per
// attempt, never an existing folder or a link), holding "package.zip"
// (created exclusively, mode 0600). The chosen file is copied in 64 KiB
// blocks and must be a regular file of at most 128 MiB, so a pipe, a device
// or a huge file can neither hang the read nor fill the disk.

namespace SavePackage {

// Fills `source` (its folder and stream as soon as they exist, so dropping
// it cleans up) with a copy of the file at `path`. False with the player's
// message.
bool cachePackageFile(const std::string& path, Package::Source& source, Zip::InflateBudget& budget, uint64_t& size,
                      std::string& error);

}  // namespace SavePackage
