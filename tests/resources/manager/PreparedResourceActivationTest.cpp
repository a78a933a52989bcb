/*
 * Drives activatePreparedResources() with an install handler that gives scripted answers and
 * records its calls. A test starts the manager, sets the recovery report and the answers to
 * complete(), and then activate() gathers the result, the message and the log. The manager asks
 * for recovery first, validates the installed group after a scan, and passes its verdict to
 * complete(): true commits, false rolls back, and a failed commit is followed by a rollback.
 * Player-facing messages are compared as exact text.
 */
#include "resources/manager/InstallTransactionHandler.h"
#include "resources/ResourceManager.h"

#include "ManagerFixture.h"
#include "ResourceManagerTestAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Status and state are plain numbers here. The messages expected below show status 0 as success, 7
// as rollback_failed and 8 as cleanup_failed.
ResourceInstallReport report(int32_t status, int32_t state, bool pending = false, bool rolledBack = false)
{
    ResourceInstallReport r;
    r.status = status;
    r.state = state;
    r.validationPending = pending;
    r.rolledBack = rolledBack;
    return r;
}

// Online update as the manager sees it: scripted answers, recorded calls.
struct ScriptedInstall : InstallTransactionHandler {
    // Recovery hands this out unchanged on every call, so a test may activate twice without
    // setting it again.
    ResourceInstallReport recovery;
    // One answer for each expected call of complete(), in order.
    std::vector<ResourceInstallReport> completions;
    int recoveries = 0;
    std::vector<bool> verdicts;
    std::function<void()> onRollback;  // what a rollback does on disk

    // Nothing is created at this path, so start-up finds no staged install and does not ask for
    // recovery. The first recovery is then the one made by the activation under test.
    fs::path stagingPath(const fs::path& root) const override { return root / "no-staging-here"; }
    ResourceInstallReport recover(const fs::path&) override
    {
        ++recoveries;
        return recovery;
    }
    ResourceInstallReport complete(const fs::path&, bool accepted) override
    {
        // The verdict is recorded before the answer is looked up, so its position is also the
        // index of the answer: the first call makes the size 1 and reads completions[0]. A call
        // beyond the script makes at() throw, and a test that replaces the completions has to
        // clear the verdicts too.
        verdicts.push_back(accepted);
        // The disk is changed before the report is returned, so a scan made after the rollback
        // sees the restored state.
        if (!accepted && onRollback)
            onRollback();
        return completions.at(verdicts.size() - 1);
    }
};

class PreparedResourceActivation : public TestSupport::ManagerTest {
protected:
    PreparedResourceActivation()
    {
        collection.pack("base", "Base", "Type=0\n");
        script = std::make_shared<ScriptedInstall>();
        // The fixture keeps its own reference, which lets a test rewrite the answers and read the
        // recorded calls after the handler has been handed over.
        setInstallTransactionHandler(script);
    }
    // A failing ASSERT_TRUE leaves only this helper; the calling test carries on.
    void start() { ASSERT_TRUE(manager->initialize(collection.root().generic_string())); }
    // Online update has switched the pack "hero" into the collection.
    void installHero(const std::string& dependency)
    {
        // The profile is written again on each call, so a test can switch the dependency between
        // "Base", which the fixture provides, and a name that no pack has.
        collection.pack("hero", "Hero", "Type=0\n[Resource]\nDependencyId=" + dependency + "\n");
        script->recovery = report(0, 3, true);
        script->recovery.packages = {{"Hero", "hero", false}};
    }

    struct Outcome {
        bool activated;
        std::string message;
        std::string log;
    };
    Outcome activate(bool imported)
    {
        // The message starts as "stale" so that a success must actively clear it and a refusal
        // must replace it.
        Outcome outcome{false, "stale", ""};
        outcome.log = logOf([&] { outcome.activated = manager->activatePreparedResources(outcome.message, imported); });
        return outcome;
    }

    std::shared_ptr<ScriptedInstall> script;
};

TEST_F(PreparedResourceActivation, RefusesWithoutTouchingTheWorkspace)
{
    // The manager has not been initialized yet, so it has no collection to write to.
    Outcome noCollection = activate(false);
    EXPECT_FALSE(noCollection.activated);
    EXPECT_EQ(noCollection.message, "可写资源目录不可用");

    start();
    // The flag is set directly, without selecting a pack. The recovery count of 0 below shows that
    // this refusal comes before the handler is asked for anything.
    ResourceManagerTestAccess::hasActive(*manager) = true;
    const Outcome active = activate(false);
    EXPECT_FALSE(active.activated);
    EXPECT_EQ(active.message, "游戏资源已经载入，不能在当前场景切换资源文件");
    EXPECT_EQ(script->recoveries, 0);
}

