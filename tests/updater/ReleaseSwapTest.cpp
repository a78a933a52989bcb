/*
 * Runs the release swap against real folders and checks the reported status and path, the tree
 * left behind and whether the program was started. Most outcomes sit in a table: each case
 * arranges a fresh SwapScene, runs it once and names the expected end state. The later tests need
 * more than that, such as a look at the disk during the start or a second run on the same scene,
 * to show how one run deals with what another left. Refusals placed in the scene make single file
 * operations fail at a chosen step.
 */
#include "ReleaseFixture.h"
#include "updater/FileOperationHook.h"
#include "updater/ReleaseSwap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using ProgramUpdater::FileOperation;
using ProgramUpdater::UpdateStatus;
using UpdaterTest::Release;

// One run of the swap on a fixture, with a starter that records its calls.
struct SwapScene {
    // The options are used twice, for the fixture and for the request's target, so that both
    // describe the same platform. The fixture must be built first, as the request takes its root
    // from there.
    explicit SwapScene(UpdaterTest::ReleaseOptions options)
        : fixture(options), request{fixture.root(), options.target}
    {
    }

    // Can be called repeatedly on one scene: starts keeps growing over the runs, while the starter
    // and the refusals are set up anew from the current fields.
    ProgramUpdater::UpdateResult run()
    {
        // Stays empty when withStarter is false, which is how the case without a starter is made.
        ProgramUpdater::ProgramStarter starter;
        if (withStarter) {
            starter = [this](const fs::path& program, const fs::path& workingDirectory) {
                starts.emplace_back(program, workingDirectory);
                return starterResult;
            };
        }
        // The refusals are active only during this call, so arranging before it and checking after
        // it are not affected.
        const UpdaterTest::FileOperationFailure failure(refusals);
        return ProgramUpdater::applyStagedRelease(request, starter);
    }

    const ProgramUpdater::ReleaseLayout& layout() const { return fixture.layout(); }

    UpdaterTest::ReleaseFixture fixture;
    ProgramUpdater::UpdateRequest request;
    bool withStarter = true;
    bool starterResult = true;
    std::vector<UpdaterTest::FileOperationFailure::Refusal> refusals;
    std::vector<std::pair<fs::path, fs::path>> starts;
};

// What the release looks like after the run, beyond the save folder and the
// folder outside, which no run may change.
enum class Afterwards {
    Untouched,        // byte for byte as before the run
    DownloadRemoved,  // as before, less the download folder
    NewLive,          // the staged release is live
    BackupKept,       // a failed rollback leaves the backup folder for the next run
};

struct SwapCase {
    std::string name;
    UpdaterTest::ReleaseOptions options;
    // Changes the fixture, the request or the refusals before the run.
    std::function<void(SwapScene&)> arrange;
    UpdateStatus status;
    // A function and not a value, because the expected path depends on the temporary folder of the
    // scene, which does not exist yet when the table is built.
    std::function<fs::path(const SwapScene&)> path;
    Afterwards afterwards;
};

// Drops the folder's own entry and everything below it. The added slash keeps neighbours that
// merely share the beginning: for a/b it removes a/b and a/b/c but leaves a/bc.
UpdaterTest::TreeSnapshot withoutFolder(UpdaterTest::TreeSnapshot tree, const fs::path& root, const fs::path& folder)
{
    const std::string prefix = folder.lexically_relative(root).generic_string();
    std::erase_if(tree, [&](const auto& item) {
        return item.first == prefix || item.first.starts_with(prefix + "/");
    });
    return tree;
}

// The status alone is not enough: CleanupFailed occurs both before the swap, with no start, and
// after it, when the new release is already live and started. A failed start counts as well, since
// the starter was called.
bool reachesTheStart(const SwapCase& c)
{
    return c.status == UpdateStatus::Succeeded || c.status == UpdateStatus::StartFailedRestored ||
           c.afterwards == Afterwards::NewLive;
}

fs::path noPath(const SwapScene&)
{
    return {};
}

UpdaterTest::ReleaseOptions withDownload()
{
    UpdaterTest::ReleaseOptions options;
    options.downloadFolder = true;
    return options;
}

UpdaterTest::ReleaseOptions forWin64()
{
    UpdaterTest::ReleaseOptions options;
    options.target = "win64";
    return options;
}

