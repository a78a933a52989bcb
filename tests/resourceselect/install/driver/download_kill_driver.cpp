// Runs one of the selection scene's install tasks on a collection and then
// activates what it staged, as the scene's completion does, stopping at each
// step between writes so that a test can kill it there: it prints the
// step's marker and waits for a line on stdin before going on.
//
//   download_kill_driver <collection> <catalog-url> <ca-file> <game-id> <folder>
//   download_kill_driver import <collection> <package> full|incremental <game-id> <folder>
//
// A download fetches the game in full with the common resources after it.
// An import examines the package (which it removes, as the scene does with
// the picker's copy), then stages a full one, or builds an incremental one
// over the pack in <folder> on a second task. Exit codes: 0 activated, 2
// bad arguments or catalog, 3 a task or the staging failed, 4 the
// activation failed.
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "platform/zip/ZipChunkIo.h"
#include "resources/ResourceManager.h"
#include "resources/manager/InstallTransactionHandler.h"
#include "resourceselect/import/PackageImportTasks.h"
#include "resourceselect/install/ResourceDownloadTask.h"
#include "update/https/HttpsTestTrust.h"
#include "update/install/InstallTransaction.h"
#include "update/install/ResourceInstallHandler.h"
#include "update/trees/FileContentCopy.h"
#include "update/workspace/UpdateWorkspacePaths.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

void marker(const char* name)
{
    std::printf("%s\n", name);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}

// Runs the task to its end; true when it succeeded.
bool runToEnd(GameLoading::ExclusiveLoadingRunner& runner)
{
    runner.waitForWorker();
    runner.poll({}, {}, {});
    const GameLoading::ExclusiveLoadingCompletion* completion = runner.completion();
    if (completion && completion->result.succeeded())
        return true;
    std::printf("failed %s\n", completion ? completion->result.message.c_str() : "");
    return false;
}

int activate(bool imported)
{
    std::string message;
    if (!ResourceManager::instance().activatePreparedResources(message, imported)) {
        std::printf("activation failed %s\n", message.c_str());
        return 4;
    }
    marker("activated");
    return 0;
}

int runImport(const fs::path& root, const fs::path& package, bool incremental, const std::string& id,
              const std::string& folder)
{
    setInstallTransactionHandler(std::make_shared<OnlineUpdate::ResourceInstallHandler>());
    ResourceManager::instance().initialize(root.generic_string());
    const fs::path staging = OnlineUpdate::stagingPath(root);
    fs::create_directories(importPreparedPath(staging));
    const std::vector<ResourceInstallPackage> targets{{id, folder, false}};

    // The worker stops in the middle of its files: the second write of an
    // extracted file, the second file copied from the base.
    int writes = 0;
    Zip::setZipExtractionWriteHookForTesting([&writes](std::uint64_t) {
        if (++writes == 2)
            marker("extracting");
        return 0;
    });
    int copies = 0;
    OnlineUpdate::setSystemFileCopyHookForTesting([&copies](std::uint64_t) {
        if (++copies == 2)
            marker("copying");
        return 0;
    });

    auto record = std::make_shared<ResourceSelect::ResourceInstallWorkerResult>();
    record->kind = 1;
    GameLoading::ExclusiveLoadingRunner examination(
        PackageImportPreparationTask{package, staging, record, incremental ? 1 : 0});
    if (!runToEnd(examination))
        return 3;
    marker("examined");

    if (incremental) {
        auto building = std::make_shared<ResourceSelect::ResourceInstallWorkerResult>();
        building->kind = 1;
        building->importStage = 1;
        GameLoading::ExclusiveLoadingRunner assembly(IncrementalImportTask{
            root, staging, root / folder, id, targets, record->packageDescription, building});
        if (!runToEnd(assembly))
            return 3;
    } else if (OnlineUpdate::stageInstallTransaction(root, id, targets).status != ResourceInstallStatus::Success) {
        std::printf("staging failed\n");
        return 3;
    }
    marker("staged");
    return activate(true);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 7 && std::string(argv[1]) == "import")
        return runImport(fs::absolute(argv[2]), fs::absolute(argv[3]), std::string(argv[4]) == "incremental",
                         argv[5], argv[6]);
    if (argc != 6)
        return 2;
    const fs::path root = fs::absolute(argv[1]);
    OnlineUpdate::setCertificateAuthorityForTesting(argv[3]);
    OnlineUpdate::CatalogFetchResult fetched = OnlineUpdate::fetchCatalog({argv[2]}, {});
    if (!fetched.ready())
        return 2;
    // The install transaction as the program plugs it in before the manager starts.
    setInstallTransactionHandler(std::make_shared<OnlineUpdate::ResourceInstallHandler>());
    ResourceManager::instance().initialize(root.generic_string());

    auto record = std::make_shared<ResourceSelect::ResourceInstallWorkerResult>();
    record->itemCount = 2;
    ResourceDownloadTask task;
    task.catalog = std::move(fetched.parse.catalog);
    task.gameId = argv[4];
    task.sources = std::move(fetched.mirrorSources);
    task.collectionRoot = root;
    const fs::path staging = OnlineUpdate::stagingPath(root);
    task.stagingDirectory = staging;
    task.installTargets = {{argv[4], argv[5], false}, {"common", "common", false}};
    task.mode = OnlineUpdate::RequestedResourceDownloadMode::Full;
    task.includesCommon = true;
    task.record = record;
    fs::create_directories(OnlineUpdate::updateWorkspacePath(root));

    // The markers follow the task from this thread, as the scene's frames do;
    // the task goes on meanwhile.
    GameLoading::ExclusiveLoadingRunner runner(std::move(task));
    bool transferring = false;
    bool downloaded = false;
    bool extracting = false;
    while (!runner.isWorkerDone()) {
        if (!transferring && record->transferredBytes.load(std::memory_order_relaxed) > 0) {
            transferring = true;
            marker("transfer");
        }
        if (!downloaded && record->phase.load(std::memory_order_relaxed) >= 1) {
            downloaded = true;
            marker("downloaded");
        }
        std::error_code error;
        if (!extracting && fs::exists(staging / "prepared/package-0", error)) {
            extracting = true;
            marker("extracting");
        }
        std::this_thread::yield();
    }
    runner.poll({}, {}, {});
    const GameLoading::ExclusiveLoadingCompletion* completion = runner.completion();
    if (!completion || !completion->result.succeeded()) {
        std::printf("failed %s\n", completion ? completion->result.message.c_str() : "");
        return 3;
    }
    marker("staged");
    return activate(false);
}
