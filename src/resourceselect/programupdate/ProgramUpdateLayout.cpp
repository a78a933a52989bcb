/*
 * Derives the paths of a program update from the collection root by path arithmetic, then accepts
 * them only if the running executable sits where they predict. computeProgramUpdateLayout supplies
 * the root and computeProgramUpdateLayoutFor does the work. isStagedProgramReleaseComplete later
 * inspects the disk through the same layout.
 */
#include "resourceselect/programupdate/ProgramUpdateLayout.h"

#include "resources/ResourceManager.h"

#include <system_error>

namespace fs = std::filesystem;

namespace program_update_layout_detail {

// symlink_status looks at the entry itself, so a link to a matching file or folder yields false,
// as does a missing entry.
bool isPlainType(const fs::path& path, fs::file_type type)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() == type && !error;
}

// The release's own program is this process's executable.
bool holdsRunningProgram(const ProgramUpdateLayout& layout)
{
    std::error_code error;
    // Compares the files and not the path texts, so a release reached through a link still
    // matches; a missing program sets the error and gives false.
    const bool same = fs::equivalent("/proc/self/exe", layout.binDirectory / layout.target / layout.programFileName,
                                     error);
    return same && !error;
}

}  // namespace program_update_layout_detail

bool computeProgramUpdateLayout(ProgramUpdateLayout& layout)
{
    return computeProgramUpdateLayoutFor(ResourceManager::instance().writableCollectionRoot(), layout);
}

bool computeProgramUpdateLayoutFor(std::string_view collectionRoot, ProgramUpdateLayout& layout)
{
    layout = ProgramUpdateLayout{};
    layout.target = kProgramUpdateTarget;
    if (collectionRoot.empty())
        return false;
    fs::path root;
    try {
        root = fs::absolute(fs::path(collectionRoot)).lexically_normal();
    } catch (const fs::filesystem_error&) {
        return false;
    }
    // A bare "/" has an empty relative path and no folder above it that could be the release root.
    if (root.empty() || root.relative_path().empty())
        return false;
    // A trailing separator survives normalising: "/opt/game/assets/" becomes "/opt/game/assets"
    // here, so that parent_path below gives "/opt/game" and not the collection itself.
    if (!root.has_filename())
        root = root.parent_path();
    // Built aside, so a failed program check leaves no half-valid paths in the caller's layout.
    ProgramUpdateLayout made;
    made.target = layout.target;
    made.releaseRoot = root.parent_path();
    made.binDirectory = made.releaseRoot / "bin";
    made.programUpdateDirectory = made.binDirectory / ".vesk-program-update";
    made.stagingDirectory = made.programUpdateDirectory / "staging";
    made.stagedProgramDirectory = made.stagingDirectory / "bin" / made.target;
    made.stagedEngineDirectory = made.stagingDirectory / "assets" / "engine";
    made.stagedCommonDirectory = made.stagingDirectory / "assets" / "common";
    made.previousDirectory = made.programUpdateDirectory / "previous";
    made.programFileName = made.target == "linux" ? "veskara" : "veskara.exe";
    made.liveUpdater = made.binDirectory / "updater" / made.target /
                       (made.target == "linux" ? "vesk-program-updater" : "vesk-program-updater.exe");
    // Mirrors the live path below staging: "bin/updater/linux/vesk-program-updater" under the
    // release root becomes "staging/bin/updater/linux/vesk-program-updater".
    made.stagedUpdater = made.stagingDirectory / made.liveUpdater.lexically_relative(made.releaseRoot);
    if (!program_update_layout_detail::holdsRunningProgram(made))
        return false;
    layout = std::move(made);
    return true;
}

bool isStagedProgramReleaseComplete(const ProgramUpdateLayout& layout)
{
    using program_update_layout_detail::isPlainType;
    constexpr auto folder = fs::file_type::directory;
    constexpr auto file = fs::file_type::regular;
    return isPlainType(layout.programUpdateDirectory, folder) && isPlainType(layout.stagingDirectory, folder) &&
           isPlainType(layout.stagedProgramDirectory, folder) &&
           isPlainType(layout.stagedProgramDirectory / layout.programFileName, file) &&
           isPlainType(layout.stagedUpdater, file) && isPlainType(layout.stagedEngineDirectory, folder) &&
           isPlainType(layout.stagedEngineDirectory / "font", folder) &&
           isPlainType(layout.stagedEngineDirectory / "font" / "font.ttf", file) &&
           isPlainType(layout.stagedCommonDirectory, folder) &&
           isPlainType(layout.stagedCommonDirectory / "version.ini", file);
}
