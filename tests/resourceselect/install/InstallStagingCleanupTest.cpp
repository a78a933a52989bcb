// Removing the folders the scene's installs own: removeDirectoryIfPresent
// refuses everything but a real folder, and the staging clean-up keeps an
// unfinished install's record and backups for the next start's recovery.
#include "../scene/SceneFixture.h"

#include "resourceselect/install/DirectoryRemoval.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

// The result says whether the path is now free, not whether something was deleted: a missing
// target returns true, like a removed folder. A file, a link of either kind and a pipe return
// false and stay.
TEST(RemoveDirectoryIfPresent, RemovesOnlyARealFolder)
{
    TestSupport::TempDir home;
    // This file is what the links point at. If a removal followed a link, it would be gone or
    // changed, and the check at the end of each round would notice.
    home.writeFile("outside/keep.txt", "keep");
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool removed;
    } cases[] = {
        {"missing", [](const fs::path&) {}, true},
        {"file", [&home](const fs::path& p) { home.writeFile(p.filename().string(), "x"); }, false},
        {"link to a file", [&home](const fs::path& p) { fs::create_symlink(home / "outside/keep.txt", p); }, false},
        {"link to a folder", [&home](const fs::path& p) { fs::create_directory_symlink(home / "outside", p); },
         false},
        {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
        {"folder with a link out of it",
         [&home](const fs::path& p) {
             // The folder holds nested content and a link leading out of it. It has to go
             // completely, with the link deleted as a link and its target left alone.
             home.writeFile(p.filename().string() + "/deep/file.bin", "data");
             fs::create_directory_symlink(home / "outside", p / "deep/away");
         },
         true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a path of its own, target-0, target-1 and so on, because the refused ones
        // stay on disk.
        const fs::path target = home / ("target-" + std::to_string(number++));
        c.make(target);
        // symlink_status looks at the link itself, where fs::exists(target) would follow it and
        // report on what it points to.
        const bool existed = fs::exists(fs::symlink_status(target));
        EXPECT_EQ(removeDirectoryIfPresent(target), c.removed);
        // The path remains exactly when it was there and was refused: the file gives true &&
        // !false, the folder true && !true, and the missing one false from the start.
        EXPECT_EQ(fs::exists(fs::symlink_status(target)), existed && !c.removed) << "a refusal leaves it";
        EXPECT_EQ(home.readFile("outside/keep.txt"), "keep") << "nothing outside is touched";
    }
}

// Gives the paths of the staging area and a started scene whose install request points at the
// test's own collection folder. The tests put files below that folder and then call the clean-up
// on the scene directly, without running an install.
class InstallStagingCleanup : public SceneTest::SceneLoopTest {
protected:
    fs::path root() const { return folder / "packs"; }
    fs::path workspace() const { return root() / ".vesk-update"; }
    fs::path staging() const { return workspace() / "current"; }
    // The collection folder has to exist before the manager starts. The root is set last, on the
    // request of the finished scene, because the clean-up takes its folder from there. The checks
    // are EXPECT since gtest's ASSERT macros need a function returning void.
    std::shared_ptr<ResourceSelectScene> startedScene()
    {
        fs::create_directories(root());
        EXPECT_TRUE(startManager());
        auto made = makeScene();
        EXPECT_TRUE(made->start());
        SceneTest::Access::installRequest(*made).collectionRoot = root().generic_string();
        return made;
    }
};

TEST_F(InstallStagingCleanup, AnEmptyRequestRootTouchesNothing)
{
    const auto selectScene = startedScene();
    folder.writeFile("packs/.vesk-update/current/prepared/package-0/game_profile.ini", "[Game]\n");
    // Without a root there is no folder to clean, which counts as success. The staged file from
    // before must still be there.
    SceneTest::Access::installRequest(*selectScene).collectionRoot.clear();
    EXPECT_TRUE(selectScene->clearInstallStaging());
    EXPECT_TRUE(fs::exists(staging() / "prepared/package-0/game_profile.ini"));
}

// The workspace folder itself goes only when nothing but the staging area was in it; otherwise
// just "current" is removed.
TEST_F(InstallStagingCleanup, APlainStagingAreaGoesWithItsEmptiedWorkspace)
{
    const auto selectScene = startedScene();
    folder.writeFile("packs/.vesk-update/current/prepared/package-0/game_profile.ini", "[Game]\n");
    folder.writeFile("packs/.vesk-update/current/archives/a.zip", "zip");
    EXPECT_TRUE(selectScene->clearInstallStaging());
    EXPECT_FALSE(fs::exists(workspace()));

    // A workspace that still holds the download cache stays.
    folder.writeFile("packs/.vesk-update/current/prepared/package-0/game_profile.ini", "[Game]\n");
    folder.writeFile("packs/.vesk-update/downloads/cached.zip", "zip");
    EXPECT_TRUE(selectScene->clearInstallStaging());
    EXPECT_FALSE(fs::exists(staging()));
    EXPECT_TRUE(fs::exists(workspace() / "downloads/cached.zip"));
    // Nothing to remove is no failure.
    EXPECT_TRUE(selectScene->clearInstallStaging());
}

// The clean-up must refuse before it deletes anything. Removing the prepared files first and then
// stopping at the record would leave a half-emptied staging area behind.
TEST_F(InstallStagingCleanup, AnUnfinishedInstallOrAStrangeStagingEntryIsKept)
{
    const auto selectScene = startedScene();
    struct Case {
        const char* name;
        std::function<void()> make;
        fs::path kept;
    } cases[] = {
        {"record", [&] { folder.writeFile("packs/.vesk-update/current/install.ini", "[Install]\n"); },
         staging() / "install.ini"},
        {"record being written", [&] { folder.writeFile("packs/.vesk-update/current/install.ini.tmp", "[In"); },
         staging() / "install.ini.tmp"},
        {"backups of the replaced packs",
         [&] { folder.writeFile("packs/.vesk-update/current/previous/package-0/game_profile.ini", "[Game]\n"); },
         staging() / "previous/package-0/game_profile.ini"},
        {"a file as the staging area", [&] { folder.writeFile("packs/.vesk-update/current", "not a folder"); },
         staging()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from nothing; the last one needs a plain file at the path where the
        // earlier ones had a folder.
        fs::remove_all(workspace());
        c.make();
        // Adds ordinary staged data beside the kept entry, to prove below that a refusal spares
        // this too. It is skipped when "current" is a file, which can hold nothing.
        if (fs::is_directory(staging()))
            folder.writeFile("packs/.vesk-update/current/prepared/package-0/data.bin", "data");
        EXPECT_FALSE(selectScene->clearInstallStaging());
        EXPECT_TRUE(fs::exists(c.kept));
        if (fs::is_directory(staging()))
            EXPECT_TRUE(fs::exists(staging() / "prepared/package-0/data.bin")) << "nothing at all was removed";
    }
}

TEST_F(InstallStagingCleanup, ClosingAnImportWhoseStagingCannotGoFailsWithTheRetryText)
{
    const auto selectScene = startedScene();
    folder.writeFile("packs/.vesk-update/current/install.ini", "[Install]\n");
    // The dialog state is set by hand, so closing runs the import's clean-up without an import
    // having taken place.
    SceneTest::Access::dialogMode(*selectScene) = ResourceSelectScene::DialogMode::Confirm;
    SceneTest::Access::dialogOperation(*selectScene) = ResourceSelectScene::DialogOperation::ResourceImport;
    selectScene->closeDialog();
    EXPECT_EQ(selectScene->dialogMode(), ResourceSelectScene::DialogMode::Failed);
    EXPECT_EQ(selectScene->dialogText(), "无法清理资源包导入暂存目录，请重启后重试");
    EXPECT_TRUE(fs::exists(staging() / "install.ini"));
    // Closing again retries: once the record is gone the dialog closes.
    fs::remove(staging() / "install.ini");
    // The staging folder is now empty, so the clean-up succeeds, removes it and lets the dialog
    // close.
    selectScene->closeDialog();
    EXPECT_EQ(selectScene->dialogMode(), ResourceSelectScene::DialogMode::None);
    EXPECT_FALSE(fs::exists(staging()));
}

}  // namespace
