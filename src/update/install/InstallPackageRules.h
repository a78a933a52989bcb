#pragma once

// The rules every package of an install transaction obeys, both when it is
// staged and when the record is read back: a usable game id, a target that
// is one permitted folder name ("common" only for the common resources), and
// neither the id nor the target repeating an earlier package's with ASCII
// case ignored (two packages must never land in one folder on a file system
// that ignores case).

#include "resources/manager/ResourceInstallReport.h"

#include <cstddef>
#include <set>
#include <string>

namespace OnlineUpdate {

inline constexpr std::size_t kMaxInstallPackages = 512;

class InstallPackageRules {
public:
    // True when `package` is valid and repeats no package accepted before.
    bool accept(const ResourceInstallPackage& package);

private:
    std::set<std::string> gameIds_;      // lower-cased
    std::set<std::string> targetNames_;  // lower-cased
};

}  // namespace OnlineUpdate