// Each of the six moves of the swap failing: every old folder comes back,
// and whatever had been swapped in goes back to staging.
void addFailingMoves(std::vector<SwapCase>& cases)
{
    // Used only in the case names, in the order of layout().entries, so index i means the same
    // folder in both.
    const char* names[] = {"program", "engine", "common"};
    for (std::size_t i = 0; i < 3; ++i) {
        // A refusal names the folder that a move starts from, so the live path stops the backup
        // move. The same path is expected in the result.
        cases.push_back({std::string("backup move of the ") + names[i] + " folder fails", {},
                         [i](SwapScene& s) { s.refusals.push_back({FileOperation::Rename, s.layout().entries[i].live}); },
                         UpdateStatus::SwapFailedRestored,
                         [i](const SwapScene& s) { return s.layout().entries[i].live; }, Afterwards::Untouched});
        // Here the staged path is refused, which lets the backup of this folder succeed first. The
        // rollback then has a real move to undo, and its way from backup to live is not refused.
        cases.push_back({std::string("swap-in move of the ") + names[i] + " folder fails", {},
                         [i](SwapScene& s) {
                             s.refusals.push_back({FileOperation::Rename, s.layout().entries[i].staged});
                         },
                         UpdateStatus::SwapFailedRestored,
                         [i](const SwapScene& s) { return s.layout().entries[i].staged; }, Afterwards::Untouched});
    }
}

