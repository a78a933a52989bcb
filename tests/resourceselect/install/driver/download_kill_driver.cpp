// Runs the selection scene's game download task on a collection and then
// activates what it staged, as the scene's completion does, stopping at each
// step between writes so that a test can kill it there: it prints the
// step's marker and waits for a line on stdin before going on.
//
//   download_kill_driver <collection> <catalog-url> <ca-file> <game-id> <folder>
//
// The game is downloaded in full with the common resources after it. Exit
// codes: 0 activated, 2 bad arguments or catalog, 3 the task failed, 4 the
// activation failed.
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "resources/ResourceManager.h"
#include "resources/manager/InstallTransactionHandler.h"
#include "resourceselect/install/ResourceDownloadTask.h"
#include "update/https/HttpsTestTrust.h"
#include "update/install/ResourceInstallHandler.h"
#include "update/workspace/UpdateWorkspacePaths.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

void marker(const char* name)
{
    std::printf("%s\n", name);
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}

}  // namespace

int main(int argc, char** argv)
{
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
    std::string message;
    if (!ResourceManager::instance().activatePreparedResources(message, false)) {
        std::printf("activation failed %s\n", message.c_str());
        return 4;
    }
    marker("activated");
    return 0;
}
