#pragma once

// The three download preparations of online update. Each is given a working
// directory that must not exist yet, creates and fills it, and on success
// hands it over to the caller; after any failure that follows its creation
// it removes it again (a directory that existed before is never touched).
// They run on a loading worker; cancellation reaches them only through
// their progress functions. Nothing here touches an installed pack: an
// installed folder is only read as the base of an incremental step.
//
// Statuses, shared by the three (an artifact download's own code passes
// through unchanged):
//   0 done; 1 invalid request; 2 planning failed; 3 a release without base
//   URLs, or an artifact URL could not be built; 4 the working directory
//   exists; 5 it cannot be examined or created; 6 cancelled; 7 a download
//   failed; 8 no program release for the target; 9 a downloaded artifact had
//   the wrong size or CRC-32; 10 the install side refused a package;
//   11 a temporary folder or the working directory could not be removed.

#include "update/catalog/CatalogFetch.h"
#include "update/packages/PackageResult.h"
#include "update/planning/ResourceDownloadPlan.h"
#include "update/artifacts/InstalledResourceArtifacts.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace OnlineUpdate {

namespace PreparationStatus {
inline constexpr std::uint32_t Prepared = 0;
inline constexpr std::uint32_t InvalidRequest = 1;
inline constexpr std::uint32_t PlanFailed = 2;
inline constexpr std::uint32_t ReleaseUnavailable = 3;
inline constexpr std::uint32_t WorkDirectoryExists = 4;
inline constexpr std::uint32_t WorkDirectoryUnavailable = 5;
inline constexpr std::uint32_t Cancelled = 6;
inline constexpr std::uint32_t DownloadFailed = 7;
inline constexpr std::uint32_t ProgramTargetMissing = 8;
inline constexpr std::uint32_t VerificationFailed = 9;
inline constexpr std::uint32_t PackageRefused = 10;
inline constexpr std::uint32_t RemovalFailed = 11;
}  // namespace PreparationStatus

struct ResourceDownloadPreparationProgress {
    std::uint64_t itemIndex = 0;         // the current step, in install order
    std::uint64_t itemCount = 0;         // the plan's steps
    std::string itemId;                  // the current step's catalog id
    std::uint64_t itemBytesDone = 0;     // at most the step's downloadBytes
    std::uint64_t overallBytesDone = 0;  // the previous steps' bytes plus itemBytesDone
    std::uint64_t overallBytesTotal = 0;
    std::uint32_t stage = 0;  // 0 while the step downloads, 1 once its archives are all here

    bool operator==(const ResourceDownloadPreparationProgress&) const = default;
};

// False (or a throw) asks the preparation to stop.
using ResourceDownloadProgressFunction = std::function<bool(const ResourceDownloadPreparationProgress&)>;

struct PreparedResourcePackage {
    CatalogResource entry;
    ResourceDownloadStepKind kind = ResourceDownloadStepKind::FullOnly;
    // The full archive (FullOnly, FullThenIncremental); for Incremental the
    // incremental archive or the first chain element applied.
    std::filesystem::path archivePath;
    std::filesystem::path preparedPath;  // workDirectory/prepared/package-k
};

struct PreparedResourceDownload {
    std::uint32_t status = PreparationStatus::InvalidRequest;
    ResourceDownloadPlanStatus planStatus = ResourceDownloadPlanStatus::Planned;
    // The plan's subject after planning; while steps run, the current
    // step's id, so that a failure names it; empty on success.
    std::string subjectId;
    std::filesystem::path workDirectory;
    HttpsDownloadResult downloadResult;  // the last transfer
    PackageInstallResult packageResult;  // the last install-side operation
    std::vector<PreparedResourcePackage> packages;  // in install order; emptied on failure
    std::uint64_t totalBytes = 0;
};

// Installed pack folders by game id (any letter case).
using InstalledFolderMap = std::map<std::string, std::filesystem::path>;

struct ResourceDownloadPreparationRequest {
    const Catalog* catalog = nullptr;
    std::string requestedId;
    std::string engineVersion;  // the running program's version text
    const CatalogMirrorSources* sources = nullptr;
    std::filesystem::path workDirectory;  // must not exist; its parent must
    InstalledResourceArtifactMap installedArtifacts;
    InstalledFolderMap installedFolders;
    RequestedResourceDownloadMode mode = RequestedResourceDownloadMode::Automatic;
    ResourceDownloadProgressFunction progress;  // may be empty
    HttpsFileDownloader downloadToFile;         // empty: the default for the part directory
    HttpsMemoryDownloader downloadToMemory;     // empty: the real transfer
    std::filesystem::path partDirectory;        // empty: straight into the archive files
};

// Plans the request, downloads every archive of every step and has the
// install side build one finished pack folder per step, in install order.
PreparedResourceDownload prepareResourceDownload(const ResourceDownloadPreparationRequest& request);

struct PreparedCommonDownload {
    std::uint32_t status = PreparationStatus::InvalidRequest;
    std::filesystem::path workDirectory;
    HttpsDownloadResult downloadResult;
    PackageInstallResult packageResult;
    CatalogCommonRelease common;
    std::filesystem::path archivePath;   // workDirectory/archives/common.zip
    std::filesystem::path preparedPath;  // workDirectory/prepared/package-0, the unpacked common folder
};

struct CommonDownloadPreparationRequest {
    const Catalog* catalog = nullptr;  // the resource catalog
    const CatalogMirrorSources* sources = nullptr;
    std::filesystem::path workDirectory;
    ResourceDownloadProgressFunction progress;  // item "common", 0 of 1
    HttpsFileDownloader downloadToFile;
    HttpsMemoryDownloader downloadToMemory;
    std::filesystem::path partDirectory;
};

// The common resources of the resource catalog, downloaded beside the
// catalog (never from a release's base URLs) and unpacked into
// prepared/package-0.
PreparedCommonDownload prepareCommonDownload(const CommonDownloadPreparationRequest& request);

struct PreparedProgramDownload {
    std::uint32_t status = PreparationStatus::InvalidRequest;
    ProgramReleaseStatus releaseStatus = ProgramReleaseStatus::InvalidInput;
    std::filesystem::path workDirectory;
    std::filesystem::path packagePath;  // workDirectory/program-update.download
    HttpsDownloadResult downloadResult;
    CatalogProgramRelease target;
};

struct ProgramDownloadPreparationRequest {
    const Catalog* catalog = nullptr;  // the application catalog
    std::string targetName;            // "linux" on this platform
    std::string runningVersion;
    const CatalogMirrorSources* sources = nullptr;
    std::filesystem::path workDirectory;
    HttpsProgressFunction progress;  // the transfer's own (received, expected)
    HttpsFileDownloader downloadToFile;
    HttpsMemoryDownloader downloadToMemory;
};

// The program package of the target's release, downloaded and verified
// only: unpacking it and starting the updater belong to the program update.
// A release that is not newer is still downloaded when asked (a reinstall).
PreparedProgramDownload prepareProgramDownload(const ProgramDownloadPreparationRequest& request);

}  // namespace OnlineUpdate
