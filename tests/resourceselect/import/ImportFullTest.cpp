// A full package end to end: examined and extracted on the install runner,
// confirmed, then staged and activated on the main thread, with the pack
// ready to be entered; a cancellation waits for the extraction and leaves
// nothing behind; an activation whose rollback cannot finish keeps its
// record and backups for the next start, which brings the old pack back.
#include "ImportSceneFixture.h"

#include "update/install/InstallCheckpoints.h"
#include "update/packages/PackageVerification.h"

#include <atomic>
#include <fstream>
#include <future>
#include <iterator>

namespace ImportSceneTest {
namespace {

using FullImport = ImportTest;

TEST_F(FullImport, ANewPackIsExtractedConfirmedInstalledAndCanBeEntered)
{
    const fs::path picked = offer(fullPackage("gamma", "1.0.0"));
    EXPECT_EQ(s->dialogText(), "正在校验并解压完整资源包…");
    EXPECT_EQ(s->dialogOperation(), Operation::ResourceImport);
    const auto record = Access::installResult(*s);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->kind, 1);
    EXPECT_EQ(record->importStage, 0);
    EXPECT_EQ(record->phase.load(), 1);
    EXPECT_EQ(record->totalBytes, fs::file_size(picked));
    waitForTask();
    // Extracted into the staging area; the handed-over copy is gone.
    EXPECT_EQ(folder.readFile("packs/.vesk-update/current/prepared/package-0/data/a.txt"), "gamma a 1.0.0");
    EXPECT_FALSE(fs::exists(picked));
    EXPECT_EQ(record->packageCheck.status, OnlineUpdate::PackageStatus::Completed);
    EXPECT_EQ(record->transferredBytes.load(), record->totalBytes);

    collect();
    ASSERT_EQ(s->dialogMode(), Mode::Confirm) << s->dialogText();
    EXPECT_EQ(Access::importDescription(*s).id, "gamma");
    const auto& request = Access::installRequest(*s);
    ASSERT_EQ(request.installTargets.size(), 1u);
    EXPECT_EQ(request.installTargets[0].targetDirectory, "gamma");
    EXPECT_EQ(Access::dialogButtons(*s)[0]->caption.text, "确认导入");
    EXPECT_TRUE(changedSinceStart().empty()) << "nothing is installed before the confirmation";

    s->dialogPrimary();
    EXPECT_EQ(s->dialogMode(), Mode::Succeeded) << s->dialogText();
    EXPECT_EQ(s->dialogText(), "资源包已导入应用专属目录并刷新资源列表。关闭此提示后即可选择进入。");
    EXPECT_EQ(s->statusText(), "资源包导入完成");
    EXPECT_FALSE(Access::hasInstallRunner(*s)) << "a full package installs on the main thread";
    EXPECT_EQ(Access::focusScope(*s).focusedName(), "install-primary");
    EXPECT_FALSE(fs::exists(workspace()));
    EXPECT_EQ(folder.readFile("packs/gamma/data/a.txt"), "gamma a 1.0.0");
    for (const std::string& name : changedSinceStart())
        EXPECT_EQ(name.rfind("packs/gamma/", 0), 0u) << name;