std::vector<SwapCase> swapCases()
{
    std::vector<SwapCase> cases = {
        {"empty release root", {}, [](SwapScene& s) { s.request.releaseRoot.clear(); },
         UpdateStatus::InvalidRequest, noPath, Afterwards::Untouched},
        {"unknown target", {}, [](SwapScene& s) { s.request.target = "mac"; }, UpdateStatus::InvalidRequest,
         noPath, Afterwards::Untouched},
        {"no starter", {}, [](SwapScene& s) { s.withStarter = false; }, UpdateStatus::InvalidRequest, noPath,
         Afterwards::Untouched},
        {"release root is a file", {},
         [](SwapScene& s) {
             // Placed beside the release and not in it, so the release tree itself stays as built.
             const fs::path file = s.fixture.temp() / "plain-file";
             std::ofstream(file) << "x";
             s.request.releaseRoot = file;
         },
         UpdateStatus::InvalidReleaseLayout, [](const SwapScene& s) { return s.request.releaseRoot; },
         Afterwards::Untouched},
        {"bin is a link", {},
         [](SwapScene& s) {
             // The link is relative and leads to the complete real folder, so the release can
             // still be reached through it. What the run must object to is the link itself.
             fs::rename(s.layout().binFolder, s.fixture.root() / "bin-real");
             fs::create_directory_symlink("bin-real", s.layout().binFolder);
         },
         UpdateStatus::InvalidReleaseLayout, [](const SwapScene& s) { return s.layout().binFolder; },
         Afterwards::Untouched},
        {"work folder missing", {}, [](SwapScene& s) { fs::remove_all(s.layout().workFolder); },
         UpdateStatus::InvalidReleaseLayout, [](const SwapScene& s) { return s.layout().workFolder; },
         Afterwards::Untouched},
        {"previous is a link that loops", {},
         [](SwapScene& s) { fs::create_symlink("previous", s.layout().backupFolder); },
         UpdateStatus::InvalidReleaseLayout, [](const SwapScene& s) { return s.layout().backupFolder; },
         Afterwards::Untouched},
        {"program file missing", {}, [](SwapScene& s) { fs::remove(s.layout().programPath()); },
         UpdateStatus::LiveReleaseIncomplete, [](const SwapScene& s) { return s.layout().programPath(); },
         Afterwards::Untouched},
        {"program file is a link", {},
         [](SwapScene& s) {
             // The link leads to a working program next to it, so a check that followed links
             // would accept it.
             const fs::path program = s.layout().programPath();
             fs::rename(program, program.parent_path() / "veskara-real");
             fs::create_symlink("veskara-real", program);
         },
         UpdateStatus::LiveReleaseIncomplete, [](const SwapScene& s) { return s.layout().programPath(); },
         Afterwards::Untouched},
        {"engine folder is a link to a complete folder", {},
         [](SwapScene& s) {
             // The link target is resolved from the folder that holds the link, one level below
             // the root, hence the leading two dots. The engine files exist behind it, yet the
             // first file looked for there is reported as missing.
             const fs::path engine = s.layout().entries[1].live;
             fs::rename(engine, s.fixture.root() / "engine-real");
             fs::create_directory_symlink("../engine-real", engine);
         },
         UpdateStatus::LiveReleaseIncomplete,
         [](const SwapScene& s) { return s.layout().entries[1].live / "font" / "font.ttf"; }, Afterwards::Untouched},
        {"staging missing", withDownload(), [](SwapScene& s) { fs::remove_all(s.layout().stagingFolder); },
         UpdateStatus::StagedReleaseIncomplete, [](const SwapScene& s) { return s.layout().stagingFolder; },
         Afterwards::DownloadRemoved},
        {"a staged required file missing", withDownload(),
         [](SwapScene& s) { fs::remove(s.layout().entries[2].staged / "version.ini"); },
         UpdateStatus::StagedReleaseIncomplete,
         [](const SwapScene& s) { return s.layout().entries[2].staged / "version.ini"; },
         Afterwards::DownloadRemoved},
        {"download folder is a regular file", {},
         [](SwapScene& s) { std::ofstream(s.layout().downloadFolder) << "not a folder"; },
         UpdateStatus::CleanupFailed, [](const SwapScene& s) { return s.layout().downloadFolder; },
         Afterwards::Untouched},
        {"an extra file in the work folder", {},
         [](SwapScene& s) { std::ofstream(s.layout().workFolder / "stray.txt") << "left by someone"; },
         UpdateStatus::CleanupFailed, [](const SwapScene& s) { return s.layout().workFolder; },
         Afterwards::NewLive},
        {"previous/bin cannot be made", {},
         [](SwapScene& s) { s.refusals.push_back({FileOperation::CreateFolder, s.layout().backupFolder}); },
         UpdateStatus::SwapFailedRestored, [](const SwapScene& s) { return s.layout().backupFolder / "bin"; },
         Afterwards::Untouched},
        {"starter fails", {}, [](SwapScene& s) { s.starterResult = false; }, UpdateStatus::StartFailedRestored,
         [](const SwapScene& s) { return s.layout().programPath(); }, Afterwards::Untouched},
        {"a rollback move fails too", {},
         [](SwapScene& s) {
             // Two refusals work together: the program folder is backed up, the engine's backup
             // move fails, and then the program's way back fails too. The old program now exists
             // only in the backup folder, so that folder has to survive.
             s.refusals.push_back({FileOperation::Rename, s.layout().entries[1].live});
             s.refusals.push_back({FileOperation::Rename, s.layout().entries[0].backup});
         },
         UpdateStatus::RollbackFailed, [](const SwapScene& s) { return s.layout().entries[0].backup; },
         Afterwards::BackupKept},
        {"backup folder is a link", {},
         [](SwapScene& s) {
             // The link's target already holds a bin folder, so it resembles a real backup. The
             // run must neither restore through the link nor replace it.
             fs::create_directories(s.fixture.temp() / "elsewhere" / "bin");
             fs::create_directory_symlink(s.fixture.temp() / "elsewhere", s.layout().backupFolder);
         },
         UpdateStatus::RollbackFailed, noPath, Afterwards::Untouched},
        {"win64 program without its .exe name", forWin64(),
         [](SwapScene& s) {
             // For win64 the layout expects another program file name, so the bare name counts as
             // a missing program.
             fs::rename(s.layout().programPath(), s.layout().program().live / "veskara");
         },
         UpdateStatus::LiveReleaseIncomplete, [](const SwapScene& s) { return s.layout().programPath(); },
         Afterwards::Untouched},
        {"win64 release", forWin64(), [](SwapScene&) {}, UpdateStatus::Succeeded,
         [](const SwapScene& s) { return s.layout().program().live; }, Afterwards::NewLive},
        {"relative release root", {},
         [](SwapScene& s) { s.request.releaseRoot = s.fixture.root().lexically_relative(fs::current_path()); },
         UpdateStatus::Succeeded, [](const SwapScene& s) { return s.layout().program().live; },
         Afterwards::NewLive},
        {"release root through a link", {},
         [](SwapScene& s) {
             // Joining an empty path adds a trailing slash. The expected path is built from the
             // fixture's own root, so the result has to name the real folder and not the link.
             fs::create_directory_symlink(s.fixture.root(), s.fixture.temp() / "via-link");
             s.request.releaseRoot = s.fixture.temp() / "via-link" / "";
         },
         UpdateStatus::Succeeded, [](const SwapScene& s) { return s.layout().program().live; },
         Afterwards::NewLive},
    };
    addFailingMoves(cases);
    return cases;
}

