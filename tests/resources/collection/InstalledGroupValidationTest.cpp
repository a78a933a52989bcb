/*
 * Checks what happens after resource packs are installed. validateInstalledResourceGroup compares
 * the install report with what the manager has scanned and names the first pack or dependency that
 * does not fit. finishInstallTransactionWithFallback then closes the transaction, and turns a
 * commit that did not go through into a rollback. The remaining tests cover the status names and
 * the built-in transaction handler.
 */
#include "resources/collection/InstalledGroupValidation.h"
#include "resources/ResourceManager.h"

#include "ManagerFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class InstalledGroupValidation : public TestSupport::ManagerTest {
protected:
    struct Outcome {
        bool valid;
        std::string failedGameId;
        std::string reason;
    };
    // Wraps the packages in a report and validates them against the fixture's collection. The
    // manager must have been initialised by then, since its scan is what the targets are compared
    // with.
    Outcome validate(std::vector<ResourceInstallPackage> packages, bool checkDependencies = true)
    {
        ResourceInstallReport report;
        report.packages = std::move(packages);
        // Old text in failedGameId shows that a valid result clears it.
        Outcome outcome{false, "stale", "stale"};
        outcome.valid = validateInstalledResourceGroup(rootKey(), report, *manager, checkDependencies,
                                                       outcome.failedGameId, &outcome.reason);
        return outcome;
    }
};

TEST_F(InstalledGroupValidation, EachInstalledPackMustBeListedOnceAtItsTarget)
{
    // Base is installed and Gone is not, so a check of Hero must pass over the first dependency
    // and name the second.
    collection.pack("hero", "Hero", "Type=0\n[Resource]\nDependencyId=Base,Gone\n");
    collection.pack("base", "Base", "Type=0\n");
    // The ids Twin and twin differ only in case and still count as one id, which makes two packs
    // share it. Lone depends on that id and so fails as ambiguous.
    collection.pack("twin1", "Twin", "Type=0\n");
    collection.pack("twin2", "twin", "Type=0\n");
    collection.pack("lone", "Lone", "Type=0\n[Resource]\nDependencyId=Twin\n");
    collection.pack("elsewhere", "Moved", "Type=0\n");
    // The folder exists but holds no pack, while the id Moved belongs to the folder elsewhere.
    // This separates a wrong target from a missing one.
    fs::create_directories(collection / "moved");
    collection.temp.writeFile("common/version.ini", "[Common]\nVersion=1\n");
    collection.temp.writeFile("Common/readme.txt", "not a pack");
    ASSERT_TRUE(manager->initialize(collection.root().generic_string()));

    const struct {
        const char* label;
        std::vector<ResourceInstallPackage> packages;
        bool checkDependencies;
        bool valid;
        const char* failedGameId;
        std::string reason;
    } cases[] = {
        {"nothing installed", {}, true, true, "", ""},
        {"the common resources", {{"Common", "common", false}}, true, true, "", ""},
        {"a pack without dependencies", {{"base", "base", true}}, true, true, "", ""},
        {"a folder that is no pack", {{"Common", "Common", false}}, true, false, "Common",
         "安装后未扫描到该资源；请检查 Common/game_profile.ini"},
        {"a missing target", {{"Base", "absent", false}}, true, false, "Base", "无法访问安装目录：absent（"},
        {"a shared id", {{"Twin", "twin1", false}}, true, false, "Twin", "存在重复 Game.Id，共 2 份资源"},
        {"listed elsewhere", {{"Moved", "moved", false}}, true, false, "Moved",
         "扫描到的资源目录与安装目标不符：moved"},
        {"a missing dependency", {{"base", "base", true}, {"Hero", "hero", false}}, true, false, "Gone",
         "安装后缺少依赖资源"},
        {"dependencies not checked", {{"Hero", "hero", false}}, false, true, "", ""},
        {"an ambiguous dependency", {{"Lone", "lone", false}}, true, false, "Twin", "依赖 Game.Id 重复，共 2 份资源"},
    };
    for (const auto& k : cases) {
        const Outcome outcome = validate(k.packages, k.checkDependencies);
        EXPECT_EQ(outcome.valid, k.valid) << k.label;
        EXPECT_EQ(outcome.failedGameId, k.failedGameId) << k.label;
        // Tests for a prefix, because the reason for a missing target goes on with further text
        // after the opening bracket.
        EXPECT_EQ(outcome.reason.rfind(k.reason, 0), 0u) << k.label << ": " << outcome.reason;
    }

    // A common folder that holds a manifest is no common folder.
    collection.temp.writeFile("common/game_profile.ini", "[Game]\nId=common\n");
    const Outcome common = validate({{"common", "common", false}});
    EXPECT_FALSE(common.valid);
    EXPECT_EQ(common.reason, "公共资源目录或 common/version.ini 无效");
}

