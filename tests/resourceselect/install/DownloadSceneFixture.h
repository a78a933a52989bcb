#pragma once

// The game download end to end: a copy of the sample collection per case,
// its online fixture served from the loopback HTTPS server below "/online/",
// the collection's "resources.ini" naming one of its catalogs, the scene
// started and checked against it. A case may replace an artifact with bytes
// of its own; the served catalog then describes them (size and CRC-32), so a
// hostile archive passes the transfer checks and meets the install side.
#include "../catalog/CatalogSceneFixture.h"

#include "SampleCollection.h"
#include "SampleOnline.h"
#include "FolderContents.h"
#include "TempDir.h"

#include "../../update/PackageFixtures.h"

#include "resourceselect/install/FreeSpace.h"
#include "resourceselect/install/NetworkConnection.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "resources/manager/InstallTransactionHandler.h"
#include "update/install/ResourceInstallHandler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DownloadSceneTest {

namespace fs = std::filesystem;
using namespace CatalogSceneTest;
using Mode = Access::Mode;

class DownloadTest : public CatalogCheckTest {
protected:
    static void SetUpTestSuite()
    {
        CatalogCheckTest::SetUpTestSuite();
        sample_ = std::make_unique<TestSupport::TempDir>();
        sample_->writeFile("updater", "#!/bin/sh\nexit 0\n");
        const SampleGen::Result written = SampleGen::writeTwoPackSampleCollection(sample_->path() / "assets");
        ASSERT_TRUE(written.ok) << written.error;
        const SampleGen::Result online = SampleGen::writeSampleOnlineFixture(
            sample_->path() / "assets", sample_->path() / "online", sample_->path() / "updater");
        ASSERT_TRUE(online.ok) << online.error;
    }
    static void TearDownTestSuite()
    {
        sample_.reset();
        CatalogCheckTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        CatalogCheckTest::SetUp();
        // The online update's install transaction, as the program plugs it in.
        setInstallTransactionHandler(std::make_shared<OnlineUpdate::ResourceInstallHandler>());
        freshCollection();
        setNetworkConnectionKindForTesting([] { return 1; });
        setAvailableSpaceForTesting([](const fs::path&, std::error_code&) { return std::uint64_t{1} << 40; });
    }
    void TearDown() override
    {
        scene.reset();
        setAvailableSpaceForTesting({});
        setNetworkConnectionKindForTesting({});
        CatalogCheckTest::TearDown();
        setInstallTransactionHandler(nullptr);
    }

    // A new copy of the sample collection, its online fixture served as written.
    void freshCollection()
    {
        scene.reset();
        catalogs_.clear();
        fs::remove_all(root());
        fs::copy(sample_->path() / "assets", root(), fs::copy_options::recursive);
        server().clearRoutes();
        const fs::path online = sample_->path() / "online";
        for (const auto& entry : fs::recursive_directory_iterator(online)) {
            if (entry.is_regular_file())
                server().serveFile("/online/" + entry.path().lexically_relative(online).generic_string(), entry.path());
        }
    }

    fs::path root() const { return folder / "packs"; }
    fs::path staging() const { return root() / ".vesk-update/current"; }
    static std::string onlineFile(const std::string& name) { return sample_->readFile("online/" + name); }

    // Serves `bytes` in place of the artifact at `path` and rewrites the
    // catalog `catalogName` to describe them.
    void replaceArtifact(const std::string& catalogName, const std::string& path, const std::string& bytes)
    {
        std::string catalog = catalogs_.count(catalogName) ? catalogs_[catalogName] : onlineFile(catalogName);
        const std::string key = "Artifact=" + path + "\r\n";
        const std::size_t at = catalog.find(key);
        ASSERT_NE(at, std::string::npos) << path;
        const std::size_t keysEnd = catalog.find("Crc32=", at);
        const std::size_t lineEnd = catalog.find("\r\n", keysEnd) + 2;
        catalog.replace(at, lineEnd - at,
                        key + "Size=" + std::to_string(bytes.size()) + "\r\nCrc32=" + PackageFixtures::crcOf(bytes) +
                            "\r\n");
        catalogs_[catalogName] = catalog;
        server().serveBytes("/online/" + catalogName, catalog);
        server().serveBytes("/online/" + path, bytes);
    }

    // The scene checked against `catalogName` with the installed packs and
    // common resources recorded as they were.
    void start(const char* catalogName)
    {
        configure("", server().url(std::string("/online/") + catalogName), "");
        before = TestSupport::contentsOf(root());
        scene = checkedScene();
        ASSERT_EQ(scene->catalogStatus(), Status::Ready) << log;
    }
    int rowOf(const std::string& id) const
    {
        for (std::size_t index = 0; index < scene->rows().size(); ++index) {
            if (scene->rows()[index].id == id)
                return static_cast<int>(index);
        }
        return -1;
    }
    // Opens the download of `id` (the update offer for an installed pack)
    // and confirms it.
    void confirmDownload(const std::string& id)
    {
        const int row = rowOf(id);
        ASSERT_GE(row, 0) << id;
        Access::packList(*scene)->select(row);
        if (scene->rows()[static_cast<std::size_t>(row)].localIndex >= 0)
            scene->activateSelectedResource();
        else
            ASSERT_TRUE(scene->openResourceDownloadConfirmation(false)) << scene->statusText();
        ASSERT_EQ(scene->dialogMode(), Mode::Confirm) << scene->statusText();
        scene->dialogPrimary();
        ASSERT_EQ(scene->dialogMode(), Mode::Working) << scene->dialogText();
        ASSERT_TRUE(Access::hasInstallRunner(*scene));
    }
    // Waits for the task, then lets the scene collect it.
    void waitForTask()
    {
        Access::installRunner(*scene)->waitForWorker();
    }
    void collect()
    {
        scene->pollResourceInstall();
        ASSERT_FALSE(Access::hasInstallRunner(*scene));
    }
    // Everything but the update workspace is as it was, and no staging is left.
    void expectCollectionUnchanged()
    {
        std::map<std::string, std::string> after = TestSupport::contentsOf(root());
        std::erase_if(after, [](const auto& entry) { return entry.first.rfind(".vesk-update", 0) == 0; });
        // Only the names that differ: the packs hold binary files.
        std::vector<std::string> changed;
        for (const auto& [name, bytes] : before) {
            const auto found = after.find(name);
            if (found == after.end() || found->second != bytes)
                changed.push_back(name);
        }
        for (const auto& [name, bytes] : after) {
            if (!before.count(name))
                changed.push_back(name);
        }
        EXPECT_TRUE(changed.empty()) << testing::PrintToString(changed);
        EXPECT_FALSE(fs::exists(staging()));
    }
    std::string packVersion(const std::string& id) const
    {
        const int row = rowOf(id);
        return row < 0 ? std::string() : scene->rows()[static_cast<std::size_t>(row)].localVersion;
    }

    std::shared_ptr<ResourceSelectScene> scene;
    std::map<std::string, std::string> before;

private:
    static inline std::unique_ptr<TestSupport::TempDir> sample_;
    std::map<std::string, std::string> catalogs_;
};

}  // namespace DownloadSceneTest
