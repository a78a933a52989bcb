/*
 * Runs the rollback over a table of disk states for the program entry and checks its verdict, the
 * path it reports and the tree it leaves. Every case gets a fresh fixture, arranges the entry and
 * then calls rollbackRelease once. A restored case must match the original snapshot, while a
 * failed one must still have its backup folder.
 */
#include "ReleaseFixture.h"
#include "updater/Rollback.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// The program entry arranged in one disk state; the engine and common
// entries stay live and were never moved.
struct RollbackCase {
    std::string name;
    std::function<void(const ProgramUpdater::ReleaseEntry&)> arrange;
    bool restored;
    std::function<fs::path(const ProgramUpdater::ReleaseEntry&)> reported;
};

std::vector<RollbackCase> rollbackCases()
{
    // A restored case expects an empty path, because failedPath starts empty and is compared after
    // success as well.
    const auto nothing = [](const ProgramUpdater::ReleaseEntry&) { return fs::path(); };
    return {
        {"backup only", [](const auto& e) { fs::rename(e.live, e.backup); }, true, nothing},
        {"backup and the swapped-in folder",
         [](const auto& e) {
             fs::rename(e.live, e.backup);
             fs::rename(e.staged, e.live);
         },
         true, nothing},
        {"live only", [](const auto&) {}, true, nothing},
        {"backup, live and staged",
         [](const auto& e) {
             // The copy leaves the staged folder in place, unlike the rename in the swapped-in
             // case, and that leftover alone turns the same backup and live pair into a failure.
             fs::rename(e.live, e.backup);
             fs::copy(e.staged, e.live, fs::copy_options::recursive);
         },
         false, [](const auto& e) { return e.live; }},
        {"backup without its required file",
         [](const auto& e) {
             fs::rename(e.live, e.backup);
             fs::remove(e.backup / e.requiredFile);
         },
         false, [](const auto& e) { return e.backup; }},
        {"neither backup nor live", [](const auto& e) { fs::rename(e.live, e.live.parent_path() / "moved"); }, false,
         [](const auto& e) { return e.live; }},
    };
}

TEST(RollbackTest, EachEntryIsJudgedFromTheDisk)
{
    for (const RollbackCase& c : rollbackCases()) {
        SCOPED_TRACE(c.name);
        UpdaterTest::ReleaseFixture fixture;
        const ProgramUpdater::ReleaseLayout& layout = fixture.layout();
        // A rename does not create missing parents, so these folders must exist before a case
        // moves its entry into the backup.
        fs::create_directories(layout.backupFolder / "bin");
        fs::create_directories(layout.backupFolder / "assets");
        c.arrange(layout.program());

        fs::path failedPath;
        const bool restored = ProgramUpdater::rollbackRelease(layout.entries, layout.backupFolder, failedPath);

        EXPECT_EQ(restored, c.restored);
        EXPECT_EQ(failedPath, c.reported(layout.program()));
        if (c.restored) {
            EXPECT_EQ(fixture.snapshot(), fixture.original());
        } else {
            EXPECT_TRUE(fs::is_directory(layout.backupFolder));
        }
        EXPECT_TRUE(fixture.untouchedAround());
    }
}

}  // namespace
