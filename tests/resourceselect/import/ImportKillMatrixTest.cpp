// A resource package import killed between writes: the kill driver runs the
// scene's import tasks on a copy of a collection, stages and activates
// what they built, and is killed at each of its markers (the package half
// extracted, examined, the base half copied, the install staged, the pack
// activated). The next start of the resource manager leaves every pack the
// old or the new one, never a mix, with no staging left, and the same import
// then succeeds.
#include "../install/KillDriver.h"
#include "../scene/SceneFixture.h"

#include "resources/manager/InstallTransactionHandler.h"
#include "update/install/ResourceInstallHandler.h"

#include "FolderContents.h"
#include "ZipWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using KillDriverTest::Driver;
using TestSupport::FolderContents;

std::string profile(const std::string& id, const std::string& version)
{
    return "[Game]\nId=" + id + "\nName=" + id + " name\nVersion=" + version +
           "\n\n[Release]\nMinimumEngineVersion=1.0.0\n";
}

class ImportKillMatrix : public SceneTest::SceneLoopTest {
protected:
    void SetUp() override
    {
        SceneTest::SceneLoopTest::SetUp();
        setInstallTransactionHandler(std::make_shared<OnlineUpdate::ResourceInstallHandler>());
        fs::create_directories(folder / "home");
        folder.writeFile("original/alpha/game_profile.ini", profile("alpha", "1.0.0"));
        folder.writeFile("original/alpha/data/a.txt", "alpha a 1.0.0");
        folder.writeFile("original/alpha/data/b.txt", "alpha b 1.0.0");
        folder.writeFile("original/beta/game_profile.ini", profile("beta", "1.0.0"));
        folder.writeFile("original/common/version.ini", "[Common]\nVersion=1.0.0\n");
    }
    void TearDown() override
    {
        SceneTest::SceneLoopTest::TearDown();
        setInstallTransactionHandler(nullptr);
    }

    // A new copy of the collection and of the package the import removes.
    fs::path freshCollection(const std::string& name, const std::string& package)
    {
        const fs::path root = folder / name;
        fs::copy(folder / "original", root, fs::copy_options::recursive);
        folder.writeFile(name + "-package.zip", package);
        return root;
    }
    Driver driver(const fs::path& root, bool incremental)
    {
        return Driver({"import", root.string(), root.string() + "-package.zip", incremental ? "incremental" : "full",
                       "alpha", "alpha"},
                      folder / "home");
    }
    // The next start of the program on the collection.
    std::string restart(const fs::path& root)
    {
        ResourceManagerTestAccess::forgetStart(ResourceManager::instance());
        testing::internal::CaptureStderr();
        ResourceManager::instance().initialize(root.generic_string());
        return testing::internal::GetCapturedStderr();
    }
    // Every pack, the update workspace aside.
    static FolderContents packs(const fs::path& root)
    {
        FolderContents all = TestSupport::contentsOf(root);
        std::erase_if(all, [](const auto& entry) { return entry.first.rfind(".vesk-update", 0) == 0; });
        return all;
    }
};

TEST_F(ImportKillMatrix, EveryMarkerLeavesTheOldOrTheNewPacks)
{
    const struct {
        const char* name;
        bool incremental;
        std::string package;
        std::vector<std::string> markers;
    } kinds[] = {
        {"full",
         false,
         TestSupport::buildZip({{"game_profile.ini", profile("alpha", "2.0.0")},
                                {"data/a.txt", "alpha a 2.0.0"},
                                {"data/c.txt", "alpha c 2.0.0"}}),
         {"extracting", "examined", "staged", "activated"}},
        {"incremental",
         true,
         TestSupport::buildZip({{"game_profile.ini", profile("alpha", "1.1.0")},
                                {"data/b.txt", "alpha b 1.1.0"},
                                {"data/c.txt", "alpha c 1.1.0"}}),
         {"extracting", "examined", "copying", "staged", "activated"}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const fs::path reference = freshCollection(std::string("reference-") + kind.name, kind.package);
        const FolderContents oldSide = packs(reference);
        std::string lines;
        {
            Driver whole = driver(reference, kind.incremental);
            ASSERT_EQ(whole.finish(lines), 0) << lines;
        }
        std::string expected;
        for (const std::string& marker : kind.markers)
            expected += marker + "\n";
        EXPECT_EQ(lines, expected);
        const FolderContents newSide = packs(reference);
        ASSERT_NE(oldSide, newSide);

        for (const std::string& killAt : kind.markers) {
            SCOPED_TRACE(killAt);
            const fs::path root = freshCollection("killed-" + std::string(kind.name) + "-" + killAt, kind.package);
            {
                Driver killed = driver(root, kind.incremental);
                ASSERT_TRUE(killed.killAt(killAt));
            }
            const std::string started = restart(root);
            const FolderContents after = packs(root);
            EXPECT_TRUE(after == oldSide || after == newSide) << started;
            if (killAt != "staged" && killAt != "activated") {
                EXPECT_EQ(after, oldSide) << "nothing was staged yet";
            }
            if (killAt == "activated") {
                EXPECT_EQ(after, newSide);
            }
            EXPECT_FALSE(fs::exists(root / ".vesk-update/current")) << started;

            // Nothing pending is left behind: the import goes through again.
            folder.writeFile(root.filename().string() + "-package.zip", kind.package);
            std::string again;
            Driver next = driver(root, kind.incremental);
            EXPECT_EQ(next.finish(again), 0) << again;
            EXPECT_EQ(packs(root), newSide);
        }
    }
}

}  // namespace
