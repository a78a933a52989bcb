#pragma once

// The two tasks of a resource package import on the selection scene's
// install runner. The preparation examines the chosen zip and extracts it
// into the import's staging area; after the confirmation, an incremental
// package needs the second task, which copies the installed base pack, lays
// the package over the copy and stages the install transaction. Neither
// touches an installed pack: the scene activates what was staged on the
// main thread.
//
// Each takes copies of what it reads; the record is the only thing it
// shares with the scene. The package functions run to their end: the
// cancellation is looked at only afterwards.

#include "platform/tasks/LoadingCancellationToken.h"
#include "platform/tasks/LoadingTaskResult.h"
#include "resources/manager/ResourceInstallReport.h"
#include "resourceselect/install/InstallRecords.h"
#include "update/packages/PackageRequest.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// Below the staging area: the extracted package and the pack to install.
std::filesystem::path importPreparedPath(const std::filesystem::path& stagingDirectory);
std::filesystem::path importPackagePath(const std::filesystem::path& stagingDirectory);
std::filesystem::path importOverlayPath(const std::filesystem::path& stagingDirectory);

// Examines and extracts the package; on success `packageCheck` and
// `packageDescription` describe it. Whatever the outcome, the handed-over
// package file is removed; a failure or a cancellation also removes the
// staging area (status 29 when that fails).
struct PackageImportPreparationTask {
    std::filesystem::path packagePath;
    std::filesystem::path stagingDirectory;
    std::shared_ptr<ResourceSelect::ResourceInstallWorkerResult> record;
    std::int32_t incremental = 0;  // 1: an incremental package, extracted as the overlay

    GameLoading::LoadingTaskResult operator()(const GameLoading::LoadingCancellationToken& token) const;
};

// Builds the pack from the base and the extracted overlay into the staging
// area and stages the install transaction; the result is in
// `incrementalImport` and `installReport`.
struct IncrementalImportTask {
    std::filesystem::path collectionRoot;
    std::filesystem::path stagingDirectory;
    std::filesystem::path baseDirectory;
    std::string gameId;
    std::vector<ResourceInstallPackage> installTargets;
    OnlineUpdate::PackageImportPreview description;
    std::shared_ptr<ResourceSelect::ResourceInstallWorkerResult> record;

    GameLoading::LoadingTaskResult operator()(const GameLoading::LoadingCancellationToken& token) const;
};
