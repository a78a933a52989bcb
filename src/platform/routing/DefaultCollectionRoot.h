#pragma once

#include <functional>
#include <string>
#include <string_view>

// Where the assets collection is looked for when no "--assets" was given:
// next to the working directory first, then around the executable.

// The first candidate that `isDirectory` accepts, in root normal form, or
// "../../assets/" when none does. `executableFolder` may be empty.
std::string chooseDefaultCollectionRoot(std::string_view executableFolder,
                                        const std::function<bool(const std::string&)>& isDirectory);

// The folder of the running executable with a trailing "/", or an empty
// string when the system does not tell.
std::string runningExecutableFolder();

namespace File {

// Computed once per process, then returned unchanged. Relative values stay
// relative to the working directory.
std::string getDefaultCollectionRoot();

}  // namespace File
