/*
 * Turns a release root and a target into the paths of one run; only resolving the root consults
 * the file system, the rest is joining names.
 */
#include "updater/ReleaseLayout.h"

#include <system_error>

namespace fs = std::filesystem;

namespace ProgramUpdater {

bool isKnownTarget(std::string_view target)
{
    return target == "win32" || target == "win64" || target == "linux";
}

bool resolveReleaseRoot(const fs::path& releaseRoot, fs::path& resolved)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(releaseRoot, ec);
    if (ec)
        return false;
    resolved = fs::weakly_canonical(absolute, ec);
    return !ec && resolved.has_root_directory();
}

ReleaseLayout makeReleaseLayout(const fs::path& root, std::string_view target)
{
    ReleaseLayout layout;
    layout.root = root;
    layout.binFolder = root / "bin";
    layout.assetsFolder = root / "assets";
    layout.workFolder = layout.binFolder / ".vesk-program-update";
    layout.stagingFolder = layout.workFolder / "staging";
    layout.downloadFolder = layout.workFolder / "download";
    layout.backupFolder = layout.workFolder / "previous";
    layout.discardFolder = layout.workFolder / "discard";
    // Any target but "linux" gets the .exe name, so an unknown one would not be noticed here.
    layout.programFile = target == "linux" ? "veskara" : "veskara.exe";

    const fs::path programFolder = fs::path("bin") / target;
    const fs::path engineFolder = fs::path("assets") / "engine";
    const fs::path commonFolder = fs::path("assets") / "common";
    // Reads the staging and backup folders from layout when called, so both must be set before the
    // entries are built. With root /r and target linux, the program entry is live at /r/bin/linux
    // and staged at /r/bin/.vesk-program-update/staging/bin/linux.
    const auto entry = [&](const fs::path& relative, fs::path requiredFile) {
        return ReleaseEntry{root / relative, layout.stagingFolder / relative, layout.backupFolder / relative,
                            std::move(requiredFile)};
    };
    // The program entry must stay first, because program() returns entries[0].
    layout.entries = {entry(programFolder, layout.programFile), entry(engineFolder, fs::path("font") / "font.ttf"),
                      entry(commonFolder, "version.ini")};
    return layout;
}

}  // namespace ProgramUpdater
