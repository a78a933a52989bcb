#pragma once

// Resource package import end to end: the read-only assets collection
// "assets" holds the built-in pack "builtin"; the writable collection
// "packs" holds "alpha" (with two data files), "beta" and the common
// resources. Packages are zip files written by the test-side zip writer and
// handed over through the test's package picker, as a platform's picker
// hands over a copy of the chosen file. The install transaction is the
// online update's, as the program plugs it in; the free space the scene
// reads is the test's.
#include "../scene/SceneFixture.h"

#include "FolderContents.h"
#include "ZipWriter.h"

#include "resources/manager/InstallTransactionHandler.h"
#include "resourceselect/import/ResourcePackagePicker.h"
#include "resourceselect/install/FreeSpace.h"
#include "resourceselect/packlist/ResourcePackList.h"
#include "update/install/ResourceInstallHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ImportSceneTest {

namespace fs = std::filesystem;
using namespace SceneTest;
using Mode = Access::Mode;
using Operation = Access::Operation;
using Entries = std::vector<TestSupport::ZipEntrySpec>;

inline std::string profile(const std::string& id, const std::string& version, const std::string& more = "")
{
    return "[Game]\nId=" + id + "\nName=" + id + " name\nAuthor=Someone\nVersion=" + version +
           "\n\n[Release]\nMinimumEngineVersion=1.0.0\n" + more;
}

class ImportTest : public SceneLoopTest {
protected:
    void SetUp() override
    {
        SceneLoopTest::SetUp();
        setInstallTransactionHandler(std::make_shared<OnlineUpdate::ResourceInstallHandler>());
        space(std::uint64_t{1} << 40);
        folder.writeFile("assets/builtin/game_profile.ini", profile("builtin", "1.0.0"));
        folder.writeFile("packs/alpha/game_profile.ini", profile("alpha", "1.0.0"));
        folder.writeFile("packs/alpha/data/a.txt", "alpha a 1.0.0");
        folder.writeFile("packs/alpha/data/b.txt", "alpha b 1.0.0");
        folder.writeFile("packs/beta/game_profile.ini", profile("beta", "1.0.0"));
        folder.writeFile("packs/common/version.ini", "[Common]\nVersion=1.0.0\n");
        startCollections();
        s = startedScene();
        before = installed();
    }
    void TearDown() override
    {
        s.reset();
        setPickedResourcePackageForTesting({});
        setAvailableSpaceForTesting({});
        SceneLoopTest::TearDown();
        setInstallTransactionHandler(nullptr);
    }

    // A full package of pack `id` at `version` with one data file.
    static std::string fullPackage(const std::string& id, const std::string& version)
    {
        return TestSupport::buildZip(
            {{"game_profile.ini", profile(id, version)}, {"data/a.txt", id + " a " + version}});
    }

    // The manager on the assets collection with "packs" as its writable one.
    void startCollections()
    {
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        testing::internal::CaptureStderr();
        ResourceManager& manager = ResourceManager::instance();
        manager.initialize((folder / "assets").generic_string());
        ResourceManagerTestAccess::writableCollectionRoot(manager) = ResourceManager::directoryKey(root().generic_string());
        manager.refreshCatalog();
        testing::internal::GetCapturedStderr();
    }
    // The next start of the program on the writable collection, which
    // finishes or undoes what an install left behind.
    void restartOnWritableCollection()
    {
        s.reset();
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        testing::internal::CaptureStderr();
        ResourceManager::instance().initialize(root().generic_string());
        testing::internal::GetCapturedStderr();
    }

    // What the scene reads as free space; `fails`: the read fails.
    static void space(std::uint64_t available, bool fails = false)
    {
        setAvailableSpaceForTesting([available, fails](const fs::path&, std::error_code& error) {
            if (fails)
                error = std::make_error_code(std::errc::io_error);
            return available;
        });
    }
    static constexpr std::uint64_t kSpaceReserve = 64u << 20;  // what the import keeps free

    fs::path root() const { return folder / "packs"; }
    fs::path workspace() const { return root() / ".vesk-update"; }
    fs::path staging() const { return workspace() / "current"; }
    // Every file of both collections but the update workspace.
    TestSupport::FolderContents installed() const
    {
        TestSupport::FolderContents all = TestSupport::contentsOf(folder / "assets");
        for (auto& [name, bytes] : TestSupport::contentsOf(root())) {
            if (name.rfind(".vesk-update", 0) != 0)
                all["packs/" + name] = bytes;
        }
        return all;
    }

    // Writes `bytes` as the picked file and hands it over as the picker
    // would; the next frame's poll takes it.
    fs::path pick(const std::string& bytes, std::int32_t incremental, const std::string& name = "picked.zip")
    {
        const fs::path file = folder / "picker" / name;
        folder.writeFile("picker/" + name, bytes);
        answer({1, file.string(), ""}, incremental);
        return file;
    }
    void answer(const PickedResourcePackage& picked, std::int32_t incremental = 0)
    {
        Access::importIncremental(*s) = incremental;
        Access::importPending(*s) = true;
        setPickedResourcePackageForTesting([picked] { return picked; });
    }
    // Picks the package and lets the scene take it: the examination runs.
    fs::path offer(const std::string& bytes, std::int32_t incremental = 0)
    {
        const fs::path file = pick(bytes, incremental);
        s->pollResourcePackageSelection();
        EXPECT_EQ(s->dialogMode(), Mode::Working) << s->dialogText();
        return file;
    }
    void waitForTask() { Access::installRunner(*s)->waitForWorker(); }
    void collect()
    {
        s->pollResourceInstall();
        EXPECT_FALSE(Access::hasInstallRunner(*s));
    }
    // Examines the package to its confirmation.
    void examine(const std::string& bytes, std::int32_t incremental = 0)
    {
        offer(bytes, incremental);
        ASSERT_TRUE(Access::hasInstallRunner(*s));
        waitForTask();
        collect();
        ASSERT_EQ(s->dialogMode(), Mode::Confirm) << s->dialogText();
    }
    int rowOf(const std::string& id) const
    {
        for (std::size_t index = 0; index < s->rows().size(); ++index) {
            if (s->rows()[index].id == id)
                return static_cast<int>(index);
        }
        return -1;
    }
    std::string packVersion(const std::string& id) const
    {
        const int row = rowOf(id);
        return row < 0 ? std::string() : s->rows()[static_cast<std::size_t>(row)].localVersion;
    }
    // The files that differ from `before`, by name.
    std::vector<std::string> changedSinceStart() const
    {
        const TestSupport::FolderContents now = installed();
        std::vector<std::string> changed;
        for (const auto& [name, bytes] : before) {
            const auto found = now.find(name);
            if (found == now.end() || found->second != bytes)
                changed.push_back(name);
        }
        for (const auto& [name, bytes] : now) {
            if (!before.count(name))
                changed.push_back(name);
        }
        return changed;
    }

    std::shared_ptr<ResourceSelectScene> s;
    TestSupport::FolderContents before;
};

}  // namespace ImportSceneTest
