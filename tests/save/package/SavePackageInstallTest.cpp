/*
 * Tests that installing a save package replaces the chosen slot as a whole or leaves it as it was.
 * The tests build a zip in memory, read it into a package, install it and compare the save folder
 * with an expected tree of names and bytes. Slot 5 is the usual target: an old save is planted
 * there and the package of slot 2 goes over it. Failures are forced through hooks that run during
 * the install: a refused write, a cancellation, or a process exit at a numbered step.
 */
#include "ImportFixture.h"

#include "platform/files/writing/DurableSteps.h"
#include "platform/tasks/ExclusiveLoadingSharedState.h"
#include "platform/transactions/DirectoryTransaction.h"
#include "platform/transactions/DirectoryTransactionRecovery.h"
#include "save/package/SavePackageExport.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using TestSupport::buildZip;
using TestSupport::ZipEntrySpec;

// Adds the slot 5 data to the shared import fixture. The old and new trees have no file with equal
// bytes in common, so a comparison tells which save is on disk.
class SavePackageInstallTest : public ImportFixture {
public:
    void TearDown() override
    {
        // The hooks outlive the test object, so they are emptied here; one left set would fire in
        // whichever test runs next.
        SavePackage::setInstallWriteHookForTesting({});
        setDirectoryTransactionCheckpointHookForTesting({});
        ImportFixture::TearDown();
    }

    // The installed game the tests import into: game A at this program's versions.
    static SavePackageTarget chosen() { return gameA(); }

    // A failed read is recorded but does not end the test, because ASSERT macros cannot be used in
    // a function that returns a value. The caller then goes on with whatever readPackage left in
    // the record.
    SavePackage::Package read(const std::vector<ZipEntrySpec>& entries) const
    {
        SavePackage::Package package;
        std::string error;
        EXPECT_TRUE(SavePackage::readPackage(writePackage(buildZip(entries)).string(), package, error)) << error;
        return package;
    }

    // rpg5 and its thumbnails as a player left them.
    void plantOldSlot5() const
    {
        // only-old.ini and the BMP have no counterpart in slot2Package(). If an install merged
        // files instead of replacing the slot, they would still be there afterwards.
        writeSave("rpg5/game.ini", "old five");
        writeSave("rpg5/only-old.ini", "old");
        writeSave("shot/rpg5.png", "old png");
        writeSave("shot/rpg5.bmp", "old bmp");
    }
    static Tree oldSlot5()
    {
        return {{"rpg5/game.ini", "old five"},
                {"rpg5/only-old.ini", "old"},
                {"shot/rpg5.png", "old png"},
                {"shot/rpg5.bmp", "old bmp"}};
    }
    // The package of slot 2 installed as slot 5.
    static std::vector<ZipEntrySpec> slot2Package()
    {
        return {{"save_package.ini", manifest()},
                {"rpg2/game.ini", gameIni()},
                {"rpg2/player.ini", std::string(200000, 'p')},
                {"rpg2/list.ini", "never written"},
                {"rpg2/sub/x.ini", "a subfolder"},
                {"shot/rpg2.png", "new png"}};
    }
    static Tree newSlot5()
    {
        // Folder and thumbnail both take the new number: rpg2/ becomes rpg5/ and shot/rpg2.png
        // becomes shot/rpg5.png. list.ini and the file in the subfolder are not installed.
        return {{"rpg5/game.ini", gameIni()},
                {"rpg5/player.ini", std::string(200000, 'p')},
                {"shot/rpg5.png", "new png"}};
    }
    // The slot and thumbnail files of slot 5 in the save folder.
    Tree slot5() const
    {
        Tree tree;
        // The slash and the dot end the slot number, so rpg50/x.ini would not count as slot 5.
        // Work folders left beside rpg5 do not show up here either; tests look for those with
        // namesIn().
        for (const auto& [name, bytes] : readTree(saveFolder())) {
            if (name.starts_with("rpg5/") || name.starts_with("shot/rpg5."))
                tree[name] = bytes;
        }
        return tree;
    }
};

TEST_F(SavePackageInstallTest, InstallsASlotIntoAnotherAndLeavesTheRestAlone)
{
    plantOldSlot5();
    writeSave("rpg2/game.ini", "the player's own slot 2");
    const SavePackage::Package package = read(slot2Package());
    // Starts non-empty so that the check after the install proves success clears the message.
    std::string error = "stale";
    ASSERT_TRUE(package.install(chosen(), saveFolder(), 5, error)) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(slot5(), newSlot5());
    // The package was made from slot 2, but only the target number decides what is written, so the
    // player's own slot 2 must survive.
    EXPECT_EQ(readFile(saveFolder() / "rpg2/game.ini"), "the player's own slot 2");
    EXPECT_EQ(namesIn(saveFolder()), (std::vector<std::string>{"rpg2", "rpg5", "shot"}));
    EXPECT_EQ(readTree(saves() / "gb"), (Tree{}));
}