TEST_F(PreparedResourceActivation, ReportsWhatRecoveryLeftWithoutAGroup)
{
    start();
    // A pending validation does not help when the status is a failure, as the reports (7, 3, true)
    // and (8, 3, true) show. Success without a pending validation is refused as well, because
    // there is no group to judge.
    const struct {
        ResourceInstallReport recovery;
        const char* message;
    } cases[] = {
        {report(1, 0), "没有已准备的资源更新"},
        {report(7, 2), "无法启用已下载资源：rollback_failed"},
        {report(7, 3, true), "无法启用已下载资源：rollback_failed"},
        {report(8, 3, true), "无法启用已下载资源：cleanup_failed"},
        {report(0, 4), "无法启用已下载资源：success"},
    };
    for (const auto& c : cases) {
        script->recovery = c.recovery;
        const Outcome outcome = activate(false);
        EXPECT_FALSE(outcome.activated) << c.message;
        EXPECT_EQ(outcome.message, c.message);
    }
    // None of these reports may lead to a commit or a rollback.
    EXPECT_TRUE(script->verdicts.empty());
}

TEST_F(PreparedResourceActivation, CommitsAValidGroupAndListsIt)
{
    start();
    installHero("Base");
    script->completions = {report(0, 4)};
    const Outcome committed = activate(false);
    EXPECT_TRUE(committed.activated);
    EXPECT_EQ(committed.message, "");
    EXPECT_EQ(script->verdicts, std::vector<bool>{true});
    // The pack was written after start(), so finding it proves that the activation scanned again.
    EXPECT_GE(manager->indexOfId("hero"), 0);
    EXPECT_FALSE(contains(committed.log, "cleanup will retry"));

    // Only the workspace clean-up failed: committed all the same.
    script->verdicts.clear();
    // Status 8 is accepted here because state 4 says the commit has taken place; the same status
    // with state 3 was refused when it came from recovery.
    script->completions = {report(8, 4)};
    const Outcome cleanupPending = activate(false);
    EXPECT_TRUE(cleanupPending.activated);
    EXPECT_EQ(cleanupPending.message, "");
    EXPECT_TRUE(contains(cleanupPending.log,
                         "ResourceManager: live resource activation committed; cleanup will retry on next startup\n"));
}

TEST_F(PreparedResourceActivation, DependenciesAreRequiredForDownloadsOnly)
{
    start();
    installHero("Missing");
    script->completions = {report(0, 4)};
    // An imported group is committed although "Missing" is not installed. The same files are then
    // rejected as a download.
    EXPECT_TRUE(activate(true).activated);

    script->verdicts.clear();
    script->completions = {report(0, 0, false, true)};
    // Stands in for the handler's work on disk: once "hero" is gone, the scan after the rollback
    // can no longer list it.
    script->onRollback = [this] { fs::remove_all(collection / "hero"); };
    const Outcome download = activate(false);
    EXPECT_FALSE(download.activated);
    // The name in the message is that of the missing dependency, not of the pack that asked for
    // it.
    EXPECT_EQ(download.message, "已下载资源验证失败：Missing\n安装后缺少依赖资源");
    EXPECT_EQ(script->verdicts, std::vector<bool>{false});
    EXPECT_TRUE(contains(download.log,
                         "ResourceManager: installed resource validation failed id=Missing reason=安装后缺少依赖资源\n"));
    EXPECT_EQ(manager->indexOfId("hero"), -1);  // listed again after the rollback
}

TEST_F(PreparedResourceActivation, FailedCommitsAndRollbacksAskForWhatHelps)
{
    start();
    installHero("Base");
    // The number of completions is the number of calls expected. A failed commit needs two, the
    // commit and the rollback after it; a rejected group goes straight to its rollback and needs
    // one.
    const struct {
        const char* label;
        std::vector<ResourceInstallReport> completions;
        std::string dependency;
        std::string message;
    } cases[] = {
        {"commit failed, restored", {report(3, 3), report(0, 0, false, true)}, "Base", "资源安装失败，旧资源已恢复"},
        {"commit failed, not restored", {report(3, 3), report(7, 2)}, "Base", "资源恢复未完成，请重启后重试"},
        {"rejected, rollback incomplete", {report(7, 2)}, "Gone",
         "已下载资源验证失败：Gone\n安装后缺少依赖资源；资源恢复未完成，请重启后重试"},
    };
    for (const auto& c : cases) {
        // Both the profile on disk and the recovery report are renewed, since the cases differ in
        // the dependency they declare.
        installHero(c.dependency);
        script->verdicts.clear();
        script->completions = c.completions;
        const Outcome outcome = activate(false);
        EXPECT_FALSE(outcome.activated) << c.label;
        EXPECT_EQ(outcome.message, c.message) << c.label;
    }

    // A package the scan does not find names itself, not a dependency.
    collection.temp.writeFile("hero/game_profile.ini", "[Game]\nId=Someone\nType=0\n");
    script->verdicts.clear();
    script->completions = {report(0, 0, false, true)};
    const Outcome unlisted = activate(false);
    // The recovery report still promises "Hero" in folder "hero", but the profile there now says
    // "Someone". The message therefore points to the profile in that folder.
    EXPECT_EQ(unlisted.message, "已下载资源验证失败：Hero\n安装后未扫描到该资源；请检查 hero/game_profile.ini");
}

}  // namespace
