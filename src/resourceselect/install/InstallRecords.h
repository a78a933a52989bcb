#pragma once

// The records behind the selection scene's installs: the request a
// confirmation dialog shows and a download, import or program update then
// carries out, its per-page items, and the record a task on the install
// runner shares with the scene.

#include "resources/manager/ResourceInstallReport.h"
#include "save/package/SavePackage.h"
#include "update/artifacts/InstalledResourceArtifacts.h"
#include "update/download/PreparedDownloads.h"
#include "update/packages/PackageRequest.h"
#include "update/packages/PackageResult.h"
#include "update/planning/ResourceDownloadPlan.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ResourceSelect {

// One page of a confirmation: a pack to install, or the common resources.
struct InstallConfirmationItem {
    std::string title;
    std::string version;
    std::string text;  // release notes
    std::string targetDirectory;
    bool replacesExisting = false;
    // OnlineUpdate::ResourceDownloadStepKind of the item's step; an import
    // gives 1 for an incremental package and 0 otherwise.
    std::int32_t kind = 0;
};

// The confirmed request of a download, an import or a program update.
struct InstallRequest {
    std::string id;              // catalog id, package id or "common", or the program target
    std::string collectionRoot;  // canonical, generic form; the release root for a program update
    std::uint64_t totalBytes = 0;
    bool replacesExisting = false;
    bool sameVersion = false;
    OnlineUpdate::RequestedResourceDownloadMode downloadMode = OnlineUpdate::RequestedResourceDownloadMode::Automatic;
    bool includesCommon = false;
    OnlineUpdate::InstalledResourceArtifactMap installedArtifacts;
    std::map<std::string, std::filesystem::path> installedPaths;  // by ASCII-lower-cased id
    std::vector<ResourceInstallPackage> installTargets;  // install order, the common resources last
    std::vector<InstallConfirmationItem> confirmationItems;  // one per target, same order
};

// Shared by the scene and the task on the install runner. The task writes
// the progress fields while it runs and the scene draws them every frame,
// so each is a single atomic value (relaxed: they only feed the display).
// Every other field is read after the runner has joined its thread.
struct ResourceInstallWorkerResult {
    std::int32_t kind = 0;  // the dialog operation of the task
    std::atomic<std::uint64_t> transferredBytes{0};
    std::atomic<std::uint64_t> currentItem{0};  // zero-based
    std::atomic<std::int32_t> phase{0};         // 0 downloading, 1 verifying and extracting, 2 installing
    std::uint64_t itemCount = 0;   // set before the task starts
    std::uint64_t totalBytes = 0;  // set before the task starts
    // A status of 0 is success; the defaults say that the step did not run.
    OnlineUpdate::PreparedResourceDownload resourcePreparation;
    OnlineUpdate::PreparedCommonDownload commonPreparation;
    OnlineUpdate::PreparedProgramDownload programPreparation;
    OnlineUpdate::PackageInstallResult programExtraction;
    OnlineUpdate::PackageInstallResult packageCheck;
    OnlineUpdate::PackageImportPreview packageDescription;
    OnlineUpdate::PackageInstallResult incrementalImport;
    std::int32_t importStage = 0;  // kind 1: 0 examining the package, 1 installing an incremental one
    ResourceInstallReport installReport;
    SavePackage::Package savePackage;
};

}  // namespace ResourceSelect
