#pragma once

// The program release download that runs on the selection scene's install
// runner: the release package of this platform is downloaded and verified
// into the download folder and unpacked into the staging folder of the
// program update, where the separate updater later finds it. The installed
// program is never touched.

#include "platform/tasks/LoadingCancellationToken.h"
#include "platform/tasks/LoadingTaskResult.h"
#include "resourceselect/install/InstallRecords.h"
#include "update/catalog/CatalogFetch.h"

#include <filesystem>
#include <memory>

struct ProgramDownloadTask {
    OnlineUpdate::Catalog catalog;  // the application catalog
    OnlineUpdate::CatalogMirrorSources sources;
    std::filesystem::path downloadDirectory;
    std::filesystem::path stagingDirectory;
    std::shared_ptr<ResourceSelect::ResourceInstallWorkerResult> record;

    GameLoading::LoadingTaskResult operator()(const GameLoading::LoadingCancellationToken& token) const;
};
