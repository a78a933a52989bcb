#pragma once

#include <string>
#include <string_view>

// The user-data root holds the settings file and the save folders. It is
// fixed once at start-up from "--user-data-root", or else it is the folder
// that contains the assets collection. Roots are absolute, lexically
// normal, "/" separated and end in "/". Nothing here logs.

namespace File {

// Resolves the root from the option value or, when that is empty, from the
// "--assets" value; creates a missing folder with its parents. False
// (nothing stored) when no folder can be had there, e.g. a regular file
// stands at the path.
bool initUserDataRoot(std::string_view userDataRootOption, std::string_view assetsOption);

// The stored root, or before a successful initialisation the folder that
// contains the current collection root (computed on every call).
std::string getUserDataRoot();

}  // namespace File

// An absolute option value as is, a relative one below the executable's
// folder (not the working folder), ".." collapsed; empty when the value is
// empty, not UTF-8, or the executable's folder is unknown.
std::string resolveUserDataRootArgument(std::string_view value);
std::string resolveUserDataRootArgumentFrom(std::string_view value, std::string_view executableFolder);

// The folder that contains `root` (the default collection root when empty),
// relative roots taken from the working folder; "/" is its own parent.
std::string parentFolderOfRoot(std::string_view root);

// Test seam: forgets the stored root, as before initialisation.
void forgetUserDataRootForTesting();
