// The game download task on its runner, without the scene: the task writes
// the shared record's progress fields while the owner reads them on every
// poll, as the scene's frames draw them, and the owner reads the other
// fields only in the completion the poll hands over. Runs in the scene's
// test program and once more under ThreadSanitizer (CMakeLists.txt beside
// this file), which reports any access left unordered.
#include "../../../update/CatalogTextBuilder.h"
#include "../../../update/LoopbackHttpsTest.h"
#include "TempDir.h"
#include "ZipWriter.h"

#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "resourceselect/install/ResourceDownloadTask.h"
#include "update/artifacts/Crc32.h"
#include "update/artifacts/Crc32Text.h"
#include "update/catalog/CatalogFetch.h"
#include "update/workspace/UpdateWorkspacePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using GameLoading::ExclusiveLoadingCompletion;
using GameLoading::ExclusiveLoadingRunner;
using Record = ResourceSelect::ResourceInstallWorkerResult;

std::string crcText(const std::string& bytes)
{
    std::uint32_t crc = 0;
    OnlineUpdate::computeCrc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), crc);
    return OnlineUpdate::formatCrc32Hex(crc);
}

class DownloadTaskThreads : public LoopbackHttpsTest {
protected:
    // A catalog of one game "river" whose package is `package`, fetched
    // from the server, and a task downloading it into the collection.
    ResourceDownloadTask task(const std::string& package)
    {
        server().serveBytes("/m/packs/river.zip", package);
        server().serveBytes("/m/catalog.ini", CatalogText::head() + CatalogText::resource("river", "", package.size(),
                                                                                          crcText(package)));
        OnlineUpdate::CatalogFetchResult fetched = OnlineUpdate::fetchCatalog({server().url("/m/catalog.ini")}, {});
        EXPECT_TRUE(fetched.ready());
        const fs::path root = folder.path() / "packs";
        fs::create_directories(OnlineUpdate::updateWorkspacePath(root));
        ResourceDownloadTask made;
        made.catalog = std::move(fetched.parse.catalog);
        made.gameId = "river";
        made.sources = std::move(fetched.mirrorSources);
        made.collectionRoot = root;
        made.stagingDirectory = OnlineUpdate::stagingPath(root);
        made.installTargets = {{"river", "river", false}};
        made.record = record;
        record->itemCount = 1;
        record->totalBytes = package.size();
        return made;
    }
    static std::string package()
    {
        std::string body(200000, 'x');
        return TestSupport::buildZip({{"game_profile.ini", "[Game]\nId=river\nName=River\nVersion=1.0\n\n[Release]\n"
                                                           "MinimumEngineVersion=1.0.0\n"},
                                      {"data.bin", body, 0}});
    }
    // Polls as the scene's frames do, drawing the progress fields each time,
    // until the hand-over; `read` runs in it.
    void pollUntilHandedOver(ExclusiveLoadingRunner& runner,
                             const std::function<void(const ExclusiveLoadingCompletion&)>& read)
    {
        std::uint64_t drawn = 0;
        while (!runner.poll({}, read, {})) {
            drawn += record->transferredBytes.load(std::memory_order_relaxed) + record->itemCount +
                     record->totalBytes + record->currentItem.load(std::memory_order_relaxed) +
                     static_cast<std::uint64_t>(record->phase.load(std::memory_order_relaxed));
            std::this_thread::yield();
        }
        (void)drawn;
    }

    TestSupport::TempDir folder;
    std::shared_ptr<Record> record = std::make_shared<Record>();
};

TEST_F(DownloadTaskThreads, ProgressIsReadEveryFrameAndTheRestAfterTheHandOver)
{
    ExclusiveLoadingRunner runner(task(package()));
    bool succeeded = false;
    std::uint32_t preparation = 1;
    std::int32_t staging = 2;
    pollUntilHandedOver(runner, [&](const ExclusiveLoadingCompletion& completion) {
        succeeded = completion.result.succeeded();
        preparation = record->resourcePreparation.status;
        staging = record->installReport.status;
    });
    EXPECT_TRUE(succeeded);
    EXPECT_EQ(preparation, 0u);
    EXPECT_EQ(staging, 0);
    EXPECT_EQ(record->transferredBytes.load(), record->totalBytes);
}

// Cancelled while the server holds the package in mid-body: the task
// removes its staging folder and ends cancelled.
TEST_F(DownloadTaskThreads, ACancelledDownloadIsCollectedAfterItsCleanUp)
{
    const std::string bytes = package();
    ResourceDownloadTask made = task(bytes);
    TestSupport::LoopbackResponse stall;
    stall.body = bytes;
    stall.stallAfter = static_cast<std::int64_t>(bytes.size() / 2);
    server().route("/m/packs/river.zip", {stall});
    const fs::path staging = made.stagingDirectory;
    ExclusiveLoadingRunner runner(std::move(made));
    while (!server().stallAnnounced("/m/packs/river.zip"))
        std::this_thread::yield();
    runner.requestCancellation();
    std::int32_t code = -1;
    pollUntilHandedOver(runner, [&](const ExclusiveLoadingCompletion& completion) { code = completion.result.code; });
    EXPECT_EQ(code, GameLoading::LoadingTaskCode::Cancelled);
    EXPECT_FALSE(fs::exists(staging));
}

}  // namespace
