#pragma once

// The game download that runs on the selection scene's install runner: the
// game with its dependencies and, when asked, the common resources are
// downloaded and unpacked into the collection's staging folder, and the
// install transaction is staged there. It never touches an installed pack;
// the scene activates the staged transaction on the main thread.
//
// It takes copies of everything it reads, so the scene may change while it
// runs; the record is the only thing both share.

#include "platform/tasks/LoadingCancellationToken.h"
#include "platform/tasks/LoadingTaskResult.h"
#include "resources/manager/ResourceInstallReport.h"
#include "resourceselect/install/InstallRecords.h"
#include "update/catalog/CatalogFetch.h"
#include "update/download/PreparedDownloads.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The running program's version, against which packs are planned.
inline constexpr const char* kDownloadEngineVersion = "1.2.7";

struct ResourceDownloadTask {
    OnlineUpdate::Catalog catalog;
    std::string gameId;
    OnlineUpdate::CatalogMirrorSources sources;
    std::filesystem::path collectionRoot;    // absolute
    std::filesystem::path stagingDirectory;  // the collection's update workspace staging folder
    std::filesystem::path partDirectory;     // empty: straight into the archive files
    // In install order; with the common resources, they are the last.
    std::vector<ResourceInstallPackage> installTargets;
    OnlineUpdate::InstalledResourceArtifactMap installedArtifacts;
    OnlineUpdate::InstalledFolderMap installedFolders;
    OnlineUpdate::RequestedResourceDownloadMode mode = OnlineUpdate::RequestedResourceDownloadMode::Automatic;
    bool includesCommon = false;
    std::shared_ptr<ResourceSelect::ResourceInstallWorkerResult> record;

    GameLoading::LoadingTaskResult operator()(const GameLoading::LoadingCancellationToken& token) const;
};