TEST(ReleaseSwapTest, EachOutcomeReportsItsStatusAndPathAndLeavesTheReleaseWhole)
{
    for (const SwapCase& c : swapCases()) {
        SCOPED_TRACE(c.name);
        SwapScene scene(c.options);
        // Arranging comes before the snapshot, so Untouched means the tree as the case prepared
        // it, including links or stray files it added.
        c.arrange(scene);
        const UpdaterTest::TreeSnapshot before = scene.fixture.snapshot();

        const ProgramUpdater::UpdateResult result = scene.run();

        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.path, c.path(scene));
        EXPECT_TRUE(scene.fixture.untouchedAround());
        // Untouched cases can still have one start: a failing starter is called once before the
        // old release is put back.
        EXPECT_EQ(scene.starts.size(), reachesTheStart(c) ? 1u : 0u);
        switch (c.afterwards) {
        case Afterwards::Untouched:
            EXPECT_EQ(scene.fixture.snapshot(), before);
            break;
        case Afterwards::DownloadRemoved:
            // The download folder goes even though the run ends without a swap, because the staged
            // release is incomplete.
            EXPECT_EQ(scene.fixture.snapshot(), withoutFolder(before, scene.fixture.root(), scene.layout().downloadFolder));
            break;
        case Afterwards::NewLive:
            // The work folder itself is not checked here, since the case with a stray file keeps
            // it; only the folders the swap uses must be gone.
            EXPECT_TRUE(scene.fixture.liveIs(Release::New));
            EXPECT_FALSE(fs::exists(scene.layout().backupFolder));
            EXPECT_FALSE(fs::exists(scene.layout().discardFolder));
            EXPECT_FALSE(fs::exists(scene.layout().stagingFolder));
            break;
        case Afterwards::BackupKept:
            // Only the backup's existence is checked: after a failed rollback the live folders are
            // neither the old release nor the new one as a whole.
            EXPECT_TRUE(fs::is_directory(scene.layout().backupFolder));
            break;
        }
    }
}

TEST(ReleaseSwapTest, SuccessStartsTheNewProgramInItsFolderAndRemovesTheWorkFolders)
{
    SwapScene scene({});
    bool newProgramLiveAtStart = false;
    // Replaces the starter of SwapScene::run so that the disk can be inspected at the moment of
    // the call. Checking after the run could not show that the swap came before the start.
    ProgramUpdater::ProgramStarter starter = [&](const fs::path& program, const fs::path& workingDirectory) {
        scene.starts.emplace_back(program, workingDirectory);
        newProgramLiveAtStart = static_cast<bool>(scene.fixture.liveIs(Release::New));
        return true;
    };

    const ProgramUpdater::UpdateResult result = ProgramUpdater::applyStagedRelease(scene.request, starter);

    EXPECT_EQ(result.status, UpdateStatus::Succeeded);
    EXPECT_EQ(result.path, scene.fixture.root() / "bin" / "linux");
    // An assertion that ends the test, because the lines after it read element 0.
    ASSERT_EQ(scene.starts.size(), 1u);
    EXPECT_EQ(scene.starts[0].first, scene.fixture.root() / "bin" / "linux" / "veskara");
    EXPECT_EQ(scene.starts[0].second, scene.fixture.root() / "bin" / "linux");
    EXPECT_TRUE(newProgramLiveAtStart);
    EXPECT_TRUE(scene.fixture.liveIs(Release::New));
    EXPECT_FALSE(fs::exists(scene.layout().workFolder));
    // The old program folder's link was removed as a link: what it pointed to stays.
    EXPECT_TRUE(scene.fixture.untouchedAround());
}

TEST(ReleaseSwapTest, BackupFoldersLeftByAFailedCreationAreClearedByTheNextRun)
{
    SwapScene scene({});
    // Only the second backup folder is refused, so bin has already been made when the run fails
    // and no release folder has moved yet.
    scene.refusals.push_back({FileOperation::CreateFolder, scene.layout().backupFolder / "assets"});

    const ProgramUpdater::UpdateResult failed = scene.run();
    EXPECT_EQ(failed.status, UpdateStatus::SwapFailedRestored);
    EXPECT_EQ(failed.path, scene.layout().backupFolder / "assets");
    // The empty folder stays behind even though the status says restored; this leftover is what
    // the second run has to deal with.
    EXPECT_TRUE(fs::is_directory(scene.layout().backupFolder / "bin"));
    EXPECT_TRUE(scene.fixture.liveIs(Release::Old));

    scene.refusals.clear();
    const ProgramUpdater::UpdateResult recovered = scene.run();
    // Finding a backup folder is enough to report an interrupted update, even when it holds
    // nothing to move back.
    EXPECT_EQ(recovered.status, UpdateStatus::InterruptedUpdateRestored);
    EXPECT_EQ(scene.fixture.snapshot(), scene.fixture.original());
    // Covers both runs, as starts is never cleared.
    EXPECT_TRUE(scene.starts.empty());
}

