// The catalog check's task on its runner, without the scene: the task
// writes the shared record and the mirror list cache on the worker; the
// owner reads the record only in the completion the poll hands over, as the
// scene does. Runs in the scene's test program and once more under
// ThreadSanitizer (CMakeLists.txt beside this file), which reports any
// access the hand-over leaves unordered.
#include "../../../update/LoopbackHttpsTest.h"
#include "TempDir.h"

#include "platform/routing/PreferenceFolder.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "resourceselect/catalog/CatalogCheckTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

using GameLoading::ExclusiveLoadingCompletion;
using GameLoading::ExclusiveLoadingRunner;

const std::string kCatalog = "[Catalog]\nSchemaVersion=1\n";

class CatalogCheckThreads : public LoopbackHttpsTest {
protected:
    void SetUp() override
    {
        LoopbackHttpsTest::SetUp();
        const std::string prefs = (folder.path() / "prefs").generic_string() + "/";
        setPreferencePathProviderForTesting([prefs] { return prefs; });
    }
    void TearDown() override { setPreferencePathProviderForTesting({}); }

    // Polls as the scene's frames do until the hand-over; `read` runs in it.
    static void pollUntilHandedOver(ExclusiveLoadingRunner& runner,
                                    const std::function<void(const ExclusiveLoadingCompletion&)>& read)
    {
        while (!runner.poll({}, read, {}))
            std::this_thread::yield();
    }

    TestSupport::TempDir folder;
};

TEST_F(CatalogCheckThreads, TheRecordIsReadOnlyAfterTheHandOver)
{
    server().serveBytes("/sources.ini", "[Sources]\nSchemaVersion=1\nResourceCatalogUrls=" +
                                            server().url("/r.ini") + "\nApplicationCatalogUrls=" +
                                            server().url("/a.ini") + "\n");
    server().serveBytes("/r.ini", kCatalog);
    server().serveBytes("/a.ini", kCatalog);
    auto record = std::make_shared<CatalogCheckWorkerResult>();
    ExclusiveLoadingRunner runner(makeCatalogCheckTask({server().url("/sources.ini"), "", ""}, record));
    bool resourceReady = false;
    bool applicationReady = false;
    bool succeeded = false;
    pollUntilHandedOver(runner, [&](const ExclusiveLoadingCompletion& completion) {
        succeeded = completion.result.succeeded();
        resourceReady = record->resource.ready();
        applicationReady = record->application.ready();
    });
    EXPECT_TRUE(succeeded);
    EXPECT_TRUE(resourceReady);
    EXPECT_TRUE(applicationReady);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "prefs/update/source.ini"));
}

// The owner cancels a check stalled in mid-body and lets the runner go,
// which joins the worker; the record it kept is read only then.
TEST_F(CatalogCheckThreads, ACancelledCheckIsJoinedBeforeItsRecordIsRead)
{
    TestSupport::LoopbackResponse stall;
    stall.body = std::string(2000, '[');
    stall.stallAfter = 100;
    server().route("/stall.ini", {stall});
    auto record = std::make_shared<CatalogCheckWorkerResult>();
    {
        ExclusiveLoadingRunner runner(makeCatalogCheckTask({"", server().url("/stall.ini"), ""}, record));
        while (!server().stallAnnounced("/stall.ini"))
            std::this_thread::yield();
        runner.requestCancellation();
    }
    EXPECT_EQ(record->resource.download.status, OnlineUpdate::HttpsDownloadStatus::Cancelled);
    EXPECT_FALSE(record->application.attempted);
}

}  // namespace
