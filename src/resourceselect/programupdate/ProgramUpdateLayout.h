#pragma once

// Where a program update lives inside the installed release: the release
// root is the folder above the writable resource collection, the staged
// release is unpacked below its "bin" folder, and the separate updater that
// swaps it in is copied out of the staged release next to the live one.

#include <filesystem>
#include <string>
#include <string_view>

inline constexpr const char* kProgramUpdateTarget = "linux";

struct ProgramUpdateLayout {
    std::filesystem::path releaseRoot;
    std::filesystem::path binDirectory;
    std::filesystem::path liveUpdater;
    std::filesystem::path stagedUpdater;
    std::filesystem::path programUpdateDirectory;  // bin/.vesk-program-update
    std::filesystem::path stagingDirectory;
    std::filesystem::path stagedProgramDirectory;
    std::filesystem::path stagedEngineDirectory;
    std::filesystem::path stagedCommonDirectory;
    std::filesystem::path previousDirectory;  // the updater's backups while it swaps
    std::filesystem::path programFileName;
    std::string target;

    std::filesystem::path downloadDirectory() const { return programUpdateDirectory / "download"; }
};

// The layout for the resource manager's writable collection. False, with
// only the target set, when there is no usable collection root, or when the
// release it gives does not hold the running program as
// "bin/<target>/<program>": an update there would replace another program.
bool computeProgramUpdateLayout(ProgramUpdateLayout& layout);
// The same for a given collection root text.
bool computeProgramUpdateLayoutFor(std::string_view collectionRoot, ProgramUpdateLayout& layout);

// The staged release holds the program, the updater, the engine font and
// the common resources' "version.ini"; nothing checked is a link.
bool isStagedProgramReleaseComplete(const ProgramUpdateLayout& layout);