TEST(ReleaseSwapTest, AnInterruptedRunIsRestoredWithoutStartingAndTheNextRunUpdates)
{
    // A run that ended right after its first backup move.
    SwapScene scene(withDownload());
    const auto& program = scene.layout().program();
    // Both parents are made before the move, so the tree looks like that of a run which finished
    // creating folders and then stopped.
    fs::create_directories(scene.layout().backupFolder / "bin");
    fs::create_directories(scene.layout().backupFolder / "assets");
    fs::rename(program.live, program.backup);

    const ProgramUpdater::UpdateResult recovered = scene.run();
    EXPECT_EQ(recovered.status, UpdateStatus::InterruptedUpdateRestored);
    EXPECT_EQ(recovered.path, program.live);
    EXPECT_TRUE(scene.starts.empty());
    // Recovery also removes the download folder, while the staged release stays, which lets the
    // next run use it.
    EXPECT_EQ(scene.fixture.snapshot(),
              withoutFolder(scene.fixture.original(), scene.fixture.root(), scene.layout().downloadFolder));

    const ProgramUpdater::UpdateResult updated = scene.run();
    EXPECT_EQ(updated.status, UpdateStatus::Succeeded);
    // The list spans both runs, so one entry shows that the start came from the second.
    EXPECT_EQ(scene.starts.size(), 1u);
    EXPECT_TRUE(scene.fixture.liveIs(Release::New));
    EXPECT_TRUE(scene.fixture.untouchedAround());
}

TEST(ReleaseSwapTest, ABackupRemovalStoppedHalfWayIsDiscardedNotRestored)
{
    SwapScene scene({});
    // The old program folder goes with the backup; its removal stops once its
    // files are gone and before the folder itself is.
    const fs::path discardedProgram = scene.layout().discardFolder / "bin" / "linux";
    // Matches this one folder only, so its contents can still be deleted, which leaves it empty
    // but present.
    scene.refusals.push_back({FileOperation::Remove, discardedProgram});

    const ProgramUpdater::UpdateResult committed = scene.run();
    // The update itself stands: the new release is live and was started, and only the tidying up
    // is reported as failed.
    EXPECT_EQ(committed.status, UpdateStatus::CleanupFailed);
    EXPECT_EQ(committed.path, scene.layout().discardFolder);
    EXPECT_TRUE(scene.fixture.liveIs(Release::New));
    // The backup has left its place before its files are deleted. A half-deleted backup still
    // lying there would look like an interrupted update to the next run.
    EXPECT_FALSE(fs::exists(scene.layout().backupFolder));
    EXPECT_TRUE(fs::is_directory(discardedProgram));
    // The program file is gone while its folder remains, which proves that the removal really
    // stopped in the middle.
    EXPECT_FALSE(fs::exists(discardedProgram / "veskara"));

    scene.refusals.clear();
    const ProgramUpdater::UpdateResult next = scene.run();
    // Restoring here would put the emptied old folder in place of the working new release.
    EXPECT_NE(next.status, UpdateStatus::InterruptedUpdateRestored);
    // The first run moved the staged folders into place, so nothing is left to install.
    EXPECT_EQ(next.status, UpdateStatus::StagedReleaseIncomplete);
    EXPECT_FALSE(fs::exists(scene.layout().discardFolder));
    EXPECT_TRUE(scene.fixture.liveIs(Release::New));
    // Still the one start of the first run; the second ends before reaching the starter.
    EXPECT_EQ(scene.starts.size(), 1u);
    EXPECT_TRUE(scene.fixture.untouchedAround());
}

TEST(ReleaseSwapTest, ADiscardFolderThatCannotBeRemovedStopsTheRun)
{
    SwapScene scene({});
    // A regular file where a folder is expected makes the cleanup fail without any refusal.
    std::ofstream(scene.layout().discardFolder) << "a file in the way";

    const ProgramUpdater::UpdateResult result = scene.run();
    EXPECT_EQ(result.status, UpdateStatus::CleanupFailed);
    EXPECT_EQ(result.path, scene.layout().discardFolder);
    // The run gives up before the first move, so the old release stays live and is not restarted.
    EXPECT_TRUE(scene.fixture.liveIs(Release::Old));
    EXPECT_TRUE(scene.starts.empty());
}

}  // namespace
