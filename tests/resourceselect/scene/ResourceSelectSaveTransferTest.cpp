// Exporting and importing save packages from the selection scene: the slot
// choice, the platform file dialogs (the zenity driver, with a stub zenity
// on PATH that records its arguments and answers with a path, a cancel or a
// failure), the task on the install runner and its outcome.
#include "SceneFixture.h"

#include "platform/routing/UserDataRoot.h"
#include "platform/tasks/ExclusiveLoadingRunner.h"
#include "CommandOutput.h"
#include "save/folders/SaveRoot.h"
#include "resourceselect/saves/SaveTransferTask.h"
#include "save/package/SavePackageExport.h"
#include "ui/components/buttons/FlatTextButton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace SceneTest {
namespace {

using Mode = Access::Mode;
using Operation = Access::Operation;

// Default game.ini for the slots that writeSlot and exportedPackage create. Its engine version has
// to stay one the import's version check accepts: the refusal test swaps in 1.0.0 and gets Failed,
// and the import tests would end the same way.
constexpr const char* kSlotIni = "[Save]\nEngineVersion=1.2.7\nResourceVersion=1.0.0\n";

// An environment variable set for one test and put back after it.
class ScopedEnvironment {
public:
    // Reads the old value before setting the new one, and copies it into a string, because setenv
    // may invalidate the pointer that getenv returned.
    ScopedEnvironment(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment()
    {
        // An empty optional means the variable did not exist, so it is removed again. A variable
        // that existed with an empty value holds "" here and is put back as "".
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Kept as a pointer without a copy, so the name must outlive the object; the callers pass
    // string literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Drives the scene without its loop: a test shows a dialog or presses the primary button, and
// settle() then makes the polls that frames would make. answer() decides what the stub zenity
// replies and recordedArguments() shows what it was asked. Save folders lie under the user-data
// root, while packages to import are built elsewhere in the test folder, so a slot found under
// saves() came from writeSlot or from the import being tested.
class ResourceSelectSaveTransfer : public SceneLoopTest {
protected:
    void SetUp() override
    {
        SceneLoopTest::SetUp();
        forgetUserDataRootForTesting();
        // The stub answers "--version" for the driver's probe; otherwise it
        // appends its arguments to "args" and answers as "answer" says.
        const std::filesystem::path bin = folder / "bin";
        // Arguments are appended one per line and pile up over several dialogs until "args" is
        // removed. "read kind value" splits at the first blank, so "path /tmp/a b.zip" gives kind
        // "path" and value "/tmp/a b.zip". A kind other than path or cancel exits with 5, the
        // failure case. The version probe leaves before the loop and so records nothing.
        folder.writeFile("bin/zenity", "#!/bin/sh\n"
                                       "[ \"$1\" = \"--version\" ] && { echo 3.44.0; exit 0; }\n"
                                       "for a in \"$@\"; do echo \"$a\" >> '" + (bin / "args").string() + "'; done\n"
                                       "read kind value < '" + (bin / "answer").string() + "'\n"
                                       "case \"$kind\" in\n"
                                       "  path) echo \"$value\"; exit 0;;\n"
                                       "  cancel) exit 1;;\n"
                                       "  *) exit 5;;\n"
                                       "esac\n");
        // Without the execute permission a PATH lookup would pass over the stub.
        std::filesystem::permissions(bin / "zenity", std::filesystem::perms::owner_all);
        // A default answer, so that a test which sets none gets a dialog that closes without
        // starting a task.
        answer("cancel");
        // SDL also reads its hints from the environment; this one picks the zenity driver even
        // where a desktop portal could serve the dialog.
        driver_.emplace("SDL_FILE_DIALOG_DRIVER", "zenity");
        // The stub's folder goes first so that it wins over an installed zenity. The rest of PATH
        // is kept, since the export test also runs python3. The null check is needed because a
        // string cannot be built from a null pointer.
        path_.emplace("PATH", bin.string() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : ""));
    }
    // The order matters: pending work ends while the stub is still on PATH and the test folder
    // still exists, then the scene goes, then the environment is put back, and the base class
    // cleans up last.
    void TearDown() override
    {
        // The scene is null when startScene was not reached or its ASSERT failed, and settle()
        // dereferences it.
        if (selectScene)
            settle();
        selectScene.reset();
        path_.reset();
        driver_.reset();
        forgetUserDataRootForTesting();
        SceneLoopTest::TearDown();
    }

    // The stub reads this file when it runs, so the answer has to be written before the dialog is
    // shown. It stays in force for later dialogs until it is replaced.
    void answer(const std::string& line) { folder.writeFile("bin/answer", line + "\n"); }
    std::string recordedArguments() { return readText(folder / "bin/args"); }
    // A file that does not exist reads as "", so a comparison with expected content fails as an
    // ordinary expectation instead of throwing.
    static std::string readText(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path saves() { return std::filesystem::path(File::getUserDataRoot()) / "save"; }
    void writeSlot(const std::string& saveFolder, const std::string& slotFolder, const std::string& extra = "")
    {
        std::filesystem::create_directories(saves() / saveFolder / slotFolder);
        // The game.ini is what makes the folder count as a saved slot; a folder without one is not
        // offered for export. The temporary stream closes at the end of the statement, so the
        // content is on disk before the scene looks.
        std::ofstream(saves() / saveFolder / slotFolder / "game.ini") << kSlotIni;
        if (!extra.empty())
            std::ofstream(saves() / saveFolder / slotFolder / "player.ini") << extra;
    }
    // The packs "first" (saves "ns") and "other" (saves "other-ns"), and a
    // resource-only pack saving under "lib-ns".
    void startScene()
    {
        pack("a", manifest("first", "[Save]\nNamespace=ns\n"));
        pack("b", manifest("other", "[Save]\nNamespace=other-ns\n"));
        pack("c", manifest("lib", "[Resource]\nResourceOnly=true\n[Save]\nNamespace=lib-ns\n"));
        ASSERT_TRUE(startManager());
        selectScene = startedScene();
    }
    // Save management showing the game that saves in `folderName`.
    void showSaves(const std::string& folderName)
    {
        selectScene->openSaveManagement();
        ASSERT_EQ(selectScene->dialogMode(), Mode::SaveManagement);
        const auto& games = Access::saveGames(*selectScene);
        // A name that matches no game leaves the index as openSaveManagement set it.
        // readThroughDialog depends on this when it passes an empty name.
        for (std::size_t index = 0; index < games.size(); ++index)
            if (games[index].folderName == folderName)
                Access::saveGameIndex(*selectScene) = static_cast<std::int32_t>(index);
    }
    // Frames until the file dialog has answered and the task, if one
    // started, has been collected.
    void settle()
    {
        // The dialog is polled first because its answer may start a runner, which the second loop
        // then collects. The other way round, the runner loop would find nothing and the new task
        // would be left behind.
        while (selectScene->dialogMode() == Mode::AwaitingFileChoice) {
            selectScene->pollSavePackageFileSelection();
            std::this_thread::yield();
        }
        // There is no time limit, so a task that waits for cancellation must be taken away with
        // setInstallRunner(nullptr) before settle() is called.
        while (Access::hasInstallRunner(*selectScene)) {
            selectScene->pollResourceInstall();
            std::this_thread::yield();
        }
    }
    // A package exported from a save folder outside the user-data root.
    std::string exportedPackage(const SavePackageTarget& target, std::vector<std::string> slotFolders,
                                const char* slotIni = kSlotIni)
    {
        // The folder is named after the namespace, as is the zip below. Two calls with one
        // namespace therefore share both, and the later call rewrites the ini files of the slots
        // it names.
        const std::filesystem::path source = folder / "elsewhere" / target.saveNamespace;
        for (const std::string& slotFolder : slotFolders) {
            std::filesystem::create_directories(source / slotFolder);
            std::ofstream(source / slotFolder / "game.ini") << slotIni;
            // Marks where the slot came from, so that a test can tell a moved slot: rpg7 imported
            // as slot 3 still reads "from rpg7".
            std::ofstream(source / slotFolder / "player.ini") << "from " << slotFolder;
        }
        std::filesystem::create_directories(folder / "packages");
        const std::string destination = (folder / "packages" / (target.saveNamespace + ".zip")).string();
        std::string error;
        // The 0 exports all slots of the source, as the first entry of the scene's slot choice
        // does. EXPECT is used because an ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(SavePackage::exportPackage(source, target, 0, destination, error)) << error;
        return destination;
    }
    // Reads the package through the open dialog.
    void readThroughDialog(const std::string& package)
    {
        // The argument is worked out before showSaves opens save management, so it names the first
        // game of the list as it stood until then, or is empty if the list was.
        showSaves(Access::saveGames(*selectScene).empty() ? "" : Access::saveGames(*selectScene)[0].folderName);
        answer("path " + package);
        // false asks for the open dialog that starts an import, true for the save dialog of an
        // export.
        selectScene->showSavePackageFileDialog(false);
        settle();
    }

    // A task on the install runner that runs until it is cancelled.
    void startBlockingTask()
    {
        // The task ends only when its token is cancelled, so the tests that use it rely on
        // setInstallRunner(nullptr) to request that.
        selectScene->setInstallRunner(std::make_unique<GameLoading::ExclusiveLoadingRunner>(
            [](const GameLoading::LoadingCancellationToken& token) {
                while (!token.isCancellationRequested())
                    std::this_thread::yield();
                return GameLoading::LoadingTaskResult::cancelled();
            }));
    }

    std::shared_ptr<ResourceSelectScene> selectScene;

private:
    // Optional, so that SetUp can set the variables and TearDown can put them back at a chosen
    // point, after the scene is gone.
    std::optional<ScopedEnvironment> driver_;
    std::optional<ScopedEnvironment> path_;
};

TEST_F(ResourceSelectSaveTransfer, ExportProposesTheSlotsFileNameAndWritesThePackage)
{
    startScene();
    for (const char* slot : {"rpg1", "rpg3", "rpg_auto"})
        writeSlot("ns", slot, "player");
    // Slot 2 belongs to the other game and must not turn up in the choices for "ns".
    writeSlot("other-ns", "rpg2");
    showSaves("ns");
    selectScene->beginSaveExport();
    ASSERT_EQ(selectScene->dialogMode(), Mode::ExportSaves);
    EXPECT_EQ(selectScene->dialogOperation(), Operation::SaveTransfer);
    // The first entry, 0, stands for all slots together; 1 and 3 are the numbered slots, and 10 is
    // rpg_auto.
    EXPECT_EQ(Access::exportSlots(*selectScene), (std::vector<std::int32_t>{0, 1, 3, 10}));

    // Each choice proposes its name; cancelling returns to the slot choice.
    const struct {
        // An index into exportSlots, not a slot number: choice 2 picks the entry 3 and proposes
        // rpg3, choice 0 picks 0 and proposes "all", choice 3 picks 10 and proposes rpg_auto.
        std::int32_t choice;
        const char* name;
    } proposals[] = {{2, "ns_rpg3.vesk-save.zip"}, {0, "ns_all.vesk-save.zip"}, {3, "ns_rpg_auto.vesk-save.zip"}};
    for (const auto& proposal : proposals) {
        SCOPED_TRACE(proposal.name);
        // The stub appends, so without this a name recorded by an earlier pass could satisfy the
        // check.
        std::filesystem::remove(folder / "bin/args");
        Access::saveSlotChoice(*selectScene) = proposal.choice;
        selectScene->dialogPrimary();
        EXPECT_EQ(selectScene->dialogMode(), Mode::AwaitingFileChoice);
        EXPECT_EQ(selectScene->dialogText(), "请选择存档包保存位置");
        settle();
        EXPECT_EQ(selectScene->dialogMode(), Mode::ExportSaves);
        EXPECT_NE(recordedArguments().find(proposal.name), std::string::npos) << recordedArguments();
        // The label of the catch-all filter, which the open dialog does offer; the test that
        // cancels the open dialog looks for it.
        EXPECT_EQ(recordedArguments().find("所有文件"), std::string::npos) << "the save dialog offers one filter";
    }

    const std::filesystem::path destination = folder / "out" / "chosen.zip";
    std::filesystem::create_directories(destination.parent_path());
    answer("path " + destination.string());
    Access::saveSlotChoice(*selectScene) = 0;
    selectScene->dialogPrimary();
    settle();
    ASSERT_EQ(selectScene->dialogMode(), Mode::Succeeded) << selectScene->dialogText();
    EXPECT_EQ(selectScene->dialogText(), "存档包已保存到所选位置，可发送到其他设备导入。");
    const auto& games = Access::saveGames(*selectScene);
    ASSERT_FALSE(games.empty());
    // Checked by folder name and not by index, so it holds even if the list was rebuilt in another
    // order after the transfer.
    EXPECT_EQ(games[static_cast<std::size_t>(Access::saveGameIndex(*selectScene))].folderName, "ns");
    // The manifest first, then the three slots.
    const std::string listing = TestSupport::commandOutput("python3 -c \"import zipfile,sys; "
                                           "print(' '.join(zipfile.ZipFile(sys.argv[1]).namelist()))\" '" +
                                           destination.string() + "'");
    // rfind with position 0 is a "starts with" test. The blank after the name makes sure the whole
    // first entry matched and not just the beginning of a longer one.
    EXPECT_EQ(listing.rfind("save_package.ini ", 0), 0u) << listing;
    for (const char* entry : {"rpg1/game.ini", "rpg3/player.ini", "rpg_auto/game.ini"})
        EXPECT_NE(listing.find(entry), std::string::npos) << entry << " in " << listing;

    selectScene->dialogPrimary();  // back to save management
    EXPECT_EQ(selectScene->dialogMode(), Mode::SaveManagement);
}

TEST_F(ResourceSelectSaveTransfer, AGameWithoutSavedSlotsOpensNoDialog)
{
    startScene();
    std::filesystem::create_directories(saves() / "ns" / "rpg2");  // no game.ini
    writeSlot("other-ns", "rpg1");
    selectScene->openSaveManagement();
    // The entry is put in by hand, so the game is shown whatever the scene's own listing makes of
    // a folder without a saved slot.
    Access::saveGames(*selectScene) = {{"ns", "first name", 0, 0}};
    Access::saveGameIndex(*selectScene) = 0;
    selectScene->beginSaveExport();
    ASSERT_EQ(selectScene->dialogMode(), Mode::ExportSaves);
    EXPECT_TRUE(Access::exportSlots(*selectScene).empty());
    EXPECT_FALSE(Access::dialogButtons(*selectScene)[0]->inputEnabled);
    // Both calls go round the disabled button, so the methods themselves must refuse when there is
    // no slot to export.
    selectScene->dialogPrimary();
    selectScene->showSavePackageFileDialog(true);
    EXPECT_EQ(selectScene->dialogMode(), Mode::ExportSaves);
    // The stub writes "args" for anything but the version probe, so its absence proves that no
    // file dialog was run.
    EXPECT_FALSE(std::filesystem::exists(folder / "bin/args"));
}

TEST_F(ResourceSelectSaveTransfer, CancellingTheOpenDialogReturnsToSaveManagement)
{
    startScene();
    writeSlot("ns", "rpg1");
    showSaves("ns");
    selectScene->showSavePackageFileDialog(false);
    EXPECT_EQ(selectScene->dialogMode(), Mode::AwaitingFileChoice);
    EXPECT_EQ(selectScene->dialogText(), "请选择要导入的存档包");
    settle();
    // Import starts from save management, so a cancel leads back there, whereas a cancelled export
    // returns to its slot choice.
    EXPECT_EQ(selectScene->dialogMode(), Mode::SaveManagement);
    EXPECT_EQ(selectScene->dialogOperation(), Operation::SaveManagement);
    EXPECT_NE(recordedArguments().find("所有文件"), std::string::npos) << recordedArguments();
}

// Sets just the three fields the tests vary; the others keep the defaults of SavePackageTarget.
SavePackageTarget targetOf(const char* id, const char* name, const char* saveNamespace)
{
    SavePackageTarget target;
    target.gameId = id;
    target.gameName = name;
    target.saveNamespace = saveNamespace;
    return target;
}

// The packages a read refuses before anything is written.
TEST_F(ResourceSelectSaveTransfer, APackageOfAGameNotInstalledIsRefused)
{
    startScene();
    const struct {
        // The first three fail to match an installed game in different ways: "missing" has no
        // pack, "lib" is installed but resource-only, and "other" is installed but saves in
        // "other-ns" instead of the package's "ns". So a known id alone is not enough.
        SavePackageTarget target;
        const char* text;
        // The default lets the rows that are refused for their target leave the ini out.
        const char* slotIni = kSlotIni;
    } cases[] = {
        {targetOf("missing", "缺失的游戏", "missing-ns"), "请先安装存档对应的游戏或 MOD：缺失的游戏"},
        {targetOf("lib", "资源包", "lib-ns"), "请先安装存档对应的游戏或 MOD：资源包"},
        {targetOf("other", "错配", "ns"), "请先安装存档对应的游戏或 MOD：错配"},
        // Installed, but the version check refuses the slot: its reason.
        {targetOf("first", "游戏", "ns"), "抱歉，之前有严重bug，旧存档不兼容，需要重开，请谅解！",
         "[Save]\nEngineVersion=1.0.0\n"},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.text);
        const std::string package = exportedPackage(refused.target, {"rpg1"}, refused.slotIni);
        readThroughDialog(package);
        EXPECT_EQ(selectScene->dialogMode(), Mode::Failed);
        EXPECT_EQ(selectScene->dialogText(), refused.text);
        EXPECT_FALSE(std::filesystem::exists(saves() / refused.target.saveNamespace / "rpg1"));
        // Leaves the failure first and then closes the dialog, so that the next case opens save
        // management afresh.
        selectScene->dialogPrimary();
        selectScene->closeDialog();
    }
}

TEST_F(ResourceSelectSaveTransfer, AOneSlotPackageProposesTheFirstFreeSlotAndImports)
{
    startScene();
    writeSlot("ns", "rpg1");
    writeSlot("ns", "rpg2");
    // No GameId: the namespace alone finds the pack, in any letter case.
    const std::string package = exportedPackage(targetOf("", "游戏", "NS"), {"rpg7"});
    readThroughDialog(package);
    ASSERT_EQ(selectScene->dialogMode(), Mode::ImportSaves) << selectScene->dialogText();
    // Slots 1 and 2 are taken, so 3 is proposed; the package's own number 7 plays no part.
    EXPECT_EQ(Access::saveSlotChoice(*selectScene), 3);
    EXPECT_FALSE(Access::importTargetOccupied(*selectScene));
    selectScene->pageDialog(-1);  // slot 2 is used
    EXPECT_TRUE(Access::importTargetOccupied(*selectScene));
    EXPECT_EQ(Access::dialogButtons(*selectScene)[0]->caption.text, "确认覆盖并导入");
    selectScene->pageDialog(1);

    selectScene->dialogPrimary();
    settle();
    ASSERT_EQ(selectScene->dialogMode(), Mode::Succeeded) << selectScene->dialogText();
    EXPECT_EQ(selectScene->dialogText(), "存档导入完成，进入对应游戏后即可读取。");
    // The content of rpg7 has landed in slot 3, in the installed pack's folder "ns" and not in one
    // spelled "NS" like the package's namespace.
    EXPECT_EQ(readText(saves() / "ns" / "rpg3" / "player.ini"), "from rpg7");
    const auto& games = Access::saveGames(*selectScene);
    ASSERT_FALSE(games.empty());
    EXPECT_EQ(games[static_cast<std::size_t>(Access::saveGameIndex(*selectScene))].folderName, "ns");
}

TEST_F(ResourceSelectSaveTransfer, WithSlotsOneToNineUsedAOneSlotPackageKeepsItsNumber)
{
    startScene();
    for (int slot = 1; slot <= 9; ++slot)
        writeSlot("ns", "rpg" + std::to_string(slot));
    readThroughDialog(exportedPackage(targetOf("first", "游戏", "ns"), {"rpg_auto"}));
    ASSERT_EQ(selectScene->dialogMode(), Mode::ImportSaves) << selectScene->dialogText();
    // With 1 to 9 used there is no free numbered slot to propose, so the package's own slot stays:
    // rpg_auto, number 10, which is not occupied here.
    EXPECT_EQ(Access::saveSlotChoice(*selectScene), 10);
    EXPECT_FALSE(Access::importTargetOccupied(*selectScene));
}

TEST_F(ResourceSelectSaveTransfer, ASeveralSlotPackageKeepsItsNumbersAndWarnsOfAnOccupiedTarget)
{
    startScene();
    writeSlot("ns", "rpg4", "old");
    // The id differs from the installed "first" in letter case only, and is still found.
    readThroughDialog(exportedPackage(targetOf("FIRST", "游戏", "ns"), {"rpg2", "rpg4"}));
    ASSERT_EQ(selectScene->dialogMode(), Mode::ImportSaves) << selectScene->dialogText();
    // 0 means that each slot keeps its number, so rpg2 goes to 2 and rpg4 to 4. One occupied
    // target, rpg4, is enough for the warning.
    EXPECT_EQ(Access::saveSlotChoice(*selectScene), 0);
    EXPECT_TRUE(Access::importTargetOccupied(*selectScene));
    EXPECT_EQ(Access::dialogButtons(*selectScene)[0]->caption.text, "确认覆盖并导入");
    selectScene->pageDialog(1);
    EXPECT_EQ(Access::saveSlotChoice(*selectScene), 0) << "cannot be retargeted";
    selectScene->dialogPrimary();
    settle();
    ASSERT_EQ(selectScene->dialogMode(), Mode::Succeeded) << selectScene->dialogText();
    EXPECT_EQ(readText(saves() / "ns" / "rpg2" / "player.ini"), "from rpg2");
    EXPECT_EQ(readText(saves() / "ns" / "rpg4" / "player.ini"), "from rpg4");
}

TEST_F(ResourceSelectSaveTransfer, WithoutZenityTheDialogFailsWithThePlatformsReason)
{
    startScene();
    writeSlot("ns", "rpg1");
    showSaves("ns");
    std::filesystem::create_directories(folder / "empty-bin");
    // Replaces the whole PATH instead of adding to it, which hides the stub and an installed
    // zenity alike. It is undone at the end of the test body, before TearDown puts back the value
    // from before SetUp.
    const ScopedEnvironment noZenity("PATH", (folder / "empty-bin").string());
    selectScene->showSavePackageFileDialog(false);
    settle();
    ASSERT_EQ(selectScene->dialogMode(), Mode::Failed);
    const std::string prefix = "无法打开文件选择器：";
    // The scene's prefix is compared exactly; what follows depends on the platform, so the next
    // check asks only that there is some text.
    EXPECT_EQ(selectScene->dialogText().rfind(prefix, 0), 0u) << selectScene->dialogText();
    EXPECT_GT(selectScene->dialogText().size(), prefix.size()) << "the platform's own text follows";
}

TEST_F(ResourceSelectSaveTransfer, NoSecondDialogWhileOneIsPendingOrATaskExists)
{
    startScene();
    writeSlot("ns", "rpg1");
    showSaves("ns");
    startBlockingTask();
    selectScene->showSavePackageFileDialog(false);
    EXPECT_EQ(selectScene->dialogMode(), Mode::SaveManagement) << "a runner exists";
    // Removing the runner ends the blocking task, so the following calls are refused or let
    // through on account of the dialog alone.
    selectScene->setInstallRunner(nullptr);

    selectScene->showSavePackageFileDialog(false);
    selectScene->showSavePackageFileDialog(false);
    settle();
    const std::string arguments = recordedArguments();
    // Counts the dialogs by an argument that zenity gets once for each file dialog. Both calls
    // come before the first answer is polled, so the second meets a pending dialog.
    std::size_t dialogs = 0;
    for (std::size_t at = arguments.find("--file-selection"); at != std::string::npos;
         at = arguments.find("--file-selection", at + 1))
        ++dialogs;
    EXPECT_EQ(dialogs, 1u) << arguments;
}

TEST_F(ResourceSelectSaveTransfer, AnAnswerArrivingWhileATaskRunsWaitsForALaterFrame)
{
    startScene();
    writeSlot("ns", "rpg1");
    showSaves("ns");
    answer("path " + (folder / "no-such.zip").string());
    selectScene->showSavePackageFileDialog(false);
    // Set after the dialog was shown, because an existing runner would have kept the dialog from
    // opening at all.
    startBlockingTask();
    // However long the dialog takes to answer, the frames leave it waiting.
    for (int frame = 0; frame < 50; ++frame)
        selectScene->pollSavePackageFileSelection();
    EXPECT_EQ(selectScene->dialogMode(), Mode::AwaitingFileChoice);
    // With the runner gone, settle() can take the waiting answer and start the read.
    selectScene->setInstallRunner(nullptr);
    settle();
    // The read of the missing file ran and failed with the read's reason.
    EXPECT_EQ(selectScene->dialogMode(), Mode::Failed);
    EXPECT_FALSE(selectScene->dialogText().empty());
}

TEST_F(ResourceSelectSaveTransfer, ATaskFailingWithoutATextAsksToRetry)
{
    startScene();
    // The state is set by hand, since the dialogs reach ImportSaves only with a package that was
    // read.
    Access::dialogMode(*selectScene) = Mode::ImportSaves;
    Access::dialogOperation(*selectScene) = Operation::SaveTransfer;
    Access::openedSavePackage(*selectScene).reset();
    selectScene->dialogPrimary();  // an import without a package fails with no text
    settle();
    EXPECT_EQ(selectScene->dialogMode(), Mode::Failed);
    EXPECT_EQ(selectScene->dialogText(), "存档操作未完成，请重试。");
}

TEST_F(ResourceSelectSaveTransfer, ACancellationBeforeTheTaskBeginsTouchesNothing)
{
    startScene();
    writeSlot("ns", "rpg1");
    ResourceSelect::SaveTransferJob job;
    job.mode = ResourceSelect::SaveTransferMode::Export;
    job.identity = targetOf("first", "游戏", "ns");
    job.saveFolder = saves() / "ns";
    job.path = (folder / "cancelled.zip").string();
    // The token gets its own shared state and is cancelled before the call, so the test needs no
    // runner or second thread.
    GameLoading::LoadingCancellationToken token{std::make_shared<GameLoading::ExclusiveLoadingSharedState>()};
    token.state->cancelRequested = true;
    const GameLoading::LoadingTaskResult result = ResourceSelect::runSaveTransfer(job, token);
    EXPECT_EQ(result.code, GameLoading::LoadingTaskCode::Cancelled);
    EXPECT_TRUE(result.message.empty());
    EXPECT_FALSE(std::filesystem::exists(job.path));
}

// Export and install hold the save mutex for the whole call; a read does not.
TEST_F(ResourceSelectSaveTransfer, ExportAndInstallHoldTheSaveMutexAndAReadDoesNot)
{
    startScene();
    writeSlot("ns", "rpg1");
    ResourceSelect::SaveTransferJob job;
    job.identity = targetOf("first", "游戏", "ns");
    job.saveFolder = saves() / "ns";
    job.path = (folder / "held.zip").string();
    job.mode = ResourceSelect::SaveTransferMode::Export;
    {
        // A unique_lock, because the mutex has to be released midway. The export must run on
        // another thread: the mutex is recursive and would let this one in again.
        std::unique_lock<std::recursive_mutex> held(SaveFileManager::saveMutex());
        auto exported = std::async(std::launch::async, [&job] { return ResourceSelect::runSaveTransfer(job, {}); });
        // Whenever the worker got this far, it cannot have finished or
        // written while the mutex is held.
        EXPECT_NE(exported.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        EXPECT_FALSE(std::filesystem::exists(job.path));
        // Must come before get(), which would otherwise wait for a worker that is waiting for this
        // mutex.
        held.unlock();
        EXPECT_TRUE(exported.get().succeeded());
    }
    EXPECT_TRUE(std::filesystem::exists(job.path));

    job.mode = ResourceSelect::SaveTransferMode::Read;
    // The read leaves its package in this object, and the import step below takes it from there,
    // so the two steps cannot change places.
    job.result = std::make_shared<ResourceSelectScene::ResourceInstallWorkerResult>();
    {
        const std::lock_guard<std::recursive_mutex> held(SaveFileManager::saveMutex());
        auto read = std::async(std::launch::async, [&job] { return ResourceSelect::runSaveTransfer(job, {}); });
        EXPECT_TRUE(read.get().succeeded()) << "a read completes while the mutex is held";
    }

    // Inside the install, another thread cannot take the mutex.
    job.mode = ResourceSelect::SaveTransferMode::Import;
    job.package = std::make_shared<SavePackage::Package>(std::move(job.result->savePackage));
    // The package holds the one slot rpg1; choosing 2 sends it to the free rpg2, which the last
    // check looks for.
    job.slot = 2;
    std::atomic<int> writes{0};
    std::atomic<int> lockedOut{0};
    SavePackage::setInstallWriteHookForTesting([&](std::string_view) {
        ++writes;
        // The attempt needs a thread of its own, since the installing thread already owns the
        // recursive mutex and would succeed.
        std::thread probe([&] {
            std::unique_lock<std::recursive_mutex> attempt(SaveFileManager::saveMutex(), std::try_to_lock);
            if (!attempt.owns_lock())
                ++lockedOut;
        });
        probe.join();
        return true;
    });
    const GameLoading::LoadingTaskResult installed =
        std::async(std::launch::async, [&job] { return ResourceSelect::runSaveTransfer(job, {}); }).get();
    // The hook holds references to this test's local counters, so it is removed before they go out
    // of scope.
    SavePackage::setInstallWriteHookForTesting({});
    EXPECT_TRUE(installed.succeeded()) << installed.message;
    // Without this, the comparison below would also hold for 0 and 0, with the hook not having
    // run.
    EXPECT_GT(writes.load(), 0);
    EXPECT_EQ(lockedOut.load(), writes.load());
    EXPECT_TRUE(std::filesystem::exists(saves() / "ns" / "rpg2" / "game.ini"));
}

}  // namespace
}  // namespace SceneTest