// Stands in for the real handler: it plays back prepared reports in order and records the verdict
// of each call. A call beyond the prepared answers throws from at().
struct CompletionScript : InstallTransactionHandler {
    std::vector<ResourceInstallReport> answers;
    std::vector<bool> verdicts;
    ResourceInstallReport complete(const fs::path&, bool accepted) override
    {
        verdicts.push_back(accepted);
        // The verdict is stored first, so the first call reads answer 0.
        return answers.at(verdicts.size() - 1);
    }
};

// What decides is whether the commit took effect, not whether the status is zero. Status 8 with
// state 4 is kept as it is, while status 8 with state 3 is rolled back. A rejected transaction is
// already a rollback, so its failure is not tried again.
TEST_F(InstalledGroupValidation, AFailedCommitFallsBackToARollback)
{
    const auto report = [](int32_t status, int32_t state) {
        ResourceInstallReport r;
        r.status = status;
        r.state = state;
        return r;
    };
    const struct {
        const char* label;
        bool accepted;
        ResourceInstallReport first;
        bool fellBack;
    } cases[] = {
        {"committed", true, report(0, 4), false},
        {"committed, clean-up pending", true, report(8, 4), false},
        {"clean-up failed before the commit", true, report(8, 3), true},
        {"record unwritable", true, report(3, 3), true},
        {"rejected", false, report(7, 2), false},
    };
    for (const auto& k : cases) {
        auto script = std::make_shared<CompletionScript>();
        // The second answer is used only by a fallback and stands for a rollback that works.
        script->answers = {k.first, report(0, 0)};
        setInstallTransactionHandler(script);
        // Starts with the opposite of the expected value, so the function must set the flag in
        // both directions.
        bool fellBack = !k.fellBack;
        const ResourceInstallReport result = finishInstallTransactionWithFallback("/w", k.accepted, fellBack);
        EXPECT_EQ(fellBack, k.fellBack) << k.label;
        // After a fallback the caller gets the report of the rollback, not that of the failed
        // commit.
        EXPECT_EQ(result.status, k.fellBack ? 0 : k.first.status) << k.label;
        std::vector<bool> verdicts = {k.accepted};
        if (k.fellBack)
            verdicts.push_back(false);
        EXPECT_EQ(script->verdicts, verdicts) << k.label;
    }
}

TEST(InstallTransactionStatus, NamesOfTheStatusCodes)
{
    // The position in this list is the status code, so a new name in the middle would shift the
    // codes after it. Numbers outside 0 to 8 give unknown, negative ones included.
    const char* names[] = {"success",          "no_transaction",  "invalid_input",   "record_unavailable",
                           "record_invalid",   "workspace_conflict", "target_conflict", "rollback_failed",
                           "cleanup_failed"};
    for (int32_t status = 0; status < 9; ++status)
        EXPECT_STREQ(installTransactionStatusName(status), names[status]);
    EXPECT_STREQ(installTransactionStatusName(9), "unknown");
    EXPECT_STREQ(installTransactionStatusName(-1), "unknown");
}

TEST(InstallTransactionHandler, TheBuiltInHandlerFindsNothingToRecover)
{
    TestSupport::TempDir temp;
    InstallTransactionHandler& handler = installTransactionHandler();
    EXPECT_EQ(handler.stagingPath("/data/packs"), fs::path("/data/packs/.vesk-update/current"));
    EXPECT_EQ(handler.recover(temp.path()).status, ResourceInstallStatus::NoTransaction);

    temp.writeFile("common/version.ini", "[Common]\n");
    EXPECT_TRUE(handler.isCommonResourceDirectory(temp / "common"));
    // The link points to nothing, yet its mere presence rules the folder out as common. A check
    // that followed the link would find no manifest and accept the folder.
    fs::create_symlink(temp / "nothing", temp / "common/game_profile.ini");
    EXPECT_FALSE(handler.isCommonResourceDirectory(temp / "common"));
    fs::create_directory_symlink(temp / "common", temp / "linked");
    EXPECT_FALSE(handler.isCommonResourceDirectory(temp / "linked"));
}

}  // namespace
