#pragma once

// The state of one package operation as its steps pass it on (internal to
// the package operation's files).

#include "update/packages/PackageRequest.h"
#include "update/packages/PackageResult.h"

#include "platform/zip/ZipArchiveReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace OnlineUpdate {

// One accepted zip entry.
struct PackageEntryPlan {
    std::uint32_t index = 0;
    std::string name;  // without a folder's trailing "/"
    bool directory = false;
    bool include = true;  // false for a program package's entries outside its areas
    std::uint64_t uncompressedSize = 0;
};

// Which required entries the entry pass met.
struct PackageLayout {
    bool gameProfile = false;   // a root "game_profile.ini" file
    bool commonVersion = false; // a root "version.ini" file
    bool program = false;
    bool updater = false;
    bool engineFont = false;
    bool programCommonVersion = false;
};

struct PackageRun {
    explicit PackageRun(const PackageRequest& asked) : request(asked) {}

    const PackageRequest& request;
    PackageInstallResult result;
    int package = -1;  // the package file, opened once
    std::uint64_t packageSize = 0;
    std::uint32_t packageCrc32 = 0;
    Zip::ZipArchiveReader reader;
    std::vector<PackageEntryPlan> plan;
    PackageLayout layout;
    int target = -1;  // the new folder, once made

    bool isLocalImport() const { return request.preview != nullptr; }
    bool isResourceDownload() const { return request.catalogResource.has_value(); }

    // Ends the run with `status`; false, so that a step can return it.
    bool fail(PackageStatus status, std::filesystem::path subject = {}, std::string entry = {})
    {
        result.status = status;
        result.subjectPath = std::move(subject);
        result.entryName = std::move(entry);
        return false;
    }
    bool failWithErrno(PackageStatus status, int value, std::filesystem::path subject = {}, std::string entry = {})
    {
        result.error = std::error_code(value, std::generic_category());
        return fail(status, std::move(subject), std::move(entry));
    }
};

// The program entry: programFolder "/" programFile, or empty without a folder.
std::string programEntryName(const PackageRequest& request);

// Steps of the operation, each true to go on or false with the run's result set.
bool checkPackageArguments(PackageRun& run);
bool runEntryPass(PackageRun& run);
bool checkPackageLayout(PackageRun& run);
bool checkFolderConflicts(PackageRun& run);
bool checkFreeSpace(PackageRun& run);
bool createTargetFolder(PackageRun& run, bool& created);
bool extractEntries(PackageRun& run);
bool finishResourceDownload(PackageRun& run);
bool finishResourceImport(PackageRun& run);
bool finishCommonPackage(PackageRun& run);
bool finishProgramPackage(PackageRun& run);

}  // namespace OnlineUpdate