TEST_F(SavePackageInstallTest, ChecksTheTargetAndTheSlotChoice)
{
    // With two slots in the package, the single target 4 is refused, while 0 installs each slot
    // under its own number.
    const SavePackage::Package two = read({{"save_package.ini", manifest()},
                                           {"rpg1/game.ini", gameIni()},
                                           {"rpg3/game.ini", gameIni()},
                                           {"shot/rpg3.bmp", "bmp3"}});
    std::string error;
    EXPECT_FALSE(two.install(chosen(), saveFolder(), 4, error));
    EXPECT_EQ(error, "导入目标档位无效");
    EXPECT_FALSE(two.install(chosen(), saveFolder(), 11, error));
    EXPECT_EQ(error, "导入目标档位无效");
    SavePackageTarget other = chosen();
    other.saveNamespace = "gb";
    EXPECT_FALSE(two.install(other, saveFolder(), 0, error));
    EXPECT_EQ(error, "存档包与所选游戏不匹配，请安装对应游戏或 MOD");
    // The refusals come before any write: not even the save folder exists yet.
    EXPECT_FALSE(fs::exists(saveFolder()));

    // A record that was never filled by a read gets the same refusal as a package for another
    // game.
    EXPECT_FALSE(SavePackage::Package{}.install(chosen(), saveFolder(), 0, error));
    EXPECT_EQ(error, "存档包与所选游戏不匹配，请安装对应游戏或 MOD");

    ASSERT_TRUE(two.install(chosen(), saveFolder(), 0, error)) << error;
    EXPECT_EQ(readTree(saveFolder()),
              (Tree{{"rpg1/game.ini", gameIni()}, {"rpg3/game.ini", gameIni()}, {"shot/rpg3.bmp", "bmp3"}}));

    // Links in the way refuse the install before anything changes.
    fs::create_directory_symlink(dir / "tmp", saveFolder() / "rpg3/away");
    EXPECT_FALSE(two.install(chosen(), saveFolder(), 0, error));
    EXPECT_EQ(error, "目标档位目录不可用");
    // The first link has to go, or the next refusal could not be put down to the link among the
    // thumbnails.
    fs::remove(saveFolder() / "rpg3/away");
    // The package holds slots 1 and 3 only, yet a link under slot 9's name stops the install: the
    // check covers the thumbnail folder, not just the names about to be written.
    fs::create_symlink(dir / "tmp", saveFolder() / "shot/rpg9.png");
    EXPECT_FALSE(two.install(chosen(), saveFolder(), 0, error));
    EXPECT_EQ(error, "目标存档目录或截图目录不可用");
}

TEST_F(SavePackageInstallTest, ExportThenImportGivesTheSameSlotFiles)
{
    writeSave("rpg1/game.ini", gameIni());
    writeSave("rpg1/player.ini", std::string(100000, 'x'));
    writeSave("rpg1/存档.ini", "utf-8 name");
    writeSave("rpg1/list.ini", "never exported");
    writeSave("shot/rpg1.png", "png");
    writeSave("rpg_auto/game.ini", gameIni());
    std::string error;
    ASSERT_TRUE(SavePackage::exportPackage(saveFolder(), gameA(), 0, (dir / "all.zip").string(), error)) << error;
    SavePackage::Package package;
    ASSERT_TRUE(SavePackage::readPackage((dir / "all.zip").string(), package, error)) << error;

    // A second folder keeps the source files intact for the comparison. Its name is not the game's
    // namespace, and the install still accepts it, since the match is made on the target record.
    const fs::path elsewhere = dir / "save/copy";
    ASSERT_TRUE(package.install(chosen(), elsewhere, 0, error)) << error;
    Tree expected = readTree(saveFolder());
    expected.erase("rpg1/list.ini");
    EXPECT_EQ(readTree(elsewhere), expected);
}