    s->closeDialog();
    const int row = rowOf("gamma");
    ASSERT_GE(row, 0);
    s->enterLocalPack(row);
    EXPECT_TRUE(ResourceManager::instance().hasActivePack());
    EXPECT_EQ(ResourceManager::instance().activeRoot(), ResourceManager::directoryKey((root() / "gamma").generic_string()));
}

TEST_F(FullImport, EachKindOfTargetIsInstalledWhereThePlanSays)
{
    const struct {
        const char* name;
        std::string package;
        std::string folder;      // below the writable collection
        std::string caption;     // of the confirmation
        std::string checkFile;   // below the folder, with its new bytes
        std::string checkBytes;
        std::string goneFile;    // below the folder, of the old pack
    } cases[] = {
        {"a writable pack, replaced in place", fullPackage("alpha", "2.0.0"), "alpha", "确认替换", "data/a.txt",
         "alpha a 2.0.0", "data/b.txt"},
        {"a built-in pack, overridden by a copy", fullPackage("builtin", "2.0.0"), "builtin", "确认替换",
         "data/a.txt", "builtin a 2.0.0", ""},
        {"the common resources", TestSupport::buildZip({{"version.ini", "[Common]\nVersion=2.0.0\n"},
                                                        {"ui/panel.txt", "panel 2.0.0"}}),
         "common", "确认替换", "ui/panel.txt", "panel 2.0.0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        examine(c.package);
        EXPECT_EQ(Access::installRequest(*s).installTargets.at(0).targetDirectory, c.folder);
        EXPECT_EQ(Access::dialogButtons(*s)[0]->caption.text, c.caption);
        s->dialogPrimary();
        EXPECT_EQ(s->dialogMode(), Mode::Succeeded) << s->dialogText();
        EXPECT_EQ(folder.readFile("packs/" + c.folder + "/" + c.checkFile), c.checkBytes);
        if (!c.goneFile.empty()) {
            EXPECT_FALSE(fs::exists(root() / c.folder / c.goneFile)) << "a full package replaces the whole pack";
        }
        EXPECT_FALSE(fs::exists(workspace()));
        s->closeDialog();
        EXPECT_EQ(s->dialogMode(), Mode::None);
    }
    EXPECT_EQ(packVersion("alpha"), "2.0.0");
    EXPECT_EQ(packVersion("builtin"), "2.0.0");
    EXPECT_EQ(folder.readFile("assets/builtin/game_profile.ini"), profile("builtin", "1.0.0"))
        << "the built-in pack itself is never changed";
}

// The package step runs to its end whatever happens meanwhile; the
// cancellation takes effect after it.
TEST_F(FullImport, ACancellationDuringTheExtractionEndsItAfterwards)
{
    std::promise<void> reached;
    std::promise<void> goOn;
    std::shared_future<void> goOnSignal = goOn.get_future().share();
    std::atomic<bool> first{true};
    OnlineUpdate::setFreeSpaceQueryForTesting(
        [&](const fs::path&, std::uint64_t& available, std::error_code&) {
            if (first.exchange(false)) {
                reached.set_value();
                goOnSignal.wait();
            }
            available = std::uint64_t{1} << 40;
            return true;
        });
    const fs::path picked = offer(fullPackage("alpha", "2.0.0"));
    reached.get_future().wait();
    s->dialogBack();
    EXPECT_EQ(s->dialogMode(), Mode::Cancelling);
    EXPECT_EQ(s->dialogText(), "正在取消导入…");
    goOn.set_value();
    waitForTask();
    OnlineUpdate::setFreeSpaceQueryForTesting({});
    EXPECT_EQ(Access::installResult(*s)->packageCheck.status, OnlineUpdate::PackageStatus::Completed)
        << "the extraction was not cut short";
    EXPECT_FALSE(fs::exists(picked));

    collect();
    EXPECT_EQ(s->dialogMode(), Mode::None);
    EXPECT_EQ(s->statusText(), "资源包导入已取消，现有资源未改变");
    EXPECT_FALSE(Access::focusActive(*s));
    EXPECT_FALSE(fs::exists(workspace()));
    EXPECT_TRUE(changedSinceStart().empty());
}

// Records whether the install transaction reached its commit, then refuses
// the commit's record and every move of a pack after it: the activation
// falls back to a rollback that cannot move the packs either.
class UnfinishedRollback {
public:
    UnfinishedRollback()
    {
        OnlineUpdate::setInstallCheckpointHookForTesting([this](const OnlineUpdate::InstallCheckpoint& checkpoint) {
            using OnlineUpdate::InstallStepKind;
            if (checkpoint.moment != OnlineUpdate::InstallStepMoment::Before)
                return true;
            if (!committing_ && checkpoint.kind == InstallStepKind::RecordWrite && awaitingValidation(checkpoint.path)) {
                committing_ = true;
                return false;
            }
            return !(committing_ && checkpoint.kind == InstallStepKind::Rename &&
                     checkpoint.path.filename() != "install.ini.tmp");
        });
    }
    ~UnfinishedRollback() { OnlineUpdate::setInstallCheckpointHookForTesting({}); }
    bool refusedTheCommit() const { return committing_; }

private:
    // The record on disk says the new packs wait for their verdict.
    static bool awaitingValidation(const fs::path& record)
    {
        std::ifstream in(record);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        return text.find("State=AwaitingValidation") != std::string::npos;
    }

    bool committing_ = false;
};

TEST_F(FullImport, AnUnfinishedRollbackKeepsItsStagingForTheNextStart)
{
    const TestSupport::FolderContents oldAlpha = TestSupport::contentsOf(root() / "alpha");
    examine(fullPackage("alpha", "2.0.0"));
    TestSupport::FolderContents kept;
    {
        const UnfinishedRollback refusing;
        s->dialogPrimary();
        EXPECT_TRUE(refusing.refusedTheCommit());
        EXPECT_EQ(s->dialogMode(), Mode::Failed);
        EXPECT_EQ(s->dialogText(), "资源恢复未完成，请重启后重试");
        EXPECT_EQ(s->statusText(), "资源包导入失败");
        EXPECT_TRUE(fs::exists(staging() / "install.ini"));
        EXPECT_TRUE(fs::exists(staging() / "previous"));
        kept = TestSupport::contentsOf(staging());

        // Closing must not delete the only copy of the old pack.
        s->closeDialog();
        EXPECT_EQ(s->dialogMode(), Mode::Failed);
        EXPECT_EQ(s->dialogText(), "无法清理资源包导入暂存目录，请重启后重试");
        EXPECT_EQ(TestSupport::contentsOf(staging()), kept);
    }
    restartOnWritableCollection();
    EXPECT_EQ(TestSupport::contentsOf(root() / "alpha"), oldAlpha);
    EXPECT_FALSE(fs::exists(staging()));
}

}  // namespace
}  // namespace ImportSceneTest
