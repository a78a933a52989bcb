#include "update/install/InstallCheckpoints.h"
#include "update/install/InstallTransaction.h"
#include "update/install/ResourceInstallHandler.h"

#include "platform/files/directories/FolderTreeRemoval.h"
#include "platform/routing/PreferenceFolder.h"
#include "resources/ResourceManager.h"

#include "InstallCollection.h"
#include "KilledAtStep.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// An install killed at any step, followed by the program's next start, must
// leave the collection as it was before the install or as the install
// meant it to be: never a mix of old and new packs, never a touched
// unrelated pack or save, never a staging folder left behind.

namespace OnlineUpdate {
namespace {

namespace fs = std::filesystem;

// Every checkpoint of the transaction and every entry a folder removal
// unlinks counts as one step, besides the file layer's flushes and renames.
void countInstallSteps(const std::function<void()>& countStep)
{
    setInstallCheckpointHookForTesting([countStep](const InstallCheckpoint&) {
        countStep();
        return true;
    });
    setFolderTreeRemovalHookForTesting([countStep](std::string_view) {
        countStep();
        return true;
    });
}

std::string fileText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program's next start in a fresh process: the resource manager with
// the online update's handler recovers, validates and completes.
void startResourceManager(const InstallCollection& collection)
{
    const fs::path preferences = collection.root() / "preferences";
    const fs::path log = preferences.parent_path() / "startup.log";
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        fs::create_directories(preferences);
        if (!std::freopen(log.c_str(), "w", stderr))
            ::_exit(3);
        const std::string folder = preferences.string() + "/";
        setPreferencePathProviderForTesting([folder] { return folder; });
        setInstallTransactionHandler(std::make_shared<ResourceInstallHandler>());
        ResourceManager::instance().initialize(collection.root().string());
        std::fflush(stderr);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "start-up status " << status << "\n"
                                                              << fileText(log);
    fs::remove_all(preferences);
    fs::remove(log);
}

class InstallKillMatrix : public testing::TestWithParam<bool> {};

TEST_P(InstallKillMatrix, EveryKillEndsBeforeOrAfterTheInstall)
{
    const bool accepted = GetParam();
    int rows = 0;
    int endedAfter = 0;
    for (int crashAt = 1;; ++crashAt) {
        ASSERT_LT(crashAt, 5000) << "the transaction never finished";
        InstallCollection collection;
        const auto packages = collection.prepareStandardInstall();
        const TestSupport::FolderContents other = collection.folder("other");
        const TestSupport::FolderContents save = collection.folder("save");
        const bool killed = TestSupport::runKilledAtStep(
            crashAt,
            [&] {
                stageInstallTransaction(collection.root(), "alpha", packages);
                recoverInstallTransaction(collection.root());
                completeInstallTransaction(collection.root(), accepted);
            },
            countInstallSteps);
        startResourceManager(collection);

        const TestSupport::FolderContents live = collection.live();
        const bool before = live == collection.before;
        const bool after = live == collection.after;
        EXPECT_TRUE(before || after) << "killed at step " << crashAt << ": a mix of old and new packs";
        EXPECT_EQ(collection.folder("other"), other) << "killed at step " << crashAt;
        EXPECT_EQ(collection.folder("save"), save) << "killed at step " << crashAt;
        EXPECT_FALSE(fs::exists(collection.staging())) << "killed at step " << crashAt;
        endedAfter += after ? 1 : 0;
        ++rows;
        if (!killed) {
            // Not killed at all: the verdict decides.
            EXPECT_EQ(after, accepted);
            break;
        }
        if (testing::Test::HasFailure())
            break;
    }
    // Kills late in the install end after it, early ones before it.
    EXPECT_GT(rows, 20);
    EXPECT_GT(endedAfter, 0);
    EXPECT_LT(endedAfter, rows);
}

std::string verdictName(const testing::TestParamInfo<bool>& verdict)
{
    return verdict.param ? "Accepted" : "Refused";
}

INSTANTIATE_TEST_SUITE_P(Verdicts, InstallKillMatrix, testing::Values(true, false), verdictName);

}  // namespace
}  // namespace OnlineUpdate