TEST_F(SavePackageInstallTest, AFailedExtractionKeepsTheOldSlot)
{
    plantOldSlot5();
    const SavePackage::Package package = read(slot2Package());
    // Returning false makes the write of that one file fail. The hook gets the bare file name,
    // without the slot folder.
    SavePackage::setInstallWriteHookForTesting([](std::string_view name) { return name != "player.ini"; });
    std::string error;
    EXPECT_FALSE(package.install(chosen(), saveFolder(), 5, error));
    EXPECT_EQ(error, "存档导入未完成，请检查可用空间后重试");
    EXPECT_EQ(slot5(), oldSlot5());
    EXPECT_EQ(namesIn(saveFolder()), (std::vector<std::string>{"rpg5", "shot"}));

    // A cancellation during the extraction stops it at its next block.
    SavePackage::setInstallWriteHookForTesting({});
    // The write hook was emptied first; otherwise its failure would end the install and hide the
    // cancellation.
    auto state = std::make_shared<GameLoading::ExclusiveLoadingSharedState>();
    int afterCancel = 0;
    // The first Extract report sets the request. Any report after that raises afterCancel, so a
    // count of 0 means no further block was handled.
    SavePackage::setPackageProgressObserverForTesting([&](const SavePackage::PackageProgress& progress) {
        if (state->cancelRequested)
            ++afterCancel;
        else if (progress.stage == SavePackage::PackageStage::Extract)
            state->cancelRequested = true;
    });
    EXPECT_FALSE(package.install(chosen(), saveFolder(), 5, error, {state}));
    EXPECT_EQ(error, SavePackage::kCancelledMessage);
    EXPECT_EQ(afterCancel, 0);
    EXPECT_EQ(slot5(), oldSlot5());
}

// The install in a child process that dies at each step the directory
// transaction takes on disk: after the recovery the next start runs, slot 5
// is the old save or the new one, never a mixture.
TEST_F(SavePackageInstallTest, ACrashAtAnyStepLeavesTheOldSlotOrTheNewOne)
{
    const std::string package = buildZip(slot2Package());
    bool finished = false;
    int sawNew = 0;
    // Pass 0 dies at the first step, pass 1 at the second, and so on, each from a freshly planted
    // old slot. Once crashAt exceeds the last step, the child exits with 0 and the loop ends; 200
    // only bounds a run that never gets there.
    for (int crashAt = 0; !finished && crashAt < 200; ++crashAt) {
        fs::remove_all(saveFolder());
        plantOldSlot5();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // From here on the child must leave through _exit. Returning would run the test's
            // teardown in a second process, on the folder the parent still uses.
            int reached = 0;
            const auto step = [&] {
                if (reached++ == crashAt)
                    ::_exit(42);
            };
            // Checkpoints and durable steps share one counter, so crashAt numbers them in the
            // order they happen. Both hooks are set in the child's memory only; the parent's
            // recovery runs without them.
            setDirectoryTransactionCheckpointHookForTesting([&](std::string_view) {
                step();
                return true;
            });
            setDurableStepRecorderForTesting([&](const DurableStep&) { step(); });
            SavePackage::Package read;
            std::string error;
            const bool done = SavePackage::readPackage(writePackage(package).string(), read, error) &&
                              read.install(chosen(), saveFolder(), 5, error);
            ::_exit(done ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        finished = WEXITSTATUS(status) == 0;
        // 42 is the planned crash. Status 1 means the read or the install itself reported failure,
        // which ends the test.
        ASSERT_TRUE(finished || WEXITSTATUS(status) == 42) << crashAt;

        ASSERT_TRUE(File::recoverDirectoryTransactionInFolder(saveFolder(), "rpg5")) << crashAt;
        Tree slot;
        for (const auto& [name, bytes] : slot5()) {
            // Thumbnails are left out here and checked on their own below: a crash may leave the
            // new slot next to an old thumbnail, which is accepted.
            if (name.starts_with("rpg5/"))
                slot[name] = bytes;
        }
        const Tree oldFiles{{"rpg5/game.ini", "old five"}, {"rpg5/only-old.ini", "old"}};
        const Tree newFiles{{"rpg5/game.ini", gameIni()}, {"rpg5/player.ini", std::string(200000, 'p')}};
        EXPECT_TRUE(slot == oldFiles || slot == newFiles) << "crash at step " << crashAt;
        // Each thumbnail is whole: the old one, or the new one (the package
        // has no BMP, so the old BMP goes).
        const std::string png = readFile(saveFolder() / "shot/rpg5.png");
        EXPECT_TRUE(png == "old png" || png == "new png") << crashAt;
        const bool bmp = fs::exists(saveFolder() / "shot/rpg5.bmp");
        EXPECT_TRUE(!bmp || readFile(saveFolder() / "shot/rpg5.bmp") == "old bmp") << crashAt;
        sawNew += slot == newFiles ? 1 : 0;
    }
    EXPECT_TRUE(finished);
    // The pass that finishes counts once by itself, so more than 1 requires at least one crashed
    // pass that ended with the new slot.
    EXPECT_GT(sawNew, 1) << "some crashes come after the publication";
    EXPECT_EQ(slot5(), newSlot5());
}

}  // namespace
