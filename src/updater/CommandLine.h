#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ProgramUpdater {

inline constexpr std::string_view kUsageText =
    "Usage: vesk-program-updater --release-root <path> --target <win32|win64|linux> --wait-pid <pid>";

struct UpdaterOptions {
    std::filesystem::path releaseRoot;
    std::string target;
    std::uint64_t processId = 0;
    // What follows "--" after the three options: the game's own launch
    // options (where its user data and assets are), handed on to the
    // restarted game so that it comes back to the same saves.
    std::vector<std::string> handedOn;
};

// The three options "--release-root", "--target" and "--wait-pid", each with
// its value, in any order, optionally followed by "--" and the arguments to
// hand on (which are not looked at). This build accepts only the target
// "linux" and process ids from 1 to 2147483647. Nothing when the command
// line is not of that form.
std::optional<UpdaterOptions> parseCommandLine(int argc, const char* const argv[]);

}  // namespace ProgramUpdater
