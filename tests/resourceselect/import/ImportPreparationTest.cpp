// Taking the picker's answer and preparing the examination: every refusal
// comes before the task with its text and leaves the collection and any
// waiting update as they were; a task under way is never replaced.
#include "ImportSceneFixture.h"

#include <atomic>
#include <functional>

namespace ImportSceneTest {
namespace {

using Preparation = ImportTest;

// The first rows poll directly, so one answer can be followed without a frame. The second part
// goes through draw, where the poll and the later collecting of the task happen in separate
// frames.
TEST_F(Preparation, ThePickersAnswerIsTakenOnce)
{
    const struct {
        const char* name;
        PickedResourcePackage picked;
        // Also decides where focus returns when the import ends without a package: 0 gives
        // install-primary, 1 gives install-secondary.
        std::int32_t incremental;
        bool stillPending;
        std::string status;
        // Empty means the poll must leave focus on resource-list, where the loop puts it.
        const char* focused;
    } cases[] = {
        {"nothing yet", {0, "", ""}, 0, true, "", ""},
        {"cancelled", {2, "", ""}, 0, false, "已取消导入资源包", "install-primary"},
        {"cancelled, incremental", {2, "", ""}, 1, false, "已取消导入资源包", "install-secondary"},
        {"failed without a text", {3, "", ""}, 0, false, "无法读取所选资源包", "install-primary"},
        {"failed with the picker's text", {3, "", "存储权限被拒绝"}, 1, false, "存储权限被拒绝", "install-secondary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a text left by the row before could pass for this row's own, and the row
        // that expects no text would depend on its place in the table.
        Access::statusText(*s).clear();
        answer(c.picked, c.incremental);
        // Both dialog buttons up, as on a platform whose type choice asked
        // for the file.
        Access::dialogMode(*s) = Mode::Confirm;
        Access::dialogOperation(*s) = Operation::ResourceImport;
        s->updateDialogButtons();
        // Focus starts away from both buttons, so finding it on one afterwards proves that the
        // poll moved it.
        ASSERT_TRUE(Access::focusScope(*s).focusByName("resource-list"));
        s->pollResourcePackageSelection();
        EXPECT_EQ(Access::importPending(*s), c.stillPending);
        EXPECT_EQ(s->statusText(), c.status);
        EXPECT_FALSE(Access::hasInstallRunner(*s));
        EXPECT_EQ(Access::focusScope(*s).focusedName(), *c.focused ? c.focused : "resource-list");
        // The dialog was set by hand and the "nothing yet" row leaves its request pending, so both
        // are reset before the next row and before the frames below.
        Access::dialogMode(*s) = Mode::None;
        Access::importPending(*s) = false;
    }
    // A frame takes the answer, and the examination's task it starts is
    // collected by a later frame.
    pick(fullPackage("gamma", "1.0.0"), 0);
    s->draw();
    EXPECT_FALSE(Access::importPending(*s));
    EXPECT_EQ(s->dialogMode(), Mode::Working);
    // Without the wait the next frame could find the worker still running, and the dialog would
    // still be Working.
    waitForTask();
    s->draw();
    EXPECT_EQ(s->dialogMode(), Mode::Confirm) << s->dialogText();
    s->closeDialog();
    EXPECT_FALSE(fs::exists(workspace()));

    // Nothing awaited: the picker is not asked at all.
    bool asked = false;
    // Answers with code 1 and a path, as for a picked file, so a poll that took it would also show
    // up in the dialog mode.
    setPickedResourcePackageForTesting([&asked] {
        asked = true;
        return PickedResourcePackage{1, "/nowhere.zip", ""};
    });
    s->pollResourcePackageSelection();
    EXPECT_FALSE(asked);
    EXPECT_EQ(s->dialogMode(), Mode::None);
}

TEST_F(Preparation, RefusalsComeBeforeAnyTask)
{
    const std::string package = fullPackage("gamma", "1.0.0");
    const std::uint64_t size = package.size();
    const struct {
        const char* name;
        // Runs inside the loop after the workspace is removed, so a row can set the free space,
        // the collection root or a leftover update for itself alone.
        std::function<std::string()> make;  // the path handed over
        std::string text;
        // True only where the row itself puts something at the workspace path, which the refusal
        // must not remove.
        bool workspaceMade;
    } cases[] = {
        {"a zero-byte file", [&] { return pick("", 0).string(); }, "磁盘空间不足，无法导入资源包", false},
        {"one byte short of the room with its reserve",
         [&] {
             // The reserve is 64 MiB, 67108864 bytes. A package of 1000 bytes would get 67109863
             // free bytes here and be refused; one byte more, as after the loop, is accepted.
             space(size + kSpaceReserve - 1);
             return pick(package, 0).string();
         },
         "磁盘空间不足，无法导入资源包", false},
        {"free space that cannot be read",
         [&] {
             // The read reports 0 bytes together with an error. The text expected differs from the
             // one for too little space, so the error has to win over the number.
             space(0, true);
             return pick(package, 0).string();
         },
         "无法检查资源包或磁盘空间", false},
        {"a folder", [&] { return (folder / "assets").string(); }, "所选资源包或应用专属资源目录不可用", false},
        {"a missing file", [&] { return (folder / "picker/gone.zip").string(); },
         "所选资源包或应用专属资源目录不可用", false},
        {"an empty path", [&] { return std::string(); }, "所选资源包或应用专属资源目录不可用", false},
        {"no writable collection",
         [&] {
             ResourceManagerTestAccess::writableCollectionRoot(ResourceManager::instance()).clear();
             return pick(package, 0).string();
         },
         "所选资源包或应用专属资源目录不可用", false},
        {"a staging area waiting for the next start",
         [&] {
             folder.writeFile("packs/.vesk-update/current/install.ini", "[Transaction]\n");
             return pick(package, 0).string();
         },
         "已有待处理资源更新，或无法创建安全的导入暂存目录", true},
        {"a file where the workspace goes",
         [&] {
             folder.writeFile("packs/.vesk-update", "not a folder");
             return pick(package, 0).string();
         },
         "已有待处理资源更新，或无法创建安全的导入暂存目录", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(workspace());
        const std::string path = c.make();
        // A plain file at the workspace path counts as empty contents here; that it survives is
        // checked through its existence.
        const auto waitingUpdate = [this] {
            return fs::is_directory(workspace()) ? TestSupport::contentsOf(workspace()) : TestSupport::FolderContents{};
        };
        // Taken after make and before the call, so it holds what the row planted and nothing the
        // import did.
        const TestSupport::FolderContents waiting = waitingUpdate();
        s->beginResourcePackageImportPreparation(path);
        EXPECT_EQ(s->dialogMode(), Mode::Failed);
        EXPECT_EQ(s->dialogOperation(), Operation::ResourceImport);
        EXPECT_EQ(s->dialogText(), c.text);
        EXPECT_EQ(Access::focusScope(*s).focusedName(), "install-primary");
        EXPECT_FALSE(Access::hasInstallRunner(*s));
        // symlink_status does not follow links, so even a dangling link at this path would count
        // as present.
        EXPECT_EQ(fs::exists(fs::symlink_status(workspace())), c.workspaceMade) << "no folder before the checks";
        // Closing the refusal leaves what was there before, a waiting update too.
        s->closeDialog();
        EXPECT_EQ(s->dialogMode(), Mode::None);
        EXPECT_EQ(waitingUpdate(), waiting);
        // Leaves the workspace out of its comparison, which is why the waiting update is compared
        // separately above.
        EXPECT_TRUE(changedSinceStart().empty());
        space(std::uint64_t{1} << 40);
        // Undoes the row that cleared the root, using the same key form as the fixture; otherwise
        // later rows would be refused for lack of a collection.
        ResourceManagerTestAccess::writableCollectionRoot(ResourceManager::instance()) =
            ResourceManager::directoryKey(root().generic_string());
    }
    // Exactly the room with its reserve is enough.
    fs::remove_all(workspace());
    space(size + kSpaceReserve);
    s->beginResourcePackageImportPreparation(pick(package, 0).string());
    EXPECT_EQ(s->dialogMode(), Mode::Working);
    EXPECT_EQ(s->dialogText(), "正在校验并解压完整资源包…");
    EXPECT_TRUE(Access::hasInstallRunner(*s));
    // The task is finished and collected before the test ends, so no runner is left for teardown.
    waitForTask();
    collect();
}

// Taking the runner's place would end a download that may be half
// installed: the import is refused and the task goes on to its end.
TEST_F(Preparation, ATaskUnderWayIsNeverReplaced)
{
    std::atomic<bool> release{false};
    s->setInstallRunner(busyInstallRunner(release));
    // Kept to compare identity and to follow the task to its end; the scene still holds the
    // runner.
    GameLoading::ExclusiveLoadingRunner* running = Access::installRunner(*s);
    // The runner was handed in directly, so the dialog state of a running download is set by hand.
    Access::dialogMode(*s) = Mode::Working;
    Access::dialogOperation(*s) = Operation::ResourceDownload;
    pick(fullPackage("gamma", "1.0.0"), 0);
    s->pollResourcePackageSelection();
    EXPECT_EQ(Access::installRunner(*s), running);
    EXPECT_FALSE(running->isCancellationRequested());
    // The refusal goes to the status line because the dialog belongs to the running download.
    EXPECT_EQ(s->statusText(), "已有待处理资源更新，或无法创建安全的导入暂存目录");
    EXPECT_EQ(s->dialogMode(), Mode::Working) << "the task's progress stays up";
    EXPECT_EQ(s->dialogOperation(), Operation::ResourceDownload);
    EXPECT_FALSE(fs::exists(workspace()));
    // Must come before the wait, which lasts until the busy task ends.
    release = true;
    running->waitForWorker();
    // The runner is polled here directly, not through the scene, so its completion can still be
    // read afterwards.
    EXPECT_TRUE(running->poll({}, {}, {}));
    EXPECT_TRUE(running->completion()->result.succeeded());
}

}  // namespace
}  // namespace ImportSceneTest
