// The game download killed between writes: the driver runs the scene's
// download task on a copy of the sample collection and activates what it
// staged, and is killed at each of its markers (a transfer under way, the
// downloads done, an extraction under way, the install staged, the
// resources activated). The next start of the resource manager leaves the
// pack and the common resources byte for byte the old or the new ones, both
// of the same side, with no staging left, and a new download then succeeds.
// The kill points that fall on a write belong to the install transaction's
// own matrix.
#include "../scene/SceneFixture.h"

#include "KillDriver.h"
#include "LoopbackHttpsServer.h"

#include "resources/manager/InstallTransactionHandler.h"
#include "update/install/ResourceInstallHandler.h"

#include "FolderContents.h"
#include "SampleCollection.h"
#include "SampleOnline.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using KillDriverTest::Driver;
using TestSupport::FolderContents;

class DownloadKillMatrix : public SceneTest::SceneLoopTest {
protected:
    void SetUp() override
    {
        SceneTest::SceneLoopTest::SetUp();
        setInstallTransactionHandler(std::make_shared<OnlineUpdate::ResourceInstallHandler>());
    }
    void TearDown() override
    {
        SceneTest::SceneLoopTest::TearDown();
        setInstallTransactionHandler(nullptr);
    }
    static void SetUpTestSuite()
    {
        server_ = std::make_unique<TestSupport::LoopbackHttpsServer>();
        sample_ = std::make_unique<TestSupport::TempDir>();
        sample_->writeFile("updater", "#!/bin/sh\nexit 0\n");
        ASSERT_TRUE(SampleGen::writeTwoPackSampleCollection(sample_->path() / "assets").ok);
        ASSERT_TRUE(SampleGen::writeSampleOnlineFixture(sample_->path() / "assets", sample_->path() / "online",
                                                        sample_->path() / "updater")
                        .ok);
    }
    static void TearDownTestSuite()
    {
        sample_.reset();
        server_.reset();
    }

    // A new copy of the collection and the fixture served as written.
    fs::path freshCollection(const std::string& name)
    {
        const fs::path root = folder / name;
        fs::copy(sample_->path() / "assets", root, fs::copy_options::recursive);
        freshServe();
        return root;
    }
    void freshServe()
    {
        server_->clearRoutes();
        const fs::path online = sample_->path() / "online";
        for (const auto& entry : fs::recursive_directory_iterator(online)) {
            if (entry.is_regular_file())
                server_->serveFile("/online/" + entry.path().lexically_relative(online).generic_string(),
                                   entry.path());
        }
    }
    Driver driver(const fs::path& root)
    {
        return Driver({root.string(), server_->url(std::string("/online/") + SampleGen::kUpdateResourceCatalog),
                       server_->certificateAuthority().string(), SampleGen::kSamplePackId,
                       SampleGen::kSamplePackFolder},
                      folder / "home");
    }
    // The pack and the common resources, as one side.
    static std::pair<FolderContents, FolderContents> sides(const fs::path& root)
    {
        return {TestSupport::contentsOf(root / SampleGen::kSamplePackFolder), TestSupport::contentsOf(root / "common")};
    }

    static inline std::unique_ptr<TestSupport::LoopbackHttpsServer> server_;
    static inline std::unique_ptr<TestSupport::TempDir> sample_;
};

TEST_F(DownloadKillMatrix, EveryMarkerLeavesTheOldOrTheNewResources)
{
    fs::create_directories(folder / "home");
    const fs::path reference = freshCollection("reference");
    const auto oldSide = sides(reference);
    std::string lines;
    {
        Driver whole = driver(reference);
        ASSERT_EQ(whole.finish(lines), 0) << lines;
    }
    EXPECT_EQ(lines, "transfer\ndownloaded\nextracting\nstaged\nactivated\n");
    const auto newSide = sides(reference);
    ASSERT_NE(oldSide, newSide);

    for (const char* killAt : {"transfer", "downloaded", "extracting", "staged", "activated"}) {
        SCOPED_TRACE(killAt);
        const fs::path root = freshCollection(std::string("killed-") + killAt);
        const std::string artifact = "/online/packs/veskara-sample-1.1.0.zip";
        if (std::string(killAt) == "transfer") {
            // The transfer stops half-way and waits for the kill.
            TestSupport::LoopbackResponse stall;
            stall.file = sample_->path() / "online/packs/veskara-sample-1.1.0.zip";
            stall.stallAfter = static_cast<std::int64_t>(fs::file_size(stall.file) / 2);
            server_->route(artifact, {stall});
        }
        {
            Driver killed = driver(root);
            ASSERT_TRUE(killed.killAt(killAt));
        }

        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        testing::internal::CaptureStderr();
        ResourceManager::instance().initialize(root.generic_string());
        const std::string started = testing::internal::GetCapturedStderr();
        const auto after = sides(root);
        EXPECT_TRUE(after == oldSide || after == newSide) << started;
        if (std::string(killAt) == "transfer" || std::string(killAt) == "downloaded")
            EXPECT_EQ(after, oldSide);
        if (std::string(killAt) == "activated")
            EXPECT_EQ(after, newSide);
        EXPECT_FALSE(fs::exists(root / ".vesk-update/current")) << started;

        // Nothing pending is left behind: the next download goes through.
        freshServe();
        std::string again;
        Driver next = driver(root);
        EXPECT_EQ(next.finish(again), 0) << again;
        EXPECT_EQ(sides(root), newSide);
    }
}

}  // namespace
